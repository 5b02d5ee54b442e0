#!/usr/bin/env python3
"""Draws the pictures of the program folder's "pepites" folder (this project's own artwork).

Each icon is 11 x 11 pixels, 32-bit with a fully opaque or fully transparent alpha, its
centre on pixel (5, 5) so that a marker drawn 5 pixels up and left of a point sits on it.

  ICO_MAX.ico / ICO_MAX_PRINT.ico  maximum marker: a ring target (screen: white on black,
                                   print: black on white)
  ICO_CG.ico / ICO_CG_PRINT.ico    centre of pressure: a disc of alternate quarters
  splash.png                       picture of the splash window and about box: two plantar
                                   pressure prints on a blue gradient
  FPI_1.bmp ... FPI_6.bmp          illustrations of the six observations of the Foot Posture
                                   Index sheet: schematic feet with the observed site in red
  MarchePG.png / MarchePD.png      the gait cycle of the walkway synthesis report, starting on
                                   the left (PG) or the right (PD) foot: the stance bars of both
                                   feet over one cycle, double supports shaded, above the
                                   captions the report prints
  piedv0.png ... piedv2.png        arch type of the static screen (0 flat, 1 hollow, 2 normal): a
                                   right plantar print of that arch in the pressure colours, on a
                                   transparent background
  piedb2.png                       the same normal print in greys, shown while the arch type is
                                   not asked for
  piedzv0.png ... piedzv2.png      the three small arch pictures under the arch type: the one
  piedzb0.png ... piedzb2.png      found in colour (zv), the others in greys (zb)
  picto/*.ico                      the mark icons of the measuring palettes, 32 x 32 pixels, the
                                   point they mark at their top-left corner: an arrow pointing
                                   there, a cross, a circle, a star, a callus and a pain warning;
                                   the palettes caption them with the file name in upper case
"""
import math
import os
import struct
import sys
import zlib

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


def write_ico(name, pixel, size=SIZE):
    """A 32-bit icon of size x size pixels (at most 32), pixel(x, y) giving (r, g, b, a)."""
    rows = []
    mask = []
    for y in reversed(range(size)):  # bottom-up rows
        line = b""
        bitsrow = 0
        for x in range(size):
            r, g, b, a = pixel(x, y)
            line += bytes((b, g, r, a))
            if a == 0:
                bitsrow |= 1 << (31 - x)
        rows.append(line)
        mask.append(struct.pack(">I", bitsrow))
    xor = b"".join(rows)
    andmask = b"".join(mask)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(xor) + len(andmask), 0, 0, 0, 0)
    image = header + xor + andmask
    icondir = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image), 6 + 16)
    path = os.path.join(OUT, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(icondir + entry + image)


# --- Raster pictures -----------------------------------------------------------------------


class Canvas:
    def __init__(self, w, h, colour):
        self.w, self.h = w, h
        self.px = [[colour] * w for _ in range(h)]

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def disc(self, cx, cy, r, c):
        for y in range(int(cy - r), int(cy + r) + 1):
            for x in range(int(cx - r), int(cx + r) + 1):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    self.set(x, y, c)

    def line(self, x0, y0, x1, y1, c, width=3):
        n = int(max(abs(x1 - x0), abs(y1 - y0))) + 1
        for i in range(n + 1):
            t = i / n
            self.disc(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, width / 2, c)

    def ellipse(self, cx, cy, rx, ry, c, width=3, start=0.0, end=2 * math.pi):
        steps = int(4 * (rx + ry))
        for i in range(steps + 1):
            a = start + (end - start) * i / steps
            self.disc(cx + rx * math.cos(a), cy + ry * math.sin(a), width / 2, c)

    def curve(self, points, c, width=3):
        for (x0, y0), (x1, y1) in zip(points, points[1:]):
            self.line(x0, y0, x1, y1, c, width)


def write_png(path, canvas):
    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in canvas.px)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    # Pixels of three values are RGB, of four RGBA (transparent where alpha is 0).
    alpha = len(canvas.px[0][0]) == 4
    ihdr = struct.pack(">IIBBBBB", canvas.w, canvas.h, 8, 6 if alpha else 2, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def write_bmp(path, canvas):
    pad = (4 - canvas.w * 3 % 4) % 4
    rows = b"".join(bytes(v for p in row for v in (p[2], p[1], p[0])) + b"\x00" * pad for row in reversed(canvas.px))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(rows), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, canvas.w, canvas.h, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + rows)


