"""The room: every view and close-up page, what it shows and what can be tapped.

This module is the single source of the room. make_pictures.py draws from it,
make_scenes.py builds the room scene from it and make_doc.py writes the tables
of docs/room.md from it, so a picture, its hotspots and its description cannot
drift apart.

Coordinates are those of the pictures: a view or page is 1080 x 1440, origin at
the top left, y downwards. make_scenes.py converts them to the engine's canvas.

Rule kept by every view below: a view reached by a plain STAGEnnn hotspot shows
only what never changes in play; whatever changes is shown either in the views
that a flag-testing handler picks, or by an overlay (Kesi1..Kesi5, bed1..bed3)
that the game hides when the change happens.
"""
from dataclasses import dataclass, field

import codes
import flags
import pieces as P
from pieces import C, put, rect, digits, item_in_box

W, H = 1080, 1440
# The item bar lies over the bottom of the frame: below SEEN_H a picture is hidden.
SEEN_H = 1380
# The smallest tap area, in picture (= canvas) units: about a fingertip on a phone.
MIN_TAP = 120

# What a close-up changes for good, as flags: boxes 3 and 4 stay open once their item
# is taken (box 1's spring lid snaps shut, box 2 has its own overlay), the clock is
# mended once its hand is fitted.
FLAG_BOX_OPENED = {3: flags.Taken(7), 4: flags.Item2Taken}
FLAG_CLOCK_MENDED = flags.Item9Used
FLAG_POWER = flags.Item7Used  # the fuse is in the fuse box
FLAG_MUSIC_OPEN = flags.Item8Used  # the coin has opened the music box
# Box 1 opens no more once its crank is taken: from then on it stands open and empty.
FLAG_BOX1_EMPTIED = flags.Taken(5)
FLAG_CABINET_OPEN = flags.Item5Used  # the crank turned the cabinet's socket: it stays open
FLAG_LOCK_BARE = flags.Item2UsedSecondSpot  # the screwdriver took the door lock's cover off
# The spots that open those close-ups: a wider view with one of them shows the change.
STATEFUL_SPOTS = {"Moves.Idou07lumo": FLAG_CLOCK_MENDED, "Moves.Idou21lumo": FLAG_BOX_OPENED[3], "Moves.Idou22lumo": FLAG_BOX_OPENED[4],
                  "Moves.Idou19lumo": FLAG_MUSIC_OPEN, "Moves.Item7use1lumo": FLAG_POWER, "Moves.Idou16lumo": FLAG_LOCK_BARE}
# Pieces that change for good, with the views that already draw them in each state (or,
# like the sketch of box 1, a picture of them): every other view drawing one needs an
# overlay for its flag, however it is reached.
STATEFUL_PIECES = {"clock": (FLAG_CLOCK_MENDED, {17, 18}), "musicbox": (FLAG_MUSIC_OPEN, {66, 67}),
                   "fusebox": (FLAG_POWER, {40}), "box 1": (FLAG_BOX1_EMPTIED, {32, 33, 44}),
                   "cabinet": (FLAG_CABINET_OPEN, {28, 29, 30, 31}), "cabinet_far": (FLAG_CABINET_OPEN, set())}
# A stateful piece that is one of a kind of piece: the piece and the parameters that pick it out.
PIECE_KINDS = {"box 1": ("box", {"color": C["teal"]})}

# The four codes, and where the room shows them.
CODES = codes.CODES  # the game's own box table
BOX_COLORS = {1: C["teal"], 2: C["blue"], 3: C["red"], 4: C["purple"]}


@dataclass
class Hotspot:
    name: str
    box: tuple          # x, y, w, h in picture coordinates
    handlers: list      # "Type.Handler" strings, run in order on a tap
    what: str = ""      # the player's-eye label used in the design document


@dataclass
class Overlay:
    name: str           # scene object name (Kesi1, bed2, ...)
    picture: str        # file under content/pictures/room/
    draw: object        # callable returning the overlay's shapes (transparent picture)
    what: str = ""
    # Shown exactly while this flag condition holds (StateOverlays); empty for the
    # overlays that go once for good (ImageDel, the bed's pieces).
    when: str = ""
    # Drawn over the box's digit buttons (which never catch its taps) instead of under them.
    above: bool = False


@dataclass
class Screen:
    key: str            # "V001" or "ITEM3_2"
    title: str
    when: str           # in which states a handler shows it
    draw: object        # callable returning the picture's shapes
    hotspots: list = field(default_factory=list)
    overlays: list = field(default_factory=list)
    box: int = 0        # the combination box whose digit buttons sit on this view


VIEWS = {}
PAGES = {}


def stage(n):
    return f"Moves.STAGE{n:03d}"


def view(n, title, when, draw, hotspots=(), overlays=(), box=0):
    assert n not in VIEWS, n
    VIEWS[n] = Screen(f"V{n:03d}", title, when, draw, list(hotspots), list(overlays), box)


def hs(name, x, y, w, h, *handlers, what=""):
    return Hotspot(name, (x, y, w, h), list(handlers), what)


def back(n, target, what=None):
    """The step-back strip at the bottom of a view."""
    handler = target if isinstance(target, str) else stage(target)
    return hs(f"v{n:03d}_back", 340, 1240, 400, 135, handler, what=what or "step back")


# The turn arrows sit in the floor's corners, where no furniture stands on any wall.
TURN_LEFT, TURN_RIGHT = (0, 1060, 150, 200), (930, 1060, 150, 200)


def turns(n, left, right):
    return [hs(f"v{n:03d}_left", *TURN_LEFT, stage(left), what="turn left"),
            hs(f"v{n:03d}_right", *TURN_RIGHT, stage(right), what="turn right")]


def updown(n, up, down):
    # The up area hugs its arrow, so that it takes no taps meant for what stands tall.
    return [hs(f"v{n:03d}_up", 470, 20, 140, 130, stage(up), what="look up"),
            hs(f"v{n:03d}_down", 380, 1250, 320, 125, stage(down), what="look down")]


# ------------------------------------------------------------------ drawing helpers

def wall(*parts, **kw):
    return lambda: put("wall", 0, 0, **kw) + "".join(p() if callable(p) else p for p in parts) + turn_marks()


def turn_marks():
    # The four ways out of a wall view: turn left or right, look up or down.
    return (put("arrow", 25, 1077, 100, 167) + put("arrow", 955, 1077, 100, 167, flip=True) +
            put("back", 490, 70, 100, 60, rot=180) + put("back", 490, 1285, 100, 60))


def close(*parts, floor=None):
    return lambda: put("closeup", 0, 0, floor=floor) + "".join(p() if callable(p) else p for p in parts)


def chevron():
    return put("back", 440, 1252, 200, 120)


def knot(cx, cy, k):
    """A dark knot in a floorboard, its rings around it."""
    return (P.ellipse(cx, cy, 60 * k, 30 * k, C["floor2"]) + P.ellipse(cx, cy, 40 * k, 18 * k, C["wood2"]) +
            P.ellipse(cx, cy, 16 * k, 8 * k, C["dark"]))


def crack(cx, cy, k):
    """A hairline crack in the plaster, forking at one end."""
    pts = [(-90, -40), (-40, -10), (0, -20), (40, 20), (90, 30)]
    body = "".join(P.line(cx + a * k, cy + b * k, cx + c * k, cy + d * k, C["dark"], 4 * k) for (a, b), (c, d) in zip(pts, pts[1:]))
    return body + P.line(cx + 40 * k, cy + 20 * k, cx + 60 * k, cy + 70 * k, C["dark"], 3 * k)


def stain(cx, cy, k):
    """An old water stain on the ceiling: a pale brown blot with a darker rim."""
    return P.ellipse(cx, cy, 80 * k, 55 * k, C["wood2"], op=0.5) + P.ellipse(cx + 10 * k, cy + 5 * k, 60 * k, 40 * k, C["brass2"], op=0.45)


# The cobweb's eight threads, round from the right.
SPOKES = ((1, 0), (0.7, 0.7), (0, 1), (-0.7, 0.7), (-1, 0), (-0.7, -0.7), (0, -1), (0.7, -0.7))


def cobweb(cx, cy, k):
    """A cobweb: threads from its middle, rings across them."""
    body = "".join(P.line(cx, cy, cx + 70 * k * dx, cy + 70 * k * dy, C["cream"], 2 * k) for dx, dy in SPOKES)
    for r in (25, 45, 65):
        ring = [(cx + r * k * dx, cy + r * k * dy) for dx, dy in SPOKES + SPOKES[:1]]
        body += "".join(P.line(a, b, c, d, C["cream"], 1.5 * k) for (a, b), (c, d) in zip(ring, ring[1:]))
    return body


def fluff(cx, cy, k):
    """Soft grey balls of dust gathered in a corner, loose hairs sticking out of them."""
    blobs = ((0, 0, 60, 30), (-72, 14, 40, 22), (66, 16, 44, 24))
    body = ""
    for x, y, rx, ry in blobs:
        body += P.ellipse(cx + x * k, cy + y * k, rx * k, ry * k, C["metal2"], op=0.45)
        body += P.ellipse(cx + x * k, cy + y * k, rx * k * 0.7, ry * k * 0.6, C["cream2"], op=0.3)
        body += "".join(P.line(cx + (x + rx * dx * 0.8) * k, cy + (y + ry * dy * 0.8) * k, cx + (x + rx * dx * 1.15) * k,
                               cy + (y + ry * dy * 1.2) * k, C["cream2"], 2 * k ** 0.5)
                        for dx, dy in ((1, 0), (0.6, -0.8), (-0.6, -0.8), (-1, 0.1), (0.3, 0.9), (-0.4, 0.9)))
    return body


