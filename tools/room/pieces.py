"""Reusable SVG fragments for the room's pictures.

Every piece draws itself in its own natural box (W x H, origin top left) and is
placed with `put(piece, x, y, w, h)`, which scales that box onto the target
rectangle. Only plain shapes, groups and transforms are used: the game's
rasteriser draws no text, no <use>, no clip paths and no nested <svg>.
"""
import math

# One palette for the whole game, so that every picture reads as the same room.
C = {
    "night": "#1f2438",
    "wall": "#3d4b6e",
    "wall2": "#34405f",
    "trim": "#28304a",
    "floor": "#6e4b34",
    "floor2": "#5d3f2c",
    "wood": "#8c5b3c",
    "wood2": "#6f4630",
    "wood3": "#a87250",
    "dark": "#1a1622",
    "shadow": "#000000",
    "metal": "#a9b3bf",
    "metal2": "#7b8594",
    "brass": "#d9a441",
    "brass2": "#b3812a",
    "gold": "#f2c14e",
    "red": "#d0554d",
    "red2": "#9e3a35",
    "teal": "#4fb3a9",
    "teal2": "#2f7f78",
    "cream": "#f1e9d8",
    "cream2": "#d8cdb6",
    "blue": "#5a7bbf",
    "blue2": "#3f5d98",
    "green": "#6aa35a",
    "green2": "#4a7a3e",
    "glass": "#9fc7d8",
    "fog": "#e6edf2",
    "beam": "#fff2a8",
    "black": "#111111",
    "white": "#ffffff",
    "purple": "#7a5a9e",
}


def rect(x, y, w, h, fill, rx=0, op=1.0, stroke=None, sw=0):
    s = f'<rect x="{x:g}" y="{y:g}" width="{w:g}" height="{h:g}" fill="{fill}"'
    if rx:
        s += f' rx="{rx:g}"'
    if op != 1.0:
        s += f' fill-opacity="{op:g}"'
    if stroke:
        s += f' stroke="{stroke}" stroke-width="{sw:g}"'
    return s + "/>"


def circle(cx, cy, r, fill, op=1.0, stroke=None, sw=0):
    s = f'<circle cx="{cx:g}" cy="{cy:g}" r="{r:g}" fill="{fill}"'
    if op != 1.0:
        s += f' fill-opacity="{op:g}"'
    if stroke:
        s += f' stroke="{stroke}" stroke-width="{sw:g}"'
    return s + "/>"


def ellipse(cx, cy, rx, ry, fill, op=1.0):
    s = f'<ellipse cx="{cx:g}" cy="{cy:g}" rx="{rx:g}" ry="{ry:g}" fill="{fill}"'
    if op != 1.0:
        s += f' fill-opacity="{op:g}"'
    return s + "/>"


def poly(points, fill, op=1.0):
    pts = " ".join(f"{x:g},{y:g}" for x, y in points)
    s = f'<polygon points="{pts}" fill="{fill}"'
    if op != 1.0:
        s += f' fill-opacity="{op:g}"'
    return s + "/>"


def line(x1, y1, x2, y2, color, sw):
    return (f'<line x1="{x1:g}" y1="{y1:g}" x2="{x2:g}" y2="{y2:g}" stroke="{color}" '
            f'stroke-width="{sw:g}" stroke-linecap="round"/>')


def group(body, transform=""):
    t = f' transform="{transform}"' if transform else ""
    return f"<g{t}>{body}</g>"


class Piece:
    """A fragment with a natural size; `draw(**params)` returns its shapes."""

    def __init__(self, w, h, draw):
        self.w, self.h, self.draw = w, h, draw


PIECES = {}

# While a list is set here, put() appends (name, x, y, w, h) of every piece placed
# directly on a picture (not those inside other pieces): the checks of room.py use
# it to see what a view draws where.
PLACED = None
_depth = 0


def piece(name, w, h):
    def register(fn):
        PIECES[name] = Piece(w, h, fn)
        return fn
    return register


def put(name, x, y, w=None, h=None, rot=0, flip=False, **params):
    """Places piece `name` onto the rectangle (x, y, w, h); w or h alone keeps the
    piece's proportions."""
    p = PIECES[name]
    if w is None and h is None:
        w, h = p.w, p.h
    elif w is None:
        w = h * p.w / p.h
    elif h is None:
        h = w * p.h / p.w
    sx, sy = w / p.w, h / p.h
    t = f"translate({x:g},{y:g})"
    if rot:
        t += f" rotate({rot:g},{w / 2:g},{h / 2:g})"
    if flip:
        t += f" translate({w:g},0) scale(-1,1)"
    t += f" scale({sx:.4g},{sy:.4g})"
    global _depth
    if PLACED is not None and _depth == 0:
        PLACED.append((name, x, y, w, h, params))
    _depth += 1
    try:
        body = p.draw(**params)
    finally:
        _depth -= 1
    return group(body, t)


def placed(draw):
    """Calls draw() and returns the pieces it placed directly on the picture."""
    global PLACED
    saved, PLACED = PLACED, []
    try:
        draw()
        return PLACED
    finally:
        PLACED = saved


def svg(w, h, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
            f'viewBox="0 0 {w} {h}">{body}</svg>\n')


# ---------------------------------------------------------------- digits

# Seven segments a..g as rectangles in a 60 x 100 box.
SEGMENTS = {
    "a": (10, 0, 40, 12), "b": (48, 8, 12, 40), "c": (48, 52, 12, 40),
    "d": (10, 88, 40, 12), "e": (0, 52, 12, 40), "f": (0, 8, 12, 40), "g": (10, 44, 40, 12),
}
DIGIT_SEGMENTS = ["abcdef", "bc", "abged", "abgcd", "fgbc", "afgcd", "afgcde", "abc", "abcdefg", "abcdfg"]


