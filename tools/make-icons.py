#!/usr/bin/env python3
"""Draws the program's icon (a logger's ON/OFF trace on a dark-blue tile) at the sizes the
desktop asks for and writes them as PNG files: make-icons.py OUTPUT_FOLDER."""
import struct
import sys
import zlib


def draw(n):
    """RGBA rows of an n x n icon: a rounded tile, a light panel and a square-wave trace."""
    rows = []
    radius = n * 0.18
    for y in range(n):
        row = bytearray()
        for x in range(n):
            # Distance outside the rounded corner decides the alpha (a little antialiasing).
            cx = min(max(x + 0.5, radius), n - radius)
            cy = min(max(y + 0.5, radius), n - radius)
            d = ((x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2) ** 0.5
            alpha = max(0.0, min(1.0, radius - d + 0.5))
            r, g, b = 24, 52, 110                       # the tile
            fx, fy = x / n, y / n
            if 0.14 <= fx <= 0.86 and 0.22 <= fy <= 0.78:
                r, g, b = 226, 236, 244                 # the panel
                # The trace: low, high, low, high across the panel, 2 px at least.
                t = max(2.0 / n, 0.06)
                high, low = 0.34, 0.64
                steps = [0.22, 0.38, 0.54, 0.70, 0.86]
                level = low
                for i, s in enumerate(steps[:-1]):
                    if s <= fx < steps[i + 1]:
                        level = high if i % 2 == 1 else low
                on_level = abs(fy - level) <= t / 2 and 0.18 <= fx <= 0.82
                on_edge = any(abs(fx - s) <= t / 2 and high - t / 2 <= fy <= low + t / 2
                              for s in steps[1:-1])
                if on_level or on_edge:
                    r, g, b = 230, 120, 20              # the trace
            row += bytes((r, g, b, int(round(alpha * 255))))
        rows.append(bytes(row))
    return rows


def png(n, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    raw = b"".join(b"\x00" + r for r in rows)
    header = struct.pack(">IIBBBBB", n, n, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    folder = sys.argv[1]
    for n in (16, 32, 48, 256):
        with open(f"{folder}/torvellan-{n}.png", "wb") as f:
            f.write(png(n, draw(n)))


if __name__ == "__main__":
    main()