def floor_patch(x, y, w, h, horizon=1000):
    """Floor boards over a rectangle, matching the wall picture's floor, so that an
    overlay can hide what lies on the floor underneath it."""
    body = rect(x, y, w, h, C["floor"])
    for by in range(horizon + 60, 1440, 90):
        if y <= by < y + h:
            body += rect(x, by, w, 4, C["floor2"])
    return body


def box_far(n, x, y, w, open_=False):
    return put("box", x, y, w, color=BOX_COLORS[n], open_=open_, number=n)


def box_tag(n, x, y, s):
    """Box n's number as its keypad's lid shows it, in the box's colour: set beside a
    code, it says which box the code opens."""
    return (rect(x, y, s, s, BOX_COLORS[n], rx=s * 0.18) + rect(x + s * 0.16, y + s * 0.12, s * 0.68, s * 0.76, C["cream"], rx=s * 0.1) +
            put("digit", x + s * 0.32, y + s * 0.22, s * 0.36, s * 0.56, d=n, color=C["dark"]))


def keypad_view(n, extra=""):
    """A box seen close, closed, with room for its four digit buttons."""
    def draw():
        return (put("closeup", 0, 0, floor=C["floor"], horizon=1150) + extra +
                put("box", 90, 300, 900, 660, color=BOX_COLORS[n]) +
                # The keypad covers the front: the number rides on a tag on the lid.
                rect(470, 320, 140, 170, C["cream"], rx=16) + put("digit", 505, 345, 70, 120, d=n, color=C["dark"]) +
                rect(170, 560, 740, 300, C["dark"], rx=30) +
                P.circle(540, 1040, 70, C["gold"]) + P.circle(540, 1040, 50, C["brass"]) + chevron())
    return draw


def unlit_keypad():
    # Without power the wheels and their buttons look dead: a dark glass over them.
    return rect(170, 560, 740, 405, C["black"], rx=30, op=0.78)


def digit_buttons(n):
    """Where the digit buttons and the answer button of a box sit on its keypad view."""
    xs = [200, 375, 550, 725]
    return [(f"Box{n}Digit{i + 1}", (xs[i], 590, 155, 240)) for i in range(4)], (f"Box{n}Answer", (470, 970, 140, 140))


def down_buttons(n):
    """Below each wheel, a fingertip-sized button that turns it back by one."""
    xs = [205, 380, 555, 730]
    return [(f"Box{n}Down{i + 1}", (xs[i], 842, 145, 120)) for i in range(4)]


def open_box_view(n, item=None, extra=""):
    def draw():
        body = put("closeup", 0, 0, floor=C["floor"], horizon=1150) + extra
        body += put("box", 90, 160, 900, 800, color=BOX_COLORS[n], open_=True)
        if item:
            body += item_in_box(item, 260, 400, 560, 300)
        return body + chevron()
    return draw


# ------------------------------------------------------------------ the four walls

def north_wall():
    return (put("door", 340, 240, 400, 760) + put("hinge", 362, 330, 30, 60) + put("peephole", 511, 309, 57, 57) + put("nameplate", 440, 417, 143, 57) +
            put("clock", 80, 190, 200, 200, far=True) + put("coatrack", 60, 440, 150, 525) +
            put("switch", 257, 600, 50, 80) + put("fusebox", 800, 300, 180, 230) + put("cable", 875, 530, 30, 260) +
            box_far(4, 770, 790, 240) + put("keyhook", 780, 160, 200, 100))


EAST_WINDOW = (540, 120, 330, 420)


def east_wall_base():
    # What stands on the washstand and the desk is drawn small, as their close-ups show it.
    return (put("mirror", 110, 170, 220, 288) + put("washstand", 60, 640, 320, 356) + put("basket", 130, 900, 180, 100) +
            box_far(1, 281, 578, 84) + put("soap", 90, 612, 61, 34) +
            put("window", *EAST_WINDOW) + put("curtain_open", *EAST_WINDOW) +
            put("cord", 880, 150, 24, 200) + put("desk", 500, 650, 530, 318) + put("lamp", 540, 520, 100, 160) +
            put("musicbox", 662, 552, 147, 101) + box_far(3, 838, 552, 127) + put("calendar", 905, 376, 100, 123) +
            put("pencup", 970, 547, 49, 84) + put("bin", 400, 880, 90, 112))


def south_wall_base():
    return (put("poster", 320, 140, 190, 263) + put("bed", 40, 560, 640, 384, made=False) +
            digits(CODES[3], 200, 780, 22, C["cream"]) + box_far(2, *BOX2_SOUTH, open_=True) +
            put("nightstand", 870, 690, 190, 238) + put("fountain", 880, 600, 100, 110) + put("vase", 990, 596, 56, 102) +
            put("alarm", 1030, 644, 43, 43) + put("rug", 200, 1090, 500, 140) + put("plant", 710, 790, 120, 216))


BOX2_SOUTH = (730, 1050, 190)


def south_wall_made():
    # What the bed and box 2 look like until box 2 opens (Kesi1).
    return (floor_patch(720, 1030, 210, 180) + box_far(2, *BOX2_SOUTH) +
            put("mattress", 40 + 60 * 640 / 700, 560 + 170 * 384 / 420, 580 * 640 / 700, 100 * 384 / 420) +
            put("blanket", 40 + 200 * 640 / 700, 560 + 130 * 384 / 420, 440 * 640 / 700, 150 * 384 / 420) +
            put("pillow", 40 + 70 * 640 / 700, 560 + 130 * 384 / 420, 150 * 640 / 700, 70 * 384 / 420))


def west_wall():
    return (put("bookshelf", 40, 240, 380, 688) + put("box", 224, 519, 88, 65, color=C["wood3"]) + put("globe", 83, 718, 86, 143) +
            put("suitcase", 530, 150, 200, 60) + put("wardrobe", 450, 180, 360, 703) +
            put("painting", 830, 330, 200, 150) + put("cabinet_far", 830, 720, 220, 275))


@P.piece("cabinet_far", 340, 360)
def _cabinet_far(open_=False):
    # Seen from across the room its locks are too small to tell open from shut.
    body = P.rect(0, 0, 340, 360, C["wood2"]) + P.rect(0, 0, 340, 30, C["wood3"])
    if open_:
        # Open for good once both locks gave: dark inside, its one door swung out to the left, as
        # its close-up draws it (short of the wardrobe beside it).
        return (body + P.rect(20, 40, 300, 300, C["dark"]) + P.rect(20, 180, 300, 16, C["wood"]) +
                P.poly([(20, 40), (-30, 64), (-30, 316), (20, 340)], C["wood"]))
    return body + P.rect(20, 40, 300, 300, C["wood"], rx=6)


view(1, "North wall: the door", "always",
     wall(north_wall),
     [hs("v001_door", 360, 260, 360, 720, stage(50), what="the door"),
      hs("v001_clock", 80, 190, 200, 200, "Moves.Idou07lumo", what="the wall clock"),
      hs("v001_fusebox", 800, 300, 180, 230, stage(39), what="the fuse box"),
      hs("v001_box4", 770, 790, 240, 180, "Moves.Idou22lumo", what="box 4 under the fuse box"),
      hs("v001_coatrack", 40, 440, 180, 520, stage(79), what="the coat rack"),
      hs("v001_switch", 222, 580, 120, 120, stage(97), what="the light switch"),
      hs("v001_cable", 830, 535, 120, 250, stage(16), what="the cable down to box 4"),
      hs("v001_keyhooks", 780, 150, 200, 125, what="the key hooks (words only)"),
      *turns(1, 6, 2), *updown(1, 82, 96)],
     [Overlay("HandNorth", "hand_north.svg", lambda: put("clock", 80, 190, 200, 200, far=True, hands=True), "the clock's minute hand, once fitted",
              when=f"f{FLAG_CLOCK_MENDED}"),
      Overlay("Open4North", "open4_north.svg", lambda: box_far(4, 770, 790, 240, open_=True), "box 4 standing open", when=f"f{FLAG_BOX_OPENED[4]}"),
      Overlay("PowerNorth", "power_north.svg", lambda: put("fusebox", 800, 300, 180, 230, powered=True), "the fuse in and its lamp lit",
              when=f"f{FLAG_POWER}")])

view(2, "East wall: washstand, window and desk", "always; the curtain (Kesi2) and the mirror's fog (Kesi4) lie over it",
     wall(east_wall_base),
     [hs("v002_washstand", 60, 170, 320, 830, stage(13), what="the washstand, its mirror and basket"),
      hs("v002_window", 550, 130, 300, 380, "Moves.Idou06lumo", what="the window"),
      hs("v002_cord", 852, 140, 120, 225, "Moves.Idou08lumo", what="the curtain cord"),
      hs("v002_calendar", 890, 370, 130, 140, stage(3), what="the calendar over the desk"),
      hs("v002_desk", 500, 515, 530, 455, stage(3), what="the desk"),
      hs("v002_bin", 380, 870, 120, 130, stage(84), what="the waste bin"),
      *turns(2, 1, 8), *updown(2, 115, 100)],
     [Overlay("Kesi2", "kesi2_curtain.svg", lambda: put("curtain", *EAST_WINDOW), "the drawn curtain, gone once the cord is pulled"),
      Overlay("Kesi4", "kesi4_fog.svg", lambda: put("fog", 110, 170, 220, 288), "fog on the mirror, gone once it is wiped"),
      Overlay("Open3East", "open3_east.svg", lambda: box_far(3, 838, 552, 127, open_=True), "box 3 standing open", when=f"f{FLAG_BOX_OPENED[3]}"),
      Overlay("MusicEast", "music_east.svg", lambda: put("musicbox", 662, 552, 147, 101, open_=True), "the music box standing open",
              when=f"f{FLAG_MUSIC_OPEN}"),
      Overlay("Open1East", "open1_east.svg", lambda: box_far(1, 281, 578, 84, open_=True), "box 1 standing open and empty",
              when=f"f{FLAG_BOX1_EMPTIED}")])

