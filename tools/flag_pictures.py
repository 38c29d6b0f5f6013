"""Turns the flag-icons SVG flags into pictures the game draws right.

The game rasterises SVG with SDL_image, whose rasteriser has no clip paths, masks,
markers or <use>. Each flag is rewritten into the shapes it does draw (references
inlined, colour names spelled out), rasterised by SDL_image and by librsvg, which
draws the full language, and compared: a flag the two draw alike ships as that SVG
when, compressed as a download is, it is no larger than the picture; any other as
a PNG rasterised by librsvg at the size the consent screen draws it on the largest
screen.

Needs rsvg-convert (librsvg2-bin) and SDL2_image (libsdl2-image-2.0-0).
"""
import ctypes
import re
import struct
import subprocess
import xml.etree.ElementTree as ET
import zlib

SVG_NS = "http://www.w3.org/2000/svg"
XLINK = "{http://www.w3.org/1999/xlink}href"
# The flag on the consent screen is 240 x 180 canvas units, a canvas unit a pixel
# on a full-HD phone, the largest scale the game is drawn at.
PNG_W, PNG_H = 240, 180

# The colour names the flags use, which SDL_image's rasteriser does not know.
COLOUR_NAMES = {"red": "#ff0000", "gold": "#ffd700", "gray": "#808080", "green": "#008000",
                "olive": "#808000", "maroon": "#800000", "purple": "#800080"}
COLOUR_ATTRS = ("fill", "stroke", "stop-color")

# Drawn alike: at most this share of pixels off by more than NEAR in a channel, and
# the mean difference at most MEAN (edges are smoothed a little differently).
MOST_OFF, NEAR, MEAN = 0.005, 48, 1.0

ET.register_namespace("", SVG_NS)
ET.register_namespace("xlink", "http://www.w3.org/1999/xlink")


def _local(tag):
    return tag.rsplit("}", 1)[-1]


def simplify(svg_text):
    """The flag with <use> inlined, clip paths dropped and colour names as hex."""
    root = ET.fromstring(svg_text)
    by_id = {e.get("id"): e for e in root.iter() if e.get("id")}

    def inline(parent):
        for i, child in enumerate(list(parent)):
            if _local(child.tag) == "use":
                ref = child.get(XLINK) or child.get("href") or ""
                target = by_id.get(ref.lstrip("#"))
                if target is None:
                    raise ValueError(f"<use> of unknown {ref}")
                g = ET.Element(f"{{{SVG_NS}}}g")
                transform = child.get("transform", "")
                x, y = child.get("x", "0"), child.get("y", "0")
                if x != "0" or y != "0":
                    transform += f" translate({x} {y})"
                if transform.strip():
                    g.set("transform", transform.strip())
                for k, v in child.attrib.items():
                    if k not in (XLINK, "href", "x", "y", "width", "height", "transform", "id"):
                        g.set(k, v)
                copy = ET.fromstring(ET.tostring(target))
                for e in copy.iter():
                    e.attrib.pop("id", None)
                g.append(copy)
                parent[i] = g
                inline(g)
            else:
                inline(child)

    inline(root)
    expand_markers(root, by_id)
    for parent in root.iter():
        for child in list(parent):
            if _local(child.tag) in ("clipPath", "marker"):
                parent.remove(child)
    for e in root.iter():
        e.attrib.pop("clip-path", None)
        for a in COLOUR_ATTRS:
            if e.get(a) in COLOUR_NAMES:
                e.set(a, COLOUR_NAMES[e.get(a)])
    root.attrib.pop("id", None)
    text = ET.tostring(root, encoding="unicode")
    return re.sub(r">\s+<", "><", text) + "\n"


_NUMBER = r"[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?"


def vertices(d):
    """The vertices of a path of straight lines, closing points included, in order;
    ValueError for curves, which the flags' markers never ride on."""
    tokens = re.findall(r"[A-Za-z]|" + _NUMBER, d)
    points, x, y, start, cmd, i = [], 0.0, 0.0, (0.0, 0.0), None, 0
    while i < len(tokens):
        if tokens[i].isalpha():
            cmd = tokens[i]
            i += 1
            if cmd in "Zz":
                x, y = start
                points.append(start)
                continue
        if cmd is None or cmd not in "MmLlHhVv":
            raise ValueError(f"a path command the markers are not drawn on: {cmd}")
        take = 1 if cmd in "HhVv" else 2
        args = [float(t) for t in tokens[i:i + take]]
        i += take
        rel = cmd.islower()
        if cmd in "Hh":
            x = x + args[0] if rel else args[0]
        elif cmd in "Vv":
            y = y + args[0] if rel else args[0]
        else:
            x, y = (x + args[0], y + args[1]) if rel else (args[0], args[1])
        if cmd in "Mm":
            start = (x, y)
            cmd = "l" if rel else "L"  # further pairs are lines
        points.append((x, y))
    return points


