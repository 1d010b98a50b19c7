#!/usr/bin/env python3
"""Makes the installer's artwork at build time: the banner (123) and one
picture per product, as 8-bit BMP files. Usage: make-bitmaps.py OUT_DIR"""
import os
import struct
import sys

out = sys.argv[1]
os.makedirs(out, exist_ok=True)


def bmp(name, width, height, colour):
    """A bottom-up 8-bit BMP: the given colour with a darker frame and bands."""
    palette = bytearray()
    r, g, b = colour
    for i in range(256):
        k = i / 255
        palette += bytes((int(b * k), int(g * k), int(r * k), 0))
    stride = (width + 3) & ~3
    rows = bytearray()
    for y in range(height):
        row = bytearray()
        for x in range(width):
            edge = x < 4 or y < 4 or x >= width - 4 or y >= height - 4
            row.append(80 if edge else (255 if (y // 16) % 2 else 220))
        rows += row + bytes(stride - width)
    offset = 14 + 40 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(rows), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(rows), 2835, 2835, 256, 0)
    with open(os.path.join(out, name), "wb") as f:
        f.write(header + info + palette + rows)


bmp("banner.bmp", 457, 120, (40, 90, 170))
bmp("plexa.bmp", 240, 320, (60, 160, 80))
bmp("rousa.bmp", 240, 320, (200, 120, 40))
bmp("password.bmp", 240, 320, (120, 60, 160))
bmp("callora.bmp", 240, 320, (40, 150, 170))
# Taller than the page shows: it is cut at 320 rows.
bmp("remote.bmp", 250, 370, (170, 50, 50))
