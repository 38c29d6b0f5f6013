"""Every country of the consent list shows its flag: where Debian ships no picture
the flag drawn by tools/gen_countries.py is the shipped file, never a stand-in."""
import re
import sys
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools"))
import gen_countries  # noqa: E402


class FlagTest(unittest.TestCase):
    def test_every_drawn_flag_is_shipped_as_drawn(self):
        table = (ROOT / "engine" / "CountryTable.cpp").read_text(encoding="utf-8")
        drawn = re.findall(r'\{"(\w\w)", "[^"]*", "flags/\w\w\.svg"\}', table)
        self.assertEqual(sorted(drawn), sorted(gen_countries.FLAGS))
        for code in drawn:
            with self.subTest(code):
                shipped = (ROOT / "content" / "pictures" / "flags" / f"{code.lower()}.svg").read_text(encoding="utf-8")
                self.assertEqual(shipped, gen_countries.flag_svg(code))

    def test_drawings_use_only_what_the_rasteriser_draws(self):
        for code in gen_countries.FLAGS:
            with self.subTest(code):
                svg = gen_countries.flag_svg(code)
                self.assertNotIn("<text", svg)
                self.assertEqual(set(re.findall(r"<(\w+)", svg)) - {"svg", "rect", "polygon", "line", "circle"}, set())


if __name__ == "__main__":
    unittest.main()