def scale_colour(v):
    """Pressure scale, 0 (low) to 1 (high): blue, cyan, green, yellow, red."""
    stops = [(0.0, (30, 60, 200)), (0.25, (0, 180, 220)), (0.5, (40, 190, 70)), (0.75, (250, 220, 30)),
             (1.0, (220, 30, 30))]
    v = max(0.0, min(1.0, v))
    for (a, ca), (b, cb) in zip(stops, stops[1:]):
        if v <= b:
            t = (v - a) / (b - a)
            return tuple(int(ca[i] + (cb[i] - ca[i]) * t) for i in range(3))
    return stops[-1][1]


def footprint(canvas, ox, oy, mirror):
    """A plantar pressure print, heel at the bottom, 120 x 230 pixels from (ox, oy)."""
    # Loaded areas: heel, lateral midfoot, metatarsal heads, big toe and small toes.
    blobs = [(60, 195, 34, 30, 1.0), (78, 135, 16, 34, 0.35), (55, 70, 44, 24, 0.85), (28, 72, 18, 16, 1.0),
             (30, 22, 14, 16, 0.7), (55, 28, 8, 9, 0.45), (72, 34, 7, 8, 0.4), (86, 42, 7, 7, 0.35),
             (98, 52, 6, 6, 0.3)]
    for y in range(0, 235):
        for x in range(0, 125):
            best = 0.0
            for bx, by, rx, ry, peak in blobs:
                if mirror:
                    bx = 120 - bx
                d = ((x - bx) / rx) ** 2 + ((y - by) / ry) ** 2
                if d <= 1.0:
                    best = max(best, peak * (1.0 - 0.75 * d))
            if best > 0:
                canvas.set(ox + x, oy + y, scale_colour(best))


def splash():
    w, h = 600, 280
    c = Canvas(w, h, (0, 0, 0))
    for y in range(h):
        t = y / (h - 1)
        row = (int(20 + 25 * t), int(50 + 60 * t), int(90 + 90 * t))
        c.px[y] = [row] * w
    footprint(c, 190, 25, mirror=True)  # left foot: big toe on the inner (right) side
    footprint(c, 300, 25, mirror=False)
    # A gait line through each print.
    for ox, m in ((190, True), (300, False)):
        pts = [(60, 215), (70, 160), (64, 100), (52, 60), (40, 25)]
        c.curve([(ox + (120 - x if m else x), 25 + y) for x, y in pts], (255, 255, 255), 2)
    return c


INK = (30, 30, 30)
MARK = (220, 30, 30)


def fpi_picture(n):
    c = Canvas(240, 180, (255, 255, 255))
    if n == 1:  # talar head palpation: foot seen from above, the talar head between two fingers
        c.ellipse(120, 95, 48, 80, INK, 3)
        c.ellipse(120, 105, 30, 18, INK, 2)
        c.disc(82, 105, 7, MARK)
        c.disc(158, 105, 7, MARK)
    elif n == 2:  # curves above and below the lateral malleolus: leg and heel seen from behind
        c.line(100, 10, 100, 110, INK)
        c.line(140, 10, 140, 110, INK)
        c.ellipse(120, 135, 38, 32, INK, 3, 0, math.pi)
        c.curve([(140, 70), (156, 92), (150, 112), (160, 130)], MARK, 4)
        c.disc(150, 100, 5, INK)
    elif n == 3:  # calcaneal frontal plane: heel seen from behind, its axis against the vertical
        c.ellipse(120, 110, 40, 55, INK, 3)
        c.line(120, 20, 120, 175, (150, 150, 150), 2)
        c.line(108, 60, 134, 165, MARK, 4)
    elif n == 4:  # prominence of the talo-navicular joint: medial side of the foot
        c.curve([(20, 150), (60, 150), (110, 120), (160, 110), (220, 140), (220, 160), (20, 165), (20, 150)], INK, 3)
        c.disc(120, 112, 12, MARK)
    elif n == 5:  # congruence of the medial longitudinal arch: medial side, the arch line
        c.curve([(20, 160), (220, 160)], INK, 3)
        c.curve([(40, 160), (70, 130), (110, 115), (150, 125), (190, 158)], MARK, 4)
        c.ellipse(40, 150, 20, 12, INK, 3)
    else:  # abduction / adduction of the forefoot: feet seen from behind, toes beside the heel
        c.ellipse(120, 120, 34, 48, INK, 3)
        c.ellipse(168, 90, 18, 10, MARK, 3)
        c.line(120, 20, 120, 75, INK)
    return c


LEFT_FOOT = (220, 40, 40)
RIGHT_FOOT = (50, 160, 220)
SHADE = (200, 200, 200)