@piece("digit", 60, 100)
def _digit(d=0, color=C["cream"]):
    return "".join(rect(*SEGMENTS[s], color, rx=5) for s in DIGIT_SEGMENTS[d])


@piece("unknown", 60, 100)
def _unknown(color=C["cream"]):
    # A bold dash across the middle, as displays show a digit they do not know:
    # lit as brightly as the digits, so it reads as a mark, never as a 1 or a blank.
    return rect(4, 42, 52, 16, color, rx=6)


def digits(text, x, y, h, color=C["cream"], gap=0.35):
    """A row of seven-segment digits; '-' is a digit not given here, drawn as a
    bold dash so that it reads neither as a 1 nor as an empty box. The
    digits are marked as a clue, so that the checks can find them and test their
    contrast (the rasteriser ignores the class)."""
    w = h * 0.6
    out = []
    for i, ch in enumerate(text):
        cx = x + i * w * (1 + gap)
        if ch.isdigit():
            out.append(put("digit", cx, y, w, h, d=int(ch), color=color))
        elif ch == "-":
            out.append(put("unknown", cx, y, w, h, color=color))
    return '<g class="clue">' + "".join(out) + "</g>"


# ---------------------------------------------------------------- room shell

@piece("wall", 1080, 1440)
def _wall(color=C["wall"], floor=C["floor"], horizon=1000):
    stripes = "".join(rect(x, 0, 6, horizon, C["wall2"]) for x in range(60, 1080, 120))
    boards = "".join(rect(0, y, 1080, 4, C["floor2"]) for y in range(horizon + 60, 1440, 90))
    return (rect(0, 0, 1080, horizon, color) + stripes + rect(0, horizon - 30, 1080, 30, C["trim"]) +
            rect(0, horizon, 1080, 1440 - horizon, floor) + boards + rect(0, 0, 1080, 50, C["trim"]))


@piece("closeup", 1080, 1440)
def _closeup(color=C["wall2"], floor=None, horizon=1100):
    body = rect(0, 0, 1080, 1440, color)
    body += "".join(rect(x, 0, 4, 1440, C["wall"]) for x in range(90, 1080, 180))
    if floor:
        body += rect(0, horizon, 1080, 1440 - horizon, floor)
    return body


@piece("ceiling", 1080, 1440)
def _ceiling(light=True):
    beams = "".join(rect(0, y, 1080, 50, C["wood2"]) for y in (200, 620, 1040))
    body = rect(0, 0, 1080, 1440, C["wall2"]) + beams
    if light:
        body += line(540, 660, 540, 860, C["dark"], 8) + ellipse(540, 900, 90, 50, C["cream2"])
        body += ellipse(540, 930, 50, 20, C["gold"], op=0.5)
    return body


@piece("floorview", 1080, 1440)
def _floorview():
    body = rect(0, 0, 1080, 1440, C["floor"])
    body += "".join(rect(0, y, 1080, 6, C["floor2"]) for y in range(80, 1440, 160))
    body += "".join(rect(x, y, 6, 160, C["floor2"]) for y in range(0, 1440, 320) for x in (300, 780))
    body += "".join(rect(x, y, 6, 160, C["floor2"]) for y in range(160, 1440, 320) for x in (150, 560, 940))
    return body


@piece("back", 200, 120)
def _back():
    # The "step back" chevron the player learns to look for at the bottom.
    return poly([(40, 30), (100, 90), (160, 30), (160, 55), (100, 115), (40, 55)], C["cream"], op=0.55)


@piece("arrow", 120, 200)
def _arrow():
    return poly([(90, 20), (20, 100), (90, 180), (110, 160), (60, 100), (110, 40)], C["cream"], op=0.55)


# ---------------------------------------------------------------- furniture

@piece("door", 400, 760)
def _door(open_=False):
    frame = rect(0, 0, 400, 760, C["trim"])
    if open_:
        light = rect(20, 20, 360, 740, C["beam"]) + rect(20, 20, 360, 740, C["gold"], op=0.35)
        leaf = poly([(20, 20), (110, 60), (110, 720), (20, 760)], C["wood2"])
        return frame + light + leaf + circle(90, 400, 10, C["brass"])
    leaf = rect(20, 20, 360, 740, C["wood"])
    panels = rect(60, 70, 280, 260, C["wood2"], rx=8) + rect(60, 400, 280, 300, C["wood2"], rx=8)
    strip = rect(20, 718, 360, 42, C["dark"]) + "".join(rect(x, 748, 6, 12, C["metal2"]) for x in range(30, 376, 16))
    handle = circle(330, 400, 18, C["brass"]) + rect(250, 388, 80, 24, C["brass"], rx=10)
    lock = rect(300, 440, 60, 80, C["metal2"], rx=6)
    return frame + leaf + panels + strip + handle + lock


def digits_width(n, h, gap=0.35):
    w = h * 0.6
    return (n - 1) * w * (1 + gap) + w


def clock_layout(window):
    """The clock's little display (x, y, w, h), the box of its digits, and the hour
    marks (cx, cy, r), in the clock's own 240 x 240 box."""
    DW, DH, DX, DY = 98, 40, 71, 140
    h = 28
    dots = []
    for i in range(12):
        a = math.radians(i * 30)
        dots.append((120 + 84 * math.sin(a), 120 - 84 * math.cos(a), 6 if i % 3 else 9))
    w = digits_width(len(window), h)
    return (DX, DY, DW, DH), (120 - w / 2, DY + (DH - h) / 2, w, h), dots


