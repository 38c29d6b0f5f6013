"""What the room's content must hold for a player, checked on the data of room.py
and on the pictures and scenes made from it. Each check returns a list of
problems (empty when all is well); the generators refuse to write when one is
found, and tools/room/check.py runs them all under ctest.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import handlers  # noqa: E402
import pieces as P  # noqa: E402
import room  # noqa: E402
import svgsample  # noqa: E402

# What every wall view is drawn on, and the marks it is always given.
BACKGROUND = {"wall", "closeup", "floorview", "ceiling", "arrow", "back"}
# Drawn in a wall view but nothing to do with it: a player is not asked to tap it.
SCENERY = {"keyhook"}
MIN_CONTRAST = 4.5


def overlaps(a, b):
    ax, ay, aw, ah = a
    bx, by, bw, bh = b
    return ax < bx + bw and bx < ax + aw and ay < by + bh and by < ay + ah


def inside(box, x, y):
    bx, by, bw, bh = box
    return bx <= x <= bx + bw and by <= y <= by + bh


def wall_views():
    """The views with turn arrows: the four walls of the room."""
    return {n: v for n, v in room.VIEWS.items() if any(s.name.endswith("_left") for s in v.hotspots)}


def pieces_of(screen):
    """(name, box) of every piece a view places directly, its overlays' included."""
    out = P.placed(screen.draw)
    for o in getattr(screen, "overlays", []):
        out += P.placed(o.draw)
    return [(name, (x, y, w, h)) for name, x, y, w, h, _ in out]


def tap_areas(scene, where):
    """Every object a player can tap is at least MIN_TAP canvas units each way."""
    problems = []

    def walk(o):
        kinds = {c["type"] for c in o.get("components", [])} & {"Button", "Dropdown", "Slider"}
        if kinds:
            w, h = o.get("size", [0, 0])
            if w < room.MIN_TAP or h < room.MIN_TAP:
                problems.append(f"{where}: {o['name']} is {w:g} x {h:g}, less than {room.MIN_TAP} x {room.MIN_TAP}")
        for ch in o.get("children", []):
            walk(ch)
    for o in scene["objects"]:
        walk(o)
    return problems


def hotspots_seen():
    """Every hotspot lies in the part of the frame the item bar leaves visible."""
    problems = []
    for screen in list(room.VIEWS.values()) + list(room.PAGES.values()):
        for s in screen.hotspots:
            x, y, w, h = s.box
            if x < 0 or y < 0 or x + w > room.W or y + h > room.SEEN_H:
                problems.append(f"{screen.key}: {s.name} {s.box} reaches outside the visible frame")
    return problems


def turn_arrows_clear():
    """A turn arrow's tap area covers no furniture and no other hotspot."""
    problems = []
    for v in wall_views().values():
        arrows = [s for s in v.hotspots if s.name.endswith(("_left", "_right"))]
        for a in arrows:
            for name, box in pieces_of(v):
                if name not in BACKGROUND and overlaps(a.box, box):
                    problems.append(f"{v.key}: {a.name} lies over the {name}")
            for s in v.hotspots:
                if s is not a and overlaps(a.box, s.box):
                    problems.append(f"{v.key}: {a.name} lies over {s.name}")
    return problems


def drawn_is_tappable():
    """What a wall view draws can be tapped there: the centre of every piece lies in
    one of the view's hotspots (turn and look arrows aside)."""
    problems = []
    for v in wall_views().values():
        spots = [s for s in v.hotspots if not s.name.endswith(("_left", "_right", "_up", "_down"))]
        for name, (x, y, w, h) in pieces_of(v):
            if name in BACKGROUND or name in SCENERY:
                continue
            if not any(inside(s.box, x + w / 2, y + h / 2) for s in spots):
                problems.append(f"{v.key}: the {name} at {x:g},{y:g} cannot be tapped")
    return problems