view(8, "South wall: the bed", "always; the made bed and closed box 2 (Kesi1) lie over it until box 2 opens",
     wall(south_wall_base),
     [hs("v008_bed", 40, 560, 640, 390, "Moves.Idou09lumo", what="the bed"),
      hs("v008_nightstand", 860, 590, 200, 340, stage(9), what="the nightstand"),
      hs("v008_poster", 320, 140, 190, 263, stage(86), what="the poster"),
      hs("v008_box2", 720, 1040, 210, 160, "Moves.Idou09lumo", what="box 2 at the bed's foot"),
      hs("v008_rug", 200, 1090, 500, 150, stage(85), what="the rug"),
      hs("v008_plant", 700, 780, 140, 230, stage(120), what="the plant by the bed"),
      *turns(8, 2, 6), *updown(8, 116, 101)],
     [Overlay("Kesi1", "kesi1_bed.svg", south_wall_made, "the made bed and box 2's shut lid, gone once box 2 opens")])

view(6, "West wall: bookshelf, wardrobe, cabinet", "always",
     wall(west_wall),
     [hs("v006_bookshelf", 40, 240, 380, 690, stage(12), what="the bookshelf"),
      hs("v006_wardrobe", 450, 290, 360, 600, "Moves.Idou23lumo", what="the wardrobe"),
      hs("v006_wardrobetop", 450, 150, 360, 140, stage(119), what="the top of the wardrobe"),
      hs("v006_painting", 830, 330, 200, 150, stage(110), what="the painting"),
      hs("v006_cabinet", 830, 720, 220, 275, "Moves.Idou11lumo", what="the low cabinet"),
      *turns(6, 8, 1), *updown(6, 117, 105)],
     [Overlay("OpenCabinetWest", "open_cabinet_west.svg", lambda: put("cabinet_far", 830, 720, 220, 275, open_=True),
              "the low cabinet standing open", when=f"f{FLAG_CABINET_OPEN}")])

# ------------------------------------------------------------------ north: door, clock, fuse box, box 4

def door_close(open_=False):
    return close(lambda: put("door", *DOOR_CLOSE, open_=open_), chevron, floor=C["floor"])


# The door seen close ends above the step-back strip, so that its draught strip can be tapped.
DOOR_CLOSE = (190, 80, 700, 1150)


view(50, "The door, close", "always; the red \"locked\" tab (Kesi3) lies over its lock's little window until the key has turned",
     door_close(),
     [hs("v050_handle", 600, 615, 260, 130, "Moves.Idou15lumo", what="the door handle"),
      hs("v050_lock", 700, 750, 160, 140, "Moves.Idou16lumo", what="the lock"),
      hs("v050_peephole", 440, 180, 200, 160, stage(21), what="the peephole"),
      hs("v050_hinge", 170, 300, 130, 280, stage(22), what="a hinge"),
      hs("v050_nameplate", 340, 375, 300, 120, stage(98), what="the nameplate"),
      hs("v050_corner", 220, 1110, 640, 125, stage(106), what="the bottom of the door"),
      back(50, 1)],
     # The bare lock first: the red tab lies over its lamp until the key has turned.
     [Overlay("LockBare", "lock_bare.svg", lambda: lock_bare(), "the lock's cover off, its keyhole bare", when=f"f{FLAG_LOCK_BARE}"),
      Overlay("Kesi3", "kesi3_locked.svg", lambda: lock_indicator(C["red"]), "the lock's red \"locked\" tab, gone once the key has turned")])


def lock_indicator(color):
    # A little window over the lock: red while it is locked, green once the key
    # has turned. Too small to make out from across the room.
    return rect(715, 760, 130, 60, C["dark"], rx=10) + rect(725, 770, 110, 40, color, rx=8)


def lock_bare():
    # The lock as its close-up draws it once the cover is off: a dark face in the grey
    # frame, its keyhole (rimmed, to show at this size) under the lamp.
    return (rect(723, 754, 89, 105, C["dark"], rx=4) + P.circle(767, 834, 12, C["metal2"]) + rect(760, 834, 14, 26, C["metal2"]) +
            P.circle(767, 834, 7, C["black"]) + rect(764, 834, 6, 21, C["black"]) + lock_indicator(C["green"]))


def door_details():
    return (put("peephole", 490, 200, 100, 100) + put("nameplate", 365, 390, 250, 100) + lock_indicator(C["green"]) +
            put("hinge", 165, 320, 120, 240))


VIEWS[50].draw = close(lambda: put("door", *DOOR_CLOSE), door_details, chevron, floor=C["floor"])

view(51, "The door stands open", "after the key has turned (Idou15lumo)",
     close(lambda: put("door", *DOOR_CLOSE, open_=True), chevron, floor=C["floor"]),
     [hs("Exit", 360, 200, 500, 1000, "Moves.GameEnding1", what="the way out"), back(51, 50)])

view(21, "Through the peephole", "always", close(lambda: put("peephole", 140, 320, 800, 800, lit=True), chevron), [back(21, 50)])
view(22, "A door hinge", "always", close(lambda: put("hinge", 390, 160, 300, 1000), chevron), [back(22, 50)])
view(98, "The nameplate, worn smooth", "always",
     # On the door's own wood and panel, as the door draws it: not on the wall beside it.
     lambda: rect(0, 0, W, H, C["wood"]) + rect(80, 260, 920, 820, C["wood2"], rx=16) + put("nameplate", 140, 520, 800, 320) + chevron(),
     [back(98, 50)])
view(106, "The bottom of the door: a draught strip", "always",
     close(lambda: rect(0, 0, W, 900, C["wood"]) + rect(0, 860, W, 60, C["dark"]) + put("dust", 300, 1000, 480, 140), chevron, floor=C["floor"]),
     [back(106, 50)])


def lock_view(cover, key=False):
    def draw():
        body = put("closeup", 0, 0, color=C["wood"]) + rect(290, 300, 500, 700, C["metal2"], rx=30)
        if cover:
            body += rect(330, 340, 420, 620, C["metal"], rx=24)
            body += "".join(P.circle(x, y, 22, C["metal2"]) + P.line(x - 14, y, x + 14, y, C["dark"], 6) for x in (380, 700) for y in (390, 910))
        else:
            body += rect(330, 340, 420, 620, C["dark"], rx=24) + P.circle(540, 600, 60, C["black"]) + rect(520, 600, 40, 170, C["black"])
            body += "".join(P.circle(x, y, 16, C["metal2"]) for x in (380, 700) for y in (390, 910))
            if key:
                # Turned a quarter: its shaft runs into the keyhole, the bow lies beside it.
                body += (P.circle(400, 600, 64, C["brass"]) + P.circle(400, 600, 24, C["dark"]) +
                         rect(452, 588, 96, 24, C["brass"]) + P.circle(548, 600, 14, C["brass2"]))
        return body + chevron()
    return draw


view(52, "The lock under its screwed cover", "before the screwdriver is used on it (Idou16lumo)", lock_view(True),
     [hs("v052_cover", 330, 340, 420, 620, "Moves.Item2use2lumo", what="the cover's screws (item 2)"), back(52, 50)])
view(53, "The lock, cover off: a keyhole", "after the screwdriver, before the key (Idou16lumo, Item2use2lumo)", lock_view(False),
     [hs("v053_keyhole", 430, 480, 220, 340, "Moves.Item1use1lumo", what="the keyhole (item 1)"), back(53, 50)])
view(54, "The key turned in the lock", "after the key has been used (Idou16lumo, Item1use1lumo)", lock_view(False, key=True),
     [back(54, 50)])

view(17, "The wall clock, missing its minute hand", "before the clock hand is set (Idou07lumo)",
     close(lambda: put("clock", 190, 170, 700, 700), chevron),
     [hs("v017_face", 280, 260, 520, 520, "Moves.Item9use1lumo", what="the clock face (item 9)"), back(17, 1)])
view(18, "The wall clock, mended: a little window shows --42", "after the clock hand is set (Idou07lumo, Item9use1lumo)",
     # A tag hangs under the mended clock: its window gives the end of box 4's code. Both sit
     # above the caption strip, so the tag shows while the fitted hand's words do.
     close(lambda: put("clock", 190, 170, 700, 700, hands=True, window="--42") + rect(534, 870, 12, 36, C["brass"]) + box_tag(4, 470, 904, 140),
           chevron), [back(18, 1)])

view(39, "The fuse box, lid shut", "always",
     close(lambda: put("fusebox", 290, 180, 500, 640) + put("cable", 510, 820, 60, 480), chevron),
     [hs("v039_lid", 290, 180, 500, 640, "Moves.Item7use1lumo", what="the lid (item 7; later opens it)"),
      hs("v039_cable", 480, 840, 120, 400, stage(16), what="the cable"), back(39, 1)],
     [Overlay("PowerLid", "power_lid.svg", lambda: put("fusebox", 290, 180, 500, 640, powered=True), "the fuse in the lid's holder, its lamp lit",
              when=f"f{FLAG_POWER}")])
view(40, "The fuse box, lid open, fuse in, humming", "after the fuse is fitted (Item7use1lumo)",
     close(lambda: put("fusebox", 290, 180, 500, 640, open_=True, fuse=True) + put("cable", 510, 820, 60, 480), chevron), [back(40, 39)])
view(16, "The cable from the fuse box runs down into box 4", "always",
     close(lambda: put("cable", 480, 0, 120, 900) + put("box", 240, 850, 600, 440, color=BOX_COLORS[4], keypad=True, number=4), chevron),
     [back(16, 39)])