@piece("clock", 240, 240)
def _clock(hands=False, window=None, far=False):
    body = circle(120, 120, 118, C["wood2"]) + circle(120, 120, 100, C["cream"])
    display, numbers, dots = clock_layout(window or "")
    body += "".join(circle(x, y, r, C["dark"]) for x, y, r in dots)
    if window:
        body += rect(*display, C["dark"], rx=6) + digits(window, numbers[0], numbers[1], numbers[3], C["gold"])
    # The hour hand, always there: short, broad and blunt, so that nobody reads it as the missing minute hand.
    body += poly([(107, 122), (111, 88), (120, 78), (129, 88), (133, 122)], C["dark"])
    if hands:
        # The fitted minute hand reads as the item: long, thin, with its arrow head.
        body += line(120, 120, 196, 120, C["dark"], 6) + poly([(214, 120), (194, 109), (194, 131)], C["dark"])
    body += circle(120, 120, 10, C["brass"])
    return body


@piece("fusebox", 220, 280)
def _fusebox(open_=False, fuse=False, powered=False):
    body = rect(0, 0, 220, 280, C["metal2"], rx=12) + rect(10, 10, 200, 260, C["metal"], rx=10)
    if not open_:
        # The lid shows the fuse symbol, so the player knows what belongs inside.
        body += rect(60, 110, 100, 50, C["dark"], rx=24) + rect(50, 125, 20, 20, C["metal2"]) + \
            rect(150, 125, 20, 20, C["metal2"]) + poly([(100, 170), (130, 170), (110, 210), (140, 210), (90, 260), (105, 220), (80, 220)], C["gold"])
        if powered:
            # Fitted: the fuse sits in the lid's holder and a green lamp is lit above it.
            body += put("fuse", 40, 105, 140, 70) + circle(110, 60, 30, C["green"], op=0.3) + circle(110, 60, 18, C["green"])
        return body
    body += rect(30, 30, 160, 220, C["dark"], rx=8)
    body += rect(70, 90, 80, 60, C["metal2"], rx=6)
    if fuse:
        body += put("fuse", 60, 85, 100, 70)
        body += circle(110, 200, 18, C["green"]) + circle(110, 200, 30, C["green"], op=0.3)
    return body


@piece("cable", 40, 300)
def _cable():
    return rect(14, 0, 12, 300, C["dark"], rx=6)


@piece("box", 300, 220)
def _box(color=C["teal"], open_=False, keypad=False, lid_only=False, number=None):
    dark = {C["teal"]: C["teal2"], C["red"]: C["red2"], C["blue"]: C["blue2"], C["purple"]: C["dark"]}.get(color, C["wood2"])
    if lid_only:
        return rect(0, 40, 300, 180, color, rx=14) + rect(0, 40, 300, 40, dark, rx=14)
    body = rect(0, 60, 300, 160, color, rx=14) + rect(0, 200, 300, 20, dark, rx=8)
    if open_:
        body += poly([(10, 60), (290, 60), (260, 0), (40, 0)], dark) + rect(20, 70, 260, 60, C["dark"], rx=8)
    else:
        body += rect(0, 40, 300, 40, dark, rx=14)
        if keypad:
            body += rect(90, 110, 120, 60, C["dark"], rx=8) + \
                "".join(rect(100 + i * 27, 125, 20, 30, C["cream2"], rx=4) for i in range(4))
    if number is not None:
        # The box's number, large on the front, so that no two boxes look alike.
        body += rect(222, 98, 62, 92, C["cream"], rx=10) + put("digit", 235, 108, 36, 72, d=number, color=C["dark"])
    return body


@piece("desk", 600, 360)
def _desk():
    top = rect(0, 0, 600, 40, C["wood3"]) + rect(0, 40, 600, 20, C["wood2"])
    legs = rect(20, 60, 40, 300, C["wood2"]) + rect(540, 60, 40, 300, C["wood2"])
    drawer = rect(300, 60, 240, 110, C["wood"], rx=6) + rect(390, 105, 60, 18, C["brass"], rx=9)
    return top + legs + drawer


@piece("drawer", 600, 300)
def _drawer(content=None):
    body = poly([(0, 60), (600, 60), (560, 0), (40, 0)], C["wood2"]) + rect(0, 60, 600, 240, C["wood"], rx=10)
    body += rect(30, 20, 540, 60, C["dark"], rx=6) + rect(250, 170, 100, 30, C["brass"], rx=15)
    if content:
        body += put(content, 200, -40, 200, 100)
    return body


@piece("window", 440, 520)
def _window(curtain=False, sky=True):
    body = rect(0, 0, 440, 520, C["trim"]) + rect(20, 20, 400, 480, C["night"])
    if sky:
        body += circle(320, 120, 46, C["cream"]) + circle(300, 105, 42, C["night"])
        for x, y in ((80, 80), (150, 160), (230, 60), (380, 220), (110, 260)):
            body += circle(x, y, 5, C["cream"])
        body += poly([(20, 500), (20, 380), (90, 330), (160, 380), (160, 320), (260, 320), (260, 390), (420, 390), (420, 500)], C["dark"])
        body += rect(60, 400, 20, 30, C["gold"]) + rect(200, 350, 20, 30, C["gold"]) + rect(340, 420, 20, 30, C["gold"])
    body += rect(210, 20, 20, 480, C["trim"]) + rect(20, 250, 400, 20, C["trim"])
    if curtain:
        body += put("curtain", 0, 0, 440, 520)
    return body


@piece("curtain", 440, 520)
def _curtain():
    folds = "".join(rect(x, 0, 20, 520, C["red2"]) for x in range(30, 440, 70))
    return rect(0, 0, 440, 520, C["red"]) + folds + rect(0, 0, 440, 30, C["brass2"])


@piece("curtain_open", 440, 520)
def _curtain_open():
    return poly([(0, 0), (70, 0), (40, 520), (0, 520)], C["red"]) + poly([(440, 0), (370, 0), (400, 520), (440, 520)], C["red"]) + \
        rect(0, 0, 440, 30, C["brass2"])