def closeups_drawn_wide():
    """A close-up reached from a wall shows nothing that the wall leaves out."""
    problems = []
    for v in wall_views().values():
        wide = {name for name, _ in pieces_of(v)}
        # Looking up or down shows another side of the room, not a closer look.
        for s in (s for s in v.hotspots if not s.name.endswith(("_up", "_down"))):
            for n in filter(None, map(handlers.stage_view, s.handlers)):
                if not room.VIEWS[n].hotspots or n in wall_views():
                    continue
                missing = {name for name, _ in pieces_of(room.VIEWS[n])} - wide - BACKGROUND
                if missing:
                    problems.append(f"{room.VIEWS[n].key} shows {', '.join(sorted(missing))}, which {v.key} does not draw")
    return problems


def clock_display():
    """The clock's lit digits stay inside their display, and the hour marks clear it."""
    problems = []
    (wx, wy, ww, wh), (dx, dy, dw, dh), dots = P.clock_layout("--42")
    if not (wx <= dx and wy <= dy and dx + dw <= wx + ww and dy + dh <= wy + wh):
        problems.append(f"clock: the digits {dx:g},{dy:g} {dw:g} x {dh:g} spill out of the display {wx:g},{wy:g} {ww:g} x {wh:g}")
    for cx, cy, r in dots:
        nx, ny = min(max(cx, wx), wx + ww), min(max(cy, wy), wy + wh)
        if (cx - nx) ** 2 + (cy - ny) ** 2 < (r + 4) ** 2:
            problems.append(f"clock: the hour mark at {cx:.0f},{cy:.0f} runs into the display")
    return problems


def clue_contrast(pictures):
    """Every clue digit stands out from what is behind it (WCAG's 4.5:1)."""
    problems = []
    for rel, text in sorted(pictures.items()):
        for (x, y, w, h), ratio in svgsample.clue_contrasts(text):
            if ratio < MIN_CONTRAST:
                problems.append(f"{rel}: a clue digit's segment at {x:.0f},{y:.0f} has contrast {ratio:.2f}:1")
                break
    return problems


def changes_shown_wide():
    """A spot whose close-up changes for good (the clock mended, a box left open)
    lies under an overlay that shows the change, in every view that has the spot.
    The flag is one the spot's handler picks its close-up by in the game's table (a use
    handler also tests which item is held)."""
    problems = []
    for h, flag in room.STATEFUL_SPOTS.items():
        if flag not in handlers.tested(h):
            problems.append(f"{h} does not pick its close-up by flag {flag} (it tests {handlers.tested(h)})")
    for v in room.VIEWS.values():
        for s in v.hotspots:
            for h in s.handlers:
                flag = room.STATEFUL_SPOTS.get(h)
                if flag is None:
                    continue
                if not any(f"f{flag}" in o.when.split() for o in v.overlays):
                    problems.append(f"{v.key}: {s.name} opens a close-up that changes with flag {flag}, but no overlay shows it")
    return problems


def pieces_follow_progress():
    """A piece that changes for good (the clock, the music box, the fuse box) shows
    its change in every view that draws it, not only behind the spot that opens it."""
    problems = []
    for v_n, v in room.VIEWS.items():
        drawn = P.placed(v.draw)
        for piece, (flag, own) in room.STATEFUL_PIECES.items():
            name, params = room.PIECE_KINDS.get(piece, (piece, {}))
            is_it = any(p[0] == name and all(p[5].get(k) == want for k, want in params.items()) for p in drawn)
            if is_it and v_n not in own and not any(f"f{flag}" in o.when.split() for o in v.overlays):
                problems.append(f"{v.key} draws the {piece}, which changes with flag {flag}, but no overlay shows it")
    return problems


def room_checks():
    return (hotspots_seen() + turn_arrows_clear() + drawn_is_tappable() + closeups_drawn_wide() + clock_display() +
            changes_shown_wide() + pieces_follow_progress())
