"""Colour of one of our own SVG pictures at a point, without a rasteriser.

It knows exactly the shapes pieces.py writes (rect, circle, ellipse, polygon,
line; groups with translate, rotate and scale; fill-opacity) and nothing else.
Rounded corners are taken as square: the points asked about lie well inside a
shape or well outside it.
"""
import math
import re
import xml.etree.ElementTree as ET

NS = "{http://www.w3.org/2000/svg}"
IDENTITY = (1.0, 0.0, 0.0, 1.0, 0.0, 0.0)


def mul(m, n):
    a, b, c, d, e, f = m
    a2, b2, c2, d2, e2, f2 = n
    return (a * a2 + c * b2, b * a2 + d * b2, a * c2 + c * d2, b * c2 + d * d2, a * e2 + c * f2 + e, b * e2 + d * f2 + f)


def invert(m):
    a, b, c, d, e, f = m
    det = a * d - b * c
    return (d / det, -b / det, -c / det, a / det, (c * f - d * e) / det, (b * e - a * f) / det)


def apply(m, x, y):
    a, b, c, d, e, f = m
    return a * x + c * y + e, b * x + d * y + f


def parse_transform(text):
    m = IDENTITY
    for op, args in re.findall(r"(\w+)\(([^)]*)\)", text or ""):
        v = [float(s) for s in re.split(r"[ ,]+", args.strip())]
        if op == "translate":
            m = mul(m, (1, 0, 0, 1, v[0], v[1] if len(v) > 1 else 0))
        elif op == "scale":
            m = mul(m, (v[0], 0, 0, v[1] if len(v) > 1 else v[0], 0, 0))
        elif op == "rotate":
            r = math.radians(v[0])
            cx, cy = (v[1], v[2]) if len(v) > 2 else (0, 0)
            m = mul(m, (1, 0, 0, 1, cx, cy))
            m = mul(m, (math.cos(r), math.sin(r), -math.sin(r), math.cos(r), 0, 0))
            m = mul(m, (1, 0, 0, 1, -cx, -cy))
        else:
            raise ValueError(f"transform {op} is not one pieces.py writes")
    return m


def rgb(text):
    text = text.lstrip("#")
    return tuple(int(text[i:i + 2], 16) / 255 for i in (0, 2, 4))


class Shape:
    def __init__(self, el, matrix, clue):
        self.tag = el.tag.replace(NS, "")
        self.a = {k: v for k, v in el.attrib.items()}
        self.inverse = invert(matrix)
        self.matrix = matrix
        self.clue = clue
        paint = self.a.get("stroke") if self.tag == "line" else self.a.get("fill")
        self.color = None if paint in (None, "none") else rgb(paint)
        self.opacity = float(self.a.get("fill-opacity", 1))

    def f(self, key):
        return float(self.a.get(key, 0))

    def contains(self, x, y):
        """Whether the picture point (x, y) lies in this shape."""
        if self.color is None:
            return False
        lx, ly = apply(self.inverse, x, y)
        t = self.tag
        if t == "rect":
            return self.f("x") <= lx <= self.f("x") + self.f("width") and self.f("y") <= ly <= self.f("y") + self.f("height")
        if t == "circle":
            return (lx - self.f("cx")) ** 2 + (ly - self.f("cy")) ** 2 <= self.f("r") ** 2
        if t == "ellipse":
            return ((lx - self.f("cx")) / self.f("rx")) ** 2 + ((ly - self.f("cy")) / self.f("ry")) ** 2 <= 1
        if t == "polygon":
            pts = [tuple(float(v) for v in p.split(",")) for p in self.a["points"].split()]
            inside = False
            for (x1, y1), (x2, y2) in zip(pts, pts[1:] + pts[:1]):
                if (y1 > ly) != (y2 > ly) and lx < x1 + (ly - y1) * (x2 - x1) / (y2 - y1):
                    inside = not inside
            return inside
        if t == "line":
            x1, y1, x2, y2 = self.f("x1"), self.f("y1"), self.f("x2"), self.f("y2")
            dx, dy = x2 - x1, y2 - y1
            k = 0 if dx == dy == 0 else max(0, min(1, ((lx - x1) * dx + (ly - y1) * dy) / (dx * dx + dy * dy)))
            return math.hypot(lx - x1 - k * dx, ly - y1 - k * dy) <= self.f("stroke-width") / 2
        return False

    def box(self):
        """The shape's bounding box in picture coordinates (rects only)."""
        x, y, w, h = self.f("x"), self.f("y"), self.f("width"), self.f("height")
        pts = [apply(self.matrix, px, py) for px, py in ((x, y), (x + w, y), (x, y + h), (x + w, y + h))]
        xs, ys = [p[0] for p in pts], [p[1] for p in pts]
        return min(xs), min(ys), max(xs) - min(xs), max(ys) - min(ys)


def shapes(svg_text):
    """Every painted shape in drawing order."""
    root = ET.fromstring(svg_text)
    out = []

    def walk(el, m, clue):
        for ch in el:
            tag = ch.tag.replace(NS, "")
            if tag == "g":
                walk(ch, mul(m, parse_transform(ch.get("transform"))), clue or ch.get("class") == "clue")
            else:
                out.append(Shape(ch, m, clue))
    walk(root, IDENTITY, False)
    return out


def color_at(drawn, x, y, under=(0.0, 0.0, 0.0)):
    """What the shapes `drawn` show at (x, y), over the colour `under`."""
    c = under
    for s in drawn:
        if s.contains(x, y):
            c = tuple(s.opacity * v + (1 - s.opacity) * u for v, u in zip(s.color, c))
    return c


def luminance(c):
    def channel(v):
        return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4
    r, g, b = (channel(v) for v in c)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(c1, c2):
    hi, lo = sorted((luminance(c1), luminance(c2)), reverse=True)
    return (hi + 0.05) / (lo + 0.05)


def clue_contrasts(svg_text):
    """For every segment of a clue digit: (its box, the lowest contrast between the
    segment and what lies behind it, sampled along the segment's length)."""
    drawn = shapes(svg_text)
    out = []
    for i, s in enumerate(drawn):
        if not s.clue or s.tag != "rect" or s.opacity < 1:
            continue
        x, y, w, h = s.f("x"), s.f("y"), s.f("width"), s.f("height")
        points = [(x + w / 2, y + h * t) if h > w else (x + w * t, y + h / 2) for t in (0.15, 0.5, 0.85)]
        worst = min(contrast(s.color, color_at(drawn[:i], *apply(s.matrix, px, py))) for px, py in points)
        out.append((s.box(), worst))
    return out
