#!/usr/bin/python3
"""Cuts the Noto Sans CJK collection down to the characters the game can show:
printable ASCII, Latin-1 and Latin Extended-A (the country names), and every other
character in the scenes and in the game's and engine's sources (the Japanese and
Korean texts). Run with Debian's python3 (python3-fonttools)."""
import argparse
import pathlib

from fontTools import subset
from fontTools.ttLib import TTCollection


def characters(content: pathlib.Path, sources: list[pathlib.Path]) -> set[int]:
    chars = set(range(0x20, 0x7F)) | set(range(0xA0, 0x180)) | {0x2026, 0x2018, 0x2019, 0x201C, 0x201D, 0x2013, 0x2014}
    files = list((content / "scenes").glob("*.json"))
    for root in sources:
        files += [p for p in root.rglob("*") if p.suffix in (".cpp", ".h", ".json")]
    for path in files:
        chars |= {ord(c) for c in path.read_text(encoding="utf-8") if ord(c) > 0x7F}
    return chars


def main() -> None:
    ap = argparse.ArgumentParser()
    ap.add_argument("--font", required=True)
    ap.add_argument("--content", required=True, type=pathlib.Path)
    ap.add_argument("--out", required=True, type=pathlib.Path)
    ap.add_argument("--number", type=int, default=0, help="the face in the collection (0: Japanese)")
    args = ap.parse_args()
    root = args.content.parent
    chars = characters(args.content, [root / "game", root / "engine"])
    font = TTCollection(args.font).fonts[args.number]
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.notdef_outline = True
    options.hinting = False
    sub = subset.Subsetter(options)
    sub.populate(unicodes=chars)
    sub.subset(font)
    args.out.parent.mkdir(parents=True, exist_ok=True)
    tmp = args.out.with_suffix(".part")
    font.save(str(tmp))
    tmp.replace(args.out)
    print(f"font: {len(chars)} characters, {args.out.stat().st_size} bytes")


if __name__ == "__main__":
    main()
