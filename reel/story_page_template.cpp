// The page of reel's story, kept as the browser reads it. Its script picks each pixel's colour
// from the order values on the graphics card, or composes the frame on a 2D canvas without one.
#include "reel/story_page_template.h"

namespace reel {

// The script builds the slider's positions from STORY: each pair from step -1 to its step count
// less one, then one more that holds the last map. Both renderers read a pixel's order as red *
// 65536 + green * 256 + blue and show `after` where it is at most the step, so step -1 shows
// `before` whole. Without an order map, WebGL binds one white texel, 0xffffff, which no step
// reaches. Each renderer keeps at most six images; "#probe" reads at scale 1 from the top-left
// corner, one screen pixel per map pixel.
const std::string_view kStoryPageTemplate = R"page(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Growth of the series</title>
<style>
html, body { margin: 0; height: 100%; font: 14px/1.3 sans-serif; background: #f4f4f2; color: #222; }
body { display: flex; flex-direction: column; }
#view { flex: 1; position: relative; min-height: 120px; overflow: hidden; cursor: grab; background: #d9d9d6; }
#view.dragging { cursor: grabbing; }
#map { position: absolute; left: 0; top: 0; width: 100%; height: 100%; touch-action: none; }
#year { position: absolute; left: 10px; top: 8px; padding: 2px 8px; background: rgba(255,255,255,.85); font-size: 20px; font-weight: bold; }
#note { position: absolute; right: 10px; top: 8px; max-width: 50%; padding: 2px 8px; background: rgba(255,255,200,.9); display: none; }
#commentary { min-height: 1.4em; padding: 4px 10px; background: #fff; }
#commentary span.swatch { padding: 0 4px; }
#controls { display: flex; align-items: center; gap: 8px; padding: 6px 10px; background: #fff; border-top: 1px solid #ccc; }
#controls button, #controls select { font: inherit; }
#timeline { flex: 1; position: relative; padding-bottom: 18px; }
#slider { width: 100%; margin: 0; }
#ticks { position: absolute; left: 0; right: 0; bottom: 0; height: 18px; }
#ticks span { position: absolute; top: 0; transform: translateX(-50%); font-size: 11px; white-space: nowrap; }
#ticks span::before { content: ""; position: absolute; left: 50%; top: -4px; height: 5px; border-left: 1px solid #555; }
#legend { display: flex; flex-wrap: wrap; gap: 4px 10px; padding: 4px 10px 6px; background: #fff; font-size: 12px; }
#legend i { display: inline-block; width: 14px; height: 14px; border: 1px solid #888; vertical-align: -3px; margin-right: 3px; }
</style>
</head>
<body>
<div id="view"><canvas id="map"></canvas><div id="year"></div><div id="note"></div></div>
<div id="commentary"></div>
<div id="controls">
  <button id="play" title="Play or pause (Space)">&#9654; Play</button>
  <button id="back" title="One step back (Left arrow)">&#9664;</button>
  <button id="forth" title="One step forth (Right arrow)">&#9654;</button>
  <div id="timeline"><input id="slider" type="range" min="0" max="0" value="0" aria-label="Step"><div id="ticks"></div></div>
  <label>Speed <select id="speed"><option value="0.25">0.25&times;</option><option value="0.5">0.5&times;</option><option value="1" selected>1&times;</option><option value="2">2&times;</option><option value="4">4&times;</option></select></label>
  <button id="fit" title="Fit the map to the window">Fit</button>
</div>
<div id="legend"></div>
<script>
"use strict";
const STORY = /*STORY-DATA*/;
const storyErrors = [];
window.addEventListener("error", (e) => storyErrors.push(String(e.message)));
window.addEventListener("unhandledrejection", (e) => storyErrors.push(String(e.reason)));
{
  const consoleError = console.error;
  console.error = (...parts) => { storyErrors.push(parts.join(" ")); consoleError.apply(console, parts); };
}

(function () {
  const $ = (id) => document.getElementById(id);
  const canvas = $("map"), view = $("view");
  const W = STORY.width, H = STORY.height;
  const NEVER = 0xffffff;

  // Every position of the slider: a pair at a step (-1 is its earlier picture), and the end.
  const positions = [];
  const ticks = [];
  STORY.pairs.forEach(([before, after, steps], pair) => {
    ticks.push({ position: positions.length, map: pair });
    for (let step = -1; step < steps; ++step) {
      positions.push({ pair, before, after, order: pair, step, map: pair, growing: step >= 0 });
    }
  });
  {
    const last = STORY.pairs.length - 1;
    const p = last >= 0 ? STORY.pairs[last] : [0, 0, 0];
    ticks.push({ position: positions.length, map: STORY.maps.length - 1 });
    positions.push({ pair: last, before: p[0], after: p[1], order: last, step: p[2] - 1,
                     map: STORY.maps.length - 1, growing: false });
  }

  // Pictures decoded by the browser on demand, each once.
  const decoded = new Map();
  function decode(address) {
    if (!decoded.has(address)) {
      decoded.set(address, (async () => {
        const comma = address.indexOf(",");
        const text = atob(address.slice(comma + 1));
        const bytes = new Uint8Array(text.length);
        for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
        return createImageBitmap(new Blob([bytes], { type: "image/png" }),
                                 { premultiplyAlpha: "none", colorSpaceConversion: "none" });
      })());
    }
    return decoded.get(address);
  }
  function imagesOf(position) {
    return Promise.all([decode(STORY.pictures[position.before]), decode(STORY.pictures[position.after]),
                        position.order >= 0 ? decode(STORY.orders[position.order]) : null]);
  }

  // --- Drawing with WebGL 2: three textures, one shader picks each pixel's colour.
  function webglRenderer() {
    const gl = canvas.getContext("webgl2", { antialias: false, preserveDrawingBuffer: true,
                                             premultipliedAlpha: false });
    if (!gl) return null;
    const limit = gl.getParameter(gl.MAX_TEXTURE_SIZE);
    if (W > limit || H > limit) {
      showNote("The maps (" + W + " x " + H + ") exceed this graphics card's textures (" + limit +
               " pixels): they are drawn without it, more slowly.");
      return null;
    }
    const vertexSource = `#version 300 es
      in vec2 corner;
      void main() { gl_Position = vec4(corner, 0.0, 1.0); }`;
    const fragmentSource = `#version 300 es
      precision highp float; precision highp int;
      uniform sampler2D before, after, orders;
      uniform int step;
      uniform vec2 origin, mapSize;
      uniform float scale, viewHeight;
      out vec4 colour;
      void main() {
        vec2 screen = vec2(gl_FragCoord.x, viewHeight - gl_FragCoord.y);
        vec2 p = floor((screen - origin) / scale);
        if (p.x < 0.0 || p.y < 0.0 || p.x >= mapSize.x || p.y >= mapSize.y) {
          colour = vec4(0.851, 0.851, 0.839, 1.0);
          return;
        }
        ivec2 at = ivec2(p);
        ivec3 o = ivec3(round(texelFetch(orders, at, 0).rgb * 255.0));
        int order = o.r * 65536 + o.g * 256 + o.b;
        colour = vec4((order <= step ? texelFetch(after, at, 0) : texelFetch(before, at, 0)).rgb, 1.0);
      }`;
    function shader(type, source) {
      const s = gl.createShader(type);
      gl.shaderSource(s, source);
      gl.compileShader(s);
      if (!gl.getShaderParameter(s, gl.COMPILE_STATUS)) throw new Error(gl.getShaderInfoLog(s));
      return s;
    }
    const program = gl.createProgram();
    gl.attachShader(program, shader(gl.VERTEX_SHADER, vertexSource));
    gl.attachShader(program, shader(gl.FRAGMENT_SHADER, fragmentSource));
    gl.linkProgram(program);
    if (!gl.getProgramParameter(program, gl.LINK_STATUS)) throw new Error(gl.getProgramInfoLog(program));
    gl.useProgram(program);
    const buffer = gl.createBuffer();
    gl.bindBuffer(gl.ARRAY_BUFFER, buffer);
    gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), gl.STATIC_DRAW);
    const corner = gl.getAttribLocation(program, "corner");
    gl.enableVertexAttribArray(corner);
    gl.vertexAttribPointer(corner, 2, gl.FLOAT, false, 0, 0);
    const at = (name) => gl.getUniformLocation(program, name);
    const u = { step: at("step"), origin: at("origin"), mapSize: at("mapSize"), scale: at("scale"),
                viewHeight: at("viewHeight") };
    gl.uniform1i(at("before"), 0);
    gl.uniform1i(at("after"), 1);
    gl.uniform1i(at("orders"), 2);
    gl.pixelStorei(gl.UNPACK_COLORSPACE_CONVERSION_WEBGL, gl.NONE);
    gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, false);
    gl.pixelStorei(gl.UNPACK_FLIP_Y_WEBGL, false);

    // The textures of the last few images, so stepping within and between pairs uploads little.
    const textures = new Map();
    function texture(image) {
      let t = textures.get(image);
      if (t) { textures.delete(image); textures.set(image, t); return t; }
      if (textures.size >= 6) {
        const [oldest, old] = textures.entries().next().value;
        gl.deleteTexture(old);
        textures.delete(oldest);
      }
      t = gl.createTexture();
      gl.bindTexture(gl.TEXTURE_2D, t);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.NEAREST);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA8, gl.RGBA, gl.UNSIGNED_BYTE, image);
      textures.set(image, t);
      return t;
    }
    const never = gl.createTexture();
    gl.bindTexture(gl.TEXTURE_2D, never);
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA8, 1, 1, 0, gl.RGBA, gl.UNSIGNED_BYTE,
                  new Uint8Array([255, 255, 255, 255]));
    return {
      name: "webgl",
      draw(images, step, camera) {
        const [before, after, orders] = images;
        const textureList = [texture(before), texture(after), orders ? texture(orders) : never];
        textureList.forEach((t, unit) => { gl.activeTexture(gl.TEXTURE0 + unit); gl.bindTexture(gl.TEXTURE_2D, t); });
        gl.viewport(0, 0, canvas.width, canvas.height);
        gl.uniform1i(u.step, step);
        gl.uniform2f(u.origin, camera.x, camera.y);
        gl.uniform2f(u.mapSize, W, H);
        gl.uniform1f(u.scale, camera.scale);
        gl.uniform1f(u.viewHeight, canvas.height);
        gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
      },
      read(x, y, w, h) {
        const out = new Uint8Array(w * h * 4);
        gl.readPixels(x, canvas.height - y - h, w, h, gl.RGBA, gl.UNSIGNED_BYTE, out);
        const rows = new Uint8Array(w * h * 4);  // rows from the top
        for (let r = 0; r < h; ++r) rows.set(out.subarray((h - 1 - r) * w * 4, (h - r) * w * 4), r * w * 4);
        return rows;
      },
    };
  }

  // --- Drawing on a 2D canvas: the frame composed pixel by pixel, then drawn scaled up sharp.
  function canvasRenderer() {
    const context = canvas.getContext("2d", { alpha: false });
    const frame = document.createElement("canvas");
    frame.width = W; frame.height = H;
    const frameContext = frame.getContext("2d");
    const pixels = new Map();
    function pixelsOf(image) {
      let p = pixels.get(image);
      if (!p) {
        if (pixels.size >= 6) pixels.delete(pixels.keys().next().value);
        frameContext.drawImage(image, 0, 0);
        p = new Uint32Array(frameContext.getImageData(0, 0, W, H).data.buffer);
        pixels.set(image, p);
      }
      return p;
    }
    const shown = frameContext.createImageData(W, H);
    const shownWords = new Uint32Array(shown.data.buffer);
    let shownKey = null;
    return {
      name: "canvas",
      draw(images, step, camera) {
        const [before, after, orders] = images;
        const key = [before, after, orders, step];
        if (!shownKey || key.some((k, i) => k !== shownKey[i])) {
          const b = pixelsOf(before), a = pixelsOf(after);
          if (!orders || step < 0) {
            shownWords.set(b);
          } else {
            const o = pixelsOf(orders);
            for (let i = 0; i < shownWords.length; ++i) {
              const v = o[i];  // bytes red, green, blue, alpha in memory order
              const order = ((v & 0xff) << 16) | (v & 0xff00) | ((v >>> 16) & 0xff);
              shownWords[i] = order <= step ? a[i] : b[i];
            }
          }
          frameContext.putImageData(shown, 0, 0);
          shownKey = key;
        }
        context.setTransform(1, 0, 0, 1, 0, 0);
        context.fillStyle = "#d9d9d6";
        context.fillRect(0, 0, canvas.width, canvas.height);
        context.imageSmoothingEnabled = false;
        context.setTransform(camera.scale, 0, 0, camera.scale, camera.x, camera.y);
        context.drawImage(frame, 0, 0);
      },
      read(x, y, w, h) {
        return new Uint8Array(context.getImageData(x, y, w, h).data.buffer);
      },
    };
  }

  function showNote(text) { const n = $("note"); n.textContent = text; n.style.display = "block"; }

  let renderer = null;
  try {
    renderer = webglRenderer();
  } catch (e) {
    showNote("WebGL failed (" + e.message + "): drawn without it.");
  }
  if (!renderer) renderer = canvasRenderer();

  // --- The view: device pixels per map pixel, and where the map's corner is.
  const camera = { scale: 1, x: 0, y: 0, fitted: true };
  function fit() {
    const s = Math.min(canvas.width / W, canvas.height / H);
    camera.scale = s;
    camera.x = (canvas.width - W * s) / 2;
    camera.y = (canvas.height - H * s) / 2;
    camera.fitted = true;
  }
  function resize() {
    const ratio = window.devicePixelRatio || 1;
    const w = Math.max(1, Math.round(view.clientWidth * ratio));
    const h = Math.max(1, Math.round(view.clientHeight * ratio));
    if (w !== canvas.width || h !== canvas.height) {
      canvas.width = w; canvas.height = h;
      if (camera.fitted) fit();
      draw();
    }
  }
  function zoomAbout(x, y, factor) {
    const scale = Math.min(Math.max(camera.scale * factor, 0.01), 4096);
    camera.x = x - (x - camera.x) * scale / camera.scale;
    camera.y = y - (y - camera.y) * scale / camera.scale;
    camera.scale = scale;
    camera.fitted = false;
    draw();
  }
  canvas.addEventListener("wheel", (e) => {
    e.preventDefault();
    const ratio = window.devicePixelRatio || 1;
    const rect = canvas.getBoundingClientRect();
    zoomAbout((e.clientX - rect.left) * ratio, (e.clientY - rect.top) * ratio, Math.exp(-e.deltaY * 0.002));
  }, { passive: false });
  let drag = null;
  canvas.addEventListener("pointerdown", (e) => {
    drag = { x: e.clientX, y: e.clientY };
    canvas.setPointerCapture(e.pointerId);
    view.classList.add("dragging");
  });
  canvas.addEventListener("pointermove", (e) => {
    if (!drag) return;
    const ratio = window.devicePixelRatio || 1;
    camera.x += (e.clientX - drag.x) * ratio;
    camera.y += (e.clientY - drag.y) * ratio;
    camera.fitted = false;
    drag = { x: e.clientX, y: e.clientY };
    draw();
  });
  const endDrag = () => { drag = null; view.classList.remove("dragging"); };
  canvas.addEventListener("pointerup", endDrag);
  canvas.addEventListener("pointercancel", endDrag);
  $("fit").addEventListener("click", () => { fit(); draw(); });

  // --- What is shown: a position, its texts, the slider.
  let current = 0;
  let drawing = Promise.resolve();
  let drawnOnce = null;
  function draw() {
    const position = positions[current];
    drawing = imagesOf(position).then((images) => {
      if (positions[current] !== position) return;
      renderer.draw(images, position.step, camera);
      if (drawnOnce === null) drawnOnce = performance.now();
    });
    return drawing;
  }
  function showTexts() {
    const position = positions[current];
    const label = STORY.maps[position.map].label;
    $("year").textContent = position.growing ? label + " \u2192 " + STORY.maps[position.map + 1].label : label;
    $("year").style.display = STORY.label ? "" : "none";
    const line = $("commentary");
    line.textContent = "";
    const map = STORY.maps[position.growing ? position.map + 1 : position.map];
    if (STORY.caption) {
      for (const [text, colour] of map.commentary) {
        const span = document.createElement("span");
        span.textContent = text;
        if (colour) { span.className = "swatch"; span.style.background = colour; }
        line.appendChild(span);
      }
    }
  }
  function show(index) {
    current = Math.min(Math.max(index, 0), positions.length - 1);
    $("slider").value = String(current);
    showTexts();
    return draw();
  }

  // --- Playing: each map held, each pair grown over its time, as reel's films do.
  const hold = STORY.holdSeconds, grow = STORY.secondsPerPair;
  const pairSeconds = hold + grow;
  function timeOf(index) {
    const p = positions[index];
    if (p.pair < 0) return 0;
    if (index === positions.length - 1) return STORY.pairs.length * pairSeconds;
    const steps = STORY.pairs[p.pair][2];
    return p.pair * pairSeconds + (p.step < 0 ? 0 : hold + grow * (p.step + 1) / steps);
  }
  function positionAt(seconds) {
    const pair = Math.floor(seconds / pairSeconds);
    if (pair >= STORY.pairs.length) return positions.length - 1;
    const first = ticks[pair].position, steps = STORY.pairs[pair][2];
    const into = seconds - pair * pairSeconds - hold;
    if (into < 0 || steps === 0) return first;
    return first + 1 + Math.min(steps - 1, grow > 0 ? Math.floor(into / grow * steps) : steps - 1);
  }
  let playing = false, clock = 0, lastTick = 0, playRun = 0;
  function setPlaying(on) {
    playing = on && positions.length > 1;
    $("play").innerHTML = playing ? "&#10074;&#10074; Pause" : "&#9654; Play";
    if (!playing) return;
    if (current === positions.length - 1) show(0);
    clock = timeOf(current);
    lastTick = performance.now();
    nextTick(++playRun);
  }
  // The next frame of playing: with the screen's refresh, or after a timer where no frames are
  // being produced (a headless browser).
  function nextTick(run) {
    let done = false;
    const once = () => { if (!done && run === playRun) { done = true; tick(performance.now(), run); } };
    requestAnimationFrame(once);
    setTimeout(once, 50);
  }
  function tick(now, run) {
    if (!playing) return;
    clock += (now - lastTick) / 1000 * Number($("speed").value);
    lastTick = now;
    const next = positionAt(clock);
    if (next !== current) show(next);
    if (current === positions.length - 1 && clock >= timeOf(current) + hold) { setPlaying(false); return; }
    nextTick(run);
  }
  function stepBy(delta) { setPlaying(false); show(current + delta); }

  $("play").addEventListener("click", () => setPlaying(!playing));
  $("back").addEventListener("click", () => stepBy(-1));
  $("forth").addEventListener("click", () => stepBy(1));
  $("slider").max = String(positions.length - 1);
  $("slider").addEventListener("input", () => { show(Number($("slider").value)); if (playing) clock = timeOf(current); });
  document.addEventListener("keydown", (e) => {
    if (e.target.tagName === "SELECT") return;
    if (e.key === " ") { e.preventDefault(); setPlaying(!playing); }
    else if (e.key === "ArrowLeft") { e.preventDefault(); stepBy(-1); }
    else if (e.key === "ArrowRight") { e.preventDefault(); stepBy(1); }
  });
  const tickRow = $("ticks");
  for (const t of ticks) {
    const span = document.createElement("span");
    span.textContent = STORY.maps[t.map].label;
    span.style.left = (positions.length > 1 ? 100 * t.position / (positions.length - 1) : 0) + "%";
    tickRow.appendChild(span);
  }
  const legend = $("legend");
  legend.appendChild(document.createTextNode("Colours of the maps: "));
  for (const colour of STORY.legend) {
    const item = document.createElement("span");
    const swatch = document.createElement("i");
    swatch.style.background = colour;
    item.appendChild(swatch);
    item.appendChild(document.createTextNode(colour));
    legend.appendChild(item);
  }
  if (STORY.moreColours > 0) legend.appendChild(document.createTextNode("and " + STORY.moreColours + " more"));

  new ResizeObserver(resize).observe(view);
  resize();
  fit();
  // "#position=N" opens the page at the slider's position N.
  const asked = /^#position=(\d+)$/.exec(location.hash);
  const ready = show(asked ? Number(asked[1]) : 0);

  // The page's own test hook, for the browser test and for measuring: "#probe" runs it.
  window.story = { positions, ticks, renderer: renderer.name, camera, show, draw, zoomAbout,
                   setPlaying, ready, errors: storyErrors,
                   current: () => current, openedMs: () => drawnOnce,
                   read: (x, y, w, h) => renderer.read(x, y, w, h) };
  if (location.hash === "#probe") ready.then(probe).catch((e) => storyErrors.push(String(e)));
  if (location.hash === "#measure") ready.then(measure).catch((e) => storyErrors.push(String(e)));

  // How long the page took to show its first picture, and the slowest and the median time to show
  // a step (decoding, uploading and drawing, until the pixels can be read), within and across pairs.
  async function measure() {
    const lines = ["renderer " + renderer.name, "opened-ms " + drawnOnce.toFixed(1)];
    const within = [], across = [];
    for (let i = 1; i < positions.length; i += Math.max(1, Math.floor(positions.length / 60))) {
      const start = performance.now();
      await show(i);
      renderer.read(0, 0, 1, 1);
      const ms = performance.now() - start;
      (positions[i].pair === positions[i - 1].pair ? within : across).push(ms);
    }
    const summary = (list) => {
      list.sort((a, b) => a - b);
      return list.length ? "median " + list[list.length >> 1].toFixed(1) + " slowest " + list[list.length - 1].toFixed(1) : "none";
    };
    lines.push("step-ms-within-pair " + summary(within), "step-ms-across-pairs " + summary(across));
    lines.push("errors " + storyErrors.length + " " + storyErrors.join(" | "));
    document.title = "measured: " + lines.join("; ");
    const out = document.createElement("pre");
    out.id = "probe";
    out.textContent = "PROBE-BEGIN\n" + lines.join("\n") + "\nPROBE-END";
    document.body.appendChild(out);
  }

  async function probe() {
    const lines = ["renderer " + renderer.name, "opened-ms " + drawnOnce.toFixed(1)];
    const w = Math.min(W, canvas.width), h = Math.min(H, canvas.height);
    camera.scale = 1; camera.x = 0; camera.y = 0; camera.fitted = false;
    let slowest = 0;
    for (let i = 0; i < positions.length; i += Math.max(1, Math.floor(positions.length / 40))) {
      const start = performance.now();
      await show(i);
      const pixels = renderer.read(0, 0, w, h);
      slowest = Math.max(slowest, performance.now() - start);
      let hex = "";
      for (let k = 0; k < w * h; ++k) {
        hex += ((pixels[4 * k] << 16) | (pixels[4 * k + 1] << 8) | pixels[4 * k + 2]).toString(16).padStart(6, "0");
      }
      const p = positions[i];
      lines.push("frame " + p.pair + " " + p.step + " " + w + " " + h + " " + hex);
    }
    lines.push("slowest-step-ms " + slowest.toFixed(1));
    // Zoom with the wheel about the centre of map pixel (1, 1), then look at the screen there.
    await show(0);
    fit();
    await draw();
    const fitted = camera.scale;
    const ratio = window.devicePixelRatio || 1;
    const px = camera.x + 1.5 * camera.scale, py = camera.y + 1.5 * camera.scale;
    const rect = canvas.getBoundingClientRect();
    for (let i = 0; i < 5; ++i) {
      canvas.dispatchEvent(new WheelEvent("wheel", { clientX: rect.left + px / ratio, clientY: rect.top + py / ratio,
                                                     deltaY: -300, bubbles: true, cancelable: true }));
    }
    await drawing;
    const block = renderer.read(Math.round(px) - 2, Math.round(py) - 2, 4, 4);
    const colours = new Set();
    for (let k = 0; k < 16; ++k) colours.add((block[4 * k] << 16) | (block[4 * k + 1] << 8) | block[4 * k + 2]);
    lines.push("zoom " + (camera.scale / fitted).toFixed(3) + " " + colours.size + " " +
               [...colours][0].toString(16).padStart(6, "0"));
    // Play for a second.
    await show(0);
    const from = current;
    setPlaying(true);
    await new Promise((resolve) => setTimeout(resolve, 1000));
    setPlaying(false);
    lines.push("played " + from + " " + current);
    lines.push("errors " + storyErrors.length + " " + storyErrors.join(" | "));
    const out = document.createElement("pre");
    out.id = "probe";
    out.textContent = "PROBE-BEGIN\n" + lines.join("\n") + "\nPROBE-END";
    document.body.appendChild(out);
  }
})();
</script>
</body>
</html>
)page";

}  // namespace reel
