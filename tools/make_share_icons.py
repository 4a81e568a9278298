#!/usr/bin/env python3
"""Draws the share screen's pictures into resources/images/.

REF_LIKE_BUTTON: a phosphor-green heart in a ring, the app's "detector" look, for the like
button. Icon_<Network>_<device><system>_<size>: the follow-us activity icons of Facebook,
Twitter and Weibo, each a rounded square in the network's colour with a plain white emblem,
at the four sizes the activities ask for. Shapes are distance fields sampled 4 x 4 per pixel,
so edges are smooth; nothing is random, so a run always gives the same files.

Usage: tools/make_share_icons.py [output folder]   (default: resources/images next to tools/)
"""

import math
import struct
import sys
import zlib
from pathlib import Path

SAMPLES = 4


def write_png(path, width, height, rgba_rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(row) for row in rgba_rows)
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    path.write_bytes(png)


# --- distance fields in unit coordinates (0..1 across the picture), negative inside ---------

def rounded_box(cx, cy, hw, hh, r):
    def field(x, y):
        qx, qy = abs(x - cx) - hw + r, abs(y - cy) - hh + r
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r
    return field


def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ring(cx, cy, r, width):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - width / 2


def union(*fields):
    return lambda x, y: min(f(x, y) for f in fields)


def subtract(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


def heart(cx, cy, s):
    # The classic implicit heart curve; only its sign is used.
    def field(x, y):
        u, v = (x - cx) / s, -(y - cy) / s
        return (u * u + v * v - 1) ** 3 - u * u * v ** 3
    return field


# --- emblems -------------------------------------------------------------------------------

def facebook_emblem():
    stem = rounded_box(0.56, 0.60, 0.075, 0.30, 0.02)
    bar = rounded_box(0.54, 0.50, 0.17, 0.055, 0.02)
    arch = subtract(ring(0.71, 0.36, 0.15, 0.15), union(rounded_box(0.71, 0.48, 0.30, 0.12, 0.0),
                                                           rounded_box(0.93, 0.36, 0.08, 0.30, 0.0)))
    return union(stem, bar, arch)


def twitter_emblem():
    body = subtract(circle(0.48, 0.55, 0.24), circle(0.62, 0.38, 0.20))
    head = circle(0.64, 0.38, 0.10)
    wing = subtract(circle(0.38, 0.46, 0.18), circle(0.30, 0.30, 0.20))
    return union(body, head, wing)


def weibo_emblem():
    eye = subtract(circle(0.46, 0.58, 0.26), circle(0.46, 0.60, 0.16))
    pupil = circle(0.44, 0.62, 0.08)
    arc = subtract(ring(0.70, 0.32, 0.16, 0.06), union(rounded_box(0.55, 0.32, 0.15, 0.4, 0),
                                                        rounded_box(0.70, 0.55, 0.4, 0.15, 0)))
    return union(eye, pupil, arc)


def render(size, layers):
    """layers: list of (field, (r, g, b, a)) painted in order; returns RGBA rows."""
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            r = g = b = a = 0.0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = (px + (sx + 0.5) / SAMPLES) / size
                    y = (py + (sy + 0.5) / SAMPLES) / size
                    cr = cg = cb = ca = 0.0
                    for field, (lr, lg, lb, la) in layers:
                        if field(x, y) <= 0:
                            # Straight-alpha "over".
                            out_a = la + ca * (1 - la)
                            if out_a > 0:
                                cr = (lr * la + cr * ca * (1 - la)) / out_a
                                cg = (lg * la + cg * ca * (1 - la)) / out_a
                                cb = (lb * la + cb * ca * (1 - la)) / out_a
                            ca = out_a
                    r += cr * ca
                    g += cg * ca
                    b += cb * ca
                    a += ca
            n = SAMPLES * SAMPLES
            if a > 0:
                row += [round(r / a * 255), round(g / a * 255), round(b / a * 255), round(a / n * 255)]
            else:
                row += [0, 0, 0, 0]
        rows.append(row)
    return rows


NETWORKS = {
    "Facebook": ((0.23, 0.35, 0.60, 1.0), facebook_emblem),
    "Twitter": ((0.11, 0.63, 0.95, 1.0), twitter_emblem),
    "Weibo": ((0.90, 0.09, 0.18, 1.0), weibo_emblem),
}
SIZES = {"pad6_60": 60, "pad7_76": 76, "phone6_43": 43, "phone7_60": 60}
WHITE = (1.0, 1.0, 1.0, 1.0)


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "resources" / "images"
    out.mkdir(parents=True, exist_ok=True)
    background = rounded_box(0.5, 0.5, 0.46, 0.46, 0.2)
    for network, (colour, emblem) in NETWORKS.items():
        shape = emblem()
        for suffix, size in SIZES.items():
            rows = render(size, [(background, colour), (shape, WHITE)])
            write_png(out / f"Icon_{network}_{suffix}.png", size, size, rows)
    green = (0.35, 1.0, 0.65, 1.0)
    panel = (0.07, 0.09, 0.09, 0.92)
    like = render(96, [(circle(0.5, 0.5, 0.46), panel), (ring(0.5, 0.5, 0.43, 0.04), green),
                       (heart(0.5, 0.47, 0.25), green)])
    write_png(out / "REF_LIKE_BUTTON.png", 96, 96, like)


if __name__ == "__main__":
    main()
