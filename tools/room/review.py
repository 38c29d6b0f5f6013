#!/usr/bin/env python3
"""The strangers' review of the room's pictures.

  review.py kit OUTDIR [path/to/keyhole] [--only V030,V031,V039+F115]
      For every view and close-up page with something to find, a screenshot as the
      player sees it (OUTDIR/NAME.png, taken with the headless driver) and the list
      of what is to be found on it (OUTDIR/NAME.txt, one description a line,
      numbered, nothing else), then OUTDIR/index.txt and OUTDIR/READY. A name with
      flags after it (V039+F115) shows the screen later in a game, those flags set.

  review.py table RESULTS_DIR [OUT.md]
      Reads the reviewers' marks (RESULTS_DIR/*.json, in the screenshots' pixels; see
      read_results) and writes the review table (view, object, found where, inside
      its area) and the decoration taken for objects to docs/room-review.md or OUT.md.

A screen's NAME is its key (V012, ITEM10_1); the numbers follow room.py's order of
its hotspots, leaving out the ways to move about (step back, turn, close, page).
"""
import glob
import json
import os
import re
import struct
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))

import room  # noqa: E402

# The room's frame sits 150 canvas units below the top of the 1080 x 1920 canvas.
CANVAS_W, CANVAS_H, FRAME_TOP = 1080, 1920, 150
MOVES = {"step back", "turn left", "turn right", "look up", "look down", "close", "turn the page"}


def description(spot):
    # What the handler does with an item is not part of what the object looks like.
    return re.sub(r"\s*\(item [^)]*\)", "", spot.what).strip()


def objects(screen):
    # A close-up's picture area is the ground under its objects, not one of them.
    return [s for s in screen.hotspots if s.what and s.what not in MOVES and not s.what.startswith("step back")
            and not s.name.endswith("_picture")]


def screens():
    out = [(s.key, s) for _, s in sorted(room.VIEWS.items())] + [(k, s) for k, s in room.PAGES.items()]
    return [(k, s) for k, s in out if objects(s)]


def show(key):
    """Driver lines that bring screen `key` up as a player would see it."""
    if key.startswith("V"):
        return [f"call Moves.STAGE{key[1:]}", "frames 1"]
    item, page = key[4:].split("_")
    # Hold the item, close the caption, look at it, turn to the page.
    return ["call ItemWaku.ITEM_CLOSE", f"call Moves.Item{item}get1lumo", "wait 2", f"tap Slot{item}", "tap LookButton",
            f"call MoveAboutItems.ITEM{item}_{page}", "frames 1"]


def kit(out, keyhole, only=None):
    os.makedirs(out, exist_ok=True)
    start = ["frames 2", "tap StoryClose", "tap HowtoClose", "wait 3.5"]
    index = []
    plain = None if only is None else {k for k in only if "+" not in k}
    later = [] if only is None else sorted(k for k in only if "+" in k)
    by_key = dict(screens())
    chosen = [(k, s) for k, s in screens() if plain is None or k in plain]
    for name in later:
        if name.split("+")[0] not in by_key:
            raise SystemExit(f"review: {name}: no screen {name.split('+')[0]} with something to find")
    runs = [(start, chosen)] + [(start + [f"setflag {f[1:]} 1" for f in name.split("+")[1:]], [(name, by_key[name.split("+")[0]])])
                                for name in later]
    for lines, shown in runs:
        for key, screen in shown:
            lines = lines + show(key.split("+")[0]) + [f"screenshot {os.path.abspath(os.path.join(out, key + '.png'))}"]
            with open(os.path.join(out, key + ".txt"), "w", encoding="utf-8") as f:
                for n, spot in enumerate(objects(screen), 1):
                    f.write(f"{n}. {description(spot)}\n")
            index.append(f"{key}.png {key}.txt")
        # A later state is its own game, so that its flags show nowhere else.
        subprocess.run([keyhole, "--headless", "--scene", "room1", "--script", "-"], input="\n".join(lines) + "\n",
                       text=True, check=True, stdout=subprocess.DEVNULL, cwd=ROOT)
    chosen = chosen + [(name, by_key[name.split("+")[0]]) for name in later]
    with open(os.path.join(out, "index.txt"), "w", encoding="utf-8") as f:
        f.write("\n".join(index) + "\n")
    open(os.path.join(out, "READY"), "w").close()
    print(f"{len(index)} screens, {sum(len(objects(s)) for _, s in chosen)} objects in {out}")


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    return struct.unpack(">II", head[16:24])


