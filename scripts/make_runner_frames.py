#!/usr/bin/env python3
"""Draws the running-horse and running-dog frames (assets/UI/runner_horse_0..5.png and
runner_dog_0..5.png): white silhouettes on a transparent ground, six phases of a gallop, with
2x2 supersampling. The screens tint them. Standard library only; run it again after a change."""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(__file__), "..", "assets", "UI")
W, H = 128, 100
SS = 2
FRAMES = 6


def png(path, w, h, rows):
    raw = b"".join(b"\x00" + bytes(r) for r in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def cap(px, py, ax, ay, bx, by, r):
    vx, vy = bx - ax, by - ay
    t = ((px - ax) * vx + (py - ay) * vy) / max(vx * vx + vy * vy, 1e-9)
    t = min(1.0, max(0.0, t))
    return math.hypot(px - ax - vx * t, py - ay - vy * t) - r


def leg(hip, length, angle, knee_bend, r0, r1):
    """A two-part leg from hip: the upper part at angle (radians from straight down, forward
    positive), the lower part bent back by knee_bend."""
    kx = hip[0] + math.sin(angle) * length * 0.55
    ky = hip[1] - math.cos(angle) * length * 0.55
    a2 = angle - knee_bend
    fx = kx + math.sin(a2) * length * 0.5
    fy = ky - math.cos(a2) * length * 0.5
    return [(hip, (kx, ky), r0), ((kx, ky), (fx, fy), r1)]


def horse(phase):
    s = math.sin
    parts = [
        ((-0.55, 0.88), (0.45, 0.9), 0.27),       # body
        ((0.42, 0.98), (0.78, 1.38), 0.14),       # neck
        ((0.78, 1.38), (1.08, 1.26), 0.1),        # head
        ((-0.8, 0.98), (-1.08, 0.7 + 0.08 * s(phase)), 0.06),  # tail
        ((-0.05, 1.22), (0.2, 1.62), 0.12),       # rider's body
    ]
    for off, hip in ((0.0, (-0.4, 0.8)), (0.6, (-0.3, 0.78))):
        a = 0.15 + 0.55 * s(phase + off)
        parts += leg(hip, 0.8, a, 0.35 + 0.35 * max(0.0, s(phase + off + 1.2)), 0.075, 0.05)
    for off, hip in ((2.6, (0.3, 0.78)), (3.2, (0.38, 0.8))):
        a = 0.1 + 0.6 * s(phase + off)
        parts += leg(hip, 0.78, a, -0.5 * max(0.0, s(phase + off - 1.0)), 0.07, 0.05)
    circles = [((0.3, 1.78), 0.11)]  # rider's head
    return parts, circles, (-1.25, 1.25, -0.02, 1.95)


def dog(phase):
    s = math.sin
    stretch = 0.12 * s(phase)
    parts = [
        ((-0.45 - stretch * 0.5, 0.62), (0.32 + stretch * 0.5, 0.6), 0.15),  # body
        ((0.3, 0.68), (0.55, 0.92), 0.075),                                    # neck
        ((0.55, 0.92), (0.86, 0.84), 0.05),                                    # head
        ((0.5, 0.97), (0.44, 1.04), 0.025),                                    # ear
        ((-0.55, 0.66), (-0.98, 0.6 + 0.05 * s(phase * 2)), 0.02),             # tail
    ]
    for off, hip in ((0.0, (-0.38, 0.55)), (0.5, (-0.3, 0.52))):
        a = -0.2 + 0.75 * s(phase + off)
        parts += leg(hip, 0.58, a, 0.5, 0.05, 0.03)
    for off, hip in ((3.0, (0.27, 0.52)), (3.5, (0.22, 0.5))):
        a = 0.2 + 0.75 * s(phase + off)
        parts += leg(hip, 0.55, a, -0.3, 0.04, 0.03)
    return parts, [], (-1.2, 1.1, 0.0, 1.3)


def draw(shape, name):
    for k in range(FRAMES):
        parts, circles, (x0, x1, y0, y1) = shape(2 * math.pi * k / FRAMES)
        sx = (x1 - x0) / W
        sy = (y1 - y0) / H
        rows = []
        for row in range(H):  # PNG rows run from the top
            out = []
            for col in range(W):
                cover = 0
                for a in range(SS):
                    for b in range(SS):
                        px = x0 + (col + (a + 0.5) / SS) * sx
                        py = y1 - (row + (b + 0.5) / SS) * sy
                        d = min(cap(px, py, *p0, *p1, r) for p0, p1, r in parts)
                        for c, r in circles:
                            d = min(d, math.hypot(px - c[0], py - c[1]) - r)
                        cover += d <= 0
                alpha = round(255 * cover / (SS * SS))
                out += [255, 255, 255, alpha]
            rows.append(out)
        png(os.path.join(OUT, "%s_%d.png" % (name, k)), W, H, rows)


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    draw(horse, "runner_horse")
    draw(dog, "runner_dog")