@piece("cord", 30, 300)
def _cord():
    return line(15, 0, 15, 260, C["cream2"], 6) + ellipse(15, 275, 12, 24, C["gold"])


@piece("bed", 700, 420)
def _bed(made=True):
    frame = rect(0, 0, 60, 420, C["wood2"]) + rect(640, 120, 60, 300, C["wood2"]) + rect(0, 260, 700, 60, C["wood"])
    # Dark slats: the code painted across them must stand out.
    slats = "".join(rect(80 + i * 75, 250, 50, 14, C["wood2"]) for i in range(8))
    body = frame + slats
    if made:
        body += put("mattress", 60, 170, 580, 100) + put("blanket", 200, 130, 440, 150) + put("pillow", 70, 130, 150, 70)
    return body


@piece("mattress", 580, 100)
def _mattress():
    return rect(0, 0, 580, 100, C["cream2"], rx=20) + "".join(rect(40 + i * 100, 45, 40, 10, C["cream"], rx=5) for i in range(5))


@piece("blanket", 440, 150)
def _blanket():
    return rect(0, 0, 440, 150, C["blue"], rx=24) + rect(0, 0, 440, 40, C["blue2"], rx=20) + \
        "".join(rect(60 + i * 110, 60, 50, 50, C["blue2"], rx=10) for i in range(4))


@piece("pillow", 150, 70)
def _pillow():
    return rect(0, 0, 150, 70, C["cream"], rx=30) + rect(20, 25, 110, 10, C["cream2"], rx=5)


@piece("nightstand", 240, 300)
def _nightstand():
    return rect(0, 0, 240, 30, C["wood3"]) + rect(10, 30, 220, 200, C["wood"]) + rect(30, 60, 180, 70, C["wood2"], rx=6) + \
        rect(100, 85, 40, 16, C["brass"], rx=8) + rect(20, 230, 30, 70, C["wood2"]) + rect(190, 230, 30, 70, C["wood2"])


@piece("fountain", 200, 220)
def _fountain():
    return ellipse(100, 190, 100, 30, C["metal2"]) + rect(0, 150, 200, 40, C["metal2"]) + ellipse(100, 150, 100, 30, C["glass"]) + \
        rect(85, 40, 30, 120, C["metal"]) + ellipse(100, 40, 50, 16, C["metal"]) + \
        line(100, 40, 60, 140, C["glass"], 6) + line(100, 40, 140, 140, C["glass"], 6) + \
        pebbles()


def pebbles():
    # Flat, uneven grey stones heaped in the basin: nothing round and pale that reads as a coin.
    stones = ((34, 163, 13, 6, "#8a8f96"), (52, 158, 9, 5, "#6c727b"), (72, 165, 12, 5, "#9aa0a6"),
              (128, 164, 11, 6, "#6c727b"), (146, 158, 8, 4, "#8a8f96"), (164, 164, 13, 5, "#5d636b"))
    return "".join(ellipse(x, y, rx, ry, c) + ellipse(x - rx * 0.3, y - ry * 0.4, rx * 0.35, ry * 0.3, C["metal"], op=0.6)
                   for x, y, rx, ry, c in stones)


@piece("vase", 120, 220)
def _vase():
    return poly([(30, 0), (90, 0), (80, 40), (120, 120), (100, 220), (20, 220), (0, 120), (40, 40)], C["teal"]) + \
        rect(30, 0, 60, 14, C["teal2"]) + rect(10, 120, 100, 16, C["teal2"])


@piece("bookshelf", 420, 760)
def _bookshelf(thick=True):
    body = rect(0, 0, 420, 760, C["wood2"]) + rect(20, 20, 380, 720, C["dark"])
    colors = [C["red"], C["blue"], C["green"], C["cream2"], C["purple"], C["teal"], C["brass2"]]
    # On the second shelf, room for the thick book and, right of it, the small box.
    gaps = {1: [BOOKSHELF_THICK, BOOKSHELF_BOX]} if thick else {}
    for row, y in enumerate((40, 230, 420, 610)):
        body += rect(20, y + 150, 380, 20, C["wood"])
        x = 30 + row * 10
        i = row
        while x < 360:
            w = 24 + (i * 7) % 20
            h = 100 + (i * 13) % 45
            gap = next((g for g in gaps.get(row, ()) if x + w > g[0] - 6 and x < g[1] + 6), None)
            if gap:
                x = gap[1] + 8
                continue
            body += rect(x, y + 150 - h, w, h, colors[i % len(colors)], rx=3)
            x += w + 4
            i += 1
    if thick:
        x0, x1 = BOOKSHELF_THICK
        # Twice as wide as any other, taller, leather with gold bands and a label.
        body += rect(x0, 222, x1 - x0, 158, C["green2"], rx=5) + rect(x0, 240, x1 - x0, 10, C["gold"]) + \
            rect(x0, 352, x1 - x0, 10, C["gold"]) + rect(x0 + 16, 272, x1 - x0 - 32, 52, C["cream"], rx=4)
    return body


# Where the thick book and the small box stand on the bookshelf, in its own units.
BOOKSHELF_THICK = (84, 162)
BOOKSHELF_BOX = (200, 300)


