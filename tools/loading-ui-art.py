#!/usr/bin/env python3
"""Writes the host's built-in loading furniture as object templates (drawn shapes and text):
the loading screen, the in-game overlay with its spinner, the curtain with its close/open
clips, the message box and the login view, under games/demo/Resources/public/Prefabs/.

    tools/loading-ui-art.py [OUT_DIR]

The output is deterministic; run it again after changing the art and commit the JSON."""
import json
import math
import os
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "games/demo/Resources/public/Prefabs")

GOLD = "#F2C14E"
NIGHT = "#161A33"
PANEL = "#262B4D"
EDGE = "#3D4478"
INK = "#F4F1E8"


def rect(w=None, h=None, x=0, y=0, stretch=False, anchor=(0.5, 0.5), pivot=(0.5, 0.5)):
    if stretch:
        return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0],
                "anchoredPosition": [x, y]}
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor), "pivot": list(pivot),
            "sizeDelta": [w, h], "anchoredPosition": [x, y]}


def image(color, raycast=False):
    return {"type": "Image", "color": color, "raycastTarget": raycast}


def text(value, size, color=INK, bold=False, align="MiddleCenter"):
    return {"type": "Text", "text": value, "fontSize": size, "color": color, "bold": bold, "alignment": align,
            "raycastTarget": False}


def node(name, *components, children=None, active=True):
    n = {"name": name, "components": list(components)}
    if not active:
        n["active"] = False
    if children:
        n["children"] = children
    return n


def root_canvas(name, order, *components, children=None):
    return node(name, rect(stretch=True), {"type": "Canvas", "overrideSorting": True, "sortingOrder": order},
                {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [720, 1280],
                 "matchWidthOrHeight": 0.5}, *components, children=children)


def framed(name, w, h, x, y, fill, edge, border=4, children=None, raycast=False):
    inner = node("Fill", rect(w - 2 * border, h - 2 * border), image(fill))
    return node(name, rect(w, h, x, y), image(edge, raycast), children=[inner] + (children or []))


def loading_view():
    bar_w = 560
    return root_canvas("loading_view", 30, {"type": "LoadingView", "progress": "Bar/Progress", "vText": "Value"},
                       children=[
                           node("Background", rect(stretch=True), image(NIGHT, True)),
                           node("Title", rect(640, 90, 0, 120), text("LUCKY REELS", 64, GOLD, True)),
                           node("Subtitle", rect(640, 40, 0, 50), text("Loading the game", 28, INK)),
                           node("Bar", rect(bar_w + 12, 40, 0, -360), image(EDGE), children=[
                               node("Track", rect(bar_w, 28), image("#0E1124")),
                               node("Progress", rect(bar_w, 28, -bar_w / 2, 0, pivot=(0, 0.5)), image(GOLD)),
                           ]),
                           node("Value", rect(640, 40, 0, -410), text("", 24, INK)),
                       ])


def game_loading():
    dots = []
    for i in range(8):
        a = math.radians(90 - 45 * i)
        alpha = 255 - i * 28
        dots.append(node("Dot%d" % i, rect(18, 18, round(44 * math.cos(a), 2), round(44 * math.sin(a), 2)),
                         image("#F2C14E%02X" % alpha)))
    return root_canvas("game_loading", 40, {"type": "GameLoading"}, children=[
        node("Block", rect(stretch=True), image("#00000088", True)),
        node("S_Gameicom_loading", rect(160, 160), children=[
            node("Plate", rect(140, 140), image("#161A33CC")),
            node("Image_loading", rect(120, 120), children=dots),
        ]),
    ])


def curtain():
    far = 800  # off screen for a half up to 800 units wide (1600-unit canvases)

    def half(name, side):
        lo, hi = ([0, 0], [0.5, 1]) if side < 0 else ([0.5, 0], [1, 1])
        stripe_x = 0.92 if side < 0 else 0.0
        return {"name": name,
                "components": [{"type": "RectTransform", "anchorMin": lo, "anchorMax": hi, "sizeDelta": [0, 0],
                                "anchoredPosition": [side * far, 0]}, image("#7A1424", True)],
                "children": [
                    {"name": "Fold%d" % k, "components": [
                        {"type": "RectTransform", "anchorMin": [0.16 + 0.22 * k, 0], "anchorMax": [0.2 + 0.22 * k, 1],
                         "sizeDelta": [0, 0], "anchoredPosition": [0, 0]}, image("#5E0F1C")]} for k in range(3)] + [
                    {"name": "Hem", "components": [
                        {"type": "RectTransform", "anchorMin": [stripe_x, 0], "anchorMax": [stripe_x + 0.08, 1],
                         "sizeDelta": [0, 0], "anchoredPosition": [0, 0]}, image(GOLD)]}]}

    def clip(name, start, end):
        return {"name": name, "loop": False, "length": 0.6, "curves": [
            {"path": "Left", "property": "anchoredPosition.x", "keys": [[0, -start], [0.6, -end]]},
            {"path": "Right", "property": "anchoredPosition.x", "keys": [[0, start], [0.6, end]]}]}

    return {"name": "S_Curtain", "components": [
        rect(stretch=True), {"type": "Canvas", "overrideSorting": True, "sortingOrder": -1},
        {"type": "TrackAnimation", "clips": [clip("close", far, 0), clip("open", 0, far)]},
        {"type": "Curtain"}], "children": [half("Left", -1), half("Right", 1)]}


def message_box():
    titles = [("Title0", "NOTICE", GOLD), ("Title1", "TIPS", "#6FD3F7"), ("Title2", "OOPS!", "#FF7A6B")]
    buttons = []
    for i, color in enumerate(["#3FAE5A", "#3C7BD9", "#D9573C"]):
        buttons.append(node("Btn%d" % i, rect(180, 72, -200 + 200 * i, -150), image(color, True), {"type": "Button"},
                            children=[node("Text", rect(170, 64), text("OK", 28, INK, True))]))
    box = framed("bg_box", 620, 440, 0, 0, PANEL, GOLD, children=[
        node(t, rect(560, 60, 0, 170), text(label, 40, c, True), active=False) for t, label, c in titles] + [
        node("msgText", rect(540, 200, 0, 30), dict(text("", 28, INK), wrap=True)),
        node("quit", rect(60, 60, 290, 200), image("#D9573C", True), {"type": "Button"},
             children=[node("X", rect(60, 60), text("X", 34, INK, True))]),
    ] + buttons, raycast=True)
    return root_canvas("message_box", 45, {"type": "MessageBox"}, children=[
        node("Mask", rect(stretch=True), image("#000000A0", True)), box])


def login_view():
    return node("login_view", rect(stretch=True), children=[
        node("Background", rect(stretch=True), image(NIGHT, True)),
        node("Title", rect(640, 90, 0, 60), text("LUCKY REELS", 64, GOLD, True)),
        node("Hint", rect(640, 40, 0, -20), text("Signing in…", 28, INK)),
    ])


def write(rel, tree):
    path = os.path.join(OUT, rel + ".json")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(tree, f, indent=1, ensure_ascii=False)
        f.write("\n")


write("uis/loading_view", loading_view())
write("uis/game_loading", game_loading())
write("uis/message_box", message_box())
write("uis/login_view", login_view())
write("Effects/S_Curtain", curtain())