for n, state, item, when in ((74, "closed", None, "before the screwdriver is taken (Idou22lumo)"),
                             (75, "open", 2, "box 4 has just opened (Lumobox4Answer)"),
                             (76, "open", None, "after the screwdriver is taken (Idou22lumo, Item2get1lumo)")):
    # The cable comes in below the magnifier button.
    cable = put("cable", 940, 150, 60, 550)
    if state == "closed":
        view(n, "Box 4, shut, with its keypad", when, keypad_view(4, cable), [back(n, 1)],
             [Overlay("Unlit4", "unlit4.svg", unlit_keypad, "the keypad dark until the fuse box has power", when=f"!f{FLAG_POWER}", above=True)],
             box=4)
    else:
        spots = [hs("v075_screwdriver", 260, 400, 560, 300, "Moves.Item2get1lumo", what="the screwdriver (item 2)")] if item else []
        view(n, "Box 4, open" + (", a screwdriver inside" if item else ", empty"), when, open_box_view(4, item, cable), spots + [back(n, 1)])

view(79, "The coat rack: an old coat", "always", close(lambda: put("coatrack", 340, 100, 400, 1400), chevron),
     [hs("v079_pocket", 345, 680, 145, 135, stage(99), what="the coat's pocket"),
      hs("v079_hat", 440, 140, 200, 170, stage(80), what="the top of the rack"), back(79, 1)])
view(99, "In the coat's pocket: a torn ticket stub, worn blank", "always", close(lambda: put("ticket", 240, 500, 600, 360), chevron), [back(99, 79)])
view(80, "The top of the coat rack", "always", close(lambda: P.circle(540, 500, 140, C["brass"]) + rect(480, 640, 120, 800, C["wood2"]), chevron), [back(80, 79)])
view(97, "The light switch", "always", close(lambda: put("switch", 340, 320, 400, 640), chevron), [back(97, 1)])
view(82, "The ceiling above the door: a lamp and a cobweb", "always", lambda: put("ceiling", 0, 0) + cobweb(170, 380, 1.3) + chevron(),
     [hs("v082_bulb", 440, 800, 200, 180, stage(114), what="the ceiling light"),
      hs("v082_cobweb", 70, 280, 200, 200, stage(64), what="a cobweb"), back(82, 1)])
view(114, "The ceiling lamp", "always",
     close(lambda: P.line(540, 0, 540, 400, C["dark"], 16) + P.ellipse(540, 560, 300, 170, C["cream2"]) + P.circle(540, 700, 90, C["metal2"]), chevron),
     [back(114, 82)])
view(96, "The floor by the door: a doormat", "always",
     lambda: put("floorview", 0, 0) + rect(240, 500, 600, 360, C["brass2"], rx=30) + rect(280, 540, 520, 280, C["brass"], rx=20) + chevron(),
     [hs("v096_mat", 240, 500, 600, 360, stage(41), what="the doormat"), back(96, 1)])
view(41, "Under the doormat: only dust", "always", lambda: put("floorview", 0, 0) + put("dust", 240, 600, 600, 180) + chevron(), [back(41, 96)])

# ------------------------------------------------------------------ east: washstand and mirror

def washstand_view():
    return (put("closeup", 0, 0, floor=C["floor"], horizon=1250) + put("mirror", 300, 60, 480, 628) +
            put("washstand", 120, 720, 840, 560) + box_far(1, 700, 560, 220) +
            put("soap", 200, 640, 160, 88) + put("basket", 380, 1080, 320, 200) +
            # A brass crest crowns the frame.
            P.circle(540, 66, 30, C["brass"]) + P.circle(540, 66, 16, C["brass2"]) + chevron())


view(13, "The washstand, its mirror, box 1 and a basket", "always; the mirror's fog (Kesi5) lies over it until it is wiped",
     washstand_view,
     [hs("v013_mirror", 300, 150, 480, 460, "Moves.Idou20lumo", what="the mirror"),
      hs("v013_basket", 380, 1060, 320, 220, "Moves.Idou05lumo", what="the basket"),
      hs("v013_box1", 700, 540, 220, 170, stage(34), what="box 1"),
      hs("v013_soap", 180, 610, 200, 120, stage(94), what="the soap dish"),
      hs("v013_tap", 420, 625, 200, 120, stage(95), what="the tap"),
      hs("v013_cupboard", 260, 846, 560, 205, stage(81), what="the cupboard under the basin"),
      hs("v013_frame", 360, 20, 360, 130, stage(118), what="the top of the mirror's frame"),
      back(13, 2)],
     [Overlay("Kesi5", "kesi5_fog.svg", lambda: put("fog", 300, 60, 480, 628), "fog on the mirror, gone once it is wiped"),
      Overlay("Open1Sink", "open1_sink.svg", lambda: box_far(1, 700, 560, 220, open_=True), "box 1 standing open and empty",
              when=f"f{FLAG_BOX1_EMPTIED}")])


def mirror_view(fog=False, clean=False, code=None, cloth=False):
    def draw():
        body = put("closeup", 0, 0) + put("mirror", 190, 120, 700, 915, fog=fog, clean=clean, code=code)
        if cloth:
            body += put("cloth", 600, 820, 300, 190, rot=-20)
        return body + chevron()
    return draw


view(65, "The mirror, fogged over", "before the cloth is used on it (Idou20lumo)", mirror_view(fog=True),
     [hs("v065_glass", 240, 180, 600, 800, "Moves.Item6use1lumo", what="the fogged glass (item 6)"), back(65, 13)])
view(68, "The mirror, just wiped with the cloth (the cloth stays in the bar, so it is not drawn here)", "right after the cloth is used (Item6use1lumo)", mirror_view(clean=True),
     [hs("v068_glass", 240, 180, 600, 800, "Moves.Idou18lumo", what="look closer at the glass"), back(68, 13)])
view(69, "The mirror, clean", "after the cloth was used (Idou20lumo)", mirror_view(clean=True),
     [hs("v069_glass", 240, 180, 600, 800, "Moves.Idou18lumo", what="look closer at the glass"), back(69, 13)])
view(63, "Close to the wiped glass: the digits 8719 scratched into it", "after the cloth was used (Idou18lumo)",
     close(lambda: P.ellipse(540, 700, 700, 900, C["glass"]) + digits(CODES[1], 170, 560, 240, C["dark"], gap=0.3) + box_tag(1, 470, 880, 140), chevron),
     [back(63, "Moves.Idou20lumo", "step back to the mirror")])
view(118, "The top of the mirror's brass frame", "always",
     close(lambda: P.ellipse(540, 1300, 700, 900, C["brass2"]) + P.ellipse(540, 1300, 620, 820, C["wall2"]) + P.circle(540, 420, 70, C["brass"]), chevron),
     [back(118, 13)])

view(10, "In the basket: a folded cloth", "before the cloth is taken (Idou05lumo)",
     close(lambda: put("basket", 140, 420, 800, 580, content="cloth"), chevron, floor=C["floor"]),
     [hs("v010_cloth", 280, 300, 520, 360, "Moves.Item6get1lumo", what="the cloth (item 6)"), back(10, 13)])
view(11, "The basket, empty", "after the cloth is taken (Idou05lumo, Item6get1lumo)",
     close(lambda: put("basket", 140, 420, 800, 580), chevron, floor=C["floor"]), [back(11, 13)])

def box1_emptied_lid():
    # Once its crank is taken box 1 never opens again: its lid stands up over the empty
    # inside, its number tag on the lid as before.
    return (P.poly([(90, 480), (990, 480), (920, 300), (160, 300)], C["teal2"]) + rect(140, 440, 800, 112, C["dark"], rx=12) +
            rect(470, 320, 140, 170, C["cream"], rx=16) + put("digit", 505, 345, 70, 120, d=1, color=C["dark"]))


view(34, "Box 1, shut, with its keypad", "always: its spring lid snaps shut whenever you step back",
     keypad_view(1), [back(34, 13)],
     [Overlay("Open1Keypad", "open1_keypad.svg", box1_emptied_lid, "box 1's lid standing open over its empty inside",
              when=f"f{FLAG_BOX1_EMPTIED}")], box=1)
view(33, "Box 1, open: a crank handle inside", "box 1 has just opened (Lumobox1Answer)", open_box_view(1, 5),
     [hs("v033_handle", 260, 400, 560, 300, "Moves.Item5get1lumo", what="the crank handle (item 5)"), back(33, 13)])
view(32, "Box 1, open and empty", "right after the handle is taken (Item5get1lumo)", open_box_view(1), [back(32, 13)])
view(94, "The soap dish", "always", close(lambda: put("soap", 190, 500, 700, 385), chevron), [back(94, 13)])
view(95, "The tap: dry", "always",
     close(lambda: rect(480, 200, 120, 500, C["metal"]) + rect(300, 160, 480, 110, C["metal"], rx=50) + P.ellipse(540, 1000, 420, 120, C["cream2"]), chevron),
     [back(95, 13)])
view(81, "The cupboard under the basin: pipes", "always",
     close(lambda: rect(100, 100, 880, 1100, C["dark"]) + rect(500, 100, 80, 600, C["metal2"]) + rect(300, 660, 280, 80, C["metal2"], rx=40), chevron),
     [back(81, 13)])

# ------------------------------------------------------------------ east: window

def window_view(curtain):
    return close(lambda: put("window", 140, 140, 800, 946) + (put("curtain", 140, 140, 800, 946) if curtain else put("curtain_open", 140, 140, 800, 946)) +
                 put("cord", 960, 140, 50, 500) + rect(100, 1086, 880, 60, C["wood3"]) + put("cactus", 180, 930, 100, 162), chevron)


view(19, "The window behind its drawn curtain", "before the cord is pulled (Idou06lumo)", window_view(True),
     [hs("v019_cord", 930, 140, 120, 520, "Moves.Idou08lumo", "Moves.Idou06lumo", what="the curtain cord: draws the curtain"),
      hs("v019_sill", 100, 920, 880, 240, "Moves.STAGE103", what="the window sill"), back(19, 2)])