def to_picture(x, y, size):
    """A screenshot pixel as a point of the room's 1080 x 1440 pictures."""
    w, h = size
    return x * CANVAS_W / w, y * CANVAS_H / h - FRAME_TOP


def read_results(results):
    """(file, screen, marks, decoys) per results file. A file is one screen's object
    {"screen", "marks": [{"n", "x", "y", "sure", "note"}], "decoys": [{"x", "y", "note"}]},
    or a list of marks each naming its screen ({"screen", "number", "x", "y"})."""
    out = []
    for path in sorted(glob.glob(os.path.join(results, "*.json"))):
        with open(path, encoding="utf-8") as f:
            data = json.load(f)
        name = os.path.basename(path)
        if isinstance(data, dict):
            out.append((name, data.get("screen", name[:-5]), data.get("marks", []), data.get("decoys", [])))
        else:
            for m in data:
                out.append((name, m["screen"], [m], []))
    return out


def kit_words(kit_dir, key):
    path = os.path.join(kit_dir, key + ".txt")
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8") as f:
        return [line.split(". ", 1)[1].strip() for line in f if ". " in line]


def key_of(screen):
    return str(screen).removesuffix(".png").upper()


def cell(text):
    return str(text).replace("|", "/").replace("\n", " ")


def table(results, out_path):
    by_key = dict(screens())
    kit_dir = os.path.dirname(os.path.normpath(results))
    rows, decoys, inside_count, total = [], [], 0, 0
    for source, screen_name, marks, found_decoys in read_results(results):
        key = key_of(screen_name)
        screen = by_key.get(key.split("+")[0])
        png = os.path.join(kit_dir, key + ".png")
        size = png_size(png) if os.path.exists(png) else (CANVAS_W // 2, CANVAS_H // 2)
        for m in marks:
            number = int(m.get("n", m.get("number", 0)))
            note = cell(m.get("note", ""))
            if screen is None or not 1 <= number <= len(objects(screen)):
                rows.append((key, f"#{number} (not on the list)", "", "", note))
                continue
            spot = objects(screen)[number - 1]
            # The words the reviewer read, from the kit, which may be older than room.py.
            said = kit_words(kit_dir, key)
            what = said[number - 1] if number <= len(said) else description(spot)
            total += 1
            if m.get("x") is None or m.get("y") is None:
                rows.append((key, what, "not found", "no", note))
                continue
            px, py = to_picture(float(m["x"]), float(m["y"]), size)
            x, y, w, h = spot.box
            hit = x <= px <= x + w and y <= py <= y + h
            inside_count += hit
            sure = "" if m.get("sure", "yes") == "yes" else f" ({m['sure']})"
            rows.append((key, what, f"{px:.0f}, {py:.0f}{sure}", "yes" if hit else f"**no** (area {x}, {y}, {w} x {h})", note))
        for d in found_decoys:
            px, py = to_picture(float(d["x"]), float(d["y"]), size)
            decoys.append((key, f"{px:.0f}, {py:.0f}", cell(d.get("note", ""))))
    with open(out_path, "w", encoding="utf-8") as f:
        f.write("# The room's pictures, reviewed by strangers\n\n"
                "Each reviewer saw only a screenshot of a view or page as the player sees it and the list of what is "
                "on it, and marked where each object is. A mark counts when it falls inside the object's tap area. "
                "Points are in the room pictures' coordinates (1080 x 1440, from the top left). Written by "
                "`tools/room/review.py table`; redo the review for every view that changes.\n\n")
        f.write(f"{inside_count} of {total} marks inside their areas.\n\n")
        f.write("| View | Object | Found where | Inside its area | Reviewer's note |\n|---|---|---|---|---|\n")
        for row in rows:
            f.write("| " + " | ".join(row) + " |\n")
        if decoys:
            f.write("\n## Decoration a reviewer took for an object\n\n| View | Where | Note |\n|---|---|---|\n")
            for row in decoys:
                f.write("| " + " | ".join(row) + " |\n")
    print(f"{inside_count} of {total} inside; wrote {out_path}")


def main(argv):
    if len(argv) >= 2 and argv[0] == "kit":
        only = None
        if "--only" in argv:
            at = argv.index("--only")
            only, argv = set(argv[at + 1].upper().split(",")), argv[:at]
        kit(argv[1], argv[2] if len(argv) > 2 else os.path.join(ROOT, "build", "release", "app", "keyhole"), only)
    elif len(argv) >= 2 and argv[0] == "table":
        table(argv[1], argv[2] if len(argv) > 2 else os.path.join(ROOT, "docs", "room-review.md"))
    else:
        print(__doc__)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
