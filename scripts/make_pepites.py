#!/usr/bin/env python3
"""Draws the marker icons of the program folder's "pepites" folder (this project's own artwork).

Each icon is 11 x 11 pixels, 32-bit with a fully opaque or fully transparent alpha, its
centre on pixel (5, 5) so that a marker drawn 5 pixels up and left of a point sits on it.

  ICO_MAX.ico / ICO_MAX_PRINT.ico  maximum marker: a ring target (screen: white on black,
                                   print: black on white)
  ICO_CG.ico / ICO_CG_PRINT.ico    centre of pressure: a disc of alternate quarters
"""
import math
import os
import struct
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "resources", "pepites")
SIZE = 11
WHITE = (255, 255, 255, 255)
BLACK = (0, 0, 0, 255)
CLEAR = (0, 0, 0, 0)


def target(fg, bg):
    def pixel(x, y):
        d = math.hypot(x - 5, y - 5)
        if d <= 1.2:
            return fg
        if d <= 2.3:
            return bg
        if d <= 3.9:
            return fg
        if d <= 5.3:
            return bg
        return CLEAR
    return pixel


def gravity(fg, bg):
    def pixel(x, y):
        d = math.hypot(x - 5, y - 5)
        if d > 5.3:
            return CLEAR
        if d > 4.3:
            return fg
        if x == 5 or y == 5:
            return fg
        return fg if (x < 5) == (y < 5) else bg
    return pixel


def write_ico(name, pixel):
    rows = []
    mask = []
    for y in reversed(range(SIZE)):  # bottom-up rows
        line = b""
        bitsrow = 0
        for x in range(SIZE):
            r, g, b, a = pixel(x, y)
            line += bytes((b, g, r, a))
            if a == 0:
                bitsrow |= 1 << (31 - x)
        rows.append(line)
        mask.append(struct.pack(">I", bitsrow))
    xor = b"".join(rows)
    andmask = b"".join(mask)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 32, 0, len(xor) + len(andmask), 0, 0, 0, 0)
    image = header + xor + andmask
    icondir = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 32, len(image), 6 + 16)
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(icondir + entry + image)


def main():
    os.makedirs(OUT, exist_ok=True)
    write_ico("ICO_MAX.ico", target(WHITE, BLACK))
    write_ico("ICO_MAX_PRINT.ico", target(BLACK, WHITE))
    write_ico("ICO_CG.ico", gravity(WHITE, BLACK))
    write_ico("ICO_CG_PRINT.ico", gravity(BLACK, WHITE))
    return 0


if __name__ == "__main__":
    sys.exit(main())