view(20, "The window, curtain open: night over the rooftops", "after the cord is pulled (Idou06lumo)", window_view(False),
     [hs("v020_glass", 200, 200, 680, 700, stage(104), what="look outside"),
      hs("v020_cord", 930, 140, 120, 520, "Moves.Idou08lumo", what="the curtain cord"),
      hs("v020_sill", 100, 920, 880, 240, stage(103), what="the window sill"), back(20, 2)])
view(103, "The window sill: a cactus", "always",
     close(lambda: rect(0, 900, W, 200, C["wood3"]) + put("cactus", 380, 380, 320, 520), chevron),
     [back(103, "Moves.Idou06lumo", "step back to the window")])
view(104, "Outside: rooftops under the moon", "after the curtain is drawn (reached from view 20 only)",
     lambda: put("window", -200, -100, 1480, 1750, sky=True) + chevron(),
     [back(104, "Moves.Idou06lumo", "step back to the window")])

# ------------------------------------------------------------------ east: desk

def desk_view():
    return (put("closeup", 0, 0) + rect(0, 760, W, 80, C["wood3"]) + rect(0, 840, W, 40, C["wood2"]) +
            rect(60, 880, 960, 360, C["dark"], op=0.6) + P.line(1020, 930, 940, 880, C["cream2"], 3) + P.line(1020, 960, 900, 880, C["cream2"], 3) +
            P.line(1020, 900, 960, 940, C["cream2"], 3) + rect(120, 880, 560, 230, C["wood"], rx=10) + rect(340, 970, 120, 34, C["brass"], rx=17) +
            rect(0, 880, 60, 560, C["wood2"]) + rect(1020, 880, 60, 560, C["wood2"]) +
            put("lamp", 60, 360, 260, 416) + put("musicbox", 330, 560, 300, 206, open_=False) +
            box_far(3, 690, 560, 260) + put("calendar", 760, 200, 220, 270) + put("pencup", 960, 540, 100, 171) + chevron())


VIEWS_DESK_NOTE = "the music box shows open once the coin has opened it, box 3 once its fuse is taken"

view(3, "The desk: drawer, music box, box 3, lamp, calendar", "always (" + VIEWS_DESK_NOTE + ")", desk_view,
     [hs("v003_drawer", 120, 880, 560, 230, "Moves.Idou04lumo", what="the drawer"),
      hs("v003_musicbox", 330, 560, 300, 206, "Moves.Idou19lumo", what="the music box"),
      hs("v003_box3", 690, 540, 260, 200, "Moves.Idou21lumo", what="box 3"),
      hs("v003_lamp", 60, 360, 260, 400, stage(87), what="the lamp"),
      hs("v003_calendar", 760, 200, 220, 270, stage(88), what="the calendar"),
      hs("v003_pens", 955, 520, 120, 200, stage(89), what="the pen cup"),
      # Strangers look for "under the desk" in the dark band below the drawer; the
      # corner beside the drawer is under the desk too.
      hs("v003_under", 60, 1115, 960, 125, stage(102), what="under the desk"),
      hs("v003_under_side", 700, 890, 320, 225, stage(102)),
      back(3, 2)],
     [Overlay("Open3Desk", "open3_desk.svg", lambda: box_far(3, 690, 560, 260, open_=True), "box 3 standing open", when=f"f{FLAG_BOX_OPENED[3]}"),
      Overlay("MusicDesk", "music_desk.svg", lambda: put("musicbox", 330, 560, 300, 206, open_=True), "the music box standing open",
              when=f"f{FLAG_MUSIC_OPEN}")])

view(4, "The drawer pulled out: a battery", "before that battery is taken (Idou04lumo)",
     close(lambda: put("drawer", 90, 500, 900, 450, content="battery"), chevron),
     [hs("v004_battery", 330, 340, 420, 300, "Moves.Item3get1lumo", what="a battery (item 3, first piece)"), back(4, 3)])
view(5, "The drawer pulled out, empty", "after that battery is taken (Idou04lumo, Item3get1lumo)",
     close(lambda: put("drawer", 90, 500, 900, 450), chevron), [back(5, 3)])


def musicbox_view(open_):
    # The card's right end carries box 4's tag: its digits are the first half of that code.
    tag = box_tag(4, 690, 392, 150) if open_ else ""
    return close(lambda: put("musicbox", 90, 360, 900, 619, open_=open_, code="83--" if open_ else None) + tag, chevron, floor=C["wood3"])


view(66, "The music box, shut: a coin slot in its screw", "before the coin is used (Idou19lumo)", musicbox_view(False),
     [hs("v066_screw", 420, 740, 240, 200, "Moves.Item8use1lumo", what="the slotted screw (item 8)"),
      hs("v066_key", 400, 395, 280, 140, what="the winding key (words only)"),
      hs("v066_lid", 90, 535, 900, 130, what="the lid (words only)"), back(66, 3)])
view(67, "The music box, open and playing: a card reads 83--", "after the coin is used (Idou19lumo, Item8use1lumo)",
     musicbox_view(True), [back(67, 3)])

for n, state, item, when in ((71, "closed", None, "before the fuse is taken (Idou21lumo)"),
                             (72, "open", 7, "box 3 has just opened (Lumobox3Answer)"),
                             (73, "open", None, "after the fuse is taken (Idou21lumo, Item7get1lumo)")):
    if state == "closed":
        view(n, "Box 3, shut, with its keypad", when, keypad_view(3), [back(n, 3)], box=3)
    else:
        spots = [hs("v072_fuse", 260, 400, 560, 300, "Moves.Item7get1lumo", what="the fuse (item 7)")] if item else []
        view(n, "Box 3, open" + (", a fuse inside" if item else ", empty"), when, open_box_view(3, item), spots + [back(n, 3)])

view(87, "The desk lamp: a warm bulb under its shade", "always",
     close(lambda: put("lamp", 290, 200, 500, 800) + P.ellipse(540, 500, 250, 34, C["brass2"]) + P.circle(540, 520, 44, C["beam"]), chevron),
     [back(87, 3)])
view(64, "An old cobweb in the corner of the ceiling above the door", "always",
     lambda: put("ceiling", 0, 0, light=False) + cobweb(540, 300, 4) + chevron(), [back(64, 82)])
view(88, "The desk calendar, no date marked", "always", close(lambda: put("calendar", 190, 200, 700, 862), chevron),
     [hs("v088_header", 190, 200, 700, 190, what="the calendar's red top (words only)"), back(88, 3)])
view(70, "A knot in a floorboard by the desk", "always", lambda: put("floorview", 0, 0) + knot(540, 640, 3) + chevron(), [back(70, 100)])
view(89, "The pen cup", "always", close(lambda: put("pencup", 340, 200, 400, 686), chevron), [back(89, 3)])
view(102, "Under the desk: dust and a spider", "always",
     lambda: put("floorview", 0, 0) + rect(0, 0, W, 200, C["wood2"]) + put("dust", 200, 900, 700, 200) + put("spider", 700, 200, 200, 200) + chevron(),
     [back(102, 3)])
view(43, "The spider, close: it minds its own business", "always",
     close(lambda: put("spider", 140, 300, 800, 800), chevron), [back(43, 117)])

view(84, "The waste bin: a crumpled note", "always", close(lambda: put("bin", 290, 300, 500, 625), chevron),
     [hs("v084_note", 440, 225, 220, 190, stage(44), what="the crumpled note"), back(84, 2)])


def hint_note():
    # A sketch: a cloth wiping a mirror, an arrow to a box. The note the player
    # finds first points at the first step of the room.
    return (rect(140, 160, 800, 1040, C["cream"], rx=12) + put("mirror", 220, 260, 260, 340, fog=True) +
            put("cloth", 380, 460, 200, 127) + P.line(520, 440, 700, 440, C["dark"], 10) +
            P.poly([(700, 410), (760, 440), (700, 470)], C["dark"]) + put("box", 620, 620, 260, 190, color=BOX_COLORS[1]))


view(44, "The crumpled note: a sketch of a cloth on a mirror, and box 1", "always", close(hint_note, chevron), [back(44, 84)])
view(115, "The ceiling above the window: a crack", "always", lambda: put("ceiling", 0, 0, light=False) + crack(760, 420, 1.5) + chevron(),
     [hs("v115_crack", 610, 340, 300, 210, stage(58), what="a crack in the ceiling"), back(115, 2)])
view(100, "The floor by the desk: a radiator, a socket and a knot in a board", "always",
     lambda: put("floorview", 0, 0) + rect(0, 0, W, 500, C["wall"]) + put("radiator", 100, 240, 560, 293) + put("socketwall", 780, 300, 160, 160) +
     knot(850, 900, 1.4) + chevron(),
     [hs("v100_radiator", 100, 240, 560, 293, stage(62), what="the radiator"),
      hs("v100_socket", 780, 300, 160, 160, stage(83), what="the wall socket"),
      hs("v100_knot", 750, 820, 200, 160, stage(70), what="a knot in a floorboard"), back(100, 2)])
view(62, "The radiator: cold", "always", close(lambda: put("radiator", 60, 400, 960, 503), chevron), [back(62, 100)])
view(83, "The wall socket", "always", close(lambda: put("socketwall", 290, 420, 500, 500), chevron), [back(83, 100)])

# ------------------------------------------------------------------ south: bed

def bed_view(made, open_box, code=True):
    def draw():
        # The dark gap between the bed's rail and the floor: what "under the bed" means.
        body = put("closeup", 0, 0, floor=C["floor"], horizon=1000) + rect(109, 855, 862, 149, C["black"]) + \
            put("bed", 20, 380, 1040, 624, made=made)
        if code and not made:
            body += digits(CODES[3], 300, 760, 40, C["cream"])
        body += put("box", 720, 1020, 300, 220, color=BOX_COLORS[2], open_=open_box, number=2)
        return body + chevron()
    return draw


