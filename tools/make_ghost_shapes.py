#!/usr/bin/env python3
"""Draws the 18 ghost shape bitmaps into resources/shapes/.

Each shape is a soft, luminous figure on black: 150 rows x 100 columns of 8-bit gray, written
as a palettised BMP. Figures are unions of simple distance fields (circles, ellipses, tapered
limbs), lit brighter towards their core, textured with streaky noise and dissolved into wisps
towards the bottom. Everything is seeded, so a run always gives the same files.

Usage: tools/make_ghost_shapes.py [output folder]   (default: resources/shapes next to tools/)
"""

import math
import random
import struct
import sys
from pathlib import Path

ROWS, COLS = 150, 100


# --- distance fields: negative inside, positive outside, in pixels ---------------------------

def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ellipse(cx, cy, rx, ry):
    # Scaled distance: exact on the axes, close enough elsewhere for soft edges.
    return lambda x, y: (math.hypot((x - cx) / rx, (y - cy) / ry) - 1.0) * min(rx, ry)


def limb(ax, ay, bx, by, ra, rb):
    """A segment from a to b whose radius goes from ra to rb."""
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy

    def field(x, y):
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / length2))
        return math.hypot(x - ax - t * dx, y - ay - t * dy) - (ra + (rb - ra) * t)

    return field


def smooth_union(fields, k=6.0):
    def field(x, y):
        d = fields[0](x, y)
        for other in fields[1:]:
            e = other(x, y)
            h = max(k - abs(d - e), 0.0) / k
            d = min(d, e) - h * h * k * 0.25
        return d

    return field


# --- texture ---------------------------------------------------------------------------------

class ValueNoise:
    """Smooth lattice noise in [0, 1] with cells of (sx, sy) pixels."""

    def __init__(self, seed, sx, sy):
        rng = random.Random(seed)
        self.sx, self.sy = sx, sy
        self.grid = [[rng.random() for _ in range(64)] for _ in range(64)]

    def __call__(self, x, y):
        gx, gy = x / self.sx + 8, y / self.sy + 8
        ix, iy = int(math.floor(gx)), int(math.floor(gy))
        fx, fy = gx - ix, gy - iy
        fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
        g = self.grid
        a = g[iy % 64][ix % 64] + (g[iy % 64][(ix + 1) % 64] - g[iy % 64][ix % 64]) * fx
        b = g[(iy + 1) % 64][ix % 64] + (g[(iy + 1) % 64][(ix + 1) % 64] -
                                         g[(iy + 1) % 64][ix % 64]) * fx
        return a + (b - a) * fy


def smoothstep(e0, e1, v):
    t = max(0.0, min(1.0, (v - e0) / (e1 - e0)))
    return t * t * (3 - 2 * t)


# --- rendering -------------------------------------------------------------------------------

class Figure:
    """A body field plus its look: where it dissolves, how it drifts, its dark features."""

    def __init__(self, body, seed, tail_start=95.0, tail_end=146.0, drift=0.35, glow=1.3,
                 features=(), streaks=0.35):
        self.body = body
        self.seed = seed
        self.tail_start = tail_start
        self.tail_end = tail_end
        self.drift = drift
        self.glow = glow
        self.features = features  # fields whose insides are darkened (eyes, mouths)
        self.streaks = streaks

    def render(self):
        warp = ValueNoise(self.seed, 9, 14)
        mist = ValueNoise(self.seed + 1, 11, 9)
        streak = ValueNoise(self.seed + 2, 3.5, 24)
        pixels = []
        for y in range(ROWS):
            row = []
            # Below the tail start the figure drifts sideways and thins into wisps.
            sway = max(0.0, y - self.tail_start) * self.drift
            fade = 1.0 - smoothstep(self.tail_start, self.tail_end, y)
            # Light gathers in the upper body and thins towards the tail.
            height_light = 1.0 - 0.3 * smoothstep(30.0, self.tail_end, y)
            for x in range(COLS):
                wx = x + (warp(x, y) - 0.5) * (6 + sway)
                d = self.body(wx, y)
                body = smoothstep(2.5, -2.0, d)               # translucent inside
                core = smoothstep(-2.0, -14.0, d)              # denser towards the middle
                rim = math.exp(-((d + 1.5) ** 2) / 6.0)        # the luminous outline
                halo = math.exp(-max(d, 0.0) / 4.0) * 0.18 * (d > -1)
                v = 0.42 * body + 0.4 * core + 0.22 * rim + halo
                v *= 0.8 + 0.2 * mist(x, y)
                v *= 1.0 - self.streaks * (1.0 - streak(x, y)) * (0.3 + 0.7 * (1 - fade))
                for feature in self.features:
                    v *= 1.0 - 0.65 * smoothstep(1.5, -2.0, feature(x, y))
                v *= fade * height_light * self.glow
                row.append(min(v, 1.0))
            pixels.append(row)
        return soften(pixels)


