#!/usr/bin/env python3
"""A quick check of the room's design against the handlers' rules, for whoever
edits room.py: plays every reachable state of a small model of the handlers over
the hotspots of room.py and reports views, pages and hotspots never reached, the
flag states each view is shown in, and states from which the way out is lost.

The model is deliberately coarse: selecting an item is free (a use needs the item
held and not used up), a box is opened by its code in one step, and the bed
animation finishes after any number of taps. The game's own explorer plays the real thing by taps.
"""
import os
import sys
from collections import deque

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import room  # noqa: E402

END = "END"


# Navigation handlers that pick one of two views by one flag: (flag, if set, if clear).
NAV = {"Idou04lumo": (80, 5, 4), "Idou05lumo": (84, 11, 10), "Idou06lumo": (110, 20, 19), "Idou07lumo": (112, 18, 17),
       "Idou09lumo": (107, 15, 7), "Idou10lumo": (81, 27, 26), "Idou12lumo": (86, 38, 37), "Idou13lumo": (87, 46, 45),
       "Idou14lumo": (82, 48, 47), "Idou19lumo": (121, 67, 66), "Idou20lumo": (120, 69, 65), "Idou21lumo": (85, 73, 71),
       "Idou22lumo": (79, 76, 74), "Idou23lumo": (88, 78, 77), "Idou24lumo": (114, 36, 35)}
# Pickups: (item, spot flag, view, page).
GETS = {"Item1get1lumo": (1, 78, 31, "ITEM1_1"), "Item2get1lumo": (2, 79, 76, "ITEM2_1"), "Item4get1lumo": (4, 82, 48, "ITEM4_1"),
        "Item5get1lumo": (5, 83, 32, "ITEM5_1"), "Item6get1lumo": (6, 84, 11, "ITEM6_1"), "Item7get1lumo": (7, 85, 73, "ITEM7_1"),
        "Item8get1lumo": (8, 86, 38, "ITEM8_1"), "Item9get1lumo": (9, 87, 46, "ITEM9_1"), "Item10get1lumo": (10, 88, 78, "ITEM10_1")}
# Uses: the item must be selectable (held, not used up) and taken from its spot.
USES = {"Item1use1lumo": (1, [78], {21, 118}, 54, None), "Item2use1lumo": (2, [79], {114}, 36, None),
        "Item2use2lumo": (2, [79], {119}, 53, None), "Item3use1lumo": (3, [80, 81], {104, 23}, None, "ITEM10_4"),
        "Item4use1lumo": (4, [82], {111, 24}, 29, None), "Item5use1lumo": (5, [83], {113, 25}, 30, None),
        "Item6use1lumo": (6, [84], {120}, 68, None), "Item8use1lumo": (8, [86], {121, 28}, 67, None),
        "Item9use1lumo": (9, [87], {112, 29}, 18, None), "Item10use1lumo": (10, [88, 105], set(), 42, None)}


def held(f, n):
    return n in f and (20 + n) not in f


def run(handler, f, view, page):
    """One handler: returns (flags, view, page), or None when it does nothing."""
    f = set(f)
    kind, name = handler.split(".")
    if name.startswith("STAGE"):
        return f, int(name[5:]), page
    if kind == "MoveAboutItems" and name.startswith("ITEM"):
        return f, view, name
    if name == "ITEM_CLOSE":
        return f, view, None
    if name.startswith("OpenItem"):
        n = int(name[8:])
        if not held(f, n):
            return None
        if n == 3:
            return f, view, "ITEM3_2" if {80, 81} <= f else "ITEM3_1"
        if n == 10:
            return f, view, "ITEM10_2" if 105 in f else "ITEM10_1"
        return f, view, f"ITEM{n}_1"
    if name == "GameEnding1":
        return END
    if kind == "LumoAnime1":
        return None  # it schedules the bed's steps; closure() lets their time pass
    if name in NAV:
        flag, yes, no = NAV[name]
        return f, yes if flag in f else no, page
    if name == "LRboxtavi":
        return f, 36 if 113 in f else 30, page
    if name == "Idou01lumo":
        return f, view, "ITEM10_4" if 104 in f else "ITEM10_3"
    if name == "Idou02lumo":
        return (f | {105}, view, "ITEM10_2") if 104 in f else None
    if name == "Idou03lumo":
        return f - {105}, view, "ITEM10_1"
    if name == "Idou08lumo":
        return f | {110}, view, page
    if name == "Idou11lumo":
        a, b, c = 111 in f, 113 in f, 78 in f
        v = {(1, 1, 1): 31, (1, 1, 0): 30, (1, 0, 0): 29, (0, 0, 0): 28}.get((a, b, c))
        return (f, v, page) if v else None
    if name == "Idou15lumo":
        return (f, 51, page) if 118 in f else None
    if name == "Idou16lumo":
        v = {(1, 1): 54, (1, 0): 53, (0, 0): 52}.get((119 in f, 118 in f))
        return (f, v, page) if v else None
    if name == "Idou17lumo":
        return None if 107 in f else (f, 57, page)
    if name == "Idou18lumo":
        return (f | {122}, 63, page) if 120 in f else None
    if name in GETS:
        n, spot, v, p = GETS[name]
        return f | {n, spot}, v, p
    if name in ("Item3get1lumo", "Item3get2lumo"):
        mine, other, v = (80, 81, 5) if name == "Item3get1lumo" else (81, 80, 27)
        return f | {3, mine}, v, "ITEM3_2" if other in f else "ITEM3_1"
    if name in USES:
        n, need, sets, v, p = USES[name]
        if not held(f, n) or not all(x in f for x in need):
            return None
        return f | sets, v or view, p or page
    if name == "Item7use1lumo":
        if 115 in f:
            return f, 40, page
        return (f | {115, 27}, view, page) if held(f, 7) and 85 in f else None
    if name == "AnswerButton":
        box = int(kind[7])
        ok = {1: 83 not in f and 122 in f, 2: 107 not in f, 3: True, 4: 115 in f}[box]
        if not ok:
            return None
        if box == 2:
            f |= {107, 108}
        return f, {1: 33, 2: 56, 3: 72, 4: 75}[box], page
    raise KeyError(handler)


