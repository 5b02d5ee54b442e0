#!/usr/bin/env python3
"""Writes the footprint images of tests/data from the MUN104 plantar pressure templates.

The templates (the folder given as argument, default tests/data/mun104; rows heel first) are turned toes-up, resampled
bilinearly to the sensor pitch and scaled to raw values; each image is written as a full
image stream (version 1, sizes, pitch in tenths of a millimetre, then the cells).

  footprint_static.smp   48 x 48 static plate, pitch 8.5 mm, left foot on the left half
  footprint_walkway.smp  192 x 64 walkway, pitch 8.5 mm, four alternating footprints
"""
import csv
import os
import struct
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TEMPLATES = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "tests", "data", "mun104")
OUT = os.path.join(ROOT, "tests", "data")
PEAK = 230  # raw value of the template's highest cell
ROWS, COLS = 36, 15  # size of one foot in cells


def template(name):
    with open(os.path.join(TEMPLATES, name)) as f:
        rows = [[float(v) for v in r] for r in csv.reader(f)]
    rows.reverse()  # toes towards row 0
    top = max(max(r) for r in rows)
    return [[v / top for v in r] for r in rows]


def resample(t, rows, cols):
    h, w = len(t), len(t[0])
    out = []
    for j in range(rows):
        fy = (j + 0.5) * h / rows - 0.5
        y0 = max(0, min(h - 1, int(fy)))
        y1 = min(h - 1, y0 + 1)
        dy = min(1.0, max(0.0, fy - y0))
        line = []
        for i in range(cols):
            fx = (i + 0.5) * w / cols - 0.5
            x0 = max(0, min(w - 1, int(fx)))
            x1 = min(w - 1, x0 + 1)
            dx = min(1.0, max(0.0, fx - x0))
            v = (t[y0][x0] * (1 - dx) * (1 - dy) + t[y0][x1] * dx * (1 - dy)
                 + t[y1][x0] * (1 - dx) * dy + t[y1][x1] * dx * dy)
            line.append(int(round(v * PEAK)))
        out.append(line)
    return out


def image(nx, ny, feet):
    cells = [0] * (nx * ny)
    for foot, x0, y0 in feet:
        for j, line in enumerate(foot):
            for i, v in enumerate(line):
                cells[(x0 + i) + (y0 + j) * nx] = v
    return cells


def write(name, nx, ny, pitch_tenths, cells):
    data = struct.pack("<BHHHH", 1, nx, ny, pitch_tenths, pitch_tenths) + bytes(cells)
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)
    print(name, len(data), "bytes")


def main():
    left = resample(template("MUN104L.csv"), ROWS, COLS)
    right = resample(template("MUN104R.csv"), ROWS, COLS)
    write("footprint_static.smp", 48, 48, 85, image(48, 48, [(left, 5, 6), (right, 28, 6)]))
    walk = [(left, 8, 18), (right, 55, 8), (left, 102, 18), (right, 149, 8)]
    write("footprint_walkway.smp", 192, 64, 85, image(192, 64, walk))
    return 0


if __name__ == "__main__":
    sys.exit(main())
