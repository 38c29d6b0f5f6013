#!/usr/bin/env python3
"""Checks the room's content as ctest runs it: the generators' own checks (tap
areas, turn arrows, what is drawn and what can be tapped, clue contrast, the
clock's display), and that the pictures and scenes in content/ and the tables of
docs/room.md are exactly what the generators make from room.py today (run them
again after an edit).
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import make_doc  # noqa: E402
import make_pictures  # noqa: E402
import make_scenes  # noqa: E402


def stale():
    out = []
    for rel, text in make_pictures.all_pictures().items():
        path = os.path.join(make_pictures.OUT, rel)
        if not os.path.exists(path) or open(path, encoding="utf-8").read() != text:
            out.append(os.path.join("content", "pictures", rel))
    for name, scene in make_scenes.build_scenes().items():
        path = os.path.join(make_scenes.SCENES, f"{name}.json")
        if not os.path.exists(path) or open(path, encoding="utf-8").read() != make_scenes.scene_text(scene):
            out.append(os.path.join("content", "scenes", f"{name}.json"))
    with open(make_doc.DOC, encoding="utf-8") as f:
        doc = f.read()
    if make_doc.MARK + doc.split(make_doc.MARK, 1)[-1] != make_doc.table():
        out.append("docs/room.md")
    return out


def main():
    old = stale()
    if old:
        print("out of date (run tools/room/make_pictures.py, make_scenes.py and make_doc.py):", *old[:20], sep="\n  ")
        return 1
    print("room content checked")
    return 0


if __name__ == "__main__":
    sys.exit(main())