def expand_markers(root, by_id):
    """Draws each marker-mid as copies of its marker at the path's inner vertices,
    for markers that neither turn nor scale (the rasteriser has no markers)."""
    for parent in list(root.iter()):
        for child in list(parent):
            ref = child.get("marker-mid")
            if not ref:
                if child.get("marker-start") or child.get("marker-end"):
                    raise ValueError("a start or end marker")
                continue
            marker = by_id.get(re.sub(r"^url\(#(.*)\)$", r"\1", ref))
            if marker is None or marker.get("orient") or marker.get("viewBox") or child.get("stroke-width"):
                raise ValueError(f"a marker not drawn by translation: {ref}")
            rx, ry = float(marker.get("refX", 0)), float(marker.get("refY", 0))
            at = list(parent).index(child)
            for k, (x, y) in enumerate(vertices(child.get("d", ""))[1:-1]):
                g = ET.Element(f"{{{SVG_NS}}}g", {"transform": f"translate({x - rx:g} {y - ry:g})"})
                for part in marker:
                    copy = ET.fromstring(ET.tostring(part))
                    for e in copy.iter():
                        e.attrib.pop("id", None)
                    g.append(copy)
                parent.insert(at + 1 + k, g)
            del child.attrib["marker-mid"]


# --- rasterising -------------------------------------------------------------

class _Surface(ctypes.Structure):
    _fields_ = [("flags", ctypes.c_uint32), ("format", ctypes.c_void_p), ("w", ctypes.c_int), ("h", ctypes.c_int),
                ("pitch", ctypes.c_int), ("pixels", ctypes.c_void_p)]


_libs = None


def _sdl():
    global _libs
    if _libs is None:
        sdl = ctypes.CDLL("libSDL2-2.0.so.0")
        img = ctypes.CDLL("libSDL2_image-2.0.so.0")
        sdl.SDL_RWFromConstMem.restype = ctypes.c_void_p
        sdl.SDL_RWFromConstMem.argtypes = [ctypes.c_char_p, ctypes.c_int]
        sdl.SDL_RWclose.argtypes = [ctypes.c_void_p]
        sdl.SDL_ConvertSurfaceFormat.restype = ctypes.POINTER(_Surface)
        sdl.SDL_ConvertSurfaceFormat.argtypes = [ctypes.POINTER(_Surface), ctypes.c_uint32, ctypes.c_uint32]
        sdl.SDL_FreeSurface.argtypes = [ctypes.POINTER(_Surface)]
        img.IMG_LoadSizedSVG_RW.restype = ctypes.POINTER(_Surface)
        img.IMG_LoadSizedSVG_RW.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
        img.IMG_LoadPNG_RW.restype = ctypes.POINTER(_Surface)
        img.IMG_LoadPNG_RW.argtypes = [ctypes.c_void_p]
        _libs = sdl, img
    return _libs


def _rgba(surface):
    """The surface's pixels as RGBA bytes, row after row."""
    sdl, _ = _sdl()
    if not surface:
        raise ValueError("SDL_image could not read it")
    rgba32 = 0x16762004 if struct.pack("=I", 1)[0] == 1 else 0x16462004  # SDL_PIXELFORMAT_RGBA32
    c = sdl.SDL_ConvertSurfaceFormat(surface, rgba32, 0)
    sdl.SDL_FreeSurface(surface)
    w, h, pitch = c.contents.w, c.contents.h, c.contents.pitch
    raw = ctypes.string_at(c.contents.pixels, pitch * h)
    sdl.SDL_FreeSurface(c)
    return w, h, b"".join(raw[y * pitch:y * pitch + w * 4] for y in range(h))


def game_raster(svg_bytes, w, h):
    """The SVG as the game draws it: SDL_image's rasteriser at w x h."""
    sdl, img = _sdl()
    rw = sdl.SDL_RWFromConstMem(svg_bytes, len(svg_bytes))
    surface = img.IMG_LoadSizedSVG_RW(rw, w, h)
    sdl.SDL_RWclose(rw)
    return _rgba(surface)[2]


def decode_png(png_bytes):
    sdl, img = _sdl()
    rw = sdl.SDL_RWFromConstMem(png_bytes, len(png_bytes))
    surface = img.IMG_LoadPNG_RW(rw)
    sdl.SDL_RWclose(rw)
    return _rgba(surface)


def reference_png(svg_bytes, w, h):
    """The SVG as librsvg draws it, as a PNG."""
    return subprocess.run(["rsvg-convert", "-w", str(w), "-h", str(h)], input=svg_bytes,
                          capture_output=True, check=True).stdout


