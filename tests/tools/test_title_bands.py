"""Window titles sit in the middle of their header bands, as the player sees them:
the room's windows and the consent screen are shot by the driver and the title's
ink is measured against the band it is drawn on.

    test_title_bands.py path/to/keyhole
"""
import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pngread import read_png  # noqa: E402

KEYHOLE = None
HEADER = (61, 75, 110)   # the bands' colour (the palette's "wall")
INK = 450                # r + g + b above this is the titles' cream


def shoot(scene, script):
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "shot.png")
        subprocess.run([KEYHOLE, "--headless", "--scene", scene, "--script", "-"], check=True,
                       input=script + f"\nscreenshot {path}\n", text=True, stdout=subprocess.DEVNULL)
        return read_png(path)


def offset(shot, x_probe):
    """How far below the band's middle the middle of the title's ink lies, in
    fractions of the band's height."""
    w, h, rows = shot
    band = [y for y in range(h) if rows[y][x_probe] == HEADER and rows[y][w // 2] != rows[y][0]]
    band = [y for y in band if band[0] <= y <= band[0] + h // 8]
    ink = [y for y in band if any(sum(rows[y][x]) > INK for x in range(x_probe, w - x_probe))]
    assert ink, "no title in the band"
    return ((ink[0] + ink[-1]) / 2 - (band[0] + band[-1]) / 2) / len(band)


class TitleBandTest(unittest.TestCase):
    def test_titles_are_centred_in_their_bands(self):
        cases = [("the story window", "room1", "frames 2", 45),
                 ("the menu", "room1", "frames 2\ntap StoryClose\ntap HowtoClose\nwait 3.5\ntap MenuButton\nwait 1.2", 45),
                 ("the consent screen", "splash", "wait 2.2", 45)]
        for what, scene, script, x in cases:
            with self.subTest(what):
                # A descender may pull the ink a little low; a title set low in its band is a fifth of it off.
                self.assertLess(abs(offset(shoot(scene, script), x)), 0.12)


if __name__ == "__main__":
    KEYHOLE = sys.argv.pop(1)
    unittest.main()