def soften(pixels, sigma=1.1):
    radius = 3
    kernel = [math.exp(-(i * i) / (2 * sigma * sigma)) for i in range(-radius, radius + 1)]
    total = sum(kernel)
    kernel = [k / total for k in kernel]

    def blur_rows(img):
        out = []
        for row in img:
            n = len(row)
            out.append([sum(kernel[k + radius] * row[min(max(i + k, 0), n - 1)]
                            for k in range(-radius, radius + 1)) for i in range(n)])
        return out

    def transpose(img):
        return [list(col) for col in zip(*img)]

    blurred = transpose(blur_rows(transpose(blur_rows(pixels))))
    return [[max(0, min(255, int(round(255 * v)))) for v in row] for row in blurred]


def write_bmp(path, pixels):
    """An 8-bit gray BMP: palette of 256 grays, rows bottom-up, padded to 4 bytes."""
    rows, cols = len(pixels), len(pixels[0])
    stride = (cols + 3) // 4 * 4
    palette = b"".join(bytes((g, g, g, 0)) for g in range(256))
    data = b"".join(bytes(pixels[r]) + bytes(stride - cols) for r in range(rows - 1, -1, -1))
    offset = 14 + 40 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, cols, rows, 1, 8, 0, len(data), 2835, 2835, 256, 0)
    path.write_bytes(header + info + palette + data)


# --- the figures -----------------------------------------------------------------------------

def eyes(cx, cy, gap=4.5, rx=2.2, ry=2.8):
    return (ellipse(cx - gap, cy, rx, ry), ellipse(cx + gap, cy, rx, ry))


def man(seed, head=(50, 27), lean=0.0, arms="down", hat=None, width=1.0, eyes_at=None):
    hx, hy = head
    s = width
    parts = [
        circle(hx, hy, 11),
        limb(hx, hy + 8, hx + lean * 0.2, hy + 18, 5.5, 6),  # neck
        limb(hx - 20 * s, hy + 24, hx + 20 * s, hy + 24, 9, 9),  # shoulders
        limb(hx + lean * 0.3, hy + 26, hx + lean, hy + 80, 19 * s, 14 * s),  # torso and coat
        limb(hx + lean, hy + 80, hx + lean * 1.6, hy + 118, 14 * s, 6),  # the fading tail
    ]
    left, right = (hx - 24 * s, hy + 27), (hx + 24 * s, hy + 27)
    if arms == "down":
        parts += [limb(*left, hx - 27 * s, hy + 70, 6.5, 4.5),
                  limb(*right, hx + 27 * s, hy + 70, 6.5, 4.5)]
    elif arms == "raised":
        parts += [limb(*left, hx - 27 * s, hy + 68, 6.5, 4.5),
                  limb(*right, hx + 36, hy + 2, 6.5, 4), circle(hx + 37, hy - 3, 4.5)]
    elif arms == "reaching":
        parts += [limb(*left, hx - 40, hy + 45, 6.5, 4), limb(*right, hx + 40, hy + 45, 6.5, 4)]
    elif arms == "clasped":
        for side in (-1, 1):
            elbow = (hx + side * 22 * s, hy + 52)
            parts += [limb(*(left if side < 0 else right), *elbow, 6.5, 5),
                      limb(*elbow, hx, hy + 60, 5, 5)]
    if hat == "top":
        parts += [limb(hx - 17, hy - 8, hx + 17, hy - 8, 2.5, 2.5),
                  limb(hx, hy - 10, hx, hy - 20, 8.5, 8.5)]
    elif hat == "cap":
        parts += [ellipse(hx, hy - 8, 14, 6)]
    features = eyes(hx, hy + 1) if eyes_at is None else eyes(*eyes_at)
    return Figure(smooth_union(parts), seed, features=features)