def difference(a, b):
    """(share of pixels off by more than NEAR, mean difference) of two RGBA rasters,
    each laid over white first."""
    n = len(a) // 4
    off = total = 0
    for i in range(0, len(a), 4):
        worst = 0
        aa, ab = a[i + 3], b[i + 3]
        for k in range(3):
            va = (a[i + k] * aa + 255 * (255 - aa)) // 255
            vb = (b[i + k] * ab + 255 * (255 - ab)) // 255
            d = va - vb if va > vb else vb - va
            total += d
            if d > worst:
                worst = d
        if worst > NEAR:
            off += 1
    return off / n, total / (3 * n)


def drawn_alike(reference_rgba, svg_bytes, w=PNG_W, h=PNG_H):
    try:
        got = game_raster(svg_bytes, w, h)
    except ValueError:
        return False
    off, mean = difference(reference_rgba, got)
    return off <= MOST_OFF and mean <= MEAN


# --- writing PNG ---------------------------------------------------------------

def _chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def _filtered(rows, bpp):
    """Each row with the PNG filter that leaves the smallest sum, as encoders guess."""
    out = bytearray()
    prev = bytes(len(rows[0]))
    for row in rows:
        best = None
        for ftype in range(5):
            f = bytearray(len(row))
            for i, x in enumerate(row):
                left = row[i - bpp] if i >= bpp else 0
                up = prev[i]
                ul = prev[i - bpp] if i >= bpp else 0
                if ftype == 0:
                    p = 0
                elif ftype == 1:
                    p = left
                elif ftype == 2:
                    p = up
                elif ftype == 3:
                    p = (left + up) // 2
                else:
                    pa, pb, pc = abs(up - ul), abs(left - ul), abs(left + up - 2 * ul)
                    p = left if pa <= pb and pa <= pc else up if pb <= pc else ul
                f[i] = (x - p) & 0xFF
            cost = sum(v if v < 128 else 256 - v for v in f)
            if best is None or cost < best[0]:
                best = (cost, ftype, f)
        out.append(best[1])
        out += best[2]
        prev = row
    return bytes(out)


def palette(pixels):
    """At most 256 colours for the pixels and the one each pixel takes: the most
    common colours, each rarer one (a shade along an edge) taking the nearest."""
    counts = {}
    for p in pixels:
        counts[p] = counts.get(p, 0) + 1
    colours = sorted(counts, key=lambda c: (-counts[c], c))[:256]
    nearest = {c: c for c in colours}
    for c in counts:
        if c not in nearest:
            nearest[c] = min(colours, key=lambda k: (k[0] - c[0]) ** 2 + (k[1] - c[1]) ** 2 + (k[2] - c[2]) ** 2)
    return sorted(colours), nearest


def encode_png(w, h, rgba, exact=False):
    """A small PNG of opaque RGBA pixels with a palette of 256 colours (the shades
    of smoothed edges beyond them taking the nearest), or when `exact` and more
    colours show, RGB."""
    pixels = [rgba[i:i + 3] for i in range(0, len(rgba), 4)]
    colours = sorted(set(pixels))
    header = b"\x89PNG\r\n\x1a\n"
    if len(colours) > 256 and not exact:
        colours, nearest = palette(pixels)
        pixels = [nearest[p] for p in pixels]
    if len(colours) <= 256:
        index = {c: i for i, c in enumerate(colours)}
        rows = [bytes(index[pixels[y * w + x]] for x in range(w)) for y in range(h)]
        ihdr = struct.pack(">IIBBBBB", w, h, 8, 3, 0, 0, 0)
        body = _chunk(b"IHDR", ihdr) + _chunk(b"PLTE", b"".join(colours))
        data = _filtered(rows, 1)
    else:
        rows = [b"".join(pixels[y * w:(y + 1) * w]) for y in range(h)]
        ihdr = struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)
        body = _chunk(b"IHDR", ihdr)
        data = _filtered(rows, 3)
    return header + body + _chunk(b"IDAT", zlib.compress(data, 9)) + _chunk(b"IEND", b"")


def flatten(rgba):
    """The pixels laid over white, opaque."""
    out = bytearray(rgba)
    for i in range(0, len(out), 4):
        a = out[i + 3]
        if a != 255:
            for k in range(3):
                out[i + k] = (out[i + k] * a + 255 * (255 - a)) // 255
            out[i + 3] = 255
    return bytes(out)


def convert(svg_bytes, svg_allowed=True):
    """("svg", text) or ("png", bytes): the flag as the game ships it."""
    w, h, reference = decode_png(reference_png(svg_bytes, PNG_W, PNG_H))
    png = encode_png(w, h, flatten(reference))
    if not svg_allowed:
        return "png", png
    try:
        simple = simplify(svg_bytes.decode("utf-8")).encode("utf-8")
    except (ValueError, ET.ParseError):
        return "png", png
    if len(zlib.compress(simple, 9)) <= len(png) and drawn_alike(reference, simple):
        return "svg", simple
    return "png", png
