"""The consent screen's flags and names: every country ships its flag in a form the
game's rasteriser draws right, and every name it shows has its glyphs in the font."""
import re
import sys
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools"))
import flag_pictures  # noqa: E402
import gen_countries  # noqa: E402

FLAGS = ROOT / "content" / "pictures" / "flags"
FONT = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"
ROW = re.compile(r'\{"(\w\w)", "([^"]*)", "([^"]*)", "([^"]*)", "flags/(\w\w\.(?:svg|png))"\}')


def table():
    return ROW.findall((ROOT / "engine" / "CountryTable.cpp").read_text(encoding="utf-8"))


# The smallest flags the converter meets: a clip that matters; a colour name, a
# <use> and a marker, which it rewrites.
CLIPPED = b"""<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" viewBox="0 0 640 480">
<defs><clipPath id="c"><path d="M0 0h320v480H0z"/></clipPath></defs>
<path fill="#fff" d="M0 0h640v480H0z"/><path fill="red" clip-path="url(#c)" d="M0 0h640v480H0z"/></svg>"""
USED = b"""<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" viewBox="0 0 640 480">
<path fill="#fff" d="M0 0h640v480H0z"/><path id="b" fill="gold" d="M0 0h320v240H0z"/>
<use xlink:href="#b" x="320" y="240"/>
<marker id="m" markerWidth="60" markerHeight="60"><path fill="#00f" d="M0 0h40v40H0z"/></marker>
<path fill="none" marker-mid="url(#m)" d="m0 0 100 100h200V0z"/></svg>"""


class FlagTest(unittest.TestCase):
    def test_every_country_ships_one_flag_in_the_list_order(self):
        rows = table()
        self.assertEqual([r[0] for r in rows], gen_countries.ORDER)
        shipped = sorted(p.name for p in FLAGS.iterdir() if p.suffix in (".svg", ".png"))
        self.assertEqual(shipped, sorted(r[4] for r in rows))

    def test_shipped_svg_holds_only_what_the_rasteriser_draws(self):
        for path in FLAGS.glob("*.svg"):
            with self.subTest(path.name):
                text = path.read_text(encoding="utf-8")
                self.assertEqual(set(re.findall(r"<(\w+)", text)) - {"svg", "g", "path", "circle", "ellipse", "rect",
                                                                     "defs", "linearGradient", "radialGradient", "stop",
                                                                     "polygon"}, set())
                self.assertNotIn("clip-path", text)
                self.assertEqual(re.findall(r'(?:fill|stroke|stop-color)="(?!none|#)(\w+)"', text), [])

    def test_shipped_png_is_drawn_at_the_largest_size_shown(self):
        for path in FLAGS.glob("*.png"):
            with self.subTest(path.name):
                w, h, _ = flag_pictures.decode_png(path.read_bytes())
                self.assertEqual((w, h), (flag_pictures.PNG_W, flag_pictures.PNG_H))

    def test_the_converter_inlines_what_it_can_and_keeps_a_clip_that_matters_as_a_picture(self):
        kind, data = flag_pictures.convert(USED)
        self.assertEqual(kind, "svg")
        self.assertNotIn(b"<use", data)
        self.assertIn(b'fill="#ffd700"', data)
        self.assertIn(b"translate(320 240)", data)
        # A marker at each inner vertex: (100, 100) and (300, 100), (300, 0) where the path turns.
        self.assertNotIn(b"marker", data)
        for at in (b"translate(100 100)", b"translate(300 100)", b"translate(300 0)"):
            self.assertIn(at, data)
        self.assertNotIn(b"translate(0 0)", data)
        # Dropping this clip would paint the whole flag red: it ships as a PNG.
        kind, data = flag_pictures.convert(CLIPPED)
        self.assertEqual(kind, "png")
        w, h, rgba = flag_pictures.decode_png(data)
        self.assertEqual(rgba[:3], b"\xff\x00\x00")
        self.assertEqual(rgba[(w - 1) * 4:(w - 1) * 4 + 3], b"\xff\xff\xff")


class NameTest(unittest.TestCase):
    def test_every_name_shown_has_its_glyphs_in_the_font(self):
        try:
            from fontTools.ttLib import TTCollection
        except ImportError:
            self.skipTest("python3-fonttools is not installed")
        cmap = TTCollection(FONT).fonts[0].getBestCmap()
        for code, en, ja, ko, _ in table():
            for name in (en, ja, ko):
                with self.subTest(code, name=name):
                    self.assertEqual([c for c in name if ord(c) not in cmap], [])
                    self.assertTrue(name.startswith(" ") and not name.startswith("  "))


if __name__ == "__main__":
    unittest.main()
