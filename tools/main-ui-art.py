#!/usr/bin/env python3
"""Draws the pictures of the demo's "Main" UI package (games/demo/ui/Main) with the standard
library only, so that they can be made again byte for byte: python3 tools/main-ui-art.py"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pngdraw import cover, mix, png  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "games", "demo", "ui", "Main")


def paypal(x, y):
    # A blue coin with a white "P": a stem and a bowl.
    cx = cy = 24
    r = math.hypot(x - cx, y - cy)
    col = (0, 0, 0, 0)
    col = mix(col, (0, 48, 135, 255), cover(r - 22))
    col = mix(col, (0, 112, 224, 255), cover(r - 19))
    stem = max(abs(x - 19) - 3, abs(y - 24) - 12)
    bowl = abs(math.hypot(x - 25, y - 19) - 6) - 2.5
    if x < 19:
        bowl = 9
    col = mix(col, (255, 255, 255, 255), cover(min(stem, bowl)))
    return col


def chip(x, y):
    # A red casino chip: rim with white notches, a white ring, a red centre.
    cx = cy = 24
    r = math.hypot(x - cx, y - cy)
    a = math.atan2(y - cy, x - cx)
    col = (0, 0, 0, 0)
    col = mix(col, (150, 20, 30, 255), cover(r - 22))
    notch = (math.sin(a * 8) > 0.55) and r > 16
    col = mix(col, (255, 255, 255, 255) if notch else (210, 40, 50, 255), cover(r - 21))
    col = mix(col, (255, 255, 255, 255), cover(abs(r - 13) - 1.5))
    col = mix(col, (190, 30, 40, 255), cover(r - 11))
    return col


def panel(x, y, w=64, h=64, radius=16, fill=(255, 255, 255, 255)):
    # A rounded white panel (nine-sliced in the package, tinted per use).
    dx = max(radius - x, x - (w - radius), 0)
    dy = max(radius - y, y - (h - radius), 0)
    d = math.hypot(dx, dy) - radius
    return mix((255, 255, 255, 0), fill, cover(d))


if __name__ == "__main__":
    png(os.path.join(OUT, "paypal_symbol_icon.png"), 48, 48, paypal)
    png(os.path.join(OUT, "chip.png"), 48, 48, chip)
    png(os.path.join(OUT, "panel.png"), 64, 64, panel)
