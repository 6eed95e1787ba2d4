#!/usr/bin/env python3
"""Paints each game's hall art (assets/Games/Art/<Game>/<shape>_<width>x<height>.png) for the sizes it
is shown at: "tile" (8:5) for the hall's tiles and cards, "wide" (4:1) for a wide card, "banner"
(16:9) and "tall" (9:16) for the full-screen loading picture. The hall picks the shape nearest the
element's proportions and the smallest size that covers its pixels (platform/ui/GameArt.cpp).

Each picture is a scene of anti-aliased signed-distance shapes painted at its own pixel size, so no
size is a blown-up copy of another. Standard library only; several pictures paint at once.
Usage: scripts/make_game_art.py [GAME ...]   (all five by default)"""
import math
import os
import struct
import sys
import zlib
from multiprocessing import Pool

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "Games", "Art")

# shape: (width, height) of each size, biggest first; the subject's place and scale in height units.
SHAPES = {
    "tile": ([(1280, 800), (640, 400)], 0.62, 0.46, 1.0),
    "wide": ([(2048, 512), (1024, 256)], 0.64, 0.36, 1.3),
    "banner": ([(1920, 1080)], 0.5, 0.42, 0.95),
    "tall": ([(1080, 1920)], 0.5, 0.36, 0.42),
}


# ---- painting ----------------------------------------------------------------------------------

def clamp(v, lo=0.0, hi=1.0):
    return lo if v < lo else hi if v > hi else v


def mix(a, b, t):
    return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t)


def hash2(i, j):
    h = (i * 374761393 + j * 668265263) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0


class Canvas:
    """Float RGB pixels; x runs 0..aspect and y 0..1 downwards, one unit being the height."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.aspect = w / h
        self.px = 1.0 / h
        self.r = [0.0] * (w * h)
        self.g = [0.0] * (w * h)
        self.b = [0.0] * (w * h)

    def _span(self, box):
        x0, y0, x1, y1 = box
        i0, i1 = max(0, int(x0 * self.h) - 1), min(self.w, int(x1 * self.h) + 2)
        j0, j1 = max(0, int(y0 * self.h) - 1), min(self.h, int(y1 * self.h) + 2)
        return i0, i1, j0, j1

    def background(self, colour):
        w, h = self.w, self.h
        for j in range(h):
            y = (j + 0.5) / h
            row = j * w
            for i in range(w):
                c = colour((i + 0.5) / h, y, i, j)
                self.r[row + i], self.g[row + i], self.b[row + i] = c

    def shape(self, sdf, box, colour, alpha=1.0):
        """Covers the shape (negative distance inside) with a colour or colour(x, y)."""
        i0, i1, j0, j1 = self._span(box)
        h, w, scale = self.h, self.w, self.h
        flat = not callable(colour)
        for j in range(j0, j1):
            y = (j + 0.5) / h
            row = j * w
            for i in range(i0, i1):
                x = (i + 0.5) / h
                d = sdf(x, y)
                cover = 0.5 - d * scale
                if cover <= 0:
                    continue
                t = alpha if cover >= 1 else cover * alpha
                c = colour if flat else colour(x, y)
                k = row + i
                self.r[k] += (c[0] - self.r[k]) * t
                self.g[k] += (c[1] - self.g[k]) * t
                self.b[k] += (c[2] - self.b[k]) * t

    def glow(self, cx, cy, radius, colour, strength=1.0, reach=3.0):
        """Adds light falling off as a Gaussian of the distance from (cx, cy)."""
        box = (cx - reach * radius, cy - reach * radius, cx + reach * radius, cy + reach * radius)
        i0, i1, j0, j1 = self._span(box)
        inv = 1.0 / (radius * radius)
        for j in range(j0, j1):
            y = (j + 0.5) / self.h
            row = j * self.w
            dy2 = (y - cy) ** 2
            for i in range(i0, i1):
                x = (i + 0.5) / self.h
                e = (dy2 + (x - cx) ** 2) * inv
                if e > reach * reach:
                    continue
                k = row + i
                f = strength * math.exp(-e)
                self.r[k] += colour[0] * f
                self.g[k] += colour[1] * f
                self.b[k] += colour[2] * f

    def vignette(self, amount=0.35):
        w, h = self.w, self.h
        for j in range(h):
            dy = 2 * (j + 0.5) / h - 1
            row = j * w
            for i in range(w):
                dx = 2 * (i + 0.5) / w - 1
                v = 1 - amount * clamp(0.55 * dx * dx + 0.75 * dy * dy) ** 1.4
                k = row + i
                self.r[k] *= v
                self.g[k] *= v
                self.b[k] *= v

    def save(self, path):
        w, h = self.w, self.h
        raw = bytearray()
        for j in range(h):
            raw.append(0)
            row = j * w
            for i in range(w):
                k = row + i
                for v in (self.r[k], self.g[k], self.b[k]):
                    # Tone the bright end softly so glows never band at white.
                    v = v if v < 0.8 else 0.8 + 0.2 * (1 - math.exp(-(v - 0.8) / 0.2))
                    # A little seeded dither keeps gradients free of steps.
                    n = (hash2(i, j) - 0.5) / 255.0
                    raw.append(int(clamp(v + n) * 255 + 0.5))
        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
        data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
        data += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
        with open(path, "wb") as f:
            f.write(data)


# ---- distances (negative inside) ---------------------------------------------------------------

def d_circle(x, y, cx, cy, r):
    return math.hypot(x - cx, y - cy) - r


def d_capsule(x, y, ax, ay, bx, by, r):
    px, py, dx, dy = x - ax, y - ay, bx - ax, by - ay
    t = clamp((px * dx + py * dy) / (dx * dx + dy * dy + 1e-12))
    return math.hypot(px - dx * t, py - dy * t) - r


def d_box(x, y, cx, cy, hw, hh, r=0.0, angle=0.0):
    px, py = x - cx, y - cy
    if angle:
        c, s = math.cos(angle), math.sin(angle)
        px, py = c * px + s * py, -s * px + c * py
    qx, qy = abs(px) - hw + r, abs(py) - hh + r
    return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r


def d_ellipse(x, y, cx, cy, rx, ry):
    # Scaled-circle distance: exact enough for anti-aliasing at these proportions.
    k = math.hypot((x - cx) / rx, (y - cy) / ry)
    return (k - 1) * min(rx, ry)


def d_polygon(x, y, pts):
    d = float("inf")
    inside = False
    n = len(pts)
    for k in range(n):
        ax, ay = pts[k]
        bx, by = pts[(k + 1) % n]
        ex, ey = bx - ax, by - ay
        wx, wy = x - ax, y - ay
        t = clamp((wx * ex + wy * ey) / (ex * ex + ey * ey + 1e-12))
        d = min(d, math.hypot(wx - ex * t, wy - ey * t))
        if (ay > y) != (by > y) and x < ax + (y - ay) * ex / (ey + 1e-12):
            inside = not inside
    return -d if inside else d


def bounds(pts, pad=0.0):
    xs, ys = [p[0] for p in pts], [p[1] for p in pts]
    return (min(xs) - pad, min(ys) - pad, max(xs) + pad, max(ys) + pad)


class Local:
    """A subject's own frame: (u, v) with v up from its base line, in units of `s` height units."""

    def __init__(self, cx, cy, s, flip=False):
        self.cx, self.cy, self.s, self.flip = cx, cy, s, flip

    def to(self, u, v):
        return (self.cx + (-u if self.flip else u) * self.s, self.cy - v * self.s)

    def sdf(self, local_sdf):
        s, cx, cy, f = self.s, self.cx, self.cy, -1.0 if self.flip else 1.0
        return lambda x, y: local_sdf(f * (x - cx) / s, (cy - y) / s) * s

    def box(self, u0, v0, u1, v1):
        (ax, ay), (bx, by) = self.to(u0, v0), self.to(u1, v1)
        return (min(ax, bx), min(ay, by), max(ax, bx), max(ay, by))