view(7, "The bed, made; box 2 at its foot", "before box 2 opens (Idou09lumo)", bed_view(True, False),
     [hs("v007_under", 110, 850, 860, 155, "Moves.Idou17lumo", what="under the bed"),
      hs("v007_box2", 720, 1020, 300, 220, stage(14), what="box 2"),
      hs("v007_pillow", 120, 560, 240, 160, stage(23), what="the pillow"),
      hs("v007_blanket", 362, 570, 610, 225, what="the blanket (words only)"),
      back(7, 8)])
view(15, "The bed stripped to its slats, box 2 open", "after box 2 opened (Idou09lumo)", bed_view(False, True),
     [hs("v015_slats", 120, 600, 800, 260, stage(55), what="the slats"),
      hs("v015_box2", 720, 1000, 300, 240, stage(24), what="the open box 2"), back(15, 8)])
view(56, "Box 2 springs open; blanket, pillow and mattress vanish one by one", "box 2 has just opened (Lumobox2Answer)",
     # The bed's last step shows the slats whatever is on screen then, so stepping back
     # goes there at once: a step back to the bed would be undone under the player's tap.
     bed_view(False, True), [back(56, 55, "step back: the bare slats")],
     [Overlay("bed3", "bed3_mattress.svg", lambda: put("mattress", 20 + 60 * 1040 / 700, 380 + 170 * 624 / 420, 580 * 1040 / 700, 100 * 624 / 420), "the mattress"),
      Overlay("bed1", "bed1_blanket.svg", lambda: put("blanket", 20 + 200 * 1040 / 700, 380 + 130 * 624 / 420, 440 * 1040 / 700, 150 * 624 / 420), "the blanket"),
      Overlay("bed2", "bed2_pillow.svg", lambda: put("pillow", 20 + 70 * 1040 / 700, 380 + 130 * 624 / 420, 150 * 1040 / 700, 70 * 624 / 420), "the pillow")])
view(55, "The bare slats: 7129 painted across them", "after the bed animation (LumoAnime1.mo4) or from view 15",
     close(lambda: "".join(rect(0, 200 + i * 180, W, 120, C["wood2"]) for i in range(6)) + digits(CODES[3], 150, 520, 300, C["cream"], gap=0.3) +
           box_tag(3, 465, 870, 150), chevron),
     [back(55, 15)])
view(24, "Box 2, open and empty: its spring catch", "after box 2 opened (reached from view 15 only)", open_box_view(2),
     [back(24, 15)])
view(14, "Box 2, shut, with its keypad", "before box 2 opens (reached from view 7 only)", keypad_view(2), [back(14, 7)], box=2)
view(23, "The pillow", "before box 2 opens (reached from view 7 only)", close(lambda: put("pillow", 90, 400, 900, 420), chevron),
     [back(23, 7)])
view(57, "Under the bed: too dark to see", "before box 2 opens (Idou17lumo)",
     lambda: rect(0, 0, W, H, C["black"]) + rect(0, 0, W, 160, C["wood2"]) + put("dust", 300, 1000, 500, 150) + chevron(),
     [hs("v057_dark", 100, 300, 880, 800, "Moves.Item10use1lumo", what="the dark (item 10, switched on)"), back(57, 7)])
view(42, "Under the bed in the flashlight's beam: 9658 scratched on the floor", "right after the lit flashlight is used (Item10use1lumo)",
     # The digits sit where the beam is wide, all of them in its light.
     lambda: rect(0, 0, W, H, C["black"]) + rect(0, 0, W, 160, C["wood2"]) + put("beam", 190, 500, 700, 700, rot=180, op=0.85) +
     digits(CODES[2], 373, 600, 110, C["dark"]) + box_tag(2, 480, 740, 120) + chevron(),
     [back(42, 7, "step back to the bed")])

# ------------------------------------------------------------------ south: nightstand and the rest

view(9, "The nightstand: a fountain, a vase, a drawer, an alarm clock", "always",
     close(lambda: put("nightstand", 190, 640, 700, 875) + put("fountain", 230, 300, 320, 352) + put("vase", 600, 230, 170, 311) +
           put("alarm", 790, 470, 160, 160), chevron, floor=C["floor"]),
     [hs("v009_fountain", 230, 300, 320, 352, "Moves.Idou13lumo", what="behind the fountain"),
      hs("v009_vase", 600, 230, 170, 311, "Moves.Idou14lumo", what="into the vase"),
      hs("v009_drawer", 280, 800, 520, 220, stage(90), what="the nightstand's drawer"),
      hs("v009_alarm", 790, 470, 160, 160, stage(108), what="the alarm clock"),
      back(9, 8)])


def fountain_view(hand):
    return close(lambda: put("fountain", 140, 340, 800, 880) + (put("clockhand", 700, 840, 60, 240, rot=70) if hand else ""), chevron)


view(45, "Behind the fountain: a clock hand among the pebbles", "before the clock hand is taken (Idou13lumo)", fountain_view(True),
     [hs("v045_hand", 600, 820, 260, 280, "Moves.Item9get1lumo", what="the clock hand (item 9)"), back(45, 9)])
view(46, "Behind the fountain: only pebbles", "after the clock hand is taken (Idou13lumo, Item9get1lumo)", fountain_view(False), [back(46, 9)])


def vase_view(key):
    return close(lambda: P.ellipse(540, 700, 440, 440, C["teal2"]) + P.ellipse(540, 700, 360, 360, C["dark"]) +
                 (put("smallkey", 440, 560, 200, 320, rot=30) if key else ""), chevron)


view(47, "Inside the vase: a small key", "before the small key is taken (Idou14lumo)", vase_view(True),
     [hs("v047_key", 380, 520, 320, 400, "Moves.Item4get1lumo", what="the small key (item 4)"), back(47, 9)])
view(48, "Inside the vase: empty", "after the small key is taken (Idou14lumo, Item4get1lumo)", vase_view(False), [back(48, 9)])
def sleep_mask(cx, cy):
    # A pale mask with its strap, lying across the drawer's dark opening: plainly cloth, not a lump to search.
    strap = P.line(cx - 180, cy, cx - 330, cy + 40, C["blue2"], 14) + P.line(cx + 180, cy, cx + 330, cy + 40, C["blue2"], 14)
    return strap + P.ellipse(cx - 95, cy, 110, 62, C["blue"]) + P.ellipse(cx + 95, cy, 110, 62, C["blue"]) + \
        P.rect(cx - 40, cy - 50, 80, 70, C["blue"]) + P.ellipse(cx - 95, cy, 70, 8, C["blue2"]) + P.ellipse(cx + 95, cy, 70, 8, C["blue2"])


view(90, "The nightstand's drawer: a sleep mask", "always",
     close(lambda: put("drawer", 90, 500, 900, 450) + sleep_mask(540, 560), chevron),
     [back(90, 9)])
# The clock itself answers a tap (words only): a player tries a battery on it.
view(108, "The alarm clock, stopped at twelve", "always", close(lambda: put("alarm", 190, 300, 700, 700), chevron),
     [hs("v108_clock", 190, 300, 700, 700, what="the alarm clock"), back(108, 9)])
view(86, "The poster: a sun over hills", "always", close(lambda: put("poster", 240, 120, 600, 830), chevron),
     [back(86, 8)])
view(111, "A water stain on the ceiling above the bed", "always", lambda: put("ceiling", 0, 0, light=False) + stain(540, 420, 4) + chevron(),
     [back(111, 116)])
view(85, "The rug: bare boards under its lifted corner", "always", lambda: put("floorview", 0, 0) + put("rug", 40, 400, 1000, 600) + chevron(),
     [back(85, 8)])
view(49, "Under the rug's corner: bare boards", "always", lambda: put("floorview", 0, 0) + put("dust", 300, 700, 480, 140) + chevron(), [back(49, 101)])
view(116, "The ceiling above the bed: a fan and a water stain", "always",
     lambda: put("ceiling", 0, 0, light=False) + put("fan", 140, 560, 800, 266) + stain(820, 400, 1) + chevron(),
     [hs("v116_stain", 720, 320, 200, 160, stage(111), what="a water stain"), back(116, 8)])
# The rug reaches in from the left: only its lifted corner shows here.
view(101, "The floor by the bed: slippers and the rug's lifted corner", "always",
     lambda: put("floorview", 0, 0) + put("slippers", 290, 600, 500, 230) + put("rug", -420, 1000, 700, 200) + chevron(),
     [hs("v101_slippers", 290, 600, 500, 230, stage(107), what="the slippers"),
      hs("v101_corner", 110, 1010, 200, 200, stage(49), what="the rug's lifted corner"), back(101, 8)])
view(107, "The slippers, close", "always", close(lambda: put("slippers", 40, 450, 1000, 460), chevron, floor=C["floor"]), [back(107, 101)])
view(120, "The plant in the corner", "always", close(lambda: put("plant", 290, 160, 500, 900), chevron, floor=C["floor"]), [back(120, 8)])

# ------------------------------------------------------------------ west: bookshelf, wardrobe, cabinet

view(12, "The bookshelf: a thick book, a small box, a globe", "always",
     close(lambda: put("bookshelf", 140, 40, 800, 1180) + put("box", 526, 500, 180, 132, color=C["wood3"]) + put("globe", 230, 860, 180, 245), chevron),
     [hs("v012_book", 290, 385, 165, 250, "Moves.Idou12lumo", what="a thick book"),
      hs("v012_box", 515, 470, 200, 170, "Moves.Idou10lumo", what="the small box"),
      hs("v012_top", 170, 95, 740, 250, stage(91), what="the top shelf"),
      hs("v012_bottom", 440, 985, 470, 245, stage(92), what="the bottom shelf"),
      hs("v012_globe", 220, 850, 200, 260, stage(93), what="the globe"),
      back(12, 6)])