def woman(seed, head=(50, 26), hair="long", flare=1.0, hands="together", veil=False):
    hx, hy = head
    parts = [
        circle(hx, hy, 9.5),
        limb(hx, hy + 8, hx, hy + 17, 4, 4.5),
        limb(hx - 12, hy + 22, hx + 12, hy + 22, 6.5, 6.5),  # narrow shoulders
        limb(hx, hy + 24, hx, hy + 50, 12, 8),  # bodice, narrow waist
        limb(hx, hy + 50, hx, hy + 114, 9, 34 * flare),  # the long dress flares out
    ]
    if hair == "long":
        parts += [limb(hx - 8, hy - 4, hx - 16, hy + 40, 5.5, 3),
                  limb(hx + 8, hy - 4, hx + 16, hy + 40, 5.5, 3)]
    elif hair == "bun":
        parts += [circle(hx + 3, hy - 12, 6)]
    if veil:
        parts += [limb(hx, hy - 6, hx - 24, hy + 60, 9, 3),
                  limb(hx, hy - 6, hx + 24, hy + 60, 9, 3)]
    # Where each hand ends, as (distance from the middle, drop below the head).
    hand = {"together": (6, 50), "down": (22, 62), "open": (33, 44)}[hands]
    for side in (-1, 1):
        parts.append(limb(hx + side * 17, hy + 24, hx + side * hand[0], hy + hand[1], 4.5, 3.2))
    return Figure(smooth_union(parts, k=7.0), seed, tail_start=100, tail_end=148, drift=0.3,
                  features=eyes(hx, hy + 1, gap=4, rx=1.9, ry=2.5))


def wisp(seed):
    # An S-shaped flame rising from nothing.
    parts = []
    for i in range(16):
        t = i / 15
        y = 134 - t * 122
        x = 50 + 13 * math.sin(t * 5.0)
        swell = math.sin(math.pi * (0.15 + 0.85 * t)) ** 0.7
        parts.append(circle(x, y, 2 + 13 * swell * (1 - t * 0.5)))
    # A second, smaller tongue curling off to the side.
    for i in range(8):
        t = i / 7
        parts.append(circle(56 + 16 * t, 70 - 40 * t + 8 * math.sin(t * 3), 7 * (1 - t) + 1.5))
    return Figure(smooth_union(parts, k=10.0), seed, tail_start=108, tail_end=149, drift=0.5,
                  streaks=0.55)


def hooded(seed):
    parts = [
        limb(50, 12, 50, 40, 3, 17),  # pointed hood
        limb(50, 40, 50, 118, 19, 31),  # robe
        limb(36, 50, 24, 86, 7, 9),  # wide sleeves
        limb(64, 50, 76, 86, 7, 9),
    ]
    face = ellipse(50, 37, 6.5, 8.5)  # the dark hollow under the hood
    return Figure(smooth_union(parts, k=8.0), seed, tail_start=98, tail_end=147,
                  features=(face,))


def orbs(seed):
    rng = random.Random(seed)
    parts = [circle(50, 70, 16)]
    for _ in range(7):
        angle = rng.uniform(0, 2 * math.pi)
        dist = rng.uniform(24, 40)
        parts.append(circle(50 + math.cos(angle) * dist * 0.9, 70 + math.sin(angle) * dist * 1.4,
                            rng.uniform(5, 10)))
    # Each orb keeps its own outline: a hard union.
    return Figure(lambda x, y: min(p(x, y) for p in parts), seed, tail_start=140, tail_end=150,
                  drift=0.0, streaks=0.15, glow=1.5)