def union(*fs):
    return lambda u, v: min(f(u, v) for f in fs)


def cap(ax, ay, bx, by, r):
    return lambda u, v: d_capsule(u, v, ax, ay, bx, by, r)


def circ(cx, cy, r):
    return lambda u, v: d_circle(u, v, cx, cy, r)


def lit(base, top=1.25, bottom=0.7, y0=0.0, y1=1.0):
    """A colour lit from above between heights y0 and y1 (image space)."""
    def colour(x, y):
        k = top + (bottom - top) * clamp((y - y0) / (y1 - y0 + 1e-9))
        return (base[0] * k, base[1] * k, base[2] * k)
    return colour


# ---- shared subjects ---------------------------------------------------------------------------

def horse(cv, L, coat, silk, cap_colour, number_colour=(0.97, 0.97, 0.95), stride=0.0):
    """A galloping horse and rider facing +u; `stride` moves the legs through their swing."""
    a, b = 0.18 * math.sin(stride), 0.18 * math.cos(stride)
    body = union(cap(-0.55, 0.88, 0.45, 0.9, 0.27), cap(0.42, 0.98, 0.78, 1.38, 0.15),
                 cap(0.78, 1.38, 1.08, 1.26, 0.1), cap(0.55, 1.42, 0.62, 1.56, 0.05))
    legs = union(cap(-0.4, 0.8, -0.95 + a, 0.18, 0.075), cap(-0.95 + a, 0.18, -1.05 + a, 0.02, 0.05),
                 cap(-0.3, 0.78, -0.45 - b, 0.1, 0.07), cap(-0.45 - b, 0.1, -0.38 - b, 0.0, 0.05),
                 cap(0.3, 0.78, 0.85 + b, 0.3, 0.07), cap(0.85 + b, 0.3, 1.0 + b, 0.12, 0.05),
                 cap(0.3, 0.8, 0.55 - a, 0.1, 0.065), cap(0.55 - a, 0.1, 0.62 - a, 0.0, 0.05))
    tail = union(cap(-0.8, 0.98, -1.1, 0.62, 0.07), cap(-1.1, 0.62, -1.16, 0.42, 0.05))
    hoof = union(circ(-1.05 + a, 0.02, 0.055), circ(-0.38 - b, 0.0, 0.055), circ(1.0 + b, 0.12, 0.055),
                 circ(0.62 - a, 0.0, 0.055))
    dark = (coat[0] * 0.55, coat[1] * 0.55, coat[2] * 0.55)
    box = L.box(-1.35, -0.1, 1.25, 2.0)
    y0, y1 = L.to(0, 1.5)[1], L.to(0, 0)[1]
    cv.shape(L.sdf(legs), box, lit(dark, 1.0, 0.8, y0, y1))
    cv.shape(L.sdf(hoof), box, (0.08, 0.07, 0.07))
    cv.shape(L.sdf(tail), box, (0.1, 0.07, 0.06))
    cv.shape(L.sdf(body), box, lit(coat, 1.35, 0.6, y0, y1))
    mane = cap(0.45, 1.18, 0.72, 1.5, 0.05)
    cv.shape(L.sdf(mane), box, (0.12, 0.08, 0.06))
    cv.shape(L.sdf(circ(0.88, 1.36, 0.025)), box, (0.05, 0.04, 0.04))
    # Saddle cloth with the runner's number stripe, then the rider in silks.
    cv.shape(L.sdf(lambda u, v: d_box(u, v, -0.05, 0.95, 0.24, 0.17, 0.04)), box, number_colour)
    cv.shape(L.sdf(lambda u, v: d_box(u, v, -0.05, 0.95, 0.24, 0.05, 0.0)), box, silk)
    rider = union(cap(-0.05, 1.22, 0.22, 1.6, 0.13), cap(0.0, 1.2, 0.28, 1.05, 0.075),
                  cap(0.28, 1.05, 0.2, 0.86, 0.06))
    cv.shape(L.sdf(rider), box, lit(silk, 1.4, 0.75, L.to(0, 1.75)[1], L.to(0, 1.1)[1]))
    cv.shape(L.sdf(cap(0.18, 1.5, 0.62, 1.38, 0.045)), box, lit(silk, 1.2, 0.8))
    cv.shape(L.sdf(circ(0.32, 1.8, 0.11)), box, (0.85, 0.65, 0.5))
    cv.shape(L.sdf(lambda u, v: max(d_circle(u, v, 0.32, 1.82, 0.125), 1.8 - v)), box, cap_colour)
    cv.shape(L.sdf(cap(0.4, 1.81, 0.5, 1.8, 0.02)), box, cap_colour)


