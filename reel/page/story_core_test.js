"use strict";
// The page's pure helpers (story_core.js) under node's own test runner:
//   node --test reel/page/story_core_test.js
// The script is loaded as the page loads it, as a plain script, and its helpers taken from it.
const { test } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const zlib = require("node:zlib");

const core = new Function(fs.readFileSync(path.join(__dirname, "story_core.js"), "utf8") + "\nreturn storyCore;")();

// Numbers as the page's streams carry them: unsigned LEB128, the low 7 bits first.
function leb128(values) {
  const bytes = [];
  for (let value of values) {
    while (value >= 0x80) {
      bytes.push((value % 0x80) | 0x80);
      value = Math.floor(value / 0x80);
    }
    bytes.push(value);
  }
  return bytes;
}

// A picture drawn as rows of letters, each letter a place in the palette ("a" is 0).
function drawn(rows) {
  return Uint8Array.from(rows.join(""), (letter) => letter.charCodeAt(0) - 97);
}

// The streams of a series as reel writes them, worked out here from the pictures: the first
// picture's runs, then for every pair the pixels its earlier picture shows differently from the
// picture before (restyled) and the pixels that grow into its later picture, with their orders.
function encodedSeries(width, height, first, pairs) {
  const runs = [], runColours = [], gaps = [], colours = [], orders = [];
  for (let start = 0; start < first.length;) {
    let end = start + 1;
    while (end < first.length && first[end] === first[start]) ++end;
    runs.push(end - start - 1);
    runColours.push(first[start]);
    start = end;
  }
  const counts = [];
  let shown = first;
  for (const { earlier, later, order } of pairs) {
    const count = [0, 0, Math.max(0, ...order.map((o) => o + 1))];
    for (const [from, to, grows] of [[shown, earlier, false], [earlier, later, true]]) {
      let next = 0;
      for (let at = 0; at < from.length; ++at) {
        if (from[at] === to[at]) continue;
        gaps.push(at - next);
        next = at + 1;
        colours.push(to[at]);
        if (grows) orders.push(order[at]);
        ++count[grows ? 1 : 0];
      }
    }
    counts.push(count);
    shown = later;
  }
  const streams = [runs, runColours, gaps, colours, orders].map(leb128);
  return { width, height, pairs: counts, streamSizes: streams.map((s) => s.length), bytes: Uint8Array.from(streams.flat()) };
}

test("numbers of the streams: unsigned LEB128, each stream read on its own", () => {
  const cases = [
    { bytes: [0x00], value: 0 },
    { bytes: [0x7f], value: 127 },
    { bytes: [0x80, 0x01], value: 128 },
    { bytes: [0xac, 0x02], value: 300 },
    { bytes: [0xff, 0x7f], value: 16383 },
    { bytes: [0x80, 0x80, 0x01], value: 16384 },
    { bytes: [0xff, 0xff, 0xff, 0xff, 0x0f], value: 0xffffffff },
  ];
  for (const { bytes, value } of cases) {
    const [read] = core.streamReaders(Uint8Array.from(bytes), [bytes.length]);
    assert.equal(read(), value, `bytes ${bytes}`);
  }
  // Two streams side by side: each reader keeps to its own.
  const first = leb128([5, 300, 0]), second = leb128([0xffffffff, 1]);
  const [a, b] = core.streamReaders(Uint8Array.from([...first, ...second]), [first.length, second.length]);
  assert.deepEqual([b(), a(), a(), b(), a()], [0xffffffff, 5, 300, 1, 0]);
});

test("inflate gives back the bytes zlib deflated, and refuses what is not a zlib stream", async () => {
  const bytes = Uint8Array.from({ length: 5000 }, (_, i) => (i * 7919) % 251);
  assert.deepEqual(await core.inflate(zlib.deflateSync(bytes).toString("base64")), bytes);
  assert.deepEqual(await core.inflate(zlib.deflateSync(new Uint8Array(0)).toString("base64")), new Uint8Array(0));
  await assert.rejects(core.inflate(Buffer.from("not a zlib stream").toString("base64")));
});