@piece("wardrobe", 420, 820)
def _wardrobe(open_=False):
    body = rect(0, 0, 420, 820, C["wood2"]) + rect(0, 0, 420, 40, C["wood3"])
    if open_:
        body += rect(20, 50, 380, 740, C["dark"]) + line(30, 120, 390, 120, C["metal"], 8)
        body += poly([(20, 50), (-80, 90), (-80, 760), (20, 790)], C["wood"]) + poly([(400, 50), (500, 90), (500, 760), (400, 790)], C["wood"])
        for x in (80, 190, 300):
            body += poly([(x, 120), (x - 40, 160), (x - 40, 420), (x + 50, 420), (x + 50, 160), (x + 10, 120)], C["blue2"] if x != 190 else C["green2"])
        body += rect(30, 700, 360, 20, C["wood"])
        return body
    body += rect(20, 50, 185, 740, C["wood"]) + rect(215, 50, 185, 740, C["wood"])
    body += rect(180, 380, 14, 60, C["brass"], rx=7) + rect(226, 380, 14, 60, C["brass"], rx=7)
    return body


@piece("cabinet", 340, 360)
def _cabinet(lock1=False, lock2=False, open_=False):
    body = rect(0, 0, 340, 360, C["wood2"]) + rect(0, 0, 340, 30, C["wood3"])
    if open_:
        body += rect(20, 40, 300, 300, C["dark"]) + rect(20, 180, 300, 16, C["wood"])
        # A dim grille at the back of the lower shelf: the dark back is something to look at.
        body += rect(70, 220, 200, 100, C["wall2"], rx=6) + "".join(rect(82, 232 + i * 18, 176, 7, C["dark"], rx=3) for i in range(5))
        body += poly([(20, 40), (-60, 70), (-60, 320), (20, 340)], C["wood"])
        return body
    body += rect(20, 40, 300, 300, C["wood"], rx=6)
    body += put("keylock", 60, 140, 70, 90, open_=lock1)
    body += put("socket", 200, 140, 80, 90, open_=lock2)
    return body


@piece("keylock", 70, 90)
def _keylock(open_=False):
    body = rect(0, 0, 70, 90, C["brass"], rx=10)
    body += circle(35, 35, 12, C["dark"]) + rect(30, 35, 10, 34, C["dark"])
    if open_:
        body += put("smallkey", 10, 10, 50, 70, rot=90)
    return body


@piece("socket", 80, 90)
def _socket(open_=False):
    body = rect(0, 0, 80, 90, C["metal"], rx=10) + rect(25, 30, 30, 30, C["dark"])
    if open_:
        body += rect(28, 33, 24, 24, C["metal2"]) + rect(36, 40, 60, 10, C["red"], rx=5)
    return body


@piece("grille", 300, 240)
def _grille(open_=False):
    if open_:
        return rect(0, 0, 300, 240, C["metal2"], rx=8) + rect(20, 20, 260, 200, C["black"], rx=6)
    body = rect(0, 0, 300, 240, C["metal"], rx=8)
    body += "".join(rect(30, y, 240, 14, C["metal2"], rx=7) for y in range(40, 210, 32))
    body += "".join(circle(x, y, 10, C["metal2"]) + line(x - 6, y, x + 6, y, C["dark"], 3) for x in (18, 282) for y in (18, 222))
    return body


@piece("note", 200, 260)
def _note(drawing="lock"):
    body = rect(0, 0, 200, 260, C["cream"], rx=4) + rect(0, 0, 200, 20, C["cream2"])
    if drawing == "lock":
        # The door's lock under its screwed cover, then the key in it.
        body += rect(40, 50, 60, 80, C["metal2"], rx=6) + "".join(circle(x, y, 5, C["dark"]) for x in (48, 92) for y in (58, 122))
        body += line(110, 90, 140, 90, C["dark"], 4) + poly([(140, 80), (155, 90), (140, 100)], C["dark"])
        body += put("screwdriver", 30, 160, 140, 40, rot=-10)
    return body


@piece("mirror", 260, 340)
def _mirror(fog=False, code=None, clean=False):
    body = ellipse(130, 170, 130, 170, C["brass2"]) + ellipse(130, 170, 112, 152, C["glass"])
    body += poly([(60, 90), (90, 60), (180, 250), (150, 280)], C["white"], op=0.35)
    if code:
        body += digits(code, 52, 140, 50, C["white"], gap=0.25)
    if fog:
        body += ellipse(130, 170, 112, 152, C["fog"], op=0.92) + ellipse(100, 140, 60, 50, C["white"], op=0.5)
    if clean:
        body += poly([(40, 200), (220, 120), (230, 150), (50, 230)], C["white"], op=0.25)
    return body


@piece("fog", 260, 340)
def _fog():
    return ellipse(130, 170, 114, 154, C["fog"], op=0.95) + ellipse(100, 140, 60, 50, C["white"], op=0.5)


@piece("washstand", 360, 400)
def _washstand():
    return rect(0, 0, 360, 60, C["cream"], rx=20) + ellipse(180, 30, 120, 18, C["cream2"]) + \
        rect(160, -40, 20, 50, C["metal"]) + rect(150, -50, 60, 16, C["metal"], rx=8) + \
        rect(40, 60, 280, 260, C["wood"]) + rect(60, 90, 240, 200, C["wood2"], rx=6) + circle(270, 190, 9, C["brass"]) + \
        rect(40, 320, 30, 80, C["wood2"]) + rect(290, 320, 30, 80, C["wood2"])


@piece("basket", 220, 160)
def _basket(content=None):
    # What lies in the basket goes in first: the weave and the rim hide its lower part.
    body = put(content, 40, -30, 140, 90) if content else ""
    body += poly([(0, 20), (220, 20), (200, 160), (20, 160)], C["brass2"])
    body += "".join(rect(10 + i * 30, 30, 14, 120, C["brass"]) for i in range(7))
    body += rect(0, 10, 220, 24, C["wood2"], rx=8)
    return body


