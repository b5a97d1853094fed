#!/usr/bin/env python3
"""Draws the bundled sample series: a small landscape seen in four years, in which a town
grows, a forest shrinks and a lake appears where no water was (a reservoir filling up).

Standard library only. Writes 24-bit BMP files "[map]<year>.bmp", one colour per class.

  make_sample_series.py OUTDIR [--width 160] [--height 120] [--seed 7]
"""
import argparse
import math
import os
import random
import struct

GRASSLAND = (189, 183, 107)
FOREST = (34, 110, 34)
TOWN = (200, 60, 50)
WATER = (40, 90, 200)
CROPLAND = (230, 200, 80)
YEARS = (2000, 2005, 2010, 2015)


class Blob:
    """A wobbly disc: its radius varies smoothly with the angle, the same way in every year."""

    def __init__(self, rng, cx, cy):
        self.cx, self.cy = cx, cy
        self.waves = [(k, rng.uniform(0.03, 0.12), rng.uniform(0, 2 * math.pi)) for k in (2, 3, 5, 7)]

    def contains(self, x, y, radius):
        dx, dy = x - self.cx, y - self.cy
        angle = math.atan2(dy, dx)
        wobble = 1 + sum(a * math.sin(k * angle + phase) for k, a, phase in self.waves)
        return dx * dx + dy * dy <= (radius * wobble) ** 2


def river_column(y, width, height):
    return int(width * 0.55 + width * 0.06 * math.sin(y / height * 2 * math.pi * 1.3))


def draw_year(step, width, height, blobs):
    """Classes of every pixel for the step-th year, rows from the top."""
    town, forest, clearing, lake = blobs
    scale = min(width, height)
    rows = []
    for y in range(height):
        row = []
        river = river_column(y, width, height)
        for x in range(width):
            colour = GRASSLAND
            if forest.contains(x, y, scale * 0.30) and not clearing.contains(x, y, scale * 0.07 * step):
                colour = FOREST
            elif clearing.contains(x, y, scale * 0.07 * step) and forest.contains(x, y, scale * 0.30):
                colour = CROPLAND
            if town.contains(x, y, scale * (0.08 + 0.05 * step)):
                colour = TOWN
            if abs(x - river) <= max(1, width // 80):
                colour = WATER
            if step >= 2 and lake.contains(x, y, scale * 0.05 * (step - 1)):
                colour = WATER
            row.append(colour)
        rows.append(row)
    return rows


def write_bmp(path, rows):
    height, width = len(rows), len(rows[0])
    stride = (3 * width + 3) // 4 * 4
    pixels = bytearray()
    for row in reversed(rows):  # BMP rows run from the bottom
        line = bytearray()
        for red, green, blue in row:
            line += bytes((blue, green, red))
        pixels += line + bytes(stride - len(line))
    header = struct.pack('<2sIHHI', b'BM', 54 + len(pixels), 0, 0, 54)
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(path, 'wb') as out:
        out.write(header + info + pixels)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('outdir')
    parser.add_argument('--width', type=int, default=160)
    parser.add_argument('--height', type=int, default=120)
    parser.add_argument('--seed', type=int, default=7)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    w, h = args.width, args.height
    blobs = (Blob(rng, w * 0.25, h * 0.35),            # the town
             Blob(rng, w * 0.80, h * 0.45),            # the forest
             Blob(rng, w * 0.85, h * 0.30),            # the clearing eating into the forest
             Blob(rng, w * 0.40, h * 0.78))           # the lake, away from the river
    os.makedirs(args.outdir, exist_ok=True)
    for step, year in enumerate(YEARS):
        write_bmp(os.path.join(args.outdir, '[map]%d.bmp' % year), draw_year(step, w, h, blobs))


if __name__ == '__main__':
    main()
