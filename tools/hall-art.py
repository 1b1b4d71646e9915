#!/usr/bin/env python3
"""Draws the reel symbols and the game tiles of the demo's slot hall (games/demo/Resources/hall)
with the standard library only, so that they can be made again byte for byte:
python3 tools/hall-art.py"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pngdraw import cover, mix, png  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "games", "demo", "Resources", "hall")
SIZE = 120


def box(x, y, x0, y0, x1, y1):  # signed distance to an axis-aligned box
    return max(x0 - x, x - x1, y0 - y, y - y1)


def circle(x, y, cx, cy, r):
    return math.hypot(x - cx, y - cy) - r


def segment(x, y, ax, ay, bx, by, w):  # distance to a thick line
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(x - ax - t * dx, y - ay - t * dy) - w


def polygon(x, y, pts):  # signed distance to a convex polygon given clockwise (y down)
    d = -1e9
    for i in range(len(pts)):
        ax, ay = pts[i]
        bx, by = pts[(i + 1) % len(pts)]
        nx, ny = by - ay, ax - bx
        n = math.hypot(nx, ny)
        d = max(d, ((x - ax) * nx + (y - ay) * ny) / n)
    return d


CLEAR = (0, 0, 0, 0)
OUTLINE = (40, 20, 10, 255)


def seven(x, y):
    shape = min(box(x, y, 24, 18, 96, 38), polygon(x, y, [(76, 38), (96, 38), (62, 102), (40, 102)]))
    col = mix(CLEAR, OUTLINE, cover(shape - 4))
    return mix(col, (220, 30, 40, 255), cover(shape))


def cherry(x, y):
    stems = min(segment(x, y, 40, 78, 66, 26, 3), segment(x, y, 80, 84, 66, 26, 3))
    leaf = max(circle(x, y, 76, 22, 14), circle(x, y, 62, 36, 14))
    col = mix(CLEAR, (40, 140, 40, 255), cover(min(stems, leaf)))
    for cx, cy in ((40, 82), (80, 88)):
        d = circle(x, y, cx, cy, 20)
        col = mix(col, OUTLINE, cover(d - 3))
        col = mix(col, (210, 20, 40, 255), cover(d))
        col = mix(col, (255, 170, 170, 255), cover(circle(x, y, cx - 7, cy - 7, 5)))
    return col


def bell(x, y):
    body = min(circle(x, y, 60, 48, 28), polygon(x, y, [(32, 48), (88, 48), (102, 92), (18, 92)]))
    col = mix(CLEAR, OUTLINE, cover(min(body, circle(x, y, 60, 100, 10), circle(x, y, 60, 18, 8)) - 3))
    col = mix(col, (200, 140, 20, 255), cover(circle(x, y, 60, 100, 10)))
    col = mix(col, (250, 200, 40, 255), cover(min(body, circle(x, y, 60, 18, 8))))
    return mix(col, (255, 240, 150, 255), cover(segment(x, y, 46, 40, 40, 80, 3)))


# 5 × 7 letters for the bar and the coin.
GLYPHS = {
    "B": ["1111.", "1...1", "1...1", "1111.", "1...1", "1...1", "1111."],
    "A": [".111.", "1...1", "1...1", "11111", "1...1", "1...1", "1...1"],
    "R": ["1111.", "1...1", "1...1", "1111.", "1.1..", "1..1.", "1...1"],
    "$": ["..1..", ".1111", "1.1..", ".111.", "..1.1", "1111.", "..1.."],
}


def letters(x, y, text, left, top, cell):
    for i, ch in enumerate(text):
        gx = int((x - left - i * 6 * cell) // cell)
        gy = int((y - top) // cell)
        if 0 <= gx < 5 and 0 <= gy < 7 and GLYPHS[ch][gy][gx] == "1":
            return True
    return False


def bar(x, y):
    plate = box(x, y, 12, 36, 108, 84) - 4
    col = mix(CLEAR, (250, 250, 250, 255), cover(plate - 3))
    col = mix(col, (30, 30, 40, 255), cover(plate))
    if letters(x, y, "BAR", 18, 43, 5):
        col = (250, 250, 250, 255)
    return col


def cash(x, y):
    d = circle(x, y, 60, 60, 46)
    col = mix(CLEAR, (20, 100, 40, 255), cover(d))
    col = mix(col, (60, 190, 90, 255), cover(d + 6))
    if letters(x, y, "$", 40, 32, 8):
        col = (255, 255, 255, 255)
    return col


SYMBOLS = {"seven": seven, "cherry": cherry, "bell": bell, "bar": bar, "cash": cash}

# The hall's carousel: one tile a machine, a rounded card in the machine's colour (lighter at the
# top) with a gold frame and the machine's symbol in the middle.
TILE = 160
TILES = (
    ("lucky", "seven", (91, 42, 158)),
    ("cherry", "cherry", (196, 40, 84)),
    ("bells", "bell", (28, 78, 160)),
    ("bar", "bar", (214, 110, 24)),
    ("cash", "cash", (24, 120, 70)),
)
GOLD = (255, 213, 74, 255)


def rounded(x, y, x0, y0, x1, y1, r):  # signed distance to a box with round corners
    qx = max(x0 + r - x, x - (x1 - r), 0.0)
    qy = max(y0 + r - y, y - (y1 - r), 0.0)
    inside = min(max(x0 + r - x, x - (x1 - r), y0 + r - y, y - (y1 - r)), 0.0)
    return math.hypot(qx, qy) + inside - r


def tile(symbol, colour):
    draw = SYMBOLS[symbol]
    icon = 112  # the symbol's 120-pixel drawing, scaled into the card
    left = (TILE - icon) / 2

    def pixel(x, y):
        card = rounded(x, y, 2, 2, TILE - 2, TILE - 2, 24)
        col = mix(CLEAR, GOLD, cover(card))
        t = y / TILE
        face = tuple(int(c * (1.25 - 0.45 * t)) if i < 3 else 255 for i, c in enumerate(colour + (255,)))
        face = tuple(min(255, c) for c in face)
        col = mix(col, face, cover(card + 7))
        sym = draw((x - left) * 120 / icon, (y - left) * 120 / icon)
        return mix(col, sym[:3] + (255,), sym[3] / 255)

    return pixel


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, f in SYMBOLS.items():
        png(os.path.join(OUT, "sym_" + name + ".png"), SIZE, SIZE, f)
    for name, symbol, colour in TILES:
        png(os.path.join(OUT, "tile_" + name + ".png"), TILE, TILE, tile(symbol, colour))


if __name__ == "__main__":
    main()
