"use strict";
const storyStarted = performance.now();
// When the phases of opening ended, for the measuring hook.
const storyMarks = {};
const storyMark = (name) => { if (!(name in storyMarks)) storyMarks[name] = performance.now(); };
const STORY = /*STORY-DATA*/{};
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

  // Every position of the slider and a tick for each map (story_core.js).
  const { positions, ticks } = storyCore.sliderPositions(STORY.pairs, STORY.maps.length);

  // --- The pictures: the first one whole, then the lists of the pixels that change
  // (story_core.js), with the palette's colours as canvases hold them.
  const palette = storyCore.canvasColours(STORY.palette);
  const Places = storyCore.placesArray(palette.length);
  const Orders = storyCore.ordersArray(STORY.pairs);
  let lists = null;
  // The rows the pictures changed in since the renderer last took them.
  const dirty = { first: 0, last: H - 1 };
  function touch(from, to) {
    if (from >= to) return;
    dirty.first = Math.min(dirty.first, Math.floor(lists.pixel[from] / W));
    dirty.last = Math.max(dirty.last, Math.floor(lists.pixel[to - 1] / W));
  }
  // The earlier picture of the pair shown, as the first picture with its first `at` lists
  // applied; moving it to another pair applies or undoes the lists between.
  const before = { places: null, at: 0 };
  function moveTo(count) {
    before.at = storyCore.moveThroughLists(before.places, lists, before.at, count, touch);
  }
  // What a pair shows: its earlier picture, and the entries of the lists (from, to) that grow,
  // each with its later colour and its order value plus one.
  function frameOf(pair) {
    moveTo(pair < 0 ? 0 : 2 * pair + 1);
    return { pair, places: before.places, growing: pair < 0 ? [0, 0] : [lists.start[2 * pair + 1], lists.start[2 * pair + 2]] };
  }
  const loading = (async () => {
    const bytes = await storyCore.inflate(STORY.streams);
    storyMark("inflated");
    const decoded = storyCore.decodeMaps(bytes, STORY, Places, Orders);
    before.places = decoded.picture;
    lists = decoded.lists;
    storyMark("decoded");
  })();
  loading.catch((e) => showNote("The maps cannot be shown: " + e.message + "."));

  // --- Drawing with WebGL 2: the pictures' palette places and the order values as integer
  // textures, the palette as a third; one shader picks each pixel's colour.
  function webglRenderer() {
    const gl = canvas.getContext("webgl2", { antialias: false, preserveDrawingBuffer: true,
                                             premultipliedAlpha: false });
    if (!gl) return null;
    // Maps larger than the card's largest texture are drawn in tiles, each with its textures.
    // ("#...&texture-limit=N" sets a lower limit, to try the tiles on small maps.)
    const asked = /[#&]texture-limit=(\d+)/.exec(location.hash);
    const limit = Math.min(gl.getParameter(gl.MAX_TEXTURE_SIZE), asked ? Math.max(1, Number(asked[1])) : Infinity);
    if (Places === Uint32Array) {
      showNote("The maps have more colours (" + palette.length + ") than the graphics card is given here: they are drawn without it, more slowly.");
      return null;
    }
    const vertexSource = `#version 300 es
      in vec2 corner;
      void main() { gl_Position = vec4(corner, 0.0, 1.0); }`;
    // The map's shader, in two forms: one draws the frame, the other writes into the view's
    // texture, for every screen pixel, the colours it shows before and after growing and its
    // order value plus one, so that the steps that follow at the same view cost one texel each.
    const mapSource = (toView) => `#version 300 es
      precision highp float; precision highp int;
      uniform highp usampler2D places, blocks, atlas;
      uniform sampler2D palette;
      uniform int step, atlasSlots;
      uniform vec2 origin, tileCorner, tileSize;
      uniform float scale, viewHeight;
      out ${toView ? "uvec4" : "vec4"} colour;
      vec4 paletteColour(uint place) { return texelFetch(palette, ivec2(int(place % 256u), int(place / 256u)), 0); }
      uint rgbOf(uint place) {
        uvec3 bytes = uvec3(round(paletteColour(place).rgb * 255.0));
        return bytes.r | (bytes.g << 8) | (bytes.b << 16);
      }
      void main() {
        vec2 screen = vec2(gl_FragCoord.x, viewHeight - gl_FragCoord.y);
        vec2 p = floor((screen - origin) / scale) - tileCorner;
        if (p.x < 0.0 || p.y < 0.0 || p.x >= tileSize.x || p.y >= tileSize.y) discard;
        ivec2 at = ivec2(p);
        uint place = texelFetch(places, at, 0).r;
        ivec2 m = at + ivec2(tileCorner);
        uint slot = texelFetch(blocks, m / 16, 0).r;
        uvec2 change = uvec2(place, 0u);  // later colour, order + 1
        if (slot > 0u) {
          int s = int(slot) - 1;
          change = texelFetch(atlas, ivec2(s % atlasSlots, s / atlasSlots) * 16 + m % 16, 0).rg;
        }
        ${toView ? `colour = uvec4(rgbOf(place), rgbOf(change.r), change.g, 1u);` :
                   `if (change.g > 0u && change.g <= uint(step + 1)) place = change.r;
        colour = vec4(paletteColour(place).rgb, 1.0);`}
      }`;
    const viewSource = `#version 300 es
      precision highp float; precision highp int;
      uniform highp usampler2D view;
      uniform int step;
      out vec4 colour;
      void main() {
        uvec4 shown = texelFetch(view, ivec2(gl_FragCoord.xy), 0);
        if (shown.a == 0u) discard;
        uint rgb = shown.b > 0u && shown.b <= uint(step + 1) ? shown.g : shown.r;
        colour = vec4(vec3(uvec3(rgb, rgb >> 8, rgb >> 16) & 255u) / 255.0, 1.0);
      }`;
    function shader(type, source) {
      const s = gl.createShader(type);
      gl.shaderSource(s, source);
      gl.compileShader(s);
      if (!gl.getShaderParameter(s, gl.COMPILE_STATUS)) throw new Error(gl.getShaderInfoLog(s));
      return s;
    }
    const vertexShader = shader(gl.VERTEX_SHADER, vertexSource);
    function programOf(fragmentSource, samplers) {
      const program = gl.createProgram();
      gl.attachShader(program, vertexShader);
      gl.attachShader(program, shader(gl.FRAGMENT_SHADER, fragmentSource));
      gl.bindAttribLocation(program, 0, "corner");
      gl.linkProgram(program);
      if (!gl.getProgramParameter(program, gl.LINK_STATUS)) throw new Error(gl.getProgramInfoLog(program));
      gl.useProgram(program);
      const u = {};
      for (const name of ["step", "origin", "tileCorner", "tileSize", "scale", "viewHeight", "atlasSlots"]) {
        u[name] = gl.getUniformLocation(program, name);
      }
      for (const [name, unit] of Object.entries(samplers)) gl.uniform1i(gl.getUniformLocation(program, name), unit);
      return { program, u };
    }
    const mapSamplers = { places: 0, blocks: 1, atlas: 2, palette: 3 };
    const direct = programOf(mapSource(false), mapSamplers);
    const toView = programOf(mapSource(true), mapSamplers);
    const fromView = programOf(viewSource, { view: 4 });
    const buffer = gl.createBuffer();
    gl.bindBuffer(gl.ARRAY_BUFFER, buffer);
    gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), gl.STATIC_DRAW);
    gl.enableVertexAttribArray(0);
    gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
    gl.pixelStorei(gl.UNPACK_ALIGNMENT, 1);
    const [placesFormat, placesType] = Places === Uint16Array ? [gl.R16UI, gl.UNSIGNED_SHORT] : [gl.R8UI, gl.UNSIGNED_BYTE];
    const texture = (unit) => {
      const t = gl.createTexture();
      gl.activeTexture(gl.TEXTURE0 + unit);
      gl.bindTexture(gl.TEXTURE_2D, t);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.NEAREST);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
      return t;
    };
    const tiles = [];
    for (let y = 0; y < H; y += limit) {
      for (let x = 0; x < W; x += limit) {
        tiles.push({ x, y, w: Math.min(limit, W - x), h: Math.min(limit, H - y), texture: texture(0), uploaded: false });
      }
    }
    // The pixels that grow in the pair shown, kept apart in blocks of an atlas (story_core.js).
    const atlasSlots = Math.max(1, Math.floor(Math.min(gl.getParameter(gl.MAX_TEXTURE_SIZE), 4096) / 16));
    for (const { program, u } of [direct, toView]) {
      gl.useProgram(program);
      gl.uniform1i(u.atlasSlots, atlasSlots);
    }
    const blocksTexture = texture(1), atlasTexture = texture(2);
    let atlasPair = null;
    // Palette places and order values plus one fit 16 bits unless a pair has 65 535 steps or more.
    const [atlasFormat, atlasType, AtlasTexels] = Orders === Uint16Array ? [gl.RG16UI, gl.UNSIGNED_SHORT, Uint16Array]
                                                                         : [gl.RG32UI, gl.UNSIGNED_INT, Uint32Array];
    function uploadGrowth(pair, growing) {
      const { blocks, blockColumns, blockRows, atlas, atlasRows } = storyCore.growthAtlas(lists, growing, W, H, atlasSlots, AtlasTexels);
      gl.pixelStorei(gl.UNPACK_ROW_LENGTH, 0);
      gl.pixelStorei(gl.UNPACK_SKIP_PIXELS, 0);
      gl.pixelStorei(gl.UNPACK_SKIP_ROWS, 0);
      gl.activeTexture(gl.TEXTURE1);
      gl.bindTexture(gl.TEXTURE_2D, blocksTexture);
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.R32UI, blockColumns, blockRows, 0, gl.RED_INTEGER, gl.UNSIGNED_INT, blocks);
      gl.activeTexture(gl.TEXTURE2);
      gl.bindTexture(gl.TEXTURE_2D, atlasTexture);
      gl.texImage2D(gl.TEXTURE_2D, 0, atlasFormat, atlasSlots * 16, atlasRows * 16, 0, gl.RG_INTEGER, atlasType, atlas);
      atlasPair = pair;
    }
    texture(3);
    const paletteRows = Math.ceil(palette.length / 256) || 1;
    const paletteWords = new Uint32Array(256 * paletteRows);
    paletteWords.set(palette);
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA8, 256, paletteRows, 0, gl.RGBA, gl.UNSIGNED_BYTE,
                  new Uint8Array(paletteWords.buffer));
    // Brings a tile's texture up to date with the rows of the map that changed.
    function upload(tile, places) {
      const first = tile.uploaded ? Math.max(dirty.first, tile.y) : tile.y;
      const last = tile.uploaded ? Math.min(dirty.last, tile.y + tile.h - 1) : tile.y + tile.h - 1;
      gl.activeTexture(gl.TEXTURE0);
      gl.bindTexture(gl.TEXTURE_2D, tile.texture);
      if (last >= first) {
        gl.pixelStorei(gl.UNPACK_ROW_LENGTH, W);
        gl.pixelStorei(gl.UNPACK_SKIP_PIXELS, tile.x);
        gl.pixelStorei(gl.UNPACK_SKIP_ROWS, first);
        if (!tile.uploaded) {
          gl.texImage2D(gl.TEXTURE_2D, 0, placesFormat, tile.w, tile.h, 0, gl.RED_INTEGER, placesType, places);
        } else {
          gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, first - tile.y, tile.w, last - first + 1, gl.RED_INTEGER, placesType, places);
        }
      }
      tile.uploaded = true;
    }
    // Draws the map's tiles with one of its shaders: on the screen, or into the view's texture.
    function drawMap({ program, u }, frame, step, camera) {
      gl.useProgram(program);
      gl.enable(gl.SCISSOR_TEST);
      gl.uniform1i(u.step, step);
      gl.uniform2f(u.origin, camera.x, camera.y);
      gl.uniform1f(u.scale, camera.scale);
      gl.uniform1f(u.viewHeight, canvas.height);
      for (const tile of tiles) {
        // The tile's place on the screen; tiles off the screen are neither drawn nor refreshed
        // until they come into view.
        const left = Math.max(0, Math.floor(camera.x + tile.x * camera.scale));
        const top = Math.max(0, Math.floor(camera.y + tile.y * camera.scale));
        const right = Math.min(canvas.width, Math.ceil(camera.x + (tile.x + tile.w) * camera.scale));
        const bottom = Math.min(canvas.height, Math.ceil(camera.y + (tile.y + tile.h) * camera.scale));
        if (right <= left || bottom <= top) {
          if (tile.uploaded && dirty.first <= tile.y + tile.h - 1 && dirty.last >= tile.y) tile.uploaded = false;
          continue;
        }
        upload(tile, frame.places);
        gl.scissor(left, canvas.height - bottom, right - left, bottom - top);
        gl.uniform2f(u.tileCorner, tile.x, tile.y);
        gl.uniform2f(u.tileSize, tile.w, tile.h);
        gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
      }
      gl.disable(gl.SCISSOR_TEST);
      dirty.first = H; dirty.last = -1;
    }
    // The view's texture: for every screen pixel, what the map's shader found there.
    let lastView = null;
    const viewTexture = { view: null, texture: texture(4), width: 0, height: 0, framebuffer: gl.createFramebuffer() };
    function writeView(frame, camera, viewKey) {
      gl.activeTexture(gl.TEXTURE4);
      gl.bindTexture(gl.TEXTURE_2D, viewTexture.texture);
      if (viewTexture.width !== canvas.width || viewTexture.height !== canvas.height) {
        viewTexture.width = canvas.width; viewTexture.height = canvas.height;
        gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA32UI, canvas.width, canvas.height, 0, gl.RGBA_INTEGER, gl.UNSIGNED_INT, null);
        gl.bindFramebuffer(gl.FRAMEBUFFER, viewTexture.framebuffer);
        gl.framebufferTexture2D(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.TEXTURE_2D, viewTexture.texture, 0);
      }
      gl.bindFramebuffer(gl.FRAMEBUFFER, viewTexture.framebuffer);
      gl.viewport(0, 0, canvas.width, canvas.height);
      gl.disable(gl.SCISSOR_TEST);
      gl.clearBufferuiv(gl.COLOR, 0, new Uint32Array(4));
      drawMap(toView, frame, 0, camera);
      gl.bindFramebuffer(gl.FRAMEBUFFER, null);
      viewTexture.view = viewKey;
    }
    return {
      name: "webgl",
      tiles: tiles.length,
      // Resolves once the card has done everything asked of it so far, looking between the
      // page's tasks rather than blocking it; after a second it waits outright (reading a pixel
      // back), so a fence that is never signalled cannot keep the page waiting.
      finished() {
        const sync = gl.fenceSync(gl.SYNC_GPU_COMMANDS_COMPLETE, 0);
        gl.flush();
        const since = performance.now();
        return new Promise((resolve) => {
          const poll = () => {
            if (gl.getSyncParameter(sync, gl.SYNC_STATUS) !== gl.SIGNALED && performance.now() - since < 1000) {
              setTimeout(poll, 5);
              return;
            }
            gl.deleteSync(sync);
            gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, new Uint8Array(4));
            resolve();
          };
          poll();
        });
      },
      // A view drawn once is drawn directly (panning and zooming draw each view once); drawn
      // again at another step, its texture is written and the frames that follow read it.
      draw(frame, step, camera) {
        const viewKey = [canvas.width, canvas.height, camera.x, camera.y, camera.scale, frame.pair].join(" ");
        const same = viewKey === lastView && dirty.first > dirty.last;
        lastView = viewKey;
        if (frame.pair !== atlasPair) uploadGrowth(frame.pair, frame.growing);
        if (same && viewKey !== viewTexture.view) writeView(frame, camera, viewKey);
        gl.viewport(0, 0, canvas.width, canvas.height);
        gl.disable(gl.SCISSOR_TEST);
        gl.clearColor(0.851, 0.851, 0.839, 1.0);
        gl.clear(gl.COLOR_BUFFER_BIT);
        if (same) {
          gl.useProgram(fromView.program);
          gl.uniform1i(fromView.u.step, step);
          gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
        } else {
          drawMap(direct, frame, step, camera);
        }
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
    const composed = document.createElement("canvas");
    composed.width = W; composed.height = H;
    const frameContext = composed.getContext("2d");
    const shown = frameContext.createImageData(W, H);
    const shownWords = new Uint32Array(shown.data.buffer);
    const beforeWords = new Uint32Array(W * H);
    let shownKey = null, beforePair = null;
    return {
      name: "canvas",
      finished: () => Promise.resolve(),
      draw(frame, step, camera) {
        const key = frame.pair + " " + step;
        if (key !== shownKey) {
          if (frame.pair !== beforePair) {
            storyCore.paintPicture(beforeWords, frame.places, palette);
            beforePair = frame.pair;
          }
          shownWords.set(beforeWords);
          storyCore.paintGrowth(shownWords, lists, frame.growing, step, palette);
          frameContext.putImageData(shown, 0, 0);
          shownKey = key;
        }
        dirty.first = H; dirty.last = -1;
        context.setTransform(1, 0, 0, 1, 0, 0);
        context.fillStyle = "#d9d9d6";
        context.fillRect(0, 0, canvas.width, canvas.height);
        context.imageSmoothingEnabled = false;
        context.setTransform(camera.scale, 0, 0, camera.scale, camera.x, camera.y);
        context.drawImage(composed, 0, 0);
      },
      read(x, y, w, h) {
        return new Uint8Array(context.getImageData(x, y, w, h).data.buffer);
      },
    };
  }

  // --- The first frames, composed at the screen's size on a 2D canvas laid over the map while
  // the renderer that follows is set up (creating a WebGL context, compiling its shader and
  // uploading the map take a second or more on a software renderer). Each screen pixel shows the
  // map pixel under its centre, as the shader chooses it (with its 32-bit arithmetic).
  function previewRenderer(target) {
    // Kept in memory rather than on the card: it is written whole for every frame.
    const context = target.getContext("2d", { alpha: false, willReadFrequently: true });
    const background = 0xffd6d9d9;  // #d9d9d6 as the canvas holds it
    let image = null, words = null, lines = null;
    return {
      name: "preview",
      finished: () => Promise.resolve(),
      draw(frame, step, camera) {
        const w = target.width, h = target.height;
        if (!image || image.width !== w || image.height !== h) {
          image = context.createImageData(w, h);
          words = new Uint32Array(image.data.buffer);
        }
        const key = w + " " + h + " " + camera.x + " " + camera.y + " " + camera.scale;
        if (!lines || lines.key !== key) {
          lines = { key, columns: storyCore.mapLines(w, camera.x, camera.scale, W), rows: storyCore.mapLines(h, camera.y, camera.scale, H) };
        }
        const { columns, rows } = lines, places = frame.places;
        words.fill(background);
        for (let y = 0; y < h; ++y) {
          const row = rows.shown[y];
          if (row < 0) continue;
          for (let x = 0, at = y * w, base = row * W; x < w; ++x, ++at) {
            const column = columns.shown[x];
            if (column >= 0) words[at] = palette[places[base + column]];
          }
        }
        const [from, to] = frame.growing;
        for (let e = from; e < to; ++e) {
          if (!storyCore.isGrown(lists.order[e], step)) continue;
          const pixel = lists.pixel[e], column = pixel % W, row = (pixel - column) / W;
          const left = columns.first[column], top = rows.first[row];
          if (left < 0 || top < 0) continue;
          const colour = palette[lists.colour[e]];
          for (let y = top; y < top + rows.count[row]; ++y) words.fill(colour, y * w + left, y * w + left + columns.count[column]);
        }
        context.putImageData(image, 0, 0);
      },
      read(x, y, w, h) {
        return new Uint8Array(context.getImageData(x, y, w, h).data.buffer);
      },
    };
  }

  function showNote(text) { const n = $("note"); n.textContent = text; n.style.display = "block"; }

  // The preview draws until the renderer that follows it has drawn its first frame.
  const hashWords = location.hash.slice(1).split("&");
  const preview = $("preview");
  const firstRenderer = previewRenderer(preview);
  let renderer = firstRenderer;
  function setUpRenderer() {
    let next = null;
    try {
      next = webglRenderer();
    } catch (e) {
      showNote("WebGL failed (" + e.message + "): drawn without it.");
    }
    if (!next) next = canvasRenderer();
    storyMark("renderer");
    return next;
  }

  // --- The view: device pixels per map pixel, and where the map's corner is.
  const camera = { scale: 1, x: 0, y: 0, fitted: true };
  function fit() {
    Object.assign(camera, storyCore.fittedView(canvas.width, canvas.height, W, H), { fitted: true });
  }
  function resize() {
    const ratio = window.devicePixelRatio || 1;
    const w = Math.max(1, Math.round(view.clientWidth * ratio));
    const h = Math.max(1, Math.round(view.clientHeight * ratio));
    if (w !== canvas.width || h !== canvas.height) {
      canvas.width = w; canvas.height = h;
      if (renderer.name === "preview") { preview.width = w; preview.height = h; }
      if (camera.fitted) fit();
      draw();
    }
  }
  function zoomAbout(x, y, factor) {
    Object.assign(camera, storyCore.zoomedView(camera, x, y, factor), { fitted: false });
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
  let drawnOnce = null, framesDrawn = 0;
  function draw() {
    const position = positions[current];
    drawing = loading.then(() => {
      if (positions[current] !== position) return;
      renderer.draw(frameOf(position.pair), position.step, camera);
      if (drawnOnce === null) drawnOnce = performance.now();
      ++framesDrawn;
    });
    return drawing;
  }
  // The texts change only between a map and its growth: left alone otherwise, playing does not
  // lay the page out again for every frame.
  let textsShown = null;
  function showTexts() {
    const position = positions[current];
    const texts = position.map + " " + position.growing;
    if (texts === textsShown) return;
    textsShown = texts;
    const { year, map } = storyCore.positionTexts(STORY.maps, position);
    $("year").textContent = year;
    $("year").style.display = STORY.label ? "" : "none";
    const line = $("commentary");
    line.textContent = "";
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
  const hold = STORY.holdSeconds;
  const { timeOf, positionAt } = storyCore.playTimes({ positions, ticks }, STORY.pairs, hold, STORY.secondsPerPair);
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
  for (const { colour, text } of storyCore.legendEntries(STORY.legend, STORY.legendNames)) {
    const item = document.createElement("span");
    const swatch = document.createElement("i");
    swatch.style.background = colour;
    item.appendChild(swatch);
    item.appendChild(document.createTextNode(text));
    legend.appendChild(item);
  }
  if (STORY.moreColours > 0) legend.appendChild(document.createTextNode("and " + STORY.moreColours + " more"));

  new ResizeObserver(resize).observe(view);
  resize();
  fit();
  // "#position=N" opens the page at the slider's position N.
  const asked = /[#&]position=(\d+)/.exec(location.hash);
  const ready = show(asked ? Number(asked[1]) : 0);
  // Once the first frame is on the screen, the renderer that follows is set up and draws the
  // frame shown then; it takes over when the frame is complete, so no step waits for it.
  const afterPaint = () => new Promise((resolve) => {
    let done = false;
    const once = () => { if (!done) { done = true; setTimeout(resolve, 0); } };
    requestAnimationFrame(once);
    setTimeout(once, 50);
  });
  const settled = ready.then(afterPaint).then(() => {
    const next = setUpRenderer();
    const position = positions[current];
    next.draw(frameOf(position.pair), position.step, camera);
    return next.finished().then(() => {
      renderer = next;
      preview.style.display = "none";
      storyMark("settled");
      return draw();
    });
  });
  settled.catch((e) => storyErrors.push(String(e)));

  // The page's own test hook, for the browser test and for measuring: "#probe" runs it.
  window.story = { positions, ticks, renderer: () => renderer.name, tiles: () => renderer.tiles || 1, camera, show, draw,
                   zoomAbout, setPlaying, ready, settled, errors: storyErrors,
                   current: () => current, openedMs: () => drawnOnce,
                   read: (x, y, w, h) => renderer.read(x, y, w, h) };
  if (hashWords.includes("probe")) settled.then(probe).catch((e) => storyErrors.push(String(e)));
  if (hashWords.includes("measure")) ready.then(measure).catch((e) => storyErrors.push(String(e)));

  // How long the page took to show its first picture, and the slowest and the median time to show
  // a step (decoding, uploading and drawing, until the pixels can be read), within and across pairs.
  // The step right after opening is timed alone; the others once the renderer that follows the
  // preview has taken over, as is playing.
  async function measure() {
    const lines = ["opened-ms " + drawnOnce.toFixed(1), "script-to-frame-ms " + (drawnOnce - storyStarted).toFixed(1)];
    {
      const start = performance.now();
      await show(Math.min(1, positions.length - 1));
      renderer.read(0, 0, 1, 1);
      lines.push("first-step-ms " + (performance.now() - start).toFixed(1) + " by " + renderer.name);
    }
    await settled;
    // Reading a pixel back waits until the frame is really drawn, the graphics card's (or its
    // software stand-in's) work included.
    renderer.read(0, 0, 1, 1);
    const phases = ["script " + storyStarted.toFixed(1)];
    for (const [name, ms] of Object.entries(storyMarks)) phases.push(name + " " + ms.toFixed(1));
    lines.unshift("renderer " + renderer.name);
    lines.push("phases-ms " + phases.join(", "));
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
    // Frames drawn in two seconds of playing from the first step of the growth.
    await show(Math.min(1, positions.length - 1));
    const framesBefore = framesDrawn;
    setPlaying(true);
    await new Promise((resolve) => setTimeout(resolve, 2000));
    setPlaying(false);
    lines.push("playing-frames-per-second " + ((framesDrawn - framesBefore) / 2).toFixed(1));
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
    // Every pixel as six hex digits, or with "&hash" the FNV-1a hash of their red, green and blue
    // bytes (for larger maps).
    const pixelText = (pixels) => {
      let hex = "", hash = 0x811c9dc5;
      for (let k = 0; k < w * h; ++k) {
        if (hashWords.includes("hash")) {
          for (let c = 0; c < 3; ++c) hash = Math.imul(hash ^ pixels[4 * k + c], 0x01000193);
        } else {
          hex += ((pixels[4 * k] << 16) | (pixels[4 * k + 1] << 8) | pixels[4 * k + 2]).toString(16).padStart(6, "0");
        }
      }
      return hashWords.includes("hash") ? (hash >>> 0).toString(16).padStart(8, "0") : hex;
    };
    // The preview draws every frame sampled too, on its own canvas.
    preview.width = canvas.width; preview.height = canvas.height;
    const previewOf = (position, width, height) => {
      firstRenderer.draw(frameOf(position.pair), position.step, camera);
      return firstRenderer.read(0, 0, width, height);
    };
    let slowest = 0;
    for (let i = 0; i < positions.length; i += Math.max(1, Math.floor(positions.length / 40))) {
      const start = performance.now();
      await show(i);
      const pixels = renderer.read(0, 0, w, h);
      slowest = Math.max(slowest, performance.now() - start);
      const p = positions[i], place = p.pair + " " + p.step + " " + w + " " + h + " ";
      lines.push("frame " + place + pixelText(pixels));
      lines.push("preview-frame " + place + pixelText(previewOf(p, w, h)));
    }
    lines.push("slowest-step-ms " + slowest.toFixed(1));
    lines.push("tiles " + (renderer.tiles || 1));
    // The preview and the renderer show the same map pixel on every screen pixel, halfway through
    // the first growth, with the map fitted to the window and made smaller still; the renderer
    // draws the view once before, so that it shows this step from the view's texture.
    const halfway = Math.min(positions.length - 1, 1 + (STORY.pairs.length ? STORY.pairs[0][2] >> 1 : 0));
    let differing = 0;
    for (const shrink of [1, 0.37]) {
      fit();
      zoomAbout(canvas.width / 2, canvas.height / 2, shrink);
      await show(halfway - 1);
      await show(halfway);
      const shown = renderer.read(0, 0, canvas.width, canvas.height);
      const previewed = previewOf(positions[current], canvas.width, canvas.height);
      for (let k = 0; k < shown.length; k += 4) {
        if (shown[k] !== previewed[k] || shown[k + 1] !== previewed[k + 1] || shown[k + 2] !== previewed[k + 2]) ++differing;
      }
    }
    lines.push("preview-differences " + differing);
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