// Three maps of 4 x 3 pixels: an annotation restyles pixel (3, 0) of the second pair's earlier
// picture, which then grows as well; each growth has its order values given (-1 does not grow).
const first = drawn(["aaab", "abbb", "cccc"]);
const series = [
  { earlier: first, later: drawn(["abbb", "bbbb", "cccc"]), order: [-1, 0, 1, -1, 0, -1, -1, -1, -1, -1, -1, -1] },
  { earlier: drawn(["abbd", "bbbb", "cccc"]), later: drawn(["abba", "bbbb", "ccca"]), order: [-1, -1, -1, 0, -1, -1, -1, -1, -1, -1, -1, 0] },
];
// The earlier picture of every pair and the picture after the last: the first picture with its
// first 0, 1, ... lists applied.
const picturesAfterLists = [first, first, series[0].later, series[1].earlier, series[1].later];

test("the maps decode into the first picture and lists of changes, each with its colour before", () => {
  const story = encodedSeries(4, 3, first, series);
  assert.deepEqual(story.pairs, [[0, 3, 2], [1, 2, 1]]);
  const { picture, lists } = core.decodeMaps(story.bytes, story, Uint8Array, Uint16Array);
  assert.deepEqual(picture, first, "decoding leaves the first picture as it was");
  assert.deepEqual(lists.start, [0, 0, 3, 4, 6]);
  assert.deepEqual([...lists.pixel], [1, 2, 4, 3, 3, 11]);
  assert.deepEqual([...lists.colour], [1, 1, 1, 3, 0, 0]);
  assert.deepEqual([...lists.order], [1, 2, 1, 0, 1, 1], "order values plus one; 0 where not growing");
  assert.deepEqual([...lists.previous], [0, 0, 0, 1, 3, 2]);
});

test("a picture moved through the lists either way, by any count, is the picture of that count", () => {
  const story = encodedSeries(4, 3, first, series);
  const { lists } = core.decodeMaps(story.bytes, story, Uint8Array, Uint16Array);
  for (let from = 0; from < picturesAfterLists.length; ++from) {
    for (let to = 0; to < picturesAfterLists.length; ++to) {
      const places = Uint8Array.from(picturesAfterLists[from]);
      const touched = [];
      const at = core.moveThroughLists(places, lists, from, to, (a, b) => touched.push([a, b]));
      assert.equal(at, to);
      assert.deepEqual(places, picturesAfterLists[to], `from ${from} lists to ${to}`);
      assert.equal(touched.length, Math.abs(to - from), `from ${from} lists to ${to}`);
    }
  }
});

test("a frame shows a growing pixel in its later colour once its order value is reached", () => {
  const story = encodedSeries(4, 3, first, series);
  const { lists } = core.decodeMaps(story.bytes, story, Uint8Array, Uint16Array);
  const palette = core.canvasColours([0x102030, 0x405060, 0x708090, 0xa0b0c0]);
  const growing = [lists.start[1], lists.start[2]];
  const cases = [
    { step: -1, picture: ["aaab", "abbb", "cccc"] },
    { step: 0, picture: ["abab", "bbbb", "cccc"] },
    { step: 1, picture: ["abbb", "bbbb", "cccc"] },
    { step: 5, picture: ["abbb", "bbbb", "cccc"] },
  ];
  for (const { step, picture } of cases) {
    const words = new Uint32Array(12);
    core.paintPicture(words, first, palette);
    core.paintGrowth(words, lists, growing, step, palette);
    assert.deepEqual(words, Uint32Array.from(drawn(picture), (place) => palette[place]), `step ${step}`);
  }
  assert.deepEqual([-1, 0, 1].map((step) => core.isGrown(0, step)), [false, false, false], "0: never grows");
});