@piece("musicbox", 320, 220)
def _musicbox(open_=False, code=None):
    feet = rect(20, 208, 40, 12, C["brass2"], rx=4) + rect(260, 208, 40, 12, C["brass2"], rx=4)
    note = ellipse(62, 176, 16, 12, C["gold"]) + rect(72, 118, 7, 58, C["gold"]) + poly([(79, 118), (104, 132), (79, 140)], C["gold"])
    band = rect(0, 108, 320, 8, C["gold"])
    body = rect(0, 80, 320, 130, C["purple"], rx=10) + band + feet + note
    if open_:
        body += poly([(10, 80), (310, 80), (280, 0), (40, 0)], C["dark"]) + rect(20, 90, 280, 70, C["cream2"], rx=6)
        body += circle(160, 125, 24, C["brass"]) + rect(156, 60, 8, 50, C["brass"])
        if code:
            body += rect(40, 10, 240, 60, C["cream"], rx=6) + digits(code, 60, 18, 44, C["dark"])
    else:
        body += rect(0, 60, 320, 40, C["dark"], rx=10) + circle(160, 160, 22, C["brass"]) + line(146, 160, 174, 160, C["dark"], 6)
        # The winding key on the lid.
        body += rect(152, 36, 16, 26, C["brass"]) + ellipse(138, 30, 20, 12, C["brass"]) + ellipse(182, 30, 20, 12, C["brass"])
    return body


@piece("lamp", 200, 320)
def _lamp(on=True):
    shade = poly([(40, 0), (160, 0), (200, 120), (0, 120)], C["gold"] if on else C["cream2"])
    return shade + rect(90, 120, 20, 160, C["metal2"]) + ellipse(100, 290, 80, 24, C["metal2"])


CALENDAR_ROWS, CALENDAR_COLS = 5, 6


@piece("calendar", 260, 320)
def _calendar():
    body = rect(0, 0, 260, 320, C["cream"], rx=8) + rect(0, 0, 260, 70, C["red"], rx=8)
    for r in range(CALENDAR_ROWS):
        for c in range(CALENDAR_COLS):
            body += rect(20 + c * 38, 90 + r * 44, 28, 28, C["cream2"], rx=4)
    return body


@piece("radiator", 420, 220)
def _radiator():
    return rect(0, 20, 420, 180, C["cream2"], rx=10) + "".join(rect(20 + i * 40, 10, 24, 200, C["cream"], rx=10) for i in range(10))


@piece("bin", 160, 200)
def _bin():
    return poly([(0, 0), (160, 0), (140, 200), (20, 200)], C["metal2"]) + "".join(rect(x, 20, 8, 160, C["metal"]) for x in (40, 76, 112)) + \
        poly([(56, 8), (66, -14), (84, -10), (104, -18), (110, 4), (102, 24), (80, 30), (60, 24)], C["cream"]) + \
        line(68, -6, 86, 10, C["cream2"], 3) + line(86, 10, 100, -4, C["cream2"], 3) + line(80, 12, 76, 26, C["cream2"], 3)


@piece("rug", 700, 200)
def _rug():
    body = rect(0, 0, 700, 200, C["red2"], rx=10) + rect(22, 18, 656, 164, C["red"], rx=6) + ellipse(350, 100, 160, 50, C["gold"], op=0.6)
    # The lifted corner, bottom right: bare floor under it, the pale underside turned up.
    return body + poly([(560, 200), (700, 200), (700, 96)], C["floor2"]) + poly([(560, 200), (700, 96), (590, 70)], C["cream2"])


@piece("poster", 260, 360)
def _poster():
    return rect(0, 0, 260, 360, C["cream"], rx=4) + rect(20, 20, 220, 220, C["blue"]) + circle(130, 130, 60, C["gold"]) + \
        poly([(20, 240), (90, 150), (160, 240)], C["green2"]) + poly([(100, 240), (170, 175), (240, 240)], C["green"])


@piece("painting", 320, 240)
def _painting():
    return rect(0, 0, 320, 240, C["brass2"]) + rect(16, 16, 288, 208, C["teal2"]) + \
        poly([(16, 224), (16, 180), (80, 166), (160, 160), (240, 166), (304, 180), (304, 224)], C["green2"]) + \
        rect(200, 90, 40, 80, C["cream"]) + poly([(190, 90), (220, 50), (250, 90)], C["red"]) + circle(70, 60, 26, C["cream"])


@piece("coatrack", 200, 700)
def _coatrack():
    return rect(90, 60, 20, 600, C["wood2"]) + ellipse(100, 680, 90, 20, C["wood2"]) + \
        line(100, 90, 20, 40, C["wood2"], 14) + line(100, 90, 180, 40, C["wood2"], 14) + \
        poly([(20, 60), (-10, 120), (0, 420), (80, 420), (90, 120)], C["green2"]) + circle(100, 60, 18, C["brass"]) + \
        rect(10, 300, 56, 50, C["green"], rx=4) + rect(8, 296, 60, 16, C["dark"], rx=4) + circle(38, 304, 4, C["brass"])


@piece("switch", 100, 160)
def _switch():
    return rect(0, 0, 100, 160, C["cream"], rx=10) + rect(30, 40, 40, 80, C["cream2"], rx=8) + rect(36, 46, 28, 36, C["white"], rx=6)


@piece("plant", 200, 360)
def _plant():
    leaves = "".join(ellipse(100 + dx, 120 + dy, 30, 80, C["green"]) for dx, dy in ((-40, 20), (40, 20), (0, -10)))
    return leaves + line(100, 140, 100, 250, C["green2"], 10) + poly([(30, 240), (170, 240), (150, 360), (50, 360)], C["red2"])


@piece("stool", 220, 260)
def _stool():
    # Legs first: the seat lies on top of them.
    return rect(30, 40, 24, 220, C["wood2"]) + rect(166, 40, 24, 220, C["wood2"]) + rect(40, 160, 140, 16, C["wood2"]) + \
        ellipse(110, 30, 110, 30, C["wood3"])