def dog(cv, L, coat, jacket, number, stride=0.0):
    """A running greyhound in a racing jacket facing +u."""
    a = 0.12 * math.sin(stride)
    body = union(cap(-0.45, 0.62, 0.32, 0.62, 0.15), cap(0.3, 0.68, 0.55, 0.92, 0.075),
                 cap(0.55, 0.92, 0.88, 0.84, 0.05), cap(-0.4, 0.58, 0.2, 0.48, 0.11))
    ear = lambda u, v: d_polygon(u, v, [(0.5, 0.97), (0.4, 1.06), (0.57, 1.0)])
    legs = union(cap(0.27, 0.52, 0.72 + a, 0.28, 0.04), cap(0.72 + a, 0.28, 0.82 + a, 0.12, 0.03),
                 cap(0.22, 0.5, 0.56 - a, 0.2, 0.04), cap(0.56 - a, 0.2, 0.6 - a, 0.06, 0.03),
                 cap(-0.38, 0.55, -0.86 - a, 0.34, 0.06), cap(-0.86 - a, 0.34, -1.04 - a, 0.14, 0.03),
                 cap(-0.3, 0.52, -0.62 + a, 0.3, 0.05), cap(-0.62 + a, 0.3, -0.7 + a, 0.12, 0.03))
    tail = cap(-0.55, 0.66, -1.0, 0.6, 0.022)
    box = L.box(-1.2, -0.05, 1.0, 1.15)
    y0, y1 = L.to(0, 1.0)[1], L.to(0, 0.1)[1]
    dark = (coat[0] * 0.6, coat[1] * 0.6, coat[2] * 0.6)
    cv.shape(L.sdf(legs), box, lit(dark, 1.0, 0.75, y0, y1))
    cv.shape(L.sdf(tail), box, dark)
    cv.shape(L.sdf(body), box, lit(coat, 1.35, 0.6, y0, y1))
    cv.shape(L.sdf(ear), box, dark)
    cv.shape(L.sdf(circ(0.68, 0.93, 0.02)), box, (0.03, 0.03, 0.03))
    cv.shape(L.sdf(cap(0.82, 0.86, 0.9, 0.84, 0.03)), box, (0.06, 0.05, 0.05))
    jacket_d = lambda u, v: max(d_capsule(u, v, -0.4, 0.6, 0.3, 0.62, 0.16), abs(u + 0.05) - 0.26)
    cv.shape(L.sdf(jacket_d), box, lit(jacket, 1.3, 0.75, y0, y1))
    cv.shape(L.sdf(lambda u, v: d_circle(u, v, -0.05, 0.63, 0.085)), box, (0.97, 0.97, 0.95))
    digit(cv, L, number, -0.05, 0.63, 0.06, (0.08, 0.08, 0.1), box)


# Seven-segment-free digits drawn as strokes (u right, v up) in a unit cell of height 2.
DIGIT_STROKES = {
    1: [((0, -1), (0, 1)), ((0, 1), (-0.35, 0.65))],
    2: [((-0.5, 0.55), (0, 1)), ((0, 1), (0.5, 0.55)), ((0.5, 0.55), (-0.5, -1)), ((-0.5, -1), (0.55, -1))],
    3: [((-0.5, 1), (0.5, 1)), ((0.5, 1), (0, 0.1)), ((0, 0.1), (0.5, -0.45)), ((0.5, -0.45), (0, -1)),
        ((0, -1), (-0.5, -0.7))],
    4: [((0.25, -1), (0.25, 1)), ((0.25, 1), (-0.55, -0.4)), ((-0.55, -0.4), (0.6, -0.4))],
    5: [((0.5, 1), (-0.45, 1)), ((-0.45, 1), (-0.5, 0.1)), ((-0.5, 0.1), (0.45, -0.1)), ((0.45, -0.1), (0.4, -0.8)),
        ((0.4, -0.8), (-0.5, -0.95))],
    7: [((-0.55, 1), (0.55, 1)), ((0.55, 1), (-0.1, -1))],
}


def digit(cv, L, n, u, v, size, colour, box):
    strokes = DIGIT_STROKES[n]
    w = 0.16 * size / 0.5
    parts = [cap(u + a[0] * size * 0.55, v + a[1] * size * 0.55, u + b[0] * size * 0.55, v + b[1] * size * 0.55, w)
             for a, b in strokes]
    cv.shape(L.sdf(union(*parts)), box, colour)


# ---- the five games ----------------------------------------------------------------------------