test("the palette's colours as a canvas holds them: red, green, blue, alpha in memory", () => {
  const colours = core.canvasColours([0x123456, 0xff0000, 0x0000ff, 0x000000]);
  assert.deepEqual([...new Uint8Array(colours.buffer)],
                   [0x12, 0x34, 0x56, 0xff, 0xff, 0x00, 0x00, 0xff, 0x00, 0x00, 0xff, 0xff, 0x00, 0x00, 0x00, 0xff]);
});

test("palette places and order values go into the smallest arrays that hold them", () => {
  for (const [colours, type] of [[1, Uint8Array], [256, Uint8Array], [257, Uint16Array], [65536, Uint16Array], [65537, Uint32Array]]) {
    assert.equal(core.placesArray(colours), type, `${colours} colours`);
  }
  for (const [steps, type] of [[[], Uint16Array], [[3, 65534], Uint16Array], [[65535, 2], Uint32Array]]) {
    assert.equal(core.ordersArray(steps.map((s) => [0, 0, s])), type, `steps ${steps}`);
  }
});

test("the atlas gives every growing pixel, looked up as the shader does, its colour and order", () => {
  // 40 x 20 pixels: 3 x 2 blocks; pixels in three of them, two blocks an atlas row.
  const width = 40, height = 20, grows = new Map([[0, [5, 1]], [17, [6, 2]], [15 * 40 + 15, [7, 3]], [19 * 40 + 39, [8, 70000]]]);
  const pixels = [...grows.keys()].sort((a, b) => a - b);
  const lists = { pixel: Uint32Array.from(pixels), colour: Uint32Array.from(pixels, (p) => grows.get(p)[0]),
                  order: Uint32Array.from(pixels, (p) => grows.get(p)[1]) };
  const { blocks, blockColumns, blockRows, atlas, atlasRows } = core.growthAtlas(lists, [0, pixels.length], width, height, 2, Uint32Array);
  assert.deepEqual([blockColumns, blockRows, atlasRows], [3, 2, 2]);
  for (let pixel = 0; pixel < width * height; ++pixel) {
    const x = pixel % width, y = Math.floor(pixel / width);
    const slot = blocks[Math.floor(y / 16) * blockColumns + Math.floor(x / 16)];
    let change = [0, 0];
    if (slot > 0) {
      const s = slot - 1, column = (s % 2) * 16 + x % 16, row = Math.floor(s / 2) * 16 + y % 16;
      change = [atlas[(row * 2 * 16 + column) * 2], atlas[(row * 2 * 16 + column) * 2 + 1]];
    }
    assert.deepEqual(change, grows.get(pixel) || [0, 0], `pixel (${x}, ${y})`);
  }
});

// Two pairs of 2 and 0 steps, then the end: the slider's positions, ticks and times.
const pairs = [[0, 4, 2], [1, 0, 0]];
const maps = [{ label: "2000", commentary: [] }, { label: "2005", commentary: [["dry", "#ff0000"]] }, { label: "2010", commentary: [] }];

test("the slider holds each pair's earlier picture and steps, then the last map", () => {
  const { positions, ticks } = core.sliderPositions(pairs, maps.length);
  assert.deepEqual(positions.map((p) => [p.pair, p.step, p.map, p.growing]),
                   [[0, -1, 0, false], [0, 0, 0, true], [0, 1, 0, true], [1, -1, 1, false], [1, -1, 2, false]]);
  assert.deepEqual(ticks, [{ position: 0, map: 0 }, { position: 3, map: 1 }, { position: 4, map: 2 }]);
  const single = core.sliderPositions([], 1);
  assert.deepEqual(single.positions, [{ pair: -1, step: -1, map: 0, growing: false }]);
  assert.deepEqual(single.ticks, [{ position: 0, map: 0 }]);
});

