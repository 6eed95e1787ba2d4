#!/usr/bin/env python3
"""Draws the fishing game's packaged art (assets/Fishing/): fish sheets and their list, the two
seabeds, the plants, the cannons (bases and turrets in the eight seat colours, barrel fallbacks),
the effect pictures (glows, rings, nets, sparks, bubbles, bullets, rays), the digit glyphs, the
coin and fire sheets, and the table pictures. Standard library only, shapes by signed distance
with one pixel of edge softening; run it again after changing a shape (about a minute)."""
import json
import math
import os
import random
import struct
import sys
import zlib
from multiprocessing import Pool

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "Fishing")


# ---- canvas -------------------------------------------------------------------------------------

def clamp(v, lo=0.0, hi=1.0):
    return lo if v < lo else hi if v > hi else v


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def smooth(e0, e1, x):
    t = clamp((x - e0) / (e1 - e0)) if e1 != e0 else (1.0 if x >= e1 else 0.0)
    return t * t * (3 - 2 * t)


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [0.0] * (w * h * 4)

    def put(self, x, y, r, g, b, a):
        if a <= 0 or x < 0 or y < 0 or x >= self.w or y >= self.h:
            return
        i = (y * self.w + x) * 4
        p = self.px
        da = p[i + 3]
        oa = a + da * (1 - a)
        if oa <= 0:
            return
        p[i] = (r * a + p[i] * da * (1 - a)) / oa
        p[i + 1] = (g * a + p[i + 1] * da * (1 - a)) / oa
        p[i + 2] = (b * a + p[i + 2] * da * (1 - a)) / oa
        p[i + 3] = oa

    def add(self, x, y, r, g, b, a):
        """Adds light (for glows drawn onto opaque pictures)."""
        if a <= 0 or x < 0 or y < 0 or x >= self.w or y >= self.h:
            return
        i = (y * self.w + x) * 4
        p = self.px
        p[i] = min(1.0, p[i] + r * a)
        p[i + 1] = min(1.0, p[i + 1] + g * a)
        p[i + 2] = min(1.0, p[i + 2] + b * a)
        p[i + 3] = max(p[i + 3], min(1.0, a))

    def shape(self, sdf, box, colour, soft=1.0, offset=(0, 0)):
        """Fills where sdf < 0; colour is a tuple or a function (x, y, d) -> rgba."""
        x0, y0, x1, y1 = box
        ox, oy = offset
        x0, y0 = max(0, int(x0 + ox) - 2), max(0, int(y0 + oy) - 2)
        x1, y1 = min(self.w, int(x1 + ox) + 3), min(self.h, int(y1 + oy) + 3)
        fn = callable(colour)
        for y in range(y0, y1):
            fy = y + 0.5 - oy
            for x in range(x0, x1):
                fx = x + 0.5 - ox
                d = sdf(fx, fy)
                cov = clamp(0.5 - d / soft)
                if cov <= 0:
                    continue
                c = colour(fx, fy, d) if fn else colour
                if c is None:
                    continue
                self.put(x, y, c[0], c[1], c[2], c[3] * cov)

    def save(self, rel):
        path = os.path.join(ROOT, rel + ".png")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        rows = []
        p = self.px
        for y in range(self.h):
            row = bytearray()
            for x in range(self.w):
                i = (y * self.w + x) * 4
                row += bytes((int(clamp(p[i]) * 255 + 0.5), int(clamp(p[i + 1]) * 255 + 0.5),
                              int(clamp(p[i + 2]) * 255 + 0.5), int(clamp(p[i + 3]) * 255 + 0.5)))
            rows.append(b"\x00" + bytes(row))

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

        data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0))
        data += chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b"")
        with open(path, "wb") as f:
            f.write(data)


# ---- distance functions ---------------------------------------------------------------------------

def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ellipse(cx, cy, rx, ry):
    def f(x, y):
        dx, dy = (x - cx) / rx, (y - cy) / ry
        k = math.hypot(dx, dy)
        return (k - 1) * min(rx, ry)
    return f


def capsule(ax, ay, bx, by, r):
    def f(x, y):
        px, py, vx, vy = x - ax, y - ay, bx - ax, by - ay
        t = clamp((px * vx + py * vy) / (vx * vx + vy * vy + 1e-9))
        return math.hypot(px - vx * t, py - vy * t) - r
    return f