@piece("globe", 220, 300)
def _globe():
    return circle(110, 110, 100, C["blue"]) + ellipse(80, 90, 40, 30, C["green"]) + ellipse(150, 150, 30, 40, C["green"]) + \
        rect(100, 210, 20, 60, C["brass2"]) + ellipse(110, 280, 80, 20, C["brass2"])


@piece("slippers", 260, 120)
def _slippers():
    return ellipse(60, 60, 55, 35, C["teal"]) + ellipse(60, 50, 35, 20, C["teal2"]) + ellipse(190, 70, 55, 35, C["teal"]) + ellipse(190, 60, 35, 20, C["teal2"])


@piece("cup", 120, 160)
def _cup():
    return rect(10, 40, 100, 120, C["cream"], rx=10) + line(40, 0, 50, 60, C["red"], 8) + line(80, 10, 70, 60, C["blue"], 8)


@piece("soap", 200, 110)
def _soap():
    return ellipse(100, 80, 100, 30, C["cream2"]) + rect(40, 30, 120, 50, C["green"], rx=20) + circle(70, 20, 10, C["white"], op=0.7)


@piece("hinge", 160, 300)
def _hinge():
    return rect(30, 0, 100, 300, C["metal2"], rx=10) + rect(60, 0, 40, 300, C["metal"]) + "".join(circle(80, y, 10, C["dark"]) for y in (50, 150, 250))


@piece("peephole", 200, 200)
def _peephole(lit=False):
    if not lit:
        return circle(100, 100, 90, C["brass"]) + circle(100, 100, 50, C["black"]) + circle(80, 80, 12, C["white"], op=0.3)
    # Looked through: the landing outside is lit, as the open door shows it later.
    body = circle(100, 100, 90, C["brass"]) + circle(100, 100, 50, C["beam"])
    body += poly([(60, 128), (140, 128), (126, 142), (74, 142)], C["wood"])  # the landing's floor
    body += rect(70, 92, 60, 5, C["wood2"]) + "".join(rect(x, 97, 4, 31, C["wood2"]) for x in (74, 90, 106, 122))  # a banister
    return body + circle(80, 80, 12, C["white"], op=0.3)


@piece("nameplate", 300, 120)
def _nameplate():
    # Worn smooth: nothing on it to read, so nobody counts tiles on it.
    return rect(0, 0, 300, 120, C["brass"], rx=14) + rect(20, 20, 260, 80, C["brass2"], rx=10) + \
        circle(36, 60, 7, C["metal2"]) + circle(264, 60, 7, C["metal2"])


@piece("records", 400, 200)
def _records():
    return "".join(rect(i * 36, 0, 30, 200, [C["dark"], C["red2"], C["blue2"], C["green2"]][i % 4], rx=3) for i in range(11))


@piece("ticket", 200, 120)
def _ticket():
    return rect(0, 0, 200, 120, C["gold"], rx=8) + "".join(circle(0, y, 10, C["wall2"]) for y in (30, 60, 90)) + \
        rect(150, 0, 50, 120, C["brass2"], op=0.5)


@piece("shoes", 300, 120)
def _shoes():
    return poly([(0, 120), (0, 60), (60, 50), (140, 90), (140, 120)], C["dark"]) + poly([(160, 120), (160, 60), (220, 50), (300, 90), (300, 120)], C["dark"])


@piece("cactus", 160, 260)
def _cactus():
    return rect(60, 40, 40, 160, C["green"], rx=20) + rect(20, 90, 30, 70, C["green"], rx=15) + rect(110, 70, 30, 80, C["green"], rx=15) + \
        poly([(20, 190), (140, 190), (120, 260), (40, 260)], C["red2"])


@piece("alarm", 200, 200)
def _alarm():
    return circle(50, 30, 28, C["red2"]) + circle(150, 30, 28, C["red2"]) + circle(100, 110, 85, C["red"]) + circle(100, 110, 68, C["cream"]) + \
        line(100, 110, 100, 60, C["dark"], 8) + line(100, 110, 100, 58, C["dark"], 4) + rect(40, 180, 20, 20, C["dark"]) + rect(140, 180, 20, 20, C["dark"])


@piece("chair", 300, 520)
def _chair():
    return rect(30, 0, 240, 220, C["wood"], rx=20) + rect(60, 30, 180, 160, C["wood2"], rx=14) + rect(0, 240, 300, 50, C["wood3"], rx=10) + \
        rect(20, 290, 30, 230, C["wood2"]) + rect(250, 290, 30, 230, C["wood2"])


@piece("socketwall", 160, 160)
def _socketwall():
    return rect(0, 0, 160, 160, C["cream"], rx=14) + circle(55, 80, 12, C["dark"]) + circle(105, 80, 12, C["dark"])


@piece("pencup", 140, 240)
def _pencup():
    return line(50, 120, 30, 0, C["red"], 10) + line(70, 120, 80, 10, C["blue"], 10) + line(90, 120, 120, 30, C["gold"], 10) + \
        rect(20, 110, 100, 130, C["teal"], rx=10)


@piece("fan", 600, 200)
def _fan():
    return rect(290, 0, 20, 80, C["metal2"]) + ellipse(300, 100, 60, 30, C["metal"]) + ellipse(120, 110, 180, 24, C["wood"]) + ellipse(480, 110, 180, 24, C["wood"])


@piece("spider", 160, 160)
def _spider():
    legs = "".join(line(80, 80, 80 + dx, 80 + dy, C["dark"], 5) for dx, dy in ((-60, -40), (-72, -5), (-70, 25), (-55, 60), (60, -40), (72, -5), (70, 25), (55, 60)))
    return line(80, 0, 80, 60, C["cream2"], 2) + legs + circle(80, 80, 24, C["dark"])