def horse_racing(cv, fx, fy, s):
    A = cv.aspect
    horizon = 0.5

    def sky(x, y, i, j):
        if y < horizon:
            t = y / horizon
            c = mix((0.1, 0.16, 0.36), (0.98, 0.62, 0.32), t ** 1.6)
            sun = math.exp(-(((x - fx - 0.25 * s) / 0.5) ** 2 + ((y - horizon + 0.06) / 0.16) ** 2))
            c = mix(c, (1.0, 0.86, 0.55), 0.6 * sun)
            band = math.exp(-((y - 0.22 - 0.03 * math.sin(3 * x)) / 0.03) ** 2) * clamp(math.sin(2.3 * x + 1) + 0.3)
            return mix(c, (1.0, 0.75, 0.6), 0.35 * band)
        t = (y - horizon) / (1 - horizon)
        # Mown stripes run towards the horizon; the track's inside rail is drawn on top.
        z = 0.05 / (y - horizon + 0.02)
        stripe = 0.5 + 0.5 * math.sin((x - fx) * 6.0 * (0.3 + t) + 0.5 * z * 0)
        stripe = 1 if math.sin(14 * z) > 0 else 0
        g = mix((0.2, 0.42, 0.18), (0.1, 0.3, 0.1), t)
        g = mix(g, (0.25, 0.5, 0.2), 0.18 * stripe)
        return mix(g, (0.55, 0.5, 0.35), 0.25 * (1 - t) ** 6)

    cv.background(sky)
    cv.glow(fx + 0.25 * s, horizon - 0.05, 0.09, (1.0, 0.8, 0.45), 0.9)
    # Hills and the grandstand on the horizon.
    hills = lambda x, y: (horizon - 0.035 - 0.03 * math.sin(4.1 * x) - 0.02 * math.sin(9.7 * x + 2)) - y
    cv.shape(lambda x, y: -hills(x, y), (0, horizon - 0.12, A, horizon + 0.01), (0.24, 0.22, 0.3))
    gx = fx - 0.7 * s
    stand = lambda x, y: d_polygon(x, y, [(gx - 0.5 * s, horizon + 0.005), (gx - 0.45 * s, horizon - 0.1 * s),
                                         (gx + 0.35 * s, horizon - 0.13 * s), (gx + 0.4 * s, horizon + 0.005)])
    cv.shape(stand, (gx - 0.55 * s, horizon - 0.15 * s, gx + 0.45 * s, horizon + 0.01), (0.16, 0.15, 0.22))
    for k in range(9):
        wx = gx - 0.42 * s + k * 0.09 * s
        cv.shape(lambda x, y, wx=wx: d_box(x, y, wx, horizon - 0.05 * s, 0.025 * s, 0.012 * s),
                 (wx - 0.04 * s, horizon - 0.08 * s, wx + 0.04 * s, horizon), (0.95, 0.78, 0.45))
    # The running rail: white posts and rail across the picture.
    rail_y = horizon + 0.14
    cv.shape(lambda x, y: abs(y - rail_y + 0.02 * (x - fx)) - 0.006, (0, rail_y - 0.1, A, rail_y + 0.1),
             (0.96, 0.96, 0.93))
    step = 0.12
    k0 = int(-1 / step)
    for k in range(k0, int(A / step) + 2):
        px = k * step + 0.03
        top = rail_y - 0.02 * (px - fx)
        cv.shape(lambda x, y, px=px, top=top: d_box(x, y, px, top + 0.035, 0.005, 0.035),
                 (px - 0.02, top - 0.01, px + 0.02, top + 0.08), (0.9, 0.9, 0.88))
    # Three horses abreast, nearest the largest and lowest.
    field = [(-0.62, -0.03, 0.12, (0.45, 0.27, 0.14), (0.2, 0.45, 0.95), (0.95, 0.95, 0.98), 2.3),
             (0.42, 0.01, 0.125, (0.18, 0.12, 0.09), (0.95, 0.8, 0.15), (0.15, 0.2, 0.55), 0.6),
             (-0.12, 0.1, 0.15, (0.55, 0.3, 0.15), (0.9, 0.2, 0.25), (0.98, 0.98, 0.98), 1.5)]
    for du, dv, size, coat, silk, capc, stride in field:
        L = Local(fx + du * s, fy + 0.32 * s + dv * s, size * s)
        cv.glow(L.cx, L.cy + 0.01 * s, 0.08 * s, (0.3, 0.25, 0.15), -0.6)
        horse(cv, L, coat, silk, capc, stride=stride)
        for k in range(3):
            cv.glow(L.cx - (1.4 + 0.35 * k) * size * s, L.cy - 0.05 * size * s, (0.18 + 0.08 * k) * size * s,
                    (0.5, 0.42, 0.3), 0.35 - 0.08 * k)
    cv.vignette(0.4)