def book_view(coin):
    # The same green leather and gold bands as its spine on the shelf.
    return close(lambda: rect(90, 300, 900, 700, C["green2"], rx=20) + rect(90, 308, 900, 14, C["gold"]) + rect(90, 978, 900, 14, C["gold"]) +
                 rect(130, 330, 400, 640, C["cream"]) + rect(550, 330, 400, 640, C["cream"]) +
                 rect(620, 480, 260, 260, C["cream2"], rx=10) + (put("coin", 650, 510, 200, 200) if coin else ""), chevron)


view(37, "The thick book, opened: a coin in a hollow", "before the coin is taken (Idou12lumo)", book_view(True),
     [hs("v037_coin", 620, 480, 260, 260, "Moves.Item8get1lumo", what="the coin (item 8)"), back(37, 12)])
view(38, "The thick book, opened: an empty hollow", "after the coin is taken (Idou12lumo, Item8get1lumo)", book_view(False), [back(38, 12)])


def shelfbox_view(battery):
    return close(lambda: put("box", 140, 400, 800, 587, color=C["wood3"], open_=True) + (put("battery", 460, 460, 160, 352, rot=80) if battery else ""), chevron)


view(26, "The small box, lid up: a battery", "before that battery is taken (Idou10lumo)", shelfbox_view(True),
     [hs("v026_battery", 340, 440, 400, 380, "Moves.Item3get2lumo", what="a battery (item 3, second piece)"), back(26, 12)])
view(27, "The small box, lid up: empty", "after that battery is taken (Idou10lumo, Item3get2lumo)", shelfbox_view(False), [back(27, 12)])
def top_shelf():
    # Only the top shelf, framed below the menu and magnifier buttons.
    colors = [C["red"], C["blue"], C["green"], C["cream2"], C["purple"], C["teal"], C["brass2"]]
    body = rect(100, 220, 880, 760, C["wood2"]) + rect(140, 260, 800, 640, C["dark"]) + rect(100, 900, 880, 80, C["wood"])
    x, i = 170, 0
    while x < 880:
        w = 70 + (i * 17) % 40
        h = 480 + (i * 37) % 130
        body += rect(x, 900 - h, w, h, colors[i % len(colors)], rx=8)
        x += w + 10
        i += 1
    return body


view(91, "The top shelf: old books", "always", close(top_shelf, chevron),
     [hs("v091_spines", 160, 290, 780, 610, stage(60), what="the spines"), back(91, 12)])
view(60, "Book spines, close: blank and faded", "always",
     close(lambda: "".join(rect(60 + i * 140, 200, 120, 1000, [C["red2"], C["blue2"], C["green2"], C["purple"]][i % 4], rx=10) for i in range(7)), chevron),
     [back(60, 91)])
view(92, "The bottom shelf: records", "always", close(lambda: put("records", 140, 500, 800, 400), chevron),
     [hs("v092_record", 140, 500, 400, 400, stage(61), what="a record"), back(92, 12)])
view(61, "A record sleeve", "always", close(lambda: rect(190, 300, 700, 700, C["blue2"]) + P.circle(540, 650, 300, C["dark"]) + P.circle(540, 650, 80, C["red"]), chevron),
     [back(61, 92)])
view(93, "The globe: seas and two green lands", "always", close(lambda: put("globe", 240, 200, 600, 818), chevron),
     [back(93, 12)])
view(59, "A dusty corner by the wardrobe", "always", lambda: put("floorview", 0, 0) + fluff(540, 640, 4) + chevron(), [back(59, 105)])


def wardrobe_view(flashlight):
    return close(lambda: put("wardrobe", 290, 100, 500, 976, open_=True) +
                 (put("flashlight", 380, 960, 320, 120) if flashlight else ""), chevron, floor=C["floor"])


view(77, "The wardrobe, open: a flashlight on its floor", "before the flashlight is taken (Idou23lumo)", wardrobe_view(True),
     [hs("v077_flashlight", 360, 930, 360, 170, "Moves.Item10get1lumo", what="the flashlight (item 10)"),
      hs("v077_clothes", 300, 240, 480, 380, stage(112), what="the clothes"),
      back(77, 6)])
view(78, "The wardrobe, open, its floor bare", "after the flashlight is taken (Idou23lumo, Item10get1lumo)", wardrobe_view(False),
     [hs("v078_clothes", 300, 240, 480, 380, stage(112), what="the clothes"),
      hs("v078_floor", 330, 900, 420, 200, stage(113), what="the wardrobe's floor"), back(78, 6)])
view(112, "The clothes in the wardrobe", "always",
     close(lambda: "".join(P.poly([(x, 200), (x - 100, 300), (x - 100, 1100), (x + 120, 1100), (x + 120, 300), (x + 20, 200)], c)
                           for x, c in ((260, C["blue2"]), (560, C["green2"]), (860, C["blue2"]))), chevron),
     [back(112, "Moves.Idou23lumo", "step back to the wardrobe")])
view(113, "The wardrobe's floor: a pair of shoes", "always (reached once the flashlight is gone)", close(lambda: put("shoes", 140, 600, 800, 320), chevron),
     [back(113, "Moves.Idou23lumo", "step back to the wardrobe")])
view(119, "On top of the wardrobe: a dusty suitcase", "always",
     close(lambda: put("suitcase", 140, 300, 800, 700), chevron),
     [back(119, 6)])


def cabinet_view(lock1, lock2, open_, key=False):
    def draw():
        body = put("closeup", 0, 0, floor=C["floor"], horizon=1150) + put("cabinet", 200, 260, 680, 720, lock1=lock1, lock2=lock2, open_=open_)
        if open_ and key:
            body += put("key", 400, 520, 300, 125)
        return body + chevron()
    return draw


view(28, "The cabinet: a key lock and a square socket, both shut", "before the small key is used (Idou11lumo)",
     cabinet_view(False, False, False),
     [hs("v028_keylock", 300, 520, 160, 200, "Moves.Item4use1lumo", what="the key lock (item 4)"),
      hs("v028_socket", 580, 520, 180, 200, what="the square socket, still held by the key lock (words only)"), back(28, 6)])
view(29, "The cabinet: the small key turned, the socket still shut", "after the small key, before the handle (Idou11lumo, Item4use1lumo)",
     cabinet_view(True, False, False),
     [hs("v029_socket", 580, 520, 180, 200, "Moves.Item5use1lumo", what="the square socket (item 5)"), back(29, 6)])
view(30, "The cabinet open: a door key inside; its back lies in shadow", "after both locks, before the key is taken (Idou11lumo, Item5use1lumo)",
     cabinet_view(True, True, True, key=True),
     [hs("v030_key", 380, 500, 340, 170, "Moves.Item1get1lumo", what="the door key (item 1)"),
      hs("v030_rear", 260, 700, 560, 200, "Moves.Idou24lumo", what="the back of the lower shelf"), back(30, 6)])
view(31, "The cabinet open and empty; its back lies in shadow", "after the door key is taken (Idou11lumo, Item1get1lumo)",
     cabinet_view(True, True, True),
     [hs("v031_rear", 260, 700, 560, 200, "Moves.Idou24lumo", what="the back of the lower shelf"), back(31, 6)])


def grille_view(open_):
    def draw():
        # The cabinet's inside wood, not black: the menu and magnifier buttons keep their dark backing on it.
        body = put("closeup", 0, 0, color=C["wood2"]) + put("grille", 140, 340, 800, 640, open_=open_)
        if open_:
            body += put("note", 220, 420, 280, 364) + rect(620, 520, 200, 260, C["metal2"], rx=16) + rect(690, 560, 60, 120, C["red"], rx=12)
        return body + chevron()
    return draw


view(35, "At the back of the cabinet: a grille held by four screws", "before the screwdriver is used on it (Idou24lumo)", grille_view(False),
     [hs("v035_screws", 140, 340, 800, 640, "Moves.Item2use1lumo", what="the grille's screws (item 2)"),
      back(35, "Moves.Idou11lumo", "step back to the cabinet")])
view(36, "The grille off: a folded note and a small switch box", "after the screwdriver is used on it (Idou24lumo, Item2use1lumo, LRboxtavi)",
     grille_view(True),
     [hs("v036_note", 220, 420, 280, 364, stage(25), what="the note"),
      hs("v036_switch", 620, 520, 200, 260, "Moves.LRboxtavi", what="the switch box: it buzzes and clicks"),
      back(36, "Moves.Idou11lumo", "step back to the cabinet")])
view(25, "The note: a sketch of the door's lock under a screwed cover, and a screwdriver", "always (reached from view 36 only)",
     close(lambda: put("note", 190, 100, 700, 910), chevron), [back(25, 36)])
# The frame stands off the wall on its right: a dark gap to look behind.
view(110, "The painting: a house by a lake, a nail behind it", "always",
     close(lambda: rect(990, 330, 34, 640, C["black"], op=0.7) + put("painting", 90, 300, 900, 675), chevron),
     [back(110, 6)])
view(58, "A hairline crack in the ceiling above the window", "always", lambda: put("ceiling", 0, 0, light=False) + crack(540, 420, 4) + chevron(),
     [back(58, 115)])
view(117, "The ceiling above the bookshelf: a spider", "always", lambda: put("ceiling", 0, 0, light=False) + put("spider", 800, 300, 160, 160) + chevron(),
     [hs("v117_spider", 780, 280, 200, 200, stage(43), what="the spider"), back(117, 6)])
view(105, "The floor by the wardrobe: a stool and a dusty corner", "always",
     lambda: put("floorview", 0, 0) + put("stool", 340, 500, 400, 473) + fluff(170, 1110, 1) + chevron(),
     [hs("v105_stool", 340, 500, 400, 473, stage(109), what="the stool"),
      hs("v105_corner", 40, 1020, 260, 180, stage(59), what="a dusty corner"), back(105, 6)])
view(109, "The stool, close", "always", close(lambda: put("stool", 140, 300, 800, 945), chevron), [back(109, 105)])