def taps(view, page):
    """(label, handlers) a player can tap on this screen."""
    if page:
        out = [(s.name, s.handlers) for s in room.PAGES[page].hotspots]
    else:
        v = room.VIEWS[view]
        out = [(s.name, s.handlers) for s in v.hotspots]
        if v.box:
            handlers = [f"Lumobox{v.box}Answer.AnswerButton"] + (["LumoAnime1.Anime1"] if v.box == 2 else [])
            out.append((f"Box{v.box}Answer", handlers))
        out.append(("LookButton", [f"MoveAboutItems.OpenItem{n}" for n in range(1, 11)]))
    return out


def step(state, handlers):
    f, view, page = state
    changed = False
    for h in handlers:
        r = run(h, f, view, page)
        if r == END:
            return END
        if r is not None:
            f, view, page = r
            changed = True
    return (frozenset(f), view, page) if changed else None


def closure(flags, entry):
    """Every screen reachable from `entry` without changing a flag, and the
    flag-changing taps found on the way: (screens, {new flags: entry screen}, ends)."""
    screens, queue, out, ends, used = {entry}, deque([entry]), {}, False, set()
    if 108 in flags:
        # The bed's last step shows view 55 and clears the flag.
        out[flags - {108}] = (55, None)
    while queue:
        view, page = queue.popleft()
        for name, handlers in taps(view, page):
            t = step((flags, view, page), handlers)
            if t is None:
                continue
            used.add(name)
            if t == END:
                ends = True
            elif t[0] == flags:
                if (t[1], t[2]) not in screens:
                    screens.add((t[1], t[2]))
                    queue.append((t[1], t[2]))
            else:
                out.setdefault(t[0], (t[1], t[2]))
    return screens, out, ends, used


def main():
    # The screens a flag state offers are taken as one closure from the first
    # screen that state was entered on: every screen has a way back to the walls.
    start = frozenset()
    entries, queue = {start: (1, None)}, deque([start])
    nexts, ends, shown, spots = {}, set(), {}, set()
    while queue:
        f = queue.popleft()
        screens, out, end, used = closure(f, entries[f])
        spots |= used
        for sc in screens:
            shown.setdefault(sc, set()).add(f)
        nexts[f] = list(out)
        if end:
            ends.add(f)
        for g, entry in out.items():
            if g not in entries:
                entries[g] = entry
                queue.append(g)
    views = {v for v, p in shown if not p}
    pages = {p for v, p in shown if p}
    all_spots = {s.name for v in room.VIEWS.values() for s in v.hotspots} | {s.name for p in room.PAGES.values() for s in p.hotspots}
    good, changed = set(ends), True
    while changed:
        changed = False
        for f, gs in nexts.items():
            if f not in good and any(g in good for g in gs):
                good.add(f)
                changed = True
    stuck = [f for f in entries if f not in good]
    print(f"{len(entries)} flag states; views {len(views)}/120, pages {len(pages)}/34, hotspots {len(spots & all_spots)}/{len(all_spots)}")
    print("views never shown:", sorted(set(range(1, 121)) - views))
    print("pages never shown:", sorted(set(room.PAGES) - pages))
    print("hotspots that never do anything:", sorted(all_spots - spots))
    print("flag states from which the way out is lost:", len(stuck))
    for f in stuck[:5]:
        print("  ", sorted(f))
    if "-v" in sys.argv:
        for n in sorted(views):
            states = {frozenset(x for x in f if x > 30) for f in shown[(n, None)]}
            print(f"view {n}: shown in {len(states)} distinct states of the flags above 30")
    return 1 if stuck or len(views) < 120 or len(pages) < 34 else 0


if __name__ == "__main__":
    sys.exit(main())