def dog_racing(cv, fx, fy, s):
    A = cv.aspect
    horizon = 0.42

    def night(x, y, i, j):
        if y < horizon:
            t = y / horizon
            c = mix((0.02, 0.03, 0.09), (0.1, 0.14, 0.3), t ** 1.5)
            if hash2(i, j) > 0.9985 and t < 0.7:
                c = mix(c, (1, 1, 1), 0.5 + 0.5 * hash2(j, i))
            return c
        t = (y - horizon) / (1 - horizon)
        # Sand track with raked lines under the lights, grass inside the rail near the top.
        sand = mix((0.5, 0.36, 0.24), (0.32, 0.22, 0.15), t)
        rake = 0.04 * math.sin(90 * (y + 0.02 * math.sin(7 * x)))
        return (sand[0] + rake, sand[1] + rake, sand[2] + rake)

    cv.background(night)
    # Stand with lit rows on the far side, a glowing rail, and floodlight towers.
    cv.shape(lambda x, y: -(y - (horizon - 0.12 + 0.01 * math.sin(6 * x))), (0, horizon - 0.14, A, horizon),
             (0.05, 0.06, 0.1))
    for k in range(int(A * 60)):
        x0 = (k + 0.5) / 60
        for r in range(3):
            if hash2(k, r) > 0.45:
                yy = horizon - 0.1 + r * 0.03
                col = mix((1.0, 0.8, 0.45), (0.6, 0.75, 1.0), hash2(r, k))
                cv.shape(lambda x, y, x0=x0, yy=yy: d_box(x, y, x0, yy, 0.004, 0.005),
                         (x0 - 0.01, yy - 0.01, x0 + 0.01, yy + 0.01), col, 0.8)
    cv.shape(lambda x, y: -(y - horizon - 0.05) if y < horizon + 0.05 else y - horizon - 0.05,
             (0, horizon - 0.01, A, horizon + 0.06), (0.08, 0.16, 0.1))
    rail = horizon + 0.055
    cv.shape(lambda x, y: abs(y - rail) - 0.005, (0, rail - 0.01, A, rail + 0.01), (0.55, 0.9, 1.0))
    cv.glow(fx, rail, 0.4, (0.1, 0.3, 0.4), 0.25)
    towers = [fx - 0.75 * s, fx + 0.72 * s, fx - 1.7 * s, fx + 1.65 * s, fx - 2.6 * s, fx + 2.6 * s]
    for tx in towers:
        if tx < -0.3 or tx > A + 0.3:
            continue
        cv.shape(lambda x, y, tx=tx: d_box(x, y, tx, horizon - 0.2, 0.006, 0.2), (tx - 0.02, 0, tx + 0.02, horizon),
                 (0.08, 0.09, 0.13))
        cv.shape(lambda x, y, tx=tx: d_box(x, y, tx, 0.1, 0.05, 0.025, 0.005), (tx - 0.07, 0.06, tx + 0.07, 0.14),
                 (0.95, 0.95, 0.88))
        cv.glow(tx, 0.1, 0.06, (1.0, 0.95, 0.8), 0.9)
        cv.glow(tx, 0.12, 0.22, (0.5, 0.55, 0.7), 0.35)
    cv.glow(fx, fy + 0.25 * s, 0.35 * s, (0.35, 0.3, 0.25), 0.35)
    field = [(-0.75, 0.02, 0.16, (0.55, 0.5, 0.46), (0.9, 0.2, 0.2), 1, 0.3),
             (0.35, -0.02, 0.16, (0.2, 0.18, 0.17), (0.2, 0.45, 0.95), 2, 2.0),
             (-0.2, 0.1, 0.2, (0.75, 0.62, 0.48), (0.96, 0.85, 0.2), 5, 1.2)]
    for du, dv, size, coat, jacket, number, stride in field:
        L = Local(fx + du * s, fy + 0.22 * s + dv * s, size * s)
        cv.glow(L.cx, L.cy, 0.09 * s, (0.3, 0.25, 0.2), -0.5)
        dog(cv, L, coat, jacket, number, stride)
        cv.glow(L.cx - 1.1 * size * s, L.cy - 0.03 * size * s, 0.25 * size * s, (0.5, 0.4, 0.3), 0.3)
    cv.vignette(0.45)


def heart(u, v, cx, cy, r):
    return min(d_circle(u, v, cx - 0.5 * r, cy - 0.25 * r, 0.55 * r), d_circle(u, v, cx + 0.5 * r, cy - 0.25 * r, 0.55 * r),
               d_polygon(u, v, [(cx - 1.02 * r, cy - 0.05 * r), (cx + 1.02 * r, cy - 0.05 * r), (cx, cy + 1.1 * r)]))


def spade(u, v, cx, cy, r):
    return min(d_circle(u, v, cx - 0.5 * r, cy + 0.3 * r, 0.55 * r), d_circle(u, v, cx + 0.5 * r, cy + 0.3 * r, 0.55 * r),
               d_polygon(u, v, [(cx - 1.02 * r, cy + 0.12 * r), (cx + 1.02 * r, cy + 0.12 * r), (cx, cy - 1.05 * r)]),
               d_polygon(u, v, [(cx, cy + 0.4 * r), (cx - 0.4 * r, cy + 1.2 * r), (cx + 0.4 * r, cy + 1.2 * r)]))


def letter(ch, cx, cy, h, w):
    """Strokes of A, K or 7 in image space centred at (cx, cy), height h, stroke half-width w."""
    t, b = cy - h / 2, cy + h / 2
    if ch == "A":
        return [(cx, t, cx - 0.36 * h, b), (cx, t, cx + 0.36 * h, b), (cx - 0.2 * h, cy + 0.15 * h, cx + 0.2 * h, cy + 0.15 * h)]
    if ch == "K":
        return [(cx - 0.25 * h, t, cx - 0.25 * h, b), (cx - 0.22 * h, cy + 0.05 * h, cx + 0.3 * h, t),
                (cx - 0.08 * h, cy - 0.08 * h, cx + 0.32 * h, b)]
    return []