def gait_cycle(first_left):
    """One gait cycle from the first foot's contact to its next contact, 880 x 120 pixels:
    the first foot's stance (0 - 60 %) and next contact (100 %), the other foot's stance
    (50 - 110 %), the double supports (0 - 10 % and 50 - 60 %) shaded behind both bars."""
    w, h = 880, 120
    c = Canvas(w, h, (255, 255, 255))
    x = lambda pc: int(20 + pc * (w - 40) / 100.0)
    for a, b in ((0, 10), (50, 60)):
        for yy in range(8, 100):
            for xx in range(x(a), x(b)):
                c.set(xx, yy, SHADE)
    first, other = (LEFT_FOOT, RIGHT_FOOT) if first_left else (RIGHT_FOOT, LEFT_FOOT)
    for yy in range(20, 48):
        for xx in range(x(0), x(60)):
            c.set(xx, yy, first)
        for xx in range(x(100) - 6, x(100)):
            c.set(xx, yy, first)
    for yy in range(60, 88):
        for xx in range(x(0), x(10)):
            c.set(xx, yy, other)
        for xx in range(x(50), x(100)):
            c.set(xx, yy, other)
    # The cycle's bounds and the ticks of its quarters.
    c.line(x(0), 104, x(100), 104, INK, 2)
    for pc in (0, 10, 50, 60, 100):
        c.line(x(pc), 98, x(pc), 112, INK, 2)
    return c


# --- Arch types of the static screen --------------------------------------------------------

TRANSPARENT = (0, 0, 0, 0)

# The loaded areas of a right plantar print in a 120 x 230 frame, heel at the bottom, big toe
# on the left (inner) side: (x, y, rx, ry, peak). The midfoot is what tells the arch types
# apart: a flat foot loads the whole midfoot, a normal foot its outer band, a hollow foot
# almost nothing between heel and forefoot.
FOREFOOT_AND_HEEL = [(60, 195, 34, 30, 1.0), (62, 70, 44, 24, 0.85), (34, 72, 18, 16, 1.0), (32, 22, 14, 16, 0.7),
                     (57, 28, 8, 9, 0.45), (72, 34, 7, 8, 0.4), (86, 42, 7, 7, 0.35), (98, 52, 6, 6, 0.3)]
MIDFOOT = {
    0: [(62, 132, 38, 56, 0.55)],  # flat: the whole midfoot
    1: [(90, 130, 5, 24, 0.15)],  # hollow: a thin outer trace
    2: [(82, 132, 17, 52, 0.4)],  # normal: the outer band
}


def grey_colour(v):
    g = int(200 - 110 * max(0.0, min(1.0, v)))
    return (g, g, g)


def arch_print(kind, w, h, coloured):
    """The print of arch type `kind` scaled into w x h pixels on a transparent background, in
    the pressure colours or in greys, with a thin dark outline of the loaded area."""
    c = Canvas(w, h, TRANSPARENT)
    blobs = FOREFOOT_AND_HEEL + MIDFOOT[kind]
    sx, sy = 120.0 / w, 230.0 / h
    value = [[0.0] * w for _ in range(h)]
    for y in range(h):
        for x in range(w):
            fx, fy = (x + 0.5) * sx, (y + 0.5) * sy
            best = 0.0
            for bx, by, rx, ry, peak in blobs:
                d = ((fx - bx) / rx) ** 2 + ((fy - by) / ry) ** 2
                if d <= 1.0:
                    best = max(best, peak * (1.0 - 0.75 * d))
            value[y][x] = best
    for y in range(h):
        for x in range(w):
            v = value[y][x]
            if v <= 0:
                continue
            edge = any(not (0 <= x + dx < w and 0 <= y + dy < h) or value[y + dy][x + dx] <= 0
                       for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
            if edge:
                c.set(x, y, (40, 40, 40, 255))
            else:
                rgb = scale_colour(v) if coloured else grey_colour(v)
                c.set(x, y, rgb + (255,))
    return c


# --- Mark icons of the measuring palettes ------------------------------------------------------

MARK_SIZE = 32
MARK_RED = (220, 20, 20, 255)
MARK_DARK = (20, 20, 20, 255)
MARK_YELLOW = (250, 210, 20, 255)
MARK_ORANGE = (235, 140, 40, 255)


def segment_distance(px, py, x0, y0, x1, y1):
    dx, dy = x1 - x0, y1 - y0
    t = max(0.0, min(1.0, ((px - x0) * dx + (py - y0) * dy) / float(dx * dx + dy * dy)))
    return math.hypot(px - (x0 + t * dx), py - (y0 + t * dy))


def inside_polygon(px, py, points):
    inside = False
    for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]):
        if (y0 > py) != (y1 > py) and px < x0 + (py - y0) * (x1 - x0) / (y1 - y0):
            inside = not inside
    return inside