test("playing's clock: each map held, each pair grown over its seconds, as the films go", () => {
  const { timeOf, positionAt } = core.playTimes(core.sliderPositions(pairs, maps.length), pairs, 1, 2);
  assert.deepEqual([0, 1, 2, 3, 4].map(timeOf), [0, 2, 3, 3, 6]);
  const cases = [[0, 0], [0.99, 0], [1, 1], [1.99, 1], [2, 2], [2.99, 2], [3, 3], [5.99, 3], [6, 4], [100, 4]];
  for (const [seconds, position] of cases) assert.equal(positionAt(seconds), position, `${seconds} s`);
});

test("a position's texts: the year, both years while growing, and the map of the commentary", () => {
  const { positions } = core.sliderPositions(pairs, maps.length);
  const texts = positions.map((p) => core.positionTexts(maps, p));
  assert.deepEqual(texts.map((t) => t.year), ["2000", "2000 \u2192 2005", "2000 \u2192 2005", "2005", "2010"]);
  assert.deepEqual(texts.map((t) => maps.indexOf(t.map)), [0, 1, 1, 1, 2]);
});

test("the legend names a colour after its class, or by its code", () => {
  assert.deepEqual(core.legendEntries(["#112233", "#445566"], ["Forest / Wood", null]),
                   [{ colour: "#112233", text: "Forest / Wood" }, { colour: "#445566", text: "#445566" }]);
});

test("the view fits the map whole and centred, and zooms about the pointer within its bounds", () => {
  const fits = [
    { screen: [800, 600], view: { scale: 200, x: 0, y: 0 } },
    { screen: [800, 300], view: { scale: 100, x: 200, y: 0 } },
    { screen: [200, 600], view: { scale: 50, x: 0, y: 225 } },
  ];
  for (const { screen, view } of fits) assert.deepEqual(core.fittedView(...screen, 4, 3), view, `${screen}`);
  const view = { scale: 10, x: 30, y: -20 };
  for (const [factor, scale] of [[2, 20], [0.5, 5], [1e6, 4096], [1e-6, 0.01]]) {
    const zoomed = core.zoomedView(view, 130, 80, factor);
    assert.equal(zoomed.scale, scale, `factor ${factor}`);
    // The map point under the pointer, (10, 10), stays under it.
    assert.deepEqual([(130 - zoomed.x) / zoomed.scale, (80 - zoomed.y) / zoomed.scale].map((v) => +v.toFixed(9)), [10, 10]);
  }
});

test("each screen line shows the map line under its centre, in 32-bit arithmetic", () => {
  // `size` numbers, each as `values` gives it, `otherwise` elsewhere.
  const lineList = (size, values, otherwise) => Array.from({ length: size }, (_, i) => (i in values ? values[i] : otherwise));
  const cases = [
    // Enlarged twice: every map line on two screen lines.
    { args: [4, 0, 2, 2], shown: [0, 0, 1, 1], first: [0, 2], count: [2, 2] },
    // Moved right by one and a half: the screen's first line shows nothing, the last no map line.
    { args: [4, 1.5, 1, 2], shown: [-1, 0, 1, -1], first: [1, 2], count: [1, 1] },
    // Shrunk to half: every other map line is shown.
    { args: [2, 0, 0.5, 4], shown: [1, 3], first: [-1, 0, -1, 1], count: [0, 1, 0, 1] },
    // A tenth, moved by a tenth: the second line's centre, (1.5 - 0.1) / 0.1, is 13.999999999999998
    // in 64 bits but 14 in the shader's 32 bits, and the page must pick map line 14 as it does.
    { args: [2, 0.1, 0.1, 20], shown: [4, 14], first: lineList(20, { 4: 0, 14: 1 }, -1), count: lineList(20, { 4: 1, 14: 1 }, 0) },
  ];
  for (const { args, shown, first: firsts, count } of cases) {
    const lines = core.mapLines(...args);
    assert.deepEqual([[...lines.shown], [...lines.first], [...lines.count]], [shown, firsts, count], `${args}`);
  }
});