def sheet(seed):
    # The classic sheet: a round top and a wavy hem.
    def body(x, y):
        top = circle(50, 40, 24)(x, y)
        hem = 112 + 7 * math.sin(x * 0.32)
        sides = abs(x - 50) - (24 + (y - 40) * 0.12)
        box = max(sides, 40 - y, y - hem)
        return min(top, box)

    return Figure(body, seed, tail_start=120, tail_end=149, drift=0.1,
                  features=eyes(50, 38, gap=8, rx=3.5, ry=5) + (ellipse(50, 55, 4, 6),))


def mask(seed):
    # A floating face with a long jaw and smoke below.
    parts = [ellipse(50, 52, 27, 34), limb(50, 80, 47, 124, 13, 1.5)]
    features = eyes(50, 46, gap=11, rx=6, ry=7.5) + (ellipse(50, 75, 7, 9), ellipse(50, 60, 2.5, 4))
    return Figure(smooth_union(parts, k=9.0), seed, tail_start=85, tail_end=145, drift=0.45,
                  features=features)


def stalker(seed):
    # A thin, tall shadow with long arms down to its knees.
    parts = [
        ellipse(50, 20, 8, 11),
        limb(50, 28, 50, 108, 9, 7),
        limb(44, 36, 24, 108, 3.5, 2.5),
        limb(56, 36, 76, 108, 3.5, 2.5),
        limb(50, 100, 42, 144, 5, 3),
        limb(50, 100, 58, 144, 5, 3),
    ]
    return Figure(smooth_union(parts, k=5.0), seed, tail_start=118, tail_end=149, drift=0.15,
                  features=eyes(50, 19, gap=3.5, rx=1.8, ry=2.5))


def vortex(seed):
    # A spiral of mist turning around a bright heart.
    def body(x, y):
        dx, dy = (x - 50) / 1.0, (y - 72) / 1.45
        r = math.hypot(dx, dy)
        a = math.atan2(dy, dx)
        arm = abs(((r * 0.2 - a) / (2 * math.pi)) % 1.0 - 0.5) * 2 * math.pi / 0.2
        # The arm thins out and vanishes towards the rim.
        return min(r - 9, arm - 4 - r * 0.12 + max(0.0, r - 34) * 0.9)

    return Figure(body, seed, tail_start=140, tail_end=150, drift=0.0, streaks=0.3)


def shapes():
    return {
        "ghost_man_0": man(10),
        "ghost_man_1": man(11, arms="raised"),
        "ghost_man_2": man(12, head=(50, 37), hat="top", width=0.92),
        "ghost_man_3": man(13, arms="reaching", lean=-6),
        "ghost_man_4": man(14, arms="clasped", hat="cap", lean=4),
        "ghost_man_5": man(15, head=(47, 33), width=1.1, lean=8),
        "ghost_man_6": man(16, head=(50, 37), hat="top", arms="reaching", width=0.85),
        "ghost_woman_0": woman(20),
        "ghost_woman_1": woman(21, hair="bun", hands="down", flare=1.15),
        "ghost_woman_2": woman(22, hair="none", veil=True, flare=0.95),
        "ghost_woman_3": woman(23, hands="open", flare=1.2),
        "ghost_unknown_0": wisp(30),
        "ghost_unknown_1": hooded(31),
        "ghost_unknown_2": orbs(32),
        "ghost_unknown_3": sheet(33),
        "ghost_unknown_4": mask(34),
        "ghost_unknown_5": stalker(35),
        "ghost_unknown_6": vortex(36),
    }


def main():
    default = Path(__file__).resolve().parent.parent / "resources" / "shapes"
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else default
    out.mkdir(parents=True, exist_ok=True)
    for name, figure in shapes().items():
        write_bmp(out / f"{name}.bmp", figure.render())
        print(out / f"{name}.bmp")


if __name__ == "__main__":
    main()
