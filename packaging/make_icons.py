#!/usr/bin/env python3
"""Draws the program's icon: a control valve (a bow-tie body under a
diaphragm actuator) on a blue rounded square. Writes icons/kvcalc.svg and
icons/kvcalc-N.png for the usual sizes; the 32 x 32 one is also the
window's own icon. Pure Python (zlib only), so the PNGs are reproducible:
    python3 packaging/make_icons.py
"""
import math
import os
import struct
import zlib

SIZES = (16, 32, 48, 64, 128, 256)
HERE = os.path.dirname(os.path.abspath(__file__))

# Shapes on a 0..1 square: (kind, colour RGBA, geometry)
BLUE = (30, 90, 170, 255)
WHITE = (255, 255, 255, 255)
ORANGE = (240, 150, 30, 255)
SHAPES = [
    ("roundrect", BLUE, (0.03, 0.03, 0.97, 0.97, 0.18)),
    ("polygon", WHITE, [(0.14, 0.50), (0.14, 0.86), (0.50, 0.68)]),  # left half of the body
    ("polygon", WHITE, [(0.86, 0.50), (0.86, 0.86), (0.50, 0.68)]),  # right half
    ("rect", WHITE, (0.47, 0.36, 0.53, 0.68)),                        # stem
    ("polygon", ORANGE, [(0.22, 0.36), (0.78, 0.36), (0.72, 0.24), (0.28, 0.24)]),  # actuator
    ("rect", ORANGE, (0.28, 0.16, 0.72, 0.24)),
]


def inside(kind, geom, x, y):
    if kind == "rect":
        x0, y0, x1, y1 = geom
        return x0 <= x <= x1 and y0 <= y <= y1
    if kind == "roundrect":
        x0, y0, x1, y1, r = geom
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    if kind == "polygon":
        n = len(geom)
        hit = False
        for i in range(n):
            (ax, ay), (bx, by) = geom[i], geom[(i + 1) % n]
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                hit = not hit
        return hit
    raise ValueError(kind)


def render(size, samples=4):
    rows = []
    for py in range(size):
        row = bytearray()
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(samples):
                for sx in range(samples):
                    x = (px + (sx + 0.5) / samples) / size
                    y = (py + (sy + 0.5) / samples) / size
                    colour = (0, 0, 0, 0)
                    for kind, c, geom in SHAPES:
                        if inside(kind, geom, x, y):
                            colour = c
                    a = colour[3] / 255.0
                    for i in range(3):
                        acc[i] += colour[i] * a
                    acc[3] += a
            n = samples * samples
            alpha = acc[3] / n
            if alpha > 0:
                rgb = [round(acc[i] / acc[3]) for i in range(3)]
            else:
                rgb = [0, 0, 0]
            row += bytes(rgb + [round(alpha * 255)])
        rows.append(bytes(row))
    return rows


def png(size, rows):
    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + r for r in rows)
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def svg():
    def pts(points):
        return " ".join(f"{x * 256:.1f},{y * 256:.1f}" for x, y in points)
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">']
    for kind, (r, g, b, _), geom in SHAPES:
        fill = f"#{r:02x}{g:02x}{b:02x}"
        if kind == "roundrect":
            x0, y0, x1, y1, rad = (v * 256 for v in geom)
            out.append(f'<rect x="{x0:.1f}" y="{y0:.1f}" width="{x1 - x0:.1f}" height="{y1 - y0:.1f}" rx="{rad:.1f}" fill="{fill}"/>')
        elif kind == "rect":
            x0, y0, x1, y1 = (v * 256 for v in geom)
            out.append(f'<rect x="{x0:.1f}" y="{y0:.1f}" width="{x1 - x0:.1f}" height="{y1 - y0:.1f}" fill="{fill}"/>')
        else:
            out.append(f'<polygon points="{pts(geom)}" fill="{fill}"/>')
    out.append("</svg>")
    return "\n".join(out) + "\n"


def main():
    folder = os.path.join(HERE, "icons")
    os.makedirs(folder, exist_ok=True)
    for size in SIZES:
        with open(os.path.join(folder, f"kvcalc-{size}.png"), "wb") as f:
            f.write(png(size, render(size)))
    with open(os.path.join(folder, "kvcalc.svg"), "w") as f:
        f.write(svg())


if __name__ == "__main__":
    main()