@piece("suitcase", 800, 700)
def _suitcase():
    # A dusty suitcase, as it lies on top of the wardrobe.
    return rect(0, 200, 800, 500, C["brass2"], rx=30) + rect(300, 120, 200, 100, C["dark"], rx=20) + put("dust", 60, 0, 700, 150)


@piece("dust", 400, 120)
def _dust():
    # Loose specks, not a row of marks a player would read as a clue.
    specks = ((30, 70), (75, 40), (120, 88), (170, 55), (215, 96), (260, 30), (300, 75), (350, 50), (380, 95), (95, 100))
    return "".join(circle(x, y, 5, C["cream2"], op=0.3) for x, y in specks)


@piece("keyhook", 200, 160)
def _keyhook():
    return rect(0, 0, 200, 60, C["wood"], rx=10) + "".join(line(x, 60, x, 110, C["brass"], 8) for x in (40, 100, 160))


@piece("beam", 700, 500)
def _beam(op=0.55):
    return poly([(350, 0), (700, 500), (0, 500)], C["beam"], op=op)


# ---------------------------------------------------------------- items

@piece("key", 240, 100)
def _key(back=False):
    body = circle(50, 50, 48, C["brass"]) + circle(50, 50, 20, C["dark"] if not back else C["brass2"])
    body += rect(90, 38, 140, 24, C["brass"]) + rect(180, 62, 18, 30, C["brass"]) + rect(210, 62, 18, 22, C["brass"])
    if back:
        body += "".join(rect(110 + i * 24, 44, 12, 12, C["brass2"]) for i in range(4))
    return body


@piece("screwdriver", 300, 80)
def _screwdriver():
    return rect(0, 10, 130, 60, C["red"], rx=24) + "".join(rect(20 + i * 26, 18, 10, 44, C["red2"], rx=5) for i in range(4)) + \
        rect(130, 32, 140, 16, C["metal"]) + poly([(270, 28), (300, 36), (300, 44), (270, 52)], C["metal2"])


@piece("battery", 100, 220)
def _battery(label=False):
    body = rect(0, 20, 100, 200, C["green"], rx=12) + rect(30, 0, 40, 24, C["metal"], rx=4) + rect(0, 160, 100, 60, C["dark"], rx=12)
    if label:
        body += rect(40, 60, 20, 70, C["cream"]) + rect(15, 85, 70, 20, C["cream"]) + rect(15, 180, 70, 16, C["cream2"])
    return body


@piece("batteries", 220, 220)
def _batteries():
    return put("battery", 0, 0, 100, 220) + put("battery", 120, 0, 100, 220)


@piece("smallkey", 100, 160)
def _smallkey():
    return circle(50, 36, 34, C["metal"]) + circle(50, 36, 14, C["dark"]) + rect(42, 66, 16, 90, C["metal"]) + \
        rect(58, 120, 22, 12, C["metal"]) + rect(58, 142, 16, 12, C["metal"])


@piece("handle", 220, 200)
def _handle():
    return rect(0, 80, 40, 40, C["metal2"]) + rect(30, 88, 140, 24, C["metal"]) + rect(150, 0, 26, 112, C["metal"]) + \
        rect(140, 0, 80, 50, C["red"], rx=20)


@piece("cloth", 220, 140)
def _cloth():
    return rect(0, 20, 220, 120, C["blue"], rx=14) + rect(0, 20, 220, 40, C["blue2"], rx=14) + \
        "".join(line(20, y, 200, y, C["cream2"], 4) for y in (80, 110))


@piece("fuse", 200, 100)
def _fuse():
    return rect(0, 20, 50, 60, C["metal"], rx=6) + rect(150, 20, 50, 60, C["metal"], rx=6) + \
        rect(45, 28, 110, 44, C["glass"], op=0.8) + line(50, 50, 150, 50, C["metal2"], 5)


@piece("coin", 160, 160)
def _coin(back=False):
    body = circle(80, 80, 78, C["brass2"]) + circle(80, 80, 64, C["gold"])
    if back:
        body += digits("1", 62, 40, 80, C["dark"])
    else:
        body += poly([(80, 30), (95, 65), (132, 68), (104, 92), (113, 128), (80, 108), (47, 128), (56, 92), (28, 68), (65, 65)], C["brass2"])
    return body


@piece("clockhand", 60, 240)
def _clockhand():
    return poly([(30, 0), (55, 50), (38, 50), (38, 200), (22, 200), (22, 50), (5, 50)], C["dark"]) + circle(30, 210, 26, C["dark"]) + circle(30, 210, 10, C["brass"])


@piece("flashlight", 320, 120)
def _flashlight(on=False):
    body = rect(0, 30, 220, 60, C["metal2"], rx=14) + poly([(220, 20), (300, 0), (300, 120), (220, 100)], C["metal"])
    body += rect(300, 6, 20, 108, C["beam"] if on else C["glass"], rx=6)
    body += rect(120, 40, 40, 40, C["red"] if on else C["dark"], rx=8)
    body += "".join(rect(20 + i * 22, 34, 10, 52, C["metal"]) for i in range(4))
    return body


# The items by number: (piece, natural size of its icon box).
ITEM_PIECES = {1: "key", 2: "screwdriver", 3: "batteries", 4: "smallkey", 5: "handle",
               6: "cloth", 7: "fuse", 8: "coin", 9: "clockhand", 10: "flashlight"}


def item_in_box(n, x, y, w, h, **params):
    """Item n fitted (proportions kept) and centred in the rectangle."""
    p = PIECES[ITEM_PIECES[n]]
    s = min(w / p.w, h / p.h)
    pw, ph = p.w * s, p.h * s
    return put(ITEM_PIECES[n], x + (w - pw) / 2, y + (h - ph) / 2, pw, ph, **params)