def poker(cv, fx, fy, s):
    A = cv.aspect

    def felt(x, y, i, j):
        d = math.hypot((x - fx) / 1.4, (y - fy - 0.1) / 0.9)
        c = mix((0.1, 0.48, 0.28), (0.02, 0.16, 0.1), clamp(d) ** 1.3)
        n = 0.02 * (hash2(i // 2, j // 2) - 0.5)
        return (c[0] + n, c[1] + n, c[2] + n)

    cv.background(felt)
    # The table's padded rail curving across the bottom.
    ry = fy + 1.55 * s
    cv.shape(lambda x, y: abs(math.hypot((x - fx) / 1.9, (y - ry) / 1.0) - 1.0 * s) - 0.05 * s,
             (0, fy + 0.3 * s, A, 1.0), lit((0.35, 0.18, 0.1), 1.3, 0.6, fy + 0.5 * s, 1.0))
    cv.glow(fx, fy, 0.5 * s, (0.25, 0.3, 0.15), 0.35)

    def card(cx, cy, angle, rank, suit, red):
        w, h, r = 0.17 * s, 0.25 * s, 0.02 * s
        box = (cx - 0.3 * s, cy - 0.3 * s, cx + 0.3 * s, cy + 0.3 * s)
        cv.shape(lambda x, y: d_box(x, y, cx + 0.012 * s, cy + 0.015 * s, w, h, r, angle) - 0.01 * s, box,
                 (0.0, 0.05, 0.02), 0.45)
        cv.shape(lambda x, y: d_box(x, y, cx, cy, w, h, r, angle), box, (0.98, 0.97, 0.94))
        cv.shape(lambda x, y: abs(d_box(x, y, cx, cy, w - 0.018 * s, h - 0.018 * s, r, angle)) - 0.002 * s, box,
                 (0.85, 0.75, 0.55))
        c, sn = math.cos(angle), math.sin(angle)
        rot = lambda u, v: (cx + c * u - sn * v, cy + sn * u + c * v)
        colour = (0.82, 0.1, 0.15) if red else (0.08, 0.08, 0.12)
        def local(f):
            return lambda x, y: f(c * (x - cx) + sn * (y - cy), -sn * (x - cx) + c * (y - cy))
        big = (lambda u, v: heart(u, v, 0, 0.02 * s, 0.09 * s)) if suit == "h" else (lambda u, v: spade(u, v, 0, 0.0, 0.09 * s))
        cv.shape(local(big), box, colour)
        strokes = letter(rank, -0.115 * s, -0.18 * s, 0.075 * s, 0.0)
        cv.shape(local(lambda u, v: min(d_capsule(u, v, *st, 0.009 * s) for st in strokes)), box, colour)
        small = (lambda u, v: heart(u, v, -0.115 * s, -0.105 * s, 0.025 * s)) if suit == "h" else (
            lambda u, v: spade(u, v, -0.115 * s, -0.11 * s, 0.025 * s))
        cv.shape(local(small), box, colour)
        del rot

    card(fx - 0.12 * s, fy + 0.02 * s, -0.22, "A", "s", False)
    card(fx + 0.12 * s, fy - 0.0 * s, 0.18, "K", "h", True)

    def chips(cx, cy, n, colour):
        rx, ry_, hgt = 0.075 * s, 0.03 * s, 0.016 * s
        for k in range(n):
            y = cy - k * hgt
            box = (cx - rx - 0.01, y - ry_ - hgt - 0.01, cx + rx + 0.01, y + ry_ + hgt + 0.01)
            side = lambda x, yy, y=y: min(d_box(x, yy, cx, y - hgt / 2, rx, hgt / 2), d_ellipse(x, yy, cx, y, rx, ry_))
            cv.shape(side, box, mix(colour, (0, 0, 0), 0.35))
            stripes = lambda x, yy, y=y: max(side(x, yy, y), (0.5 - abs(math.sin((x - cx) / rx * 5))) * 0.01 * s)
            cv.shape(stripes, box, (0.95, 0.95, 0.92), 0.85)
            cv.shape(lambda x, yy, y=y: d_ellipse(x, yy, cx, y - hgt, rx, ry_), box, colour)
            cv.shape(lambda x, yy, y=y: abs(d_ellipse(x, yy, cx, y - hgt, rx * 0.72, ry_ * 0.72)) - 0.003 * s, box,
                     (0.96, 0.96, 0.93), 0.9)

    chips(fx - 0.46 * s, fy + 0.3 * s, 6, (0.85, 0.15, 0.18))
    chips(fx - 0.3 * s, fy + 0.36 * s, 4, (0.1, 0.2, 0.55))
    chips(fx + 0.42 * s, fy + 0.32 * s, 7, (0.1, 0.1, 0.12))
    chips(fx + 0.56 * s, fy + 0.38 * s, 3, (0.95, 0.7, 0.15))
    cv.vignette(0.5)


def fruit_machine(cv, fx, fy, s):
    A = cv.aspect

    def rays(x, y, i, j):
        dx, dy = x - fx, y - fy
        ang = math.atan2(dy, dx)
        d = math.hypot(dx, dy)
        c = mix((0.55, 0.08, 0.2), (0.16, 0.02, 0.12), clamp(d / 1.2) ** 0.8)
        ray = 0.5 + 0.5 * math.cos(14 * ang)
        return mix(c, (0.85, 0.22, 0.3), 0.22 * ray * clamp(1 - d / 1.6))

    cv.background(rays)
    cv.glow(fx, fy, 0.45 * s, (0.6, 0.3, 0.2), 0.4)
    # The cabinet's window: a gold frame around three reels.
    hw, hh = 0.46 * s, 0.25 * s
    box = (fx - hw - 0.1 * s, fy - hh - 0.1 * s, fx + hw + 0.1 * s, fy + hh + 0.1 * s)
    cv.shape(lambda x, y: d_box(x, y, fx, fy + 0.02 * s, hw + 0.06 * s, hh + 0.06 * s, 0.07 * s), box, (0.1, 0.0, 0.04), 0.6)
    cv.shape(lambda x, y: d_box(x, y, fx, fy, hw + 0.05 * s, hh + 0.05 * s, 0.06 * s), box,
             lit((0.95, 0.7, 0.25), 1.25, 0.65, fy - hh, fy + hh))
    cv.shape(lambda x, y: d_box(x, y, fx, fy, hw, hh, 0.03 * s), box, (0.12, 0.03, 0.06))
    rw = hw / 3
    for k in range(3):
        cx = fx + (k - 1) * 2 * rw
        reel = lambda x, y, cx=cx: d_box(x, y, cx, fy, rw - 0.012 * s, hh - 0.02 * s, 0.02 * s)
        # The reel's drum: bright in the middle row, falling into shade above and below.
        cv.shape(reel, box, lambda x, y: mix((0.99, 0.97, 0.92), (0.55, 0.5, 0.5), clamp(abs(y - fy) / hh) ** 1.6))
    symbols = ["cherry", "seven", "bell"]
    for k, sym in enumerate(symbols):
        cx = fx + (k - 1) * 2 * rw
        sb = (cx - rw, fy - hh, cx + rw, fy + hh)
        r = 0.11 * s
        if sym == "cherry":
            cv.shape(lambda x, y: d_capsule(x, y, cx - 0.04 * s, fy + 0.03 * s, cx + 0.03 * s, fy - 0.11 * s, 0.008 * s), sb, (0.2, 0.45, 0.12))
            cv.shape(lambda x, y: d_capsule(x, y, cx + 0.06 * s, fy + 0.04 * s, cx + 0.03 * s, fy - 0.11 * s, 0.008 * s), sb, (0.2, 0.45, 0.12))
            cv.shape(lambda x, y: d_ellipse(x, y, cx + 0.06 * s, fy - 0.1 * s, 0.05 * s, 0.022 * s), sb, (0.3, 0.6, 0.15))
            for ox in (-0.045, 0.065):
                cv.shape(lambda x, y, ox=ox: d_circle(x, y, cx + ox * s, fy + 0.07 * s, 0.055 * s), sb,
                         lambda x, y, ox=ox: mix((1.0, 0.3, 0.3), (0.55, 0.0, 0.05), clamp(math.hypot(x - cx - (ox - 0.02) * s, y - fy - 0.05 * s) / (0.08 * s))))
        elif sym == "seven":
            pts = [(cx - 0.08 * s, fy - 0.11 * s), (cx + 0.09 * s, fy - 0.11 * s), (cx + 0.09 * s, fy - 0.075 * s),
                   (cx - 0.01 * s, fy + 0.13 * s), (cx - 0.06 * s, fy + 0.13 * s), (cx + 0.035 * s, fy - 0.07 * s),
                   (cx - 0.08 * s, fy - 0.07 * s)]
            cv.shape(lambda x, y: d_polygon(x, y, pts) - 0.012 * s, sb, (0.35, 0.0, 0.05))
            cv.shape(lambda x, y: d_polygon(x, y, pts), sb, lit((0.95, 0.12, 0.15), 1.2, 0.7, fy - r, fy + r))
        else:
            bell = lambda x, y: min(d_polygon(x, y, [(cx - 0.035 * s, fy - 0.09 * s), (cx + 0.035 * s, fy - 0.09 * s),
                                                      (cx + 0.09 * s, fy + 0.07 * s), (cx - 0.09 * s, fy + 0.07 * s)]) - 0.02 * s,
                                    d_circle(x, y, cx, fy - 0.1 * s, 0.035 * s))
            cv.shape(bell, sb, lambda x, y: mix((1.0, 0.9, 0.4), (0.8, 0.5, 0.05), clamp((x - cx + 0.08 * s) / (0.16 * s))))
            cv.shape(lambda x, y: d_circle(x, y, cx, fy + 0.105 * s, 0.028 * s), sb, (0.75, 0.45, 0.05))
    # The win line across the middle row.
    cv.shape(lambda x, y: abs(y - fy) - 0.004 * s, (fx - hw, fy - 0.01, fx + hw, fy + 0.01), (1.0, 0.85, 0.3), 0.5)
    # Chasing lamps around the frame, and a couple of falling coins.
    n = 22
    for k in range(n):
        t = k / n
        per = 2 * (hw + hh) * 2
        pos = t * per
        if pos < 2 * hw:
            lx, ly = fx - hw + pos, fy - hh - 0.09 * s
        elif pos < 2 * hw + 2 * hh:
            lx, ly = fx + hw + 0.09 * s, fy - hh + (pos - 2 * hw)
        elif pos < 4 * hw + 2 * hh:
            lx, ly = fx + hw - (pos - 2 * hw - 2 * hh), fy + hh + 0.09 * s
        else:
            lx, ly = fx - hw - 0.09 * s, fy + hh - (pos - 4 * hw - 2 * hh)
        on = k % 2 == 0
        col = (1.0, 0.92, 0.6) if on else (0.6, 0.35, 0.2)
        cv.shape(lambda x, y, lx=lx, ly=ly: d_circle(x, y, lx, ly, 0.018 * s), (lx - 0.03, ly - 0.03, lx + 0.03, ly + 0.03), col)
        if on:
            cv.glow(lx, ly, 0.03 * s, (1.0, 0.7, 0.3), 0.6)
    for cx, cy, r in ((fx + 0.85 * s, fy + 0.3 * s, 0.06), (fx - 0.88 * s, fy - 0.25 * s, 0.05), (fx + 0.95 * s, fy - 0.32 * s, 0.04)):
        b = (cx - r * s - 0.01, cy - r * s - 0.01, cx + r * s + 0.01, cy + r * s + 0.01)
        cv.shape(lambda x, y, cx=cx, cy=cy, r=r: d_ellipse(x, y, cx, cy, r * s, r * s * 0.85), b, lit((1.0, 0.78, 0.25), 1.3, 0.7, cy - r * s, cy + r * s))
        cv.shape(lambda x, y, cx=cx, cy=cy, r=r: abs(d_ellipse(x, y, cx, cy, r * s * 0.7, r * s * 0.6)) - 0.003 * s, b, (0.8, 0.5, 0.1))
    cv.vignette(0.45)


def fishing(cv, fx, fy, s):
    A = cv.aspect

    def sea(x, y, i, j):
        c = mix((0.1, 0.62, 0.78), (0.02, 0.12, 0.3), clamp(y) ** 0.9)
        # Sun shafts slanting down from the surface.
        shaft = 0.5 + 0.5 * math.sin(9 * (x - 0.35 * y) + 1.3 * math.sin(3 * x))
        c = mix(c, (0.55, 0.9, 0.95), 0.16 * shaft ** 6 * (1 - y))
        caustic = math.sin(40 * x + 6 * math.sin(30 * y)) * math.sin(36 * y + 5 * math.sin(25 * x))
        if y > 0.86:
            sand = mix((0.62, 0.55, 0.38), (0.38, 0.32, 0.22), (y - 0.86) / 0.14)
            c = mix(c, sand, clamp((y - 0.86 + 0.015 * math.sin(11 * x)) * 40))
        return mix(c, (0.7, 0.95, 1.0), 0.05 * clamp(caustic) * (1 - y))

    cv.background(sea)
    # Weed swaying up from the sand.
    for k in range(int(A * 7) + 1):
        bx = (k + 0.3 * hash2(k, 7)) / 7
        hgt = 0.18 + 0.15 * hash2(k, 3)
        col = mix((0.1, 0.45, 0.25), (0.25, 0.6, 0.2), hash2(3, k))
        for seg in range(6):
            t0, t1 = seg / 6, (seg + 1) / 6
            ax, ay = bx + 0.02 * math.sin(6 * t0 + k), 0.97 - hgt * t0
            cx_, cy_ = bx + 0.02 * math.sin(6 * t1 + k), 0.97 - hgt * t1
            w = 0.012 * (1 - 0.6 * t0)
            cv.shape(lambda x, y, a=(ax, ay, cx_, cy_, w): d_capsule(x, y, *a), (min(ax, cx_) - 0.03, cy_ - 0.03, max(ax, cx_) + 0.03, ay + 0.03), col)

    def fish(cx, cy, size, body, fin, flip=False):
        L = Local(cx, cy, size, flip)
        box = L.box(-1.6, -0.9, 1.2, 0.9)
        tail = lambda u, v: d_polygon(u, v, [(-0.75, 0), (-1.45, 0.6), (-1.25, 0), (-1.45, -0.6)]) - 0.03
        top = lambda u, v: d_polygon(u, v, [(-0.3, 0.4), (0.2, 0.5), (0.3, 0.85), (-0.5, 0.75)]) - 0.03
        cv.shape(L.sdf(tail), box, fin)
        cv.shape(L.sdf(top), box, fin)
        bodyd = lambda u, v: d_ellipse(u, v, 0, 0, 1.0, 0.55)
        cv.shape(L.sdf(bodyd), box, lambda x, y: mix(mix(body, (1, 1, 0.9), 0.35), mix(body, (0, 0, 0.1), 0.45), clamp((y - (cy - 0.55 * size)) / (1.1 * size))))
        for st in (0.2, -0.25):
            cv.shape(L.sdf(lambda u, v, st=st: max(abs(u - st) - 0.09, d_ellipse(u, v, 0, 0, 1.0, 0.55))), box, (0.97, 0.97, 0.95), 0.9)
        cv.shape(L.sdf(lambda u, v: d_polygon(u, v, [(0.0, -0.1), (-0.25, -0.5), (0.1, -0.35)]) - 0.02), box, fin)
        cv.shape(L.sdf(circ(0.6, 0.12, 0.13)), box, (0.98, 0.98, 0.98))
        cv.shape(L.sdf(circ(0.63, 0.12, 0.07)), box, (0.02, 0.03, 0.06))

    school = [(0.05, 0.0, 0.15, (1.0, 0.5, 0.1), (0.95, 0.35, 0.05), False),
              (-0.55, 0.2, 0.09, (1.0, 0.8, 0.15), (0.95, 0.55, 0.05), False),
              (0.55, -0.18, 0.08, (0.95, 0.35, 0.45), (0.8, 0.2, 0.35), True),
              (-0.35, -0.25, 0.06, (0.3, 0.85, 0.9), (0.15, 0.6, 0.8), False)]
    cv.glow(fx, fy, 0.4 * s, (0.2, 0.45, 0.5), 0.3)
    for du, dv, size, body, fin, flip in sorted(school, key=lambda f: f[2]):
        fish(fx + du * s, fy + 0.1 * s + dv * s, size * s, body, fin, flip)
    # Bubbles rising, a few near the big fish.
    for k in range(int(A * 14)):
        bx = (k + hash2(k, 1)) / 14
        by = 0.1 + 0.75 * hash2(1, k)
        r = (0.006 + 0.014 * hash2(k, 9)) * (0.6 + 0.4 * s)
        b = (bx - r - 0.01, by - r - 0.01, bx + r + 0.01, by + r + 0.01)
        cv.shape(lambda x, y, bx=bx, by=by, r=r: abs(d_circle(x, y, bx, by, r)) - 0.0015, b, (0.85, 0.97, 1.0), 0.7)
        cv.shape(lambda x, y, bx=bx, by=by, r=r: d_circle(x, y, bx - 0.35 * r, by - 0.35 * r, 0.25 * r), b, (1, 1, 1), 0.8)
    cv.vignette(0.4)


GAMES = {
    "HorseRacing": horse_racing,
    "DogRacing": dog_racing,
    "FruitMachine": fruit_machine,
    "Fishing": fishing,
    "Poker": poker,
}


def paint(job):
    game, shape, w, h = job
    _, fxa, fy, scale = SHAPES[shape]
    cv = Canvas(w, h)
    s = scale * min(1.0, cv.aspect / 1.6)
    GAMES[game](cv, fxa * cv.aspect, fy, s)
    folder = os.path.join(OUT, game)
    os.makedirs(folder, exist_ok=True)
    cv.save(os.path.join(folder, "%s_%dx%d.png" % (shape, w, h)))
    return "%s/%s_%dx%d" % (game, shape, w, h)


# Only these games have a wide card in the hall (assets/Games/*.json "wideCard").
WIDE = {"HorseRacing"}


def jobs(games):
    out = []
    for game in games:
        for shape, (sizes, *_rest) in SHAPES.items():
            if shape == "wide" and game not in WIDE:
                continue
            for w, h in sizes:
                out.append((game, shape, w, h))
    # Biggest first so the pool ends together.
    return sorted(out, key=lambda j: -j[2] * j[3])


if __name__ == "__main__":
    names = sys.argv[1:] or list(GAMES)
    with Pool(min(4, os.cpu_count() or 1)) as pool:
        for done in pool.imap_unordered(paint, jobs(names)):
            print(done)
