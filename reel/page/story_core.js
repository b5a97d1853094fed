"use strict";
// The page's pure helpers: the slider's positions and their times, decoding the maps, moving a
// picture through the lists of changes, picking each pixel's colour, and the view's geometry.
// They touch neither the page nor the series' data, so node's test runner checks them
// (story_core_test.js); story.js wires them to the page.
/* exported storyCore */
const storyCore = (() => {
  // Every position of the slider: a pair at a step (-1 is its earlier picture), and the end; a
  // tick for each map where its pair starts. `pairs` as the data gives them: [restyled, growing,
  // steps].
  function sliderPositions(pairs, mapCount) {
    const positions = [];
    const ticks = [];
    pairs.forEach(([, , steps], pair) => {
      ticks.push({ position: positions.length, map: pair });
      for (let step = -1; step < steps; ++step) positions.push({ pair, step, map: pair, growing: step >= 0 });
    });
    const last = pairs.length - 1;
    ticks.push({ position: positions.length, map: mapCount - 1 });
    positions.push({ pair: last, step: last >= 0 ? pairs[last][2] - 1 : -1,
                     map: mapCount - 1, growing: false });
    return { positions, ticks };
  }

  // Playing's clock, as reel's films time a series: each map held `hold` seconds, then its pair
  // grown over `grow` seconds; the last map is held at the end. timeOf gives when a position is
  // reached, positionAt the position shown at a time.
  function playTimes({ positions, ticks }, pairs, hold, grow) {
    const pairSeconds = hold + grow;
    function timeOf(index) {
      const p = positions[index];
      if (p.pair < 0) return 0;
      if (index === positions.length - 1) return pairs.length * pairSeconds;
      const steps = pairs[p.pair][2];
      return p.pair * pairSeconds + (p.step < 0 ? 0 : hold + grow * (p.step + 1) / steps);
    }
    function positionAt(seconds) {
      const pair = Math.floor(seconds / pairSeconds);
      if (pair >= pairs.length) return positions.length - 1;
      const first = ticks[pair].position, steps = pairs[pair][2];
      const into = seconds - pair * pairSeconds - hold;
      if (into < 0 || steps === 0) return first;
      return first + 1 + Math.min(steps - 1, grow > 0 ? Math.floor(into / grow * steps) : steps - 1);
    }
    return { timeOf, positionAt };
  }

  // The year shown at a position (a pair's growth names both of its maps) and the map whose
  // commentary goes with it.
  function positionTexts(maps, position) {
    const label = maps[position.map].label;
    return {
      year: position.growing ? label + " \u2192 " + maps[position.map + 1].label : label,
      map: maps[position.growing ? position.map + 1 : position.map],
    };
  }

  // --- The pictures: the first one whole, then lists of the pixels that change. List 2p holds
  // the pixels pair p's earlier picture shows differently from the picture before it, list
  // 2p + 1 the pixels that grow in pair p; each pixel with its new colour, its order value, and
  // the colour it had, so that a picture can be moved through the lists either way. Colours are
  // places in the palette. All of it comes as one zlib stream, which the browser inflates itself.
  async function inflate(base64) {
    if (typeof DecompressionStream === "undefined") {
      throw new Error("this browser cannot inflate them (a browser from 2023 or later can)");
    }
    const text = atob(base64);
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
    const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream("deflate"));
    return new Uint8Array(await new Response(stream).arrayBuffer());
  }
  // The palette as 32-bit words of the bytes red, green, blue, alpha, as canvases hold them.
  function canvasColours(palette) {
    return Uint32Array.from(palette, (c) => (0xff000000 | ((c & 0xff) << 16) | (c & 0xff00) | ((c >>> 16) & 0xff)) >>> 0);
  }
  // The smallest arrays that hold a place in a palette of `colours`, and an order value plus one
  // of the pairs.
  function placesArray(colours) {
    return colours <= 0x100 ? Uint8Array : colours <= 0x10000 ? Uint16Array : Uint32Array;
  }
  function ordersArray(pairs) {
    return Math.max(0, ...pairs.map(([, , steps]) => steps)) < 0xffff ? Uint16Array : Uint32Array;
  }
  // Readers of the streams' unsigned LEB128 numbers, one for each stream, the streams lying one
  // after the other in `bytes`, `sizes` long.
  function streamReaders(bytes, sizes) {
    let start = 0;
    return sizes.map((size) => {
      let at = start;
      start += size;
      return () => {
        let value = 0, scale = 1, byte;
        do { byte = bytes[at++]; value += (byte & 0x7f) * scale; scale *= 128; } while (byte & 0x80);
        return value;
      };
    });
  }
  // The first picture: the place of each of its `pixels` pixels' colour.
  function readPicture(run, runColour, pixels, Places) {
    const picture = new Places(pixels);
    for (let at = 0; at < picture.length;) {
      const end = at + run() + 1, place = runColour();
      while (at < end) picture[at++] = place;
    }
    return picture;
  }
  // Reads the lists, applying them to `first` to learn each pixel's colour before, then undoing
  // them again. List k's entries run from start[k] to start[k + 1].
  function readLists(pairs, [gap, colour, order], first, Places, Orders) {
    const total = pairs.reduce((sum, [restyled, growing]) => sum + restyled + growing, 0);
    const lists = { start: [0], pixel: new Uint32Array(total), colour: new Places(total),
                    order: new Orders(total), previous: new Places(total) };
    let entry = 0;
    for (const [restyled, growing] of pairs) {
      for (const [count, grows] of [[restyled, false], [growing, true]]) {
        let next = 0;
        for (let i = 0; i < count; ++i, ++entry) {
          const at = next + gap();
          next = at + 1;
          lists.pixel[entry] = at;
          lists.colour[entry] = colour();
          lists.order[entry] = grows ? order() + 1 : 0;
          lists.previous[entry] = first[at];
          first[at] = lists.colour[entry];
        }
        lists.start.push(entry);
      }
    }
    for (let e = total - 1; e >= 0; --e) first[lists.pixel[e]] = lists.previous[e];
    return lists;
  }
  // The first picture and the lists from the inflated streams; `story` as the page's data.
  function decodeMaps(bytes, { width, height, pairs, streamSizes }, Places, Orders) {
    const [run, runColour, ...listReaders] = streamReaders(bytes, streamSizes);
    const picture = readPicture(run, runColour, width * height, Places);
    return { picture, lists: readLists(pairs, listReaders, picture, Places, Orders) };
  }
  // Moves `places`, the first picture with its first `at` lists applied, to the first `count`
  // applied, applying or undoing the lists between; touched(from, to) learns each list's
  // entries it went through. Returns `count`.
  function moveThroughLists(places, lists, at, count, touched) {
    for (; at < count; ++at) {
      const from = lists.start[at], to = lists.start[at + 1];
      for (let e = from; e < to; ++e) places[lists.pixel[e]] = lists.colour[e];
      touched(from, to);
    }
    for (; at > count; --at) {
      const from = lists.start[at - 1], to = lists.start[at];
      for (let e = from; e < to; ++e) places[lists.pixel[e]] = lists.previous[e];
      touched(from, to);
    }
    return at;
  }

  // --- Colours. A pair at step k shows a pixel of its growth list in its later colour where the
  // pixel's order value is at most k, its earlier one elsewhere; the graphics card's shader picks
  // the same way.
  function isGrown(orderPlusOne, step) {
    return orderPlusOne > 0 && orderPlusOne <= step + 1;
  }
  // Writes the canvas colours of a picture's palette places into `words`.
  function paintPicture(words, places, colours) {
    for (let i = 0; i < words.length; ++i) words[i] = colours[places[i]];
  }
  // Paints the entries (from, to) of a growth list grown by `step` over the earlier picture.
  function paintGrowth(words, lists, [from, to], step, colours) {
    for (let e = from; e < to; ++e) {
      if (isGrown(lists.order[e], step)) words[lists.pixel[e]] = colours[lists.colour[e]];
    }
  }
  // The pixels that grow in a pair, kept apart for the graphics card: the map in blocks of
  // 16 x 16 pixels, each naming its slot (plus one; 0 none) in an atlas of such blocks
  // (`atlasSlots` blocks a row) that holds, for every pixel that grows, its later colour and its
  // order value plus one. A pair of a large map changes few blocks, so this costs little to
  // build and to upload.
  function growthAtlas(lists, [from, to], width, height, atlasSlots, AtlasTexels) {
    const blockColumns = Math.ceil(width / 16), blockRows = Math.ceil(height / 16);
    const blocks = new Uint32Array(blockColumns * blockRows);
    let slots = 0;
    for (let e = from; e < to; ++e) {
      const pixel = lists.pixel[e], block = Math.floor(pixel / width / 16) * blockColumns + Math.floor(pixel % width / 16);
      if (blocks[block] === 0) blocks[block] = ++slots;
    }
    const atlasRows = Math.max(1, Math.ceil(slots / atlasSlots));
    const atlas = new AtlasTexels(atlasSlots * 16 * atlasRows * 16 * 2);
    for (let e = from; e < to; ++e) {
      const pixel = lists.pixel[e], x = pixel % width, y = Math.floor(pixel / width);
      const slot = blocks[Math.floor(y / 16) * blockColumns + Math.floor(x / 16)] - 1;
      const texel = ((Math.floor(slot / atlasSlots) * 16 + y % 16) * atlasSlots * 16 + (slot % atlasSlots) * 16 + x % 16) * 2;
      atlas[texel] = lists.colour[e];
      atlas[texel + 1] = lists.order[e];
    }
    return { blocks, blockColumns, blockRows, atlas, atlasRows };
  }
  // The legend's entries: each colour with its class's name, or its code where it has none.
  function legendEntries(colours, names) {
    return colours.map((colour, i) => ({ colour, text: names[i] || colour }));
  }

  // --- The view: device pixels per map pixel, and where the map's corner is.
  // The view that shows a map of width x height whole and centred on a screen.
  function fittedView(screenWidth, screenHeight, width, height) {
    const scale = Math.min(screenWidth / width, screenHeight / height);
    return { scale, x: (screenWidth - width * scale) / 2, y: (screenHeight - height * scale) / 2 };
  }
  // The view scaled by `factor` (kept within 1/100 and 4096 device pixels a map pixel) about the
  // screen point (x, y), which stays over the same map point.
  function zoomedView(view, x, y, factor) {
    const scale = Math.min(Math.max(view.scale * factor, 0.01), 4096);
    return { scale, x: x - (x - view.x) * scale / view.scale, y: y - (y - view.y) * scale / view.scale };
  }
  // For each screen column (or row) the map column it shows (-1 none), and for each map column
  // the first screen column showing it and how many do: the map pixel under each screen pixel's
  // centre, as the shader finds it with its 32-bit arithmetic.
  function mapLines(screen, origin, scale, size) {
    const shown = new Int32Array(screen).fill(-1), first = new Int32Array(size).fill(-1), count = new Int32Array(size);
    const o = Math.fround(origin), s = Math.fround(scale);
    for (let at = 0; at < screen; ++at) {
      const m = Math.floor(Math.fround(Math.fround(at + 0.5 - o) / s));
      if (m < 0 || m >= size) continue;
      shown[at] = m;
      if (first[m] < 0) first[m] = at;
      ++count[m];
    }
    return { shown, first, count };
  }

  return {
    sliderPositions, playTimes, positionTexts, inflate, canvasColours, placesArray, ordersArray,
    streamReaders, readPicture, readLists, decodeMaps, moveThroughLists, isGrown, paintPicture,
    paintGrowth, growthAtlas, legendEntries, fittedView, zoomedView, mapLines,
  };
})();