def mark_arrow(x, y):
    # Points at the top-left corner: a shaft from the bottom-right and a head at (1, 1).
    head = [(1, 1), (15, 3), (3, 15)]
    if inside_polygon(x + 0.5, y + 0.5, head):
        return MARK_RED
    if segment_distance(x + 0.5, y + 0.5, 6, 6, 29, 29) <= 2.2:
        return MARK_RED
    return TRANSPARENT


def mark_cross(x, y):
    cx = cy = 15.5
    if (segment_distance(x + 0.5, y + 0.5, 4, 4, 27, 27) <= 2.4 or
            segment_distance(x + 0.5, y + 0.5, 27, 4, 4, 27) <= 2.4):
        return MARK_RED
    return TRANSPARENT if math.hypot(x + 0.5 - cx, y + 0.5 - cy) > 0 else MARK_RED


def mark_circle(x, y):
    d = math.hypot(x + 0.5 - 16, y + 0.5 - 16)
    return MARK_RED if 11.5 <= d <= 14.5 else TRANSPARENT


def star_points():
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        r = 15 if i % 2 == 0 else 6.5
        pts.append((16 + r * math.cos(a), 17 + r * math.sin(a)))
    return pts


STAR = star_points()


def mark_star(x, y):
    px, py = x + 0.5, y + 0.5
    if not inside_polygon(px, py, STAR):
        return TRANSPARENT
    near_edge = any(segment_distance(px, py, x0, y0, x1, y1) <= 1.2
                    for (x0, y0), (x1, y1) in zip(STAR, STAR[1:] + STAR[:1]))
    return MARK_DARK if near_edge else MARK_YELLOW


def mark_callus(x, y):
    # A hardened skin patch: an orange oval with a dark rim and a few dark dots.
    d = ((x + 0.5 - 16) / 13.5) ** 2 + ((y + 0.5 - 16) / 10.5) ** 2
    if d > 1.0:
        return TRANSPARENT
    if d > 0.78:
        return MARK_DARK
    for cx, cy in ((11, 13), (18, 11), (21, 18), (13, 19), (16, 15)):
        if math.hypot(x + 0.5 - cx, y + 0.5 - cy) <= 1.3:
            return MARK_DARK
    return MARK_ORANGE


def mark_pain(x, y):
    # A warning triangle with an exclamation mark.
    tri = [(16, 2), (30, 29), (2, 29)]
    px, py = x + 0.5, y + 0.5
    if not inside_polygon(px, py, tri):
        return TRANSPARENT
    if any(segment_distance(px, py, x0, y0, x1, y1) <= 1.6 for (x0, y0), (x1, y1) in zip(tri, tri[1:] + tri[:1])):
        return MARK_RED
    if 14.5 <= px <= 17.5 and (10 <= py <= 21 or 23 <= py <= 26):
        return MARK_DARK
    return MARK_YELLOW


MARKS = {
    "fleche": mark_arrow,
    "croix": mark_cross,
    "cercle": mark_circle,
    "etoile": mark_star,
    "durillon": mark_callus,
    "douleur": mark_pain,
}


def main():
    os.makedirs(OUT, exist_ok=True)
    write_ico("ICO_MAX.ico", target(WHITE, BLACK))
    write_ico("ICO_MAX_PRINT.ico", target(BLACK, WHITE))
    write_ico("ICO_CG.ico", gravity(WHITE, BLACK))
    write_ico("ICO_CG_PRINT.ico", gravity(BLACK, WHITE))
    write_png(os.path.join(OUT, "splash.png"), splash())
    for n in range(1, 7):
        write_bmp(os.path.join(OUT, "FPI_%d.bmp" % n), fpi_picture(n))
    write_png(os.path.join(OUT, "MarchePG.png"), gait_cycle(True))
    write_png(os.path.join(OUT, "MarchePD.png"), gait_cycle(False))
    for kind in range(3):
        write_png(os.path.join(OUT, "piedv%d.png" % kind), arch_print(kind, 96, 184, True))
        write_png(os.path.join(OUT, "piedzv%d.png" % kind), arch_print(kind, 40, 77, True))
        write_png(os.path.join(OUT, "piedzb%d.png" % kind), arch_print(kind, 40, 77, False))
    write_png(os.path.join(OUT, "piedb2.png"), arch_print(2, 96, 184, False))
    for name, pixel in MARKS.items():
        write_ico(os.path.join("picto", name + ".ico"), pixel, MARK_SIZE)
    return 0


if __name__ == "__main__":
    sys.exit(main())