assert sorted(VIEWS) == list(range(1, 121)), sorted(set(range(1, 121)) - set(VIEWS))

MOVE_SUFFIXES = ("_back", "_left", "_right", "_up", "_down")


def only_looks(v):
    """Whether every spot of a view only steps to another view or says words: nothing there takes an item."""
    return all(s.name.endswith(MOVE_SUFFIXES) or not s.handlers or
               (len(s.handlers) == 1 and s.handlers[0].startswith("Moves.STAGE")) for s in v.hotspots)


# A close-up whose spots only look on answers a tap beside them too (what it shows, or that no
# item is used there): a words-only area under its spots, over the picture above the step-back strip.
# Where a spot covers the picture's middle, a tap there would never reach it: such a close-up goes without.
PICTURE_BOX = (0, 0, 1080, 1230)


def covers_middle(s):
    x, y, w, h = s.box
    cx, cy = PICTURE_BOX[2] / 2, PICTURE_BOX[3] / 2
    return x <= cx <= x + w and y <= cy <= y + h


for _n, _v in VIEWS.items():
    if (not _v.box and not any(s.name.endswith("_left") for s in _v.hotspots) and only_looks(_v) and
            not any(covers_middle(s) for s in _v.hotspots)):
        _v.hotspots.insert(0, hs(f"v{_n:03d}_picture", *PICTURE_BOX, what="the close-up's picture (words only)"))


# ------------------------------------------------------------------ close-up pages

PAGES_PER_ITEM = {1: 3, 2: 3, 3: 3, 4: 3, 5: 3, 6: 3, 7: 3, 8: 4, 9: 4, 10: 5}


def page_index(item, page):
    return sum(PAGES_PER_ITEM[i] for i in range(1, item)) + page - 1


def page(item, n, title, when, draw, extra=(), left=None, right=None):
    """A close-up page with its close control and page-turn arrows. `left` and
    `right` name the page each arrow turns to (or handler lists)."""
    key = f"ITEM{item}_{n}"
    spots = [hs(f"p{item}_{n}_close", 940, 20, 120, 120, "ItemWaku.ITEM_CLOSE", what="close")]
    for side, target, box in (("left", left, (0, 600, 130, 240)), ("right", right, (950, 600, 130, 240))):
        if target is None:
            continue
        handlers = target if isinstance(target, list) else [f"MoveAboutItems.ITEM{target}"]
        spots.append(hs(f"p{item}_{n}_{side}", *box, *handlers, what="turn the page"))
    PAGES[key] = Screen(key, title, when, draw, spots + list(extra))


def card(*parts, arrows=(True, True)):
    def draw():
        body = rect(0, 0, W, H, C["night"]) + P.circle(540, 720, 520, C["wall2"]) + P.circle(540, 720, 400, C["wall"], op=0.5)
        body += "".join(p() if callable(p) else p for p in parts)
        body += rect(950, 30, 100, 100, C["dark"], rx=20) + P.line(975, 55, 1025, 105, C["cream"], 12) + P.line(1025, 55, 975, 105, C["cream"], 12)
        if arrows[0]:
            body += put("arrow", 10, 620, 120, 200)
        if arrows[1]:
            body += put("arrow", 950, 620, 120, 200, flip=True)
        return body
    return draw


def big(n, rot=0, scale=1.0, dx=0, dy=0, **params):
    """Item n large in the middle of a page, turned, zoomed or shifted."""
    name = P.ITEM_PIECES[n]
    p = P.PIECES[name]
    s = min(760 / p.w, 760 / p.h) * scale
    w, h = p.w * s, p.h * s
    return lambda: put(name, 540 + dx - w / 2, 720 + dy - h / 2, w, h, rot=rot, **params)


def cycle(item, count):
    """Arrows that turn through pages that are true in every state of the item."""
    return {n: (f"{item}_{(n - 2) % count + 1}", f"{item}_{n % count + 1}") for n in range(1, count + 1)}


ALWAYS = "any time the item is held"
SIDES = {
    1: [("the door key", big(1)), ("the key's back: four notches", big(1, back=True)), ("the key's bit, close", big(1, scale=2.2, dx=-700))],
    2: [("the screwdriver", big(2)), ("its flat tip, close", big(2, scale=2.4, dx=-900)), ("its ribbed red handle, close", big(2, scale=2.4, dx=900))],
    4: [("the small key", big(4)), ("the small key turned over", big(4, rot=180)), ("its bow, close", big(4, scale=2, dy=300))],
    5: [("the crank handle", big(5)), ("its square end, close", big(5, scale=2.3, dx=800, dy=-100)), ("the crank handle from the side", big(5, rot=90))],
    6: [("the folded cloth", big(6)), ("the cloth unfolded", lambda: rect(160, 400, 760, 640, C["blue"], rx=30) + rect(160, 400, 760, 60, C["blue2"], rx=30)),
        ("its seam, close", big(6, scale=2.2))],
    7: [("the fuse", big(7)), ("the fuse on end", big(7, rot=90)), ("the wire in its glass, close", big(7, scale=2.4))],
    8: [("the coin", big(8)), ("the coin's back: a 1", big(8, back=True)), ("its rim, close", big(8, scale=2.4, dy=500)),
        ("the coin on edge", lambda: rect(200, 660, 680, 120, C["brass2"], rx=60))],
    9: [("the clock hand", big(9)), ("the clock hand turned over", big(9, rot=180)), ("its tip, close", big(9, scale=2.5, dy=700)),
        ("its hole, close", big(9, scale=2.5, dy=-600))],
}
for item, sides in SIDES.items():
    arrows = cycle(item, len(sides))
    for n, (title, draw) in enumerate(sides, 1):
        page(item, n, title.capitalize(), ALWAYS, card(draw), left=arrows[n][0], right=arrows[n][1])

# Item 3, the two batteries: page 2 shows the pair and is true only once both are
# held, so no arrow turns to it; pages 1 and 3 look at one battery and are true
# with one piece or two.
page(3, 1, "A battery", "one or both pieces held (pickup of the first piece; OpenItem3 with one)", card(lambda: put("battery", 390, 320, 300, 660)),
     left="3_3", right="3_3")
page(3, 2, "Both batteries", "both pieces held (pickup of the second piece; OpenItem3 with both)", card(lambda: put("batteries", 240, 320, 600, 600)),
     left="3_1", right="3_3")
page(3, 3, "A battery's label: + and -", "one or both pieces held", card(lambda: put("battery", 330, 260, 420, 924, label=True)),
     left="3_1", right="3_1")

# Item 10, the flashlight. Page 1 is its off form, page 2 its on form; pages 3 to 5
# are reached only from page 1, so they are shown only while it is off.
# Drawn clear of the page-turn arrows at both edges.
# The flashlight and its parts are laid out at full size and drawn at 85 % about the
# page's middle, so that its body and its beam stay clear of both page-turn arrows.
def fl(x, y, w=0, h=0, k=0.85):
    return (540 + (x - 540) * k, 736 + (y - 736) * k, w * k, h * k)


flash = lambda on: lambda: put("flashlight", *fl(150, 590, 780, 293), on=on)
def cover_seam():
    # Where the battery cover meets the body: a seam and a thumb notch.
    (x0, y0, _, _), (x1, y1, _, _), (cx, cy, _, _) = fl(405, 668), fl(405, 808), fl(405, 738)
    return P.line(x0, y0, x1, y1, C["dark"], 6) + P.circle(cx, cy, 10, C["dark"])


page(10, 1, "The flashlight, off", "first form (pickup, OpenItem10, Idou03lumo)", card(flash(False), cover_seam, arrows=(False, True)),
     extra=[hs("p10_1_switch", *fl(420, 650, 155, 155), "Moves.Idou02lumo", what="the switch: on, once batteries are in"),
            hs("p10_1_cover", *fl(140, 620, 260, 240), "Moves.Idou01lumo", what="the battery cover")],
     right="10_5")
page(10, 2, "The flashlight, on", "second form (Idou02lumo, OpenItem10)",
     card(flash(True), lambda: P.poly([fl(*p)[:2] for p in ((930, 660), (930, 800), (990, 860), (990, 600))], C["beam"], op=0.7), arrows=(False, True)),
     extra=[hs("p10_2_switch", *fl(420, 650, 155, 155), "Moves.Idou03lumo", what="the switch: off")],
     right=["Moves.Idou03lumo", "MoveAboutItems.ITEM10_5"])


def compartment(batteries):
    def draw():
        body = put("flashlight", *fl(150, 590, 780, 293)) + rect(*fl(202, 625, 451, 225), C["dark"], rx=22)
        if batteries:
            body += put("battery", *fl(280, 659, 87, 191), rot=90) + put("battery", *fl(471, 659, 87, 191), rot=90)
        return body
    return draw


page(10, 3, "The flashlight's battery cover open: empty inside", "first form, before the batteries are in (Idou01lumo)",
     card(compartment(False), arrows=(True, False)),
     extra=[hs("p10_3_compartment", *fl(202, 625, 451, 225), "Moves.Item3use1lumo", what="the empty compartment (item 3)")], left="10_1")
page(10, 4, "The battery cover open: two batteries in place", "first form, after the batteries are in (Idou01lumo, Item3use1lumo)",
     card(compartment(True), arrows=(True, False)), left="10_1")
page(10, 5, "The flashlight's tail: a loop of cord", "first form (from page 1, or from page 2, which switches it off)",
     card(lambda: P.circle(540, 720, 260, C["metal2"]) + P.circle(540, 720, 200, C["metal"]) + P.line(540, 980, 540, 1200, C["cream2"], 14), arrows=(True, False)),
     left="10_1")

assert len(PAGES) == 34 and all(f"ITEM{i}_{p}" in PAGES for i in PAGES_PER_ITEM for p in range(1, PAGES_PER_ITEM[i] + 1))
