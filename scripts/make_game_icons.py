#!/usr/bin/env python3
"""Draws the lobby's game icons (assets/Games/Icons/*.png): simple shapes on the games' accent
colours, 4x supersampled. Standard library only; run it again after changing a shape."""
import math
import os
import struct
import zlib

SIZE = 128
SS = 4
OUT = os.path.join(os.path.dirname(__file__), "..", "assets", "Games", "Icons")


def png(path, w, h, rows):
    raw = b"".join(b"\x00" + bytes(r) for r in rows)
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def rounded_square(x, y):
    r, half = 0.22, 0.5
    dx, dy = max(abs(x - half) - (half - r), 0), max(abs(y - half) - (half - r), 0)
    return dx * dx + dy * dy <= r * r


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r0, r1, gap_from=None, gap_to=None):
    def test(x, y):
        d = math.hypot(x - cx, y - cy)
        if not r0 <= d <= r1:
            return False
        if gap_from is None:
            return True
        a = math.degrees(math.atan2(y - cy, x - cx)) % 360
        return not gap_from <= a <= gap_to
    return test


def triangle(a, b, c):
    def side(p, q, x, y):
        return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0])
    def test(x, y):
        s1, s2, s3 = side(a, b, x, y), side(b, c, x, y), side(c, a, x, y)
        return (s1 >= 0 and s2 >= 0 and s3 >= 0) or (s1 <= 0 and s2 <= 0 and s3 <= 0)
    return test


def ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def any_of(*tests):
    return lambda x, y: any(t(x, y) for t in tests)


# y grows downwards in these shapes (image rows top first).
ICONS = {
    "HorseRacing": ((0.18, 0.55, 0.25), (0.98, 0.86, 0.5),
                    any_of(ring(0.5, 0.5, 0.2, 0.3, 40, 140), circle(0.28, 0.72, 0.05), circle(0.72, 0.72, 0.05))),
    "DogRacing": ((0.2, 0.22, 0.5), (0.95, 0.95, 0.98),
                  any_of(rect(0.3, 0.45, 0.7, 0.55), circle(0.28, 0.43, 0.07), circle(0.28, 0.57, 0.07),
                         circle(0.72, 0.43, 0.07), circle(0.72, 0.57, 0.07))),
    "FruitMachine": ((0.75, 0.18, 0.22), (1.0, 0.85, 0.3),
                     any_of(circle(0.36, 0.66, 0.13), circle(0.64, 0.66, 0.13),
                            triangle((0.34, 0.56), (0.38, 0.56), (0.55, 0.22)),
                            triangle((0.62, 0.56), (0.66, 0.56), (0.52, 0.22)))),
    "Poker": ((0.08, 0.4, 0.26), (0.96, 0.96, 0.96),
              any_of(circle(0.38, 0.55, 0.14), circle(0.62, 0.55, 0.14),
                     triangle((0.25, 0.5), (0.75, 0.5), (0.5, 0.18)),
                     triangle((0.5, 0.55), (0.38, 0.82), (0.62, 0.82)))),
    "Fishing": ((0.1, 0.45, 0.72), (1.0, 0.7, 0.3),
                any_of(ellipse(0.45, 0.5, 0.24, 0.14), triangle((0.64, 0.5), (0.84, 0.34), (0.84, 0.66)))),
}


def draw(name, back, front, shape):
    rows = []
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            cover = fore = 0
            for sy in range(SS):
                for sx in range(SS):
                    x, y = (px + (sx + 0.5) / SS) / SIZE, (py + (sy + 0.5) / SS) / SIZE
                    if rounded_square(x, y):
                        cover += 1
                        if shape(x, y):
                            fore += 1
            n = SS * SS
            if cover == 0:
                row += [0, 0, 0, 0]
                continue
            t = fore / cover
            shade = 1.0 - 0.25 * (py / SIZE)  # a little darker towards the bottom
            colour = [((1 - t) * back[i] * shade + t * front[i]) for i in range(3)]
            row += [round(c * 255) for c in colour] + [round(cover / n * 255)]
        rows.append(row)
    png(os.path.join(OUT, name + ".png"), SIZE, SIZE, rows)


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    for name, (back, front, shape) in ICONS.items():
        draw(name, back, front, shape)