def polygon(points):
    n = len(points)

    def f(x, y):
        d = float("inf")
        inside = False
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[(i + 1) % n]
            vx, vy = bx - ax, by - ay
            t = clamp(((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy + 1e-9))
            d = min(d, math.hypot(x - ax - vx * t, y - ay - vy * t))
            if (ay > y) != (by > y) and x < (bx - ax) * (y - ay) / (by - ay + 1e-12) + ax:
                inside = not inside
        return -d if inside else d
    return f


def union(*fs):
    return lambda x, y: min(f(x, y) for f in fs)


def box_of(points, pad=2):
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return (min(xs) - pad, min(ys) - pad, max(xs) + pad, max(ys) + pad)


# ---- noise ------------------------------------------------------------------------------------------

class Noise:
    def __init__(self, seed, size=64):
        rnd = random.Random(seed)
        self.size = size
        self.v = [rnd.random() for _ in range(size * size)]

    def at(self, x, y):
        s = self.size
        xi, yi = math.floor(x), math.floor(y)
        tx, ty = x - xi, y - yi
        tx, ty = tx * tx * (3 - 2 * tx), ty * ty * (3 - 2 * ty)
        v = self.v
        a = v[(yi % s) * s + xi % s]
        b = v[(yi % s) * s + (xi + 1) % s]
        c = v[((yi + 1) % s) * s + xi % s]
        d = v[((yi + 1) % s) * s + (xi + 1) % s]
        return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty

    def fbm(self, x, y, octaves=4):
        t, amp, norm = 0.0, 1.0, 0.0
        for _ in range(octaves):
            t += self.at(x, y) * amp
            norm += amp
            x, y, amp = x * 2.03 + 17.1, y * 2.03 + 5.3, amp * 0.5
        return t / norm


# ---- effects ------------------------------------------------------------------------------------------

def radial(size, profile, name, colour=(1, 1, 1)):
    c = Canvas(size, size)
    h = size / 2
    for y in range(size):
        for x in range(size):
            r = math.hypot(x + 0.5 - h, y + 0.5 - h) / h
            a = profile(r, math.atan2(y + 0.5 - h, x + 0.5 - h))
            if a > 0:
                c.put(x, y, colour[0], colour[1], colour[2], clamp(a))
    c.save(name)


def om(r):
    return max(0.0, 1 - r)


def fx_all():
    radial(128, lambda r, a: om(r) ** 2.2 if r < 1 else 0, "Fx/glow")
    radial(64, lambda r, a: om(r) ** 1.6 if r < 1 else 0, "Fx/speck")
    radial(256, lambda r, a: math.exp(-((r - 0.86) / 0.05) ** 2) + 0.25 * math.exp(-((r - 0.8) / 0.12) ** 2), "Fx/ring")
    radial(256, lambda r, a: (smooth(0.45, 0.9, r) * (1 - smooth(0.9, 1.0, r))) ** 1.2, "Fx/shock")
    radial(256, lambda r, a: 0.9 * math.exp(-((r - 0.92) / 0.03) ** 2) + 0.6 * math.exp(-((r - 0.7) / 0.025) ** 2)
           + 0.35 * math.exp(-((r - 0.5) / 0.02) ** 2), "Fx/ripple")
    radial(128, lambda r, a: clamp(om(r) ** 3 * 1.4 + (abs(math.cos(2 * a)) ** 40) * om(r) ** 1.5
                                   + (abs(math.sin(2 * a)) ** 40) * om(r) ** 1.5), "Fx/flare")
    radial(256, lambda r, a: (max(0.0, math.cos(a * 12 + math.sin(a * 5) * 0.6)) ** 14) * smooth(0.2, 0.5, r)
           * (1 - smooth(0.75, 1.0, r)), "Fx/streaks")
    radial(64, lambda r, a: clamp(om(r) ** 3 * 1.6 + (abs(math.cos(a)) ** 60 + abs(math.sin(a)) ** 60) * om(r)), "Fx/spark")
    radial(128, lambda r, a: clamp(om(r) ** 2.5 * 1.2 + (max(0.0, math.cos(a * 3)) ** 10) * om(r) ** 1.2), "Fx/muzzle")
    radial(256, lambda r, a: (math.exp(-((r - 0.85) / 0.04) ** 2) * (0.55 + 0.45 * (math.cos(a * 16) > 0)))
           + 0.3 * math.exp(-((r - 0.85) / 0.12) ** 2), "Fx/ionring")
    radial(256, lambda r, a: (max(0.0, math.cos(a * 9)) ** 30 + max(0.0, math.cos(a * 9 + 1.7)) ** 30 * 0.7)
           * om(r) ** 0.7 * smooth(0.05, 0.35, r) + om(r) ** 4, "Fx/firework")
    # A bubble: a thin rim, a faint body and a highlight.
    c = Canvas(64, 64)
    c.shape(circle(32, 32, 29), (0, 0, 64, 64), lambda x, y, d: (0.85, 0.97, 1,
            0.12 + 0.75 * smooth(-5, 0, d) + 0.5 * clamp(1 - math.hypot(x - 22, y - 21) / 9)))
    c.save("Fx/bubble")
    # Bullets: a bright bolt, white so the seat colour tints it, with a soft glow.
    for name, core in (("Fx/bullet", 0.55), ("Fx/bullet2", 0.7)):
        c = Canvas(64, 200)
        for y in range(200):
            for x in range(64):
                dx = (x + 0.5 - 32) / 32
                t = (y + 0.5) / 200
                body = clamp(1 - abs(dx) / (0.25 + 0.35 * math.sin(math.pi * clamp(t * 1.1)))) if t < 0.95 else 0
                glow = math.exp(-(dx * dx) / 0.08) * (1 - t) ** 0.6 * 0.7
                head = math.exp(-((dx * dx) / 0.05 + ((t - 0.16) ** 2) / 0.006))
                a = clamp(body ** 1.5 * (1 - t * core) + glow + head)
                w = clamp(head + body ** 3)
                c.put(x, y, 0.75 + 0.25 * w, 0.75 + 0.25 * w, 0.75 + 0.25 * w, a)
        c.save(name)
    # Light ray: a soft vertical beam fading towards both ends.
    c = Canvas(64, 512)
    for y in range(512):
        for x in range(64):
            dx = (x + 0.5 - 32) / 32
            t = (y + 0.5) / 512
            c.put(x, y, 1, 1, 1, clamp((1 - dx * dx) ** 2 * math.sin(math.pi * t) ** 1.5))
    c.save("Fx/ray")
    c = Canvas(64, 64)
    c.shape(circle(32, 32, 28), (0, 0, 64, 64), lambda x, y, d: (1, 0.85 + 0.15 * smooth(-28, 0, d), 0.4, 1))
    c.save("Fx/badge")


# ---- digits ------------------------------------------------------------------------------------------

# Glyph strokes in a 64 x 88 cell (x right, y down); arcs as polylines.
def arc(cx, cy, rx, ry, a0, a1, n=10):
    return [(cx + rx * math.cos(math.radians(a0 + (a1 - a0) * i / n)),
             cy + ry * math.sin(math.radians(a0 + (a1 - a0) * i / n))) for i in range(n + 1)]


GLYPHS = {
    "0": [arc(32, 44, 17, 30, 0, 360, 24)],
    "1": [[(22, 22), (35, 13), (35, 75)], [(23, 75), (46, 75)]],
    "2": [arc(32, 30, 16, 16, 200, 360, 8) + [(46, 42), (17, 75), (48, 75)]],
    "3": [arc(31, 28, 15, 14, 210, 450, 10), arc(31, 58, 17, 17, 270, 510, 12)],
    "4": [[(40, 75), (40, 13), (14, 56), (50, 56)]],
    "5": [[(46, 14), (21, 14), (18, 42)] + arc(31, 56, 17, 18, 250, 500, 12)],
    "6": [[(43, 16)] + arc(33, 44, 17, 30, 250, 140, 8), arc(32, 57, 16, 17, 0, 360, 18)],
    "7": [[(16, 14), (48, 14), (28, 75)]],
    "8": [arc(32, 28, 14, 14, 0, 360, 16), arc(32, 58, 17, 17, 0, 360, 18)],
    "9": [arc(32, 31, 16, 17, 0, 360, 18), [(48, 31)] + arc(31, 44, 17, 30, 0, 110, 8)],
    "x": [[(16, 36), (48, 75)], [(48, 36), (16, 75)]],
    "+": [[(32, 28), (32, 70)], [(11, 49), (53, 49)]],
    ",": [[(34, 68), (27, 84)]],
    ".": [[(32, 72), (32, 72.5)]],
}


def strokes_sdf(lines, r):
    segs = []
    for line in lines:
        for i in range(len(line) - 1):
            segs.append(capsule(line[i][0], line[i][1], line[i + 1][0], line[i + 1][1], r))
        if len(line) == 1:
            segs.append(circle(line[0][0], line[0][1], r))
    return lambda x, y: min(s(x, y) for s in segs)


def digits():
    c = Canvas(64 * 14, 88)
    for i, ch in enumerate("0123456789x+,."):
        lines = GLYPHS[ch]
        r = 6.5 if ch not in ",." else 6.5
        outer = strokes_sdf(lines, r + 3.2)
        inner = strokes_sdf(lines, r)
        c.shape(lambda x, y, o=outer: o(x, y), (0, 0, 64, 88), (0.18, 0.07, 0.02, 0.95), offset=(64 * i, 0))
        c.shape(lambda x, y, f=inner: f(x, y), (0, 0, 64, 88),
                lambda x, y, d: mix((1, 0.98, 0.82, 1), (0.98, 0.62, 0.12, 1), smooth(18, 78, y)) if d > -2.2
                else mix((1, 1, 0.93, 1), (1, 0.78, 0.25, 1), smooth(18, 78, y)), offset=(64 * i, 0))
    c.save("Fx/digits")


# ---- coins and fire ---------------------------------------------------------------------------------

def coins():
    c = Canvas(384, 192)
    for i in range(8):
        ox, oy = 96 * (i % 4), 96 * (i // 4)
        k = abs(math.cos(math.pi * i / 8))
        rx = max(4.0, 40 * k)
        edge = ellipse(48, 48, rx + 3, 40)
        face = ellipse(48, 48, rx, 38)
        c.shape(edge, (4, 4, 92, 92), (0.62, 0.36, 0.05, 1), offset=(ox, oy))
        c.shape(face, (4, 4, 92, 92), lambda x, y, d, rx=rx: mix((1, 0.93, 0.55, 1), (0.93, 0.6, 0.1, 1),
                clamp((y - 14) / 70 + (x - 48) / (rx * 4 + 1))) if d < -5 else (0.85, 0.52, 0.08, 1), offset=(ox, oy))
        if k > 0.35:
            star = [(48 + rx * 0.5 * (0.45 if j % 2 else 1) * math.sin(math.pi * j / 5),
                     48 - 20 * (0.45 if j % 2 else 1) * math.cos(math.pi * j / 5)) for j in range(10)]
            c.shape(polygon(star), box_of(star), (1, 0.97, 0.75, 0.95), offset=(ox, oy))
        shine = ellipse(48 - rx * 0.35, 30, max(2.0, rx * 0.25), 9)
        c.shape(shine, (0, 0, 96, 96), (1, 1, 1, 0.55), offset=(ox, oy))
    c.save("Fx/coin")


def fire():
    n = Noise(11)
    c = Canvas(1024, 512)
    for i in range(8):
        ox, oy = 256 * (i % 4), 256 * (i // 4)
        t = (i + 0.5) / 8
        for y in range(256):
            for x in range(256):
                dx, dy = (x + 0.5 - 128) / 128, (y + 0.5 - 128) / 128
                r = math.hypot(dx, dy)
                a = math.atan2(dy, dx)
                tongue = n.fbm(math.cos(a) * 2.5 + 10 + t * 3, math.sin(a) * 2.5 + 10 - t * 2, 3)
                reach = (0.35 + 0.6 * t) * (0.7 + 0.55 * tongue)
                heat = clamp(1 - r / max(reach, 0.01))
                heat *= (1 - t) ** 0.6 * 1.3
                heat *= 0.75 + 0.5 * n.fbm(dx * 4 + i, dy * 4 - i, 2)
                if heat <= 0.02:
                    continue
                col = mix((0.8, 0.12, 0.02), (1, 0.65, 0.1), clamp(heat * 1.6))
                col = mix(col, (1, 0.97, 0.75), clamp(heat * 2 - 1))
                c.put(ox + x, oy + y, col[0], col[1], col[2], clamp(heat * 1.8))
    c.save("Fx/fire")


# ---- seabed -------------------------------------------------------------------------------------------

def seabed(w, h, name, seed):
    n = Noise(seed)
    m = Noise(seed + 1)
    rnd = random.Random(seed)
    rocks = [(rnd.random() * w, rnd.random() * h, 18 + rnd.random() * 50) for _ in range(int(w * h / 26000))]
    pebbles = [(rnd.random() * w, rnd.random() * h, 2 + rnd.random() * 5) for _ in range(int(w * h / 1800))]
    c = Canvas(w, h)
    s = 1.0 / 120
    for y in range(h):
        for x in range(w):
            u, v = x * s, y * s
            sand = n.fbm(u, v, 5)
            ripple = math.sin((x * 0.06 + y * 0.025) + 5 * n.at(u * 0.7, v * 0.7)) * 0.5 + 0.5
            deep = m.fbm(u * 0.35 + 3, v * 0.35 + 7, 3)
            base = mix((0.05, 0.22, 0.33), (0.2, 0.45, 0.5), clamp(sand * 1.1 + ripple * 0.12 - 0.05))
            base = mix(base, (0.03, 0.12, 0.24), clamp((deep - 0.45) * 2.2))
            cx, cy = (x / w - 0.5) * 2, (y / h - 0.5) * 2
            vig = clamp(1 - 0.28 * (cx * cx + cy * cy))
            caus = abs(math.sin(x * 0.045 + 3 * n.at(u * 1.6, v * 1.6)) * math.sin(y * 0.05 + 3 * m.at(u * 1.6, v * 1.6)))
            glow = smooth(0.82, 1.0, 1 - caus) * 0.14
            c.put(x, y, base[0] * vig + glow * 0.6, base[1] * vig + glow, base[2] * vig + glow, 1)
    for (px, py, r) in pebbles:
        shade = rnd.random()
        c.shape(circle(px, py, r), (px - r, py - r, px + r, py + r),
                lambda x, y, d, s=shade: (0.25 + 0.2 * s, 0.38 + 0.2 * s, 0.42 + 0.15 * s, 0.75))
    for (rx, ry, r) in rocks:
        k = rnd.random()
        pts = [(rx + r * (0.75 + 0.3 * rnd.random()) * math.cos(2 * math.pi * j / 9),
                ry + r * 0.7 * (0.75 + 0.3 * rnd.random()) * math.sin(2 * math.pi * j / 9)) for j in range(9)]
        f = polygon(pts)
        c.shape(lambda x, y, f=f: f(x - 6, y - 8), box_of([(p[0] + 6, p[1] + 8) for p in pts], 8), (0.01, 0.05, 0.1, 0.35), soft=6)
        c.shape(f, box_of(pts), lambda x, y, d, k=k, rx=rx, ry=ry, r=r: mix(
            (0.32 + 0.1 * k, 0.42 + 0.08 * k, 0.45), (0.1, 0.16, 0.22), clamp(((x - rx) + (y - ry)) / (2 * r) + 0.5 + 0.2 * smooth(-6, 0, d))) + (1,))
    c.save(name)


# ---- plants ---------------------------------------------------------------------------------------------

def kelp(name, w, h, hue, seed):
    rnd = random.Random(seed)
    c = Canvas(w, h)
    stem = [(w / 2 + math.sin(t * 5 + seed) * w * 0.08, h - t * h * 0.97) for t in [i / 24 for i in range(25)]]
    for i in range(len(stem) - 1):
        c.shape(capsule(*stem[i], *stem[i + 1], 3.2), box_of([stem[i], stem[i + 1]], 5), (0.25 * hue[0], 0.3 * hue[1], 0.1, 1))
    for j in range(14):
        t = 0.08 + 0.88 * j / 14
        sx, sy = stem[int(t * 24)]
        side = 1 if j % 2 else -1
        length = w * (0.42 - 0.2 * t) * (0.8 + 0.4 * rnd.random())
        tip = (sx + side * length, sy - h * 0.06)
        mid = (sx + side * length * 0.5, sy - h * 0.05)
        leaf = [(sx, sy + 4), (mid[0], mid[1] + 9), tip, (mid[0], mid[1] - 9), (sx, sy - 6)]
        c.shape(polygon(leaf), box_of(leaf), lambda x, y, d, t=t: mix(hue + (1,), (0.75, 0.9, 0.35, 1), clamp(t * 0.6 + 0.3 * smooth(-8, 0, d))))
    c.save("Sea/Plants/" + name)


def grass(name, w, h, hue, seed, blades=9):
    rnd = random.Random(seed)
    c = Canvas(w, h)
    for b in range(blades):
        x0 = w * (0.2 + 0.6 * rnd.random())
        lean = (rnd.random() - 0.5) * w * 0.6
        height = h * (0.55 + 0.43 * rnd.random())
        pts = []
        for i in range(13):
            t = i / 12
            pts.append((x0 + lean * t * t, h - height * t))
        for i in range(12):
            r = 5.5 * (1 - i / 12) + 0.8
            col = mix(hue + (1,), (0.85, 0.95, 0.5, 1), i / 12 * 0.7)
            col = mix(col, (0.05, 0.2, 0.1, 1), 0.35 * (b % 3 == 0))
            c.shape(capsule(*pts[i], *pts[i + 1], r), box_of([pts[i], pts[i + 1]], 7), col)
    c.save("Sea/Plants/" + name)


def anemone(name, w, h):
    c = Canvas(w, h)
    base = [(w * 0.3, h), (w * 0.7, h), (w * 0.64, h * 0.72), (w * 0.36, h * 0.72)]
    c.shape(polygon(base), box_of(base), (0.75, 0.3, 0.12, 1))
    for k in range(17):
        a = math.radians(-160 + 140 * k / 16)
        pts = []
        for i in range(9):
            t = i / 8
            rr = h * (0.25 + 0.6 * t) * (0.9 + 0.1 * math.sin(k * 2.1))
            pts.append((w / 2 + math.cos(a) * rr * 0.9 + math.sin(t * 4 + k) * 4, h * 0.78 + math.sin(a) * rr * 0.85))
        for i in range(8):
            r = 6 * (1 - i / 8) + 2
            col = mix((1, 0.45, 0.15, 1), (1, 0.85, 0.55, 1), i / 8)
            c.shape(capsule(*pts[i], *pts[i + 1], r), box_of([pts[i], pts[i + 1]], 9), col)
        c.shape(circle(*pts[-1], 4.2), box_of([pts[-1]], 6), (1, 0.95, 0.8, 1))
    c.save("Sea/Plants/" + name)


# ---- cannons ---------------------------------------------------------------------------------------------

SEAT = [(1, 0.8, 0.25), (0.85, 0.92, 1), (0.2, 0.95, 0.9), (0.3, 1, 0.45), (0.3, 0.6, 1), (0.8, 0.4, 1),
        (1, 0.3, 0.35), (1, 0.55, 0.25)]


def metal(tone, light):
    return mix((0.16, 0.18, 0.24), tone, 0.35 + 0.65 * light)


def base_picture(name, tone):
    size = 256
    c = Canvas(size, size)
    cy = size * (1 - 0.297)
    c.shape(circle(128, cy + 6, 82), (0, 0, 256, 256), (0, 0, 0, 0.35), soft=8)
    c.shape(circle(128, cy, 78), (0, 0, 256, 256), lambda x, y, d: metal(tone, 0.35 + 0.5 * clamp((cy - y) / 160 + 0.5)) + (1,)
            if d > -9 else (0.12, 0.13, 0.18, 1))
    for k in range(8):
        a = 2 * math.pi * k / 8
        c.shape(circle(128 + 70 * math.cos(a), cy + 70 * math.sin(a), 4), (0, 0, 256, 256), (0.9, 0.9, 0.85, 1))
    c.shape(circle(128, cy, 58), (0, 0, 256, 256), lambda x, y, d: mix((0.1, 0.12, 0.18, 1), tone + (1,), 0.25 * smooth(-58, 0, d)))
    c.save(name)


def turret_picture(name, tone, barrels):
    size = 256
    c = Canvas(size, size)
    py = size * (1 - 0.297)
    top = py - 124
    spread = 26 if barrels > 1 else 0
    xs = [128 + spread * (i - (barrels - 1) / 2) * (1.7 / max(1, barrels - 1) if barrels > 2 else 1) for i in range(barrels)]
    width = 15 if barrels <= 2 else 12
    for x0 in xs:
        c.shape(capsule(x0 + 3, py, x0 + 3, top + 4, width + 2), (0, 0, 256, 256), (0, 0, 0, 0.4), soft=4)
    for x0 in xs:
        c.shape(capsule(x0, py - 10, x0, top + 10, width), (0, 0, 256, 256),
                lambda x, y, d, x0=x0: metal(tone, 0.25 + 0.75 * clamp(1 - abs(x - x0 + width * 0.35) / width)) + (1,))
        c.shape(capsule(x0, top + 8, x0, top + 14, width + 4), (0, 0, 256, 256),
                lambda x, y, d, x0=x0: mix((0.95, 0.9, 0.7, 1), tone + (1,), clamp(abs(x - x0) / (width + 4))))
        c.shape(circle(x0, top + 8, width * 0.55), (0, 0, 256, 256), (0.05, 0.05, 0.08, 1))
    c.shape(circle(128, py, 46), (0, 0, 256, 256), lambda x, y, d: metal(tone, clamp(0.9 - math.hypot(x - 114, y - py + 16) / 70)) + (1,)
            if d < -5 else (0.1, 0.1, 0.14, 1))
    c.shape(circle(128, py, 22), (0, 0, 256, 256), lambda x, y, d: mix((1, 1, 0.95, 1), tone + (1,), smooth(-22, 0, d)))
    c.save(name)


# ---- fish -----------------------------------------------------------------------------------------------

FISH = {
    # id: (frame w, h, body rx, ry, top, belly, fin, pattern)
    "clownfish": (192, 120, 62, 34, (1, 0.45, 0.05), (1, 0.7, 0.3), (1, 0.5, 0.1), "bands"),
    "bluetang": (192, 128, 64, 40, (0.12, 0.35, 0.95), (0.3, 0.6, 1), (1, 0.85, 0.1), "tang"),
    "lionfish": (208, 160, 58, 34, (0.85, 0.3, 0.2), (1, 0.85, 0.75), (0.95, 0.45, 0.35), "lion"),
    "pufferfish": (176, 150, 56, 50, (0.85, 0.75, 0.35), (1, 0.97, 0.85), (0.9, 0.8, 0.45), "puffer"),
    "sunfish": (192, 176, 56, 62, (0.55, 0.6, 0.7), (0.85, 0.88, 0.92), (0.6, 0.65, 0.75), "plain"),
    "piranha": (192, 128, 60, 38, (0.4, 0.45, 0.5), (0.95, 0.3, 0.15), (0.5, 0.5, 0.55), "plain"),
    "koi": (224, 120, 78, 30, (1, 0.97, 0.92), (1, 1, 1), (1, 0.95, 0.9), "koi"),
    "tuna": (240, 120, 86, 32, (0.1, 0.18, 0.4), (0.85, 0.9, 0.95), (0.95, 0.85, 0.2), "tuna"),
    "arowana": (256, 112, 98, 26, (0.95, 0.72, 0.2), (1, 0.92, 0.55), (1, 0.6, 0.15), "scales"),
    "grouper": (224, 144, 76, 42, (0.45, 0.35, 0.25), (0.75, 0.65, 0.5), (0.4, 0.3, 0.22), "spots"),
    "wrasse": (208, 112, 70, 28, (0.2, 0.85, 0.55), (0.55, 0.8, 1), (0.95, 0.4, 0.8), "stripe"),
    "mandarin": (192, 120, 60, 32, (0.1, 0.55, 0.85), (1, 0.55, 0.1), (0.2, 0.8, 0.5), "mandarin"),
    "shark": (352, 176, 130, 40, (0.42, 0.5, 0.58), (0.92, 0.94, 0.96), (0.4, 0.48, 0.56), "shark"),
    "whale": (416, 224, 160, 64, (0.18, 0.32, 0.55), (0.78, 0.85, 0.92), (0.2, 0.34, 0.58), "whale"),
    "moray": (320, 96, 140, 16, (0.35, 0.55, 0.15), (0.7, 0.8, 0.3), (0.4, 0.6, 0.2), "moray"),
}


def fish_frame(c, ox, oy, spec, phase):
    w, h, rx, ry, top, belly, fin, pattern = spec
    cx, cy = w * 0.56, h / 2
    if pattern == "moray":
        cx = w * 0.52
    wag = math.sin(phase)

    def bend(x):
        t = clamp((cx + rx - x) / (2 * rx))
        amp = 0.35 if pattern == "moray" else 0.12
        return wag * ry * amp * (t * t) * (4 if pattern == "moray" else 1) + (math.sin(phase * 2 + x * 0.05) * 6 * t if pattern == "moray" else 0)

    def halfh(x):
        u = (x - cx) / rx
        if u > 1 or u < -1:
            return -1
        front = 1 - max(0.0, u) ** (2.2 if pattern in ("shark", "tuna", "arowana") else 1.6)
        back = 1 - (max(0.0, -u)) ** 1.8
        k = front if u > 0 else back
        if pattern == "moray":
            k = 1 - abs(u) ** 6
        return ry * math.sqrt(max(0.0, k)) * (0.45 + 0.55 * (1 - max(0.0, -u)) if pattern not in ("puffer", "sunfish", "moray") else 1)

    def body(x, y):
        hh = halfh(x)
        if hh <= 0:
            return 20.0
        return abs(y - cy - bend(x)) - hh

    tx = cx - rx + 6
    ty = cy + bend(tx)
    tail_len = rx * (0.55 if pattern not in ("shark", "whale") else 0.6)
    spread = ry * (0.95 if pattern != "moray" else 0.6)
    tip = tx - tail_len
    swing = wag * ry * 0.45
    tail = [(tx + 6, ty - ry * 0.12), (tip, ty - spread + swing), (tip + tail_len * 0.35, ty + swing * 0.7), (tip, ty + spread + swing),
            (tx + 6, ty + ry * 0.12)]
    if pattern == "whale":
        tail = [(tx + 8, ty - 10), (tip, ty - spread * 0.9 + swing), (tip + 20, ty + swing), (tip, ty + spread * 0.9 + swing), (tx + 8, ty + 10)]
    if pattern == "moray":
        tail = [(tx + 10, ty - ry * 0.6), (tip + tail_len * 0.5, ty + swing * 0.5), (tx + 10, ty + ry * 0.6)]
    dorsal = [(cx - rx * 0.55, cy - halfh(cx - rx * 0.55) * 0.9 + bend(cx - rx * 0.55)),
              (cx - rx * 0.05, cy - ry * (1.45 if pattern not in ("shark",) else 1.9) + bend(cx)),
              (cx + rx * 0.3, cy - halfh(cx + rx * 0.3) * 0.85 + bend(cx + rx * 0.3))]
    if pattern == "shark":
        dorsal = [(cx - rx * 0.2, cy - ry * 0.9), (cx - rx * 0.05, cy - ry * 2.1), (cx + rx * 0.2, cy - ry * 0.9)]
    anal = [(cx - rx * 0.5, cy + halfh(cx - rx * 0.5) * 0.9 + bend(cx - rx * 0.5)), (cx - rx * 0.2, cy + ry * 1.35 + bend(cx - rx * 0.2)),
            (cx + rx * 0.05, cy + halfh(cx + rx * 0.05) * 0.9 + bend(cx + rx * 0.05))]
    pec = [(cx + rx * 0.25, cy + ry * 0.2), (cx - rx * 0.05 - wag * 6, cy + ry * 0.75 + wag * 4), (cx + rx * 0.05, cy + ry * 0.25)]
    outline = (0.06, 0.06, 0.1, 1)

    def fin_colour(x, y, d):
        return mix(fin + (0.92,), (1, 1, 1, 0.9), 0.25 * smooth(-10, 0, d)) if d < -1.3 else outline
    # Soft shadow-free outline first, then fins behind the body, the body, its pattern and the eye.
    if pattern == "lion":
        for k in range(9):
            a = math.radians(200 + 16 * k)
            bx, by = cx - rx * 0.3 + k * rx * 0.1, cy - ry * 0.6
            ray_pts = [(bx - 5, by), (bx + math.cos(a + 1.2) * ry * 1.4, by + math.sin(a + 1.2) * ry * 1.4 - 4), (bx + 5, by)]
            c.shape(polygon(ray_pts), box_of(ray_pts), lambda x, y, d, k=k: (1, 0.95, 0.9, 0.9) if (int(y / 7) % 2) else (0.8, 0.2, 0.15, 0.95), offset=(ox, oy))
            ray2 = [(bx - 5, cy + ry * 0.5), (bx - 10 - k * 3, cy + ry * 1.6 + k), (bx + 4, cy + ry * 0.5)]
            c.shape(polygon(ray2), box_of(ray2), lambda x, y, d: (1, 0.95, 0.9, 0.85) if (int(y / 7) % 2) else (0.8, 0.25, 0.2, 0.9), offset=(ox, oy))
    if pattern not in ("puffer", "moray"):
        for pts in (dorsal, anal, tail):
            c.shape(polygon(pts), box_of(pts), fin_colour, offset=(ox, oy))
    else:
        c.shape(polygon(tail), box_of(tail), fin_colour, offset=(ox, oy))
    bx0, by0, bx1, by1 = cx - rx - 2, cy - ry * 1.3 - 12, cx + rx + 2, cy + ry * 1.3 + 12

    def body_colour(x, y, d):
        if d > -1.6:
            return outline
        v = clamp((y - (cy + bend(x)) + ry) / (2 * ry))
        col = mix(top, belly, smooth(0.25, 0.85, v))
        u = (x - cx) / rx
        if pattern == "bands":
            for bxp in (0.45, -0.1, -0.62):
                e = abs(u - bxp - 0.05 * math.sin(v * 3))
                if e < 0.11:
                    col = (1, 1, 1) if e < 0.085 else (0.05, 0.05, 0.05)
        elif pattern == "tang":
            if 0.2 < v < 0.62 and -0.7 < u < 0.45 and abs(v - 0.42 - 0.12 * math.sin(u * 3)) < 0.12:
                col = (0.05, 0.08, 0.2)
        elif pattern == "lion":
            if int((u * 9 + v * 2 + 9) % 2) == 0:
                col = mix(col, (0.55, 0.1, 0.08), 0.7)
        elif pattern == "koi":
            if NOISE.fbm(x * 0.05 + 3, y * 0.05 + 5, 2) > 0.55:
                col = (1, 0.35, 0.08)
            if NOISE.fbm(x * 0.06 + 30, y * 0.06 + 1, 2) > 0.68:
                col = (0.08, 0.08, 0.1)
        elif pattern == "tuna":
            if v < 0.45 and int((u + 1) * 14) % 3 == 0 and v > 0.25:
                col = mix(col, (0.55, 0.75, 0.95), 0.4)
        elif pattern == "scales" or pattern == "whale" and False:
            s = math.sin(x * 0.5) * math.sin(y * 0.5 + x * 0.25)
            col = mix(col, (1, 1, 0.8), 0.25 * max(0.0, s))
        elif pattern == "spots":
            if NOISE.at(x * 0.22, y * 0.22) > 0.72:
                col = (0.25, 0.18, 0.12)
        elif pattern == "stripe":
            if abs(v - 0.5) < 0.07:
                col = (1, 0.5, 0.85)
        elif pattern == "mandarin":
            if math.sin(x * 0.25 + math.sin(y * 0.2) * 2) > 0.55:
                col = (1, 0.55, 0.1)
        elif pattern == "puffer":
            if v < 0.55 and NOISE.at(x * 0.25, y * 0.25) > 0.6:
                col = (0.35, 0.3, 0.15)
        elif pattern == "whale":
            if v > 0.62 and int(y / 5) % 2 == 0:
                col = mix(col, (0.5, 0.6, 0.72), 0.5)
        elif pattern == "moray":
            if NOISE.at(x * 0.18, y * 0.3) > 0.62:
                col = (0.15, 0.25, 0.05)
        light = 1 + 0.35 * clamp(1 - math.hypot(x - (cx + rx * 0.25), y - (cy + bend(x) - ry * 0.45)) / (ry * 1.1))
        light *= 0.82 + 0.18 * smooth(-ry, -2, d) if d < 0 else 1
        return (col[0] * light, col[1] * light, col[2] * light, 1)
    c.shape(body, (bx0, by0, bx1, by1), body_colour, offset=(ox, oy))
    if pattern == "puffer":
        for k in range(22):
            a = 2 * math.pi * k / 22
            bx, by = cx + math.cos(a) * rx * 0.98, cy + math.sin(a) * ry * 0.98
            sp = [(bx - math.sin(a) * 3, by + math.cos(a) * 3), (bx + math.cos(a) * 9, by + math.sin(a) * 9), (bx + math.sin(a) * 3, by - math.cos(a) * 3)]
            c.shape(polygon(sp), box_of(sp), (0.95, 0.9, 0.75, 1), offset=(ox, oy))
    if pattern not in ("moray", "puffer", "whale"):
        c.shape(polygon(pec), box_of(pec), lambda x, y, d: mix(fin + (0.85,), (1, 1, 1, 0.85), 0.35), offset=(ox, oy))
    if pattern == "shark":
        for k in range(4):
            gx = cx + rx * (0.38 - 0.07 * k)
            c.shape(capsule(gx, cy - ry * 0.25, gx - 3, cy + ry * 0.3, 1.3), (gx - 8, cy - ry, gx + 8, cy + ry), (0.2, 0.25, 0.3, 0.8), offset=(ox, oy))
    if pattern == "whale":
        flipper = [(cx + rx * 0.15, cy + ry * 0.35), (cx - rx * 0.3 - wag * 8, cy + ry * 1.05), (cx - rx * 0.18, cy + ry * 0.5)]
        c.shape(polygon(flipper), box_of(flipper), lambda x, y, d: mix(top + (1,), belly + (1,), 0.35) if d < -1.5 else outline,
                offset=(ox, oy))
    ex = cx + rx * (0.62 if pattern not in ("whale", "moray") else 0.72)
    ey = cy - ry * (0.18 if pattern != "whale" else 0.05) + bend(ex)
    er = max(4.0, min(ry * 0.3, 12.0)) if pattern != "whale" else 7
    c.shape(circle(ex, ey, er + 1.5), (ex - er - 3, ey - er - 3, ex + er + 3, ey + er + 3), outline, offset=(ox, oy))
    c.shape(circle(ex, ey, er), (ex - er - 2, ey - er - 2, ex + er + 2, ey + er + 2), (1, 1, 1, 1), offset=(ox, oy))
    c.shape(circle(ex + er * 0.2, ey, er * 0.6), (ex - er, ey - er, ex + er, ey + er), (0.03, 0.03, 0.06, 1), offset=(ox, oy))
    c.shape(circle(ex - er * 0.1, ey - er * 0.35, er * 0.22), (ex - er, ey - er, ex + er, ey + er), (1, 1, 1, 0.95), offset=(ox, oy))


NOISE = Noise(5)
FRAMES = 4


def fish_sheet(fid):
    spec = FISH[fid]
    w, h = spec[0], spec[1]
    c = Canvas(w * FRAMES, h)
    for f in range(FRAMES):
        fish_frame(c, w * f, 0, spec, 2 * math.pi * f / FRAMES)
    c.save("Fish/" + fid)
    return {"id": fid, "cols": FRAMES, "rows": 1, "frames": FRAMES, "frameW": w, "frameH": h, "fps": 8, "forward": 0}


def manta():
    w, h = 288, 224
    c = Canvas(w * FRAMES, h)
    for f in range(FRAMES):
        flap = math.sin(2 * math.pi * f / FRAMES)
        ox = w * f
        cy = h / 2
        wing = 96 + 10 * flap
        body = [(250, cy), (150, cy - wing), (110, cy - wing * 0.55), (60, cy - 14), (60, cy + 14), (110, cy + wing * 0.55), (150, cy + wing)]
        c.shape(polygon(body), box_of(body), lambda x, y, d: (0.07, 0.07, 0.1, 1) if d > -1.6 else mix((0.12, 0.16, 0.28, 1), (0.3, 0.42, 0.6, 1),
                clamp(1 - abs(y - cy) / 110) * 0.7 + 0.2 * smooth(-20, 0, d)), offset=(ox, 0))
        c.shape(capsule(62, cy, 6, cy + flap * 8, 3), (0, cy - 20, 70, cy + 20), (0.1, 0.12, 0.2, 1), offset=(ox, 0))
        for side in (-1, 1):
            c.shape(circle(225, cy + side * 22, 5), (200, cy - 40, 245, cy + 40), (0.9, 0.95, 1, 1), offset=(ox, 0))
            c.shape(circle(227, cy + side * 22, 2.6), (200, cy - 40, 245, cy + 40), (0.02, 0.02, 0.05, 1), offset=(ox, 0))
        for k in range(5):
            gx = 170 - k * 12
            c.shape(capsule(gx, cy - 30, gx, cy + 30, 1.5), (gx - 4, cy - 34, gx + 4, cy + 34), (0.5, 0.62, 0.8, 0.5), offset=(ox, 0))
    c.save("Fish/manta")
    return {"id": "manta", "cols": FRAMES, "rows": 1, "frames": FRAMES, "frameW": w, "frameH": h, "fps": 6, "forward": 0}


def toad():
    w, h = 192, 176
    c = Canvas(w * FRAMES, h)
    for f in range(FRAMES):
        kick = math.sin(2 * math.pi * f / FRAMES)
        ox = w * f
        gold = lambda x, y, d: (0.35, 0.18, 0.02, 1) if d > -1.6 else mix((1, 0.92, 0.45, 1), (0.85, 0.5, 0.05, 1), clamp((y - 40) / 110))
        for side in (-1, 1):
            leg = [(70, 88 + side * 30), (38 - kick * 10, 88 + side * (62 + kick * 6)), (20 - kick * 12, 88 + side * 52), (60, 88 + side * 18)]
            c.shape(polygon(leg), box_of(leg), gold, offset=(ox, 0))
            arm = [(122, 88 + side * 28), (150 + kick * 6, 88 + side * 58), (138, 88 + side * 60), (112, 88 + side * 24)]
            c.shape(polygon(arm), box_of(arm), gold, offset=(ox, 0))
        c.shape(ellipse(96, 88, 62, 48), (30, 36, 162, 140), gold, offset=(ox, 0))
        for k in range(14):
            a = k * 2.4
            bx, by = 96 + math.cos(a) * 38 * ((k % 4) / 4 + 0.3), 88 + math.sin(a) * 30 * ((k % 3) / 3 + 0.3)
            c.shape(circle(bx, by, 4), (bx - 6, by - 6, bx + 6, by + 6), (1, 0.97, 0.7, 0.9), offset=(ox, 0))
        for side in (-1, 1):
            c.shape(circle(140, 88 + side * 22, 11), (120, 50, 160, 126), (0.35, 0.18, 0.02, 1), offset=(ox, 0))
            c.shape(circle(140, 88 + side * 22, 9), (120, 50, 160, 126), (0.95, 0.15, 0.1, 1), offset=(ox, 0))
            c.shape(circle(143, 88 + side * 22, 3.5), (120, 50, 160, 126), (0.05, 0.02, 0.02, 1), offset=(ox, 0))
        c.shape(circle(160, 88, 9), (148, 76, 172, 100), (0.95, 0.75, 0.2, 1), offset=(ox, 0))
    c.save("Fish/goldentoad")
    return {"id": "goldentoad", "cols": FRAMES, "rows": 1, "frames": FRAMES, "frameW": w, "frameH": h, "fps": 6, "forward": 0}


def mermaid():
    w, h = 352, 192
    c = Canvas(w * FRAMES, h)
    for f in range(FRAMES):
        ph = 2 * math.pi * f / FRAMES
        wag = math.sin(ph)
        ox = w * f
        cy = h / 2
        # Tail (left), torso (middle), head (right), hair streaming back.
        spine = [(40 + i * 22, cy + wag * 18 * (1 - i / 9) ** 2 + math.sin(ph + i * 0.6) * 3) for i in range(10)]
        for i in range(9):
            r = 8 + 13 * math.sin(math.pi * clamp(i / 8 * 0.9 + 0.1)) * (0.6 if i < 5 else 1)
            c.shape(capsule(*spine[i], *spine[i + 1], r + 1.5), box_of([spine[i], spine[i + 1]], r + 4), (0.1, 0.05, 0.15, 1), offset=(ox, 0))
        for i in range(9):
            r = 8 + 13 * math.sin(math.pi * clamp(i / 8 * 0.9 + 0.1)) * (0.6 if i < 5 else 1)
            col = (0.95, 0.75, 0.62, 1) if i >= 6 else mix((0.35, 0.2, 0.85, 1), (0.15, 0.85, 0.8, 1), i / 6)
            c.shape(capsule(*spine[i], *spine[i + 1], r), box_of([spine[i], spine[i + 1]], r + 3),
                    lambda x, y, d, col=col: col if col[0] > 0.9 else mix(col, (1, 1, 1, 1), 0.3 * max(0.0, math.sin(x * 0.6) * math.sin(y * 0.6))), offset=(ox, 0))
        tx, ty = spine[0]
        fin = [(tx + 12, ty), (tx - 38, ty - 34 + wag * 10), (tx - 22, ty + wag * 6), (tx - 38, ty + 34 + wag * 10)]
        c.shape(polygon(fin), box_of(fin), lambda x, y, d: (0.1, 0.05, 0.15, 1) if d > -1.5 else (0.45, 0.35, 0.95, 0.95), offset=(ox, 0))
        hx, hy = spine[-1][0] + 26, spine[-1][1] - 4
        for k in range(6):
            hair = [(hx - 4, hy - 14 + k * 4), (hx - 70 - k * 6, hy - 10 + k * 7 + wag * 8), (hx - 60, hy + k * 4 + wag * 6), (hx, hy - 6 + k * 3)]
            c.shape(polygon(hair), box_of(hair), (0.95, 0.45 + 0.05 * k, 0.15, 1), offset=(ox, 0))
        c.shape(circle(hx, hy, 17), (hx - 20, hy - 20, hx + 20, hy + 20), (0.1, 0.05, 0.15, 1), offset=(ox, 0))
        c.shape(circle(hx, hy, 15.5), (hx - 20, hy - 20, hx + 20, hy + 20), (0.98, 0.8, 0.68, 1), offset=(ox, 0))
        c.shape(circle(hx + 6, hy - 3, 2.5), (hx, hy - 8, hx + 12, hy + 2), (0.1, 0.3, 0.6, 1), offset=(ox, 0))
        crown = [(hx - 8, hy - 14), (hx - 4, hy - 26), (hx, hy - 16), (hx + 4, hy - 27), (hx + 8, hy - 14)]
        c.shape(polygon(crown), box_of(crown), (1, 0.85, 0.2, 1), offset=(ox, 0))
    c.save("Fish/mermaid")
    return {"id": "mermaid", "cols": FRAMES, "rows": 1, "frames": FRAMES, "frameW": w, "frameH": h, "fps": 8, "forward": 0}


# ---- table -----------------------------------------------------------------------------------------------

def table():
    n = Noise(21)
    c = Canvas(128, 128)
    for y in range(128):
        for x in range(128):
            v = n.fbm(x / 16, y / 16, 4)
            c.put(x, y, 0.32 + 0.12 * v, 0.17 + 0.07 * v, 0.09 + 0.04 * v, 1)
    c.save("Table/leather")
    # The plate under seat tags, count chips and framed numbers: a deep-blue pill with a warm rim, so
    # the pale and coloured words on it read clearly.
    c = Canvas(128, 48)

    def tag(x, y, d):
        return (0.96, 0.78, 0.36, 0.95) if d > -2.5 else (0.04, 0.07, 0.18, 0.9)

    c.shape(lambda x, y: max(abs(x - 64) - 52, abs(y - 24) - 12) - 10, (0, 0, 128, 48), tag)
    c.save("Table/ui_tag")


def job(name):
    if name == "fx":
        fx_all()
    elif name == "digits":
        digits()
    elif name == "coins":
        coins()
    elif name == "fire":
        fire()
    elif name == "seabed_land":
        seabed(960, 540, "Sea/seabed_land", 3)
    elif name == "seabed_port":
        seabed(540, 960, "Sea/seabed_port", 4)
    elif name == "plants":
        kelp("kelp_a", 110, 330, (0.35, 0.6, 0.18), 1)
        kelp("kelp_b", 100, 300, (0.55, 0.5, 0.15), 2)
        grass("grass_a", 140, 210, (0.15, 0.6, 0.35), 3)
        grass("grass_b", 130, 190, (0.3, 0.7, 0.25), 4, 7)
        anemone("anemone_orange", 180, 130)
    elif name == "cannons":
        for i, tone in enumerate(SEAT):
            base_picture("Cannon/base_%d" % i, tone)
            turret_picture("Cannon/turret_%d" % i, tone, 2)
        for n in range(2, 6):
            turret_picture("Cannon/cannon%d" % n, (1, 0.8, 0.3), n)
    elif name == "table":
        table()
    elif name == "manta":
        return manta()
    elif name == "goldentoad":
        return toad()
    elif name == "mermaid":
        return mermaid()
    elif name in FISH:
        return fish_sheet(name)
    return None


def main():
    jobs = ["seabed_land", "seabed_port", "fire", "fx", "digits", "coins", "plants", "cannons", "table",
            "manta", "goldentoad", "mermaid"] + list(FISH)
    only = sys.argv[1:]
    if only:
        jobs = [j for j in jobs if j in only]
    with Pool(4) as pool:
        results = pool.map(job, jobs)
    sheets = [r for r in results if r]
    if not only:
        order = ["clownfish", "bluetang", "lionfish", "pufferfish", "sunfish", "piranha", "shark", "whale", "koi",
                 "mermaid", "manta", "tuna", "arowana", "grouper", "moray", "wrasse", "mandarin", "goldentoad"]
        sheets.sort(key=lambda s: order.index(s["id"]))
        with open(os.path.join(ROOT, "Fish", "fish_sheets.json"), "w") as f:
            json.dump({"sheets": sheets}, f, indent=1)
            f.write("\n")


if __name__ == "__main__":
    main()
