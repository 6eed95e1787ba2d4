#!/usr/bin/env python3
"""Draws the fruit machine's lamp glow (assets/fm_led_glow.png): a soft white disc with a bright
core fading to clear at the edge, 64 x 64. The cabinet tints it with the lamp colour. Standard
library only; run it again after a change."""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(__file__), "..", "assets", "fm_led_glow.png")
SIZE = 64


def png(path, w, h, rows):
    raw = b"".join(b"\x00" + bytes(r) for r in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def main():
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            d = math.hypot(x + 0.5 - SIZE / 2, y + 0.5 - SIZE / 2) / (SIZE / 2)
            halo = max(0.0, 1.0 - d) ** 2
            core = max(0.0, 1.0 - d / 0.35) ** 1.5
            a = min(1.0, 0.75 * halo + core)
            row += [255, 255, 255, int(round(255 * a))]
        rows.append(row)
    png(OUT, SIZE, SIZE, rows)


if __name__ == "__main__":
    main()
