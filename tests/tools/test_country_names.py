"""Long country names fit the consent screen's drop-down, as the player sees it:
one line in the caption box, clear of its arrow, and one line in the list's row.

    test_country_names.py path/to/keyhole
"""
import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pngread import read_png  # noqa: E402

KEYHOLE = None
CODES = ["AD", "GB", "GS", "UM"]   # a short name and the longest ones
ROW = (199, 222, 255)              # the chosen row's highlight


def order():
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
    import gen_countries
    return gen_countries.ORDER


def shots(index):
    with tempfile.TemporaryDirectory() as tmp:
        closed, open_ = os.path.join(tmp, "closed.png"), os.path.join(tmp, "open.png")
        script = f"wait 2.2\nselect CountryList {index}\nframes 2\nscreenshot {closed}\nclick 0 300\nframes 2\nscreenshot {open_}\n"
        subprocess.run([KEYHOLE, "--headless", "--scene", "splash", "--script", "-"], check=True, input=script, text=True,
                       stdout=subprocess.DEVNULL)
        return read_png(closed), read_png(open_)


def ink(rows, x0, x1, y0, y1):
    """(x, y) of the dark text pixels in the box."""
    return [(x, y) for y in range(y0, y1) for x in range(x0, x1) if sum(rows[y][x]) < 250]


class CountryNameTest(unittest.TestCase):
    def test_names_keep_to_one_line_inside_the_box(self):
        codes = order()
        for code in CODES:
            with self.subTest(code):
                (w, h, closed), (_, _, opened) = shots(codes.index(code))
                k = w / 1080
                # The caption box: 800 x 120 at canvas (0, 300); its arrow takes the right 65 units.
                left, right = int(w / 2 - 400 * k), int(w / 2 + 400 * k)
                top, bottom = int(h / 2 - 360 * k), int(h / 2 - 240 * k)
                arrow = int(right - 66 * k)
                text = ink(closed, int(left + 112 * k), right - 4, top + 3, bottom - 3)
                words = [(x, y) for x, y in text if x < arrow - 2]
                self.assertTrue(words)
                self.assertEqual([p for p in text if p not in words and not arrow - 2 <= p[0] < right - 10], [])
                ys = [y for _, y in words]
                self.assertLess(max(ys) - min(ys), (bottom - top) * 0.6, "more than one line")
                # The chosen row of the open list.
                band = [y for y in range(h) if opened[y][w // 2] == ROW or opened[y][right - 8] == ROW]
                self.assertTrue(band)
                row = ink(opened, int(left + 112 * k), right - 4, band[0], band[-1] + 1)
                self.assertTrue(row)
                self.assertLess(max(y for _, y in row) - min(y for _, y in row), len(band) * 0.6, "more than one line")
                self.assertLess(max(x for x, _ in row), right - 12)


if __name__ == "__main__":
    KEYHOLE = sys.argv.pop(1)
    unittest.main()
