#!/usr/bin/env python3
"""Draws every picture of the game into content/pictures/ (run from anywhere).

Views, pages and overlays come from room.py; the item bar, the boxes' digits and
the screens around the room are drawn here from the same pieces.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import checks  # noqa: E402
import pieces as P  # noqa: E402
import room  # noqa: E402
from pieces import C, put, rect, svg  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "content", "pictures")

# File names, shared with make_scenes.py.
def view_file(n):
    return f"room/views/v{n:03d}.svg"


def page_file(key):
    return f"room/pages/{key.lower()}.svg"


def overlay_file(name):
    return f"room/overlays/{name}"


ICON_W, ICON_H = 180, 110


def write(rel, text):
    path = os.path.join(OUT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def icon(n, **params):
    return svg(ICON_W, ICON_H, rect(0, 0, ICON_W, ICON_H, C["cream"], rx=14) + P.item_in_box(n, 14, 10, ICON_W - 28, ICON_H - 20, **params))


def ui_pictures():
    pics = {}
    for n in range(1, 11):
        pics[f"room/icons/item{n}.svg"] = icon(n, **({"on": True} if n == 10 else {}))
    # The alternate icons lie over their item's icon: one battery until both are
    # held, the flashlight switched off while it is in its first form.
    pics["room/icons/icon3_1.svg"] = svg(ICON_W, ICON_H, rect(0, 0, ICON_W, ICON_H, C["cream"], rx=14) + put("battery", 65, 8, 50, 94))
    pics["room/icons/icon10_1.svg"] = icon(10, on=False)
    # A slot is its whole tap area, drawn with a little gap to its neighbours.
    pics["room/ui/waku.svg"] = svg(216, 120, rect(8, 6, 200, 108, "none", rx=16, stroke=C["gold"], sw=8))
    pics["room/ui/slot.svg"] = svg(216, 120, rect(4, 2, 208, 116, C["trim"], rx=16) + rect(12, 8, 192, 104, C["dark"], rx=12))
    pics["room/ui/bar.svg"] = svg(1080, 240, rect(0, 0, 1080, 240, C["night"]) + rect(0, 0, 1080, 6, C["gold"], op=0.6))
    for d in range(10):
        pics[f"room/digits/digit{d}.svg"] = svg(155, 240, rect(0, 0, 155, 240, C["black"], rx=18) + put("digit", 32, 40, 90, 160, d=d, color=C["gold"]))
    # Below each wheel: turns it back by one.
    pics["room/ui/wheel_down.svg"] = svg(145, 120, rect(0, 0, 145, 120, C["dark"], rx=20, op=0.85) +
                                         P.poly([(37, 40), (108, 40), (72, 88)], C["gold"]))
    pics["room/ui/answer.svg"] = svg(140, 140, P.circle(70, 70, 66, C["red2"]) + P.circle(70, 70, 52, C["red"]))
    pics["room/ui/menu_button.svg"] = svg(120, 120, rect(0, 0, 120, 120, C["dark"], rx=24, op=0.8) +
                                          "".join(rect(25, y, 70, 12, C["cream"], rx=6) for y in (34, 54, 74)))
    pics["room/ui/look_button.svg"] = svg(120, 120, rect(0, 0, 120, 120, C["dark"], rx=24, op=0.8) +
                                          P.circle(52, 52, 28, "none", stroke=C["cream"], sw=10) + P.line(74, 74, 98, 98, C["cream"], 14))
    pics["ui/window.svg"] = svg(1080, 1920, rect(0, 0, 1080, 1920, C["black"], op=0.6) + rect(60, 260, 960, 1400, C["cream"], rx=40) +
                                rect(60, 260, 960, 120, C["wall"], rx=40) + rect(60, 340, 960, 40, C["wall"]))
    pics["ui/dialog.svg"] = svg(1080, 1920, rect(0, 0, 1080, 1920, C["black"], op=0.6) + rect(110, 660, 860, 600, C["cream"], rx=40))
    # The quit dialog: room for the unsaved-progress line and "Save and quit" below Yes and No.
    pics["ui/dialog_quit.svg"] = svg(1080, 1920, rect(0, 0, 1080, 1920, C["black"], op=0.6) + rect(110, 580, 860, 760, C["cream"], rx=40))
    pics["ui/button.svg"] = svg(600, 140, rect(0, 0, 600, 140, C["wall2"], rx=40) + rect(6, 6, 588, 120, C["wall"], rx=36))
    pics["ui/button_gold.svg"] = svg(600, 140, rect(0, 0, 600, 140, C["brass2"], rx=40) + rect(6, 6, 588, 120, C["gold"], rx=36))
    pics["ui/notice.svg"] = svg(1080, 160, rect(0, 0, 1080, 160, C["red2"], op=0.92))
    pics["ui/cover.svg"] = svg(1080, 1920, rect(0, 0, 1080, 1920, C["black"]))
    pics["ui/load_icon.svg"] = svg(160, 160, "".join(P.circle(80 + 60 * __import__("math").sin(i * 0.785), 80 - 60 * __import__("math").cos(i * 0.785), 10 + i * 1.5, C["gold"], op=0.3 + i * 0.09) for i in range(8)))
    # Screens around the room.
    pics["screens/splash.svg"] = svg(1080, 1920, rect(0, 0, 1080, 1920, C["night"]) + keyhole(540, 860, 1.6) +
                                     "".join(P.circle(x, y, 4, C["cream"]) for x, y in ((120, 300), (900, 420), (300, 1500), (820, 1620), (200, 900))))
    pics["screens/title.svg"] = svg(1080, 1920, put("wall", 0, 240, 1080, 1440) + rect(0, 0, 1080, 240, C["night"]) + rect(0, 1680, 1080, 240, C["night"]) +
                                    put("door", 340, 520, 400, 760) + rect(0, 240, 1080, 1440, C["black"], op=0.35))
    # The game's name is a label laid over the logo, right of the keyhole.
    pics["screens/title_logo.svg"] = svg(900, 260, rect(0, 0, 900, 260, C["night"], rx=40, op=0.85) + keyhole(130, 110, 0.55) +
                                         rect(260, 210, 560, 10, C["gold"], rx=5, op=0.6))
    pics["screens/ending.svg"] = svg(1080, 1920, rect(0, 0, 1080, 1920, C["night"]) + rect(0, 1200, 1080, 720, C["green2"]) +
                                     P.circle(540, 1200, 300, C["gold"]) + P.circle(540, 1200, 220, C["beam"]) + rect(0, 1200, 1080, 720, C["green2"]) +
                                     put("door", 140, 560, 300, 570, open_=True) + P.poly([(300, 1920), (440, 1200), (560, 1200), (700, 1920)], C["cream2"]))
    pics["screens/consent.svg"] = svg(1080, 1920, rect(0, 0, 1080, 1920, C["night"]) + rect(60, 200, 960, 1520, C["cream"], rx=40) +
                                      rect(60, 200, 960, 120, C["wall"], rx=40) + rect(60, 280, 960, 40, C["wall"]))
    pics["screens/on1.svg"] = svg(80, 80, P.circle(40, 40, 30, C["red"]))
    return pics


def keyhole(cx, cy, s):
    return P.circle(cx, cy, 110 * s, C["gold"]) + P.circle(cx, cy, 60 * s, C["night"]) + \
        P.poly([(cx - 40 * s, cy + 20 * s), (cx + 40 * s, cy + 20 * s), (cx + 60 * s, cy + 200 * s), (cx - 60 * s, cy + 200 * s)], C["night"])


def room_pictures():
    pics = {}
    for n, v in room.VIEWS.items():
        pics[view_file(n)] = svg(room.W, room.H, v.draw())
        for o in v.overlays:
            pics[overlay_file(o.picture)] = svg(room.W, room.H, o.draw())
    for key, p in room.PAGES.items():
        pics[page_file(key)] = svg(room.W, room.H, p.draw())
    return pics


def all_pictures():
    """Every picture, checked; refuses (SystemExit) one a player could not read."""
    pics = {**room_pictures(), **ui_pictures()}
    problems = [f"{rel}: pictures carry no text" for rel, text in pics.items() if "<text" in text]
    problems += checks.clue_contrast(pics)
    if problems:
        raise SystemExit("\n".join(problems))
    return pics


def main():
    pics = all_pictures()
    for rel, text in pics.items():
        write(rel, text)
    print(f"wrote {len(pics)} pictures under {os.path.relpath(OUT, ROOT)}")


if __name__ == "__main__":
    main()
