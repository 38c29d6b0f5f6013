"""The room's content checks must catch what a player would run into: the shipped
room is only as good as these checks, since they are what ctest runs on it."""
import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools" / "room"))
import checks  # noqa: E402
import pieces as P  # noqa: E402
import room  # noqa: E402
import svgsample  # noqa: E402
from pieces import C, put, rect, svg  # noqa: E402


def button(name, w, h, kind="Button"):
    return {"name": name, "size": [w, h], "components": [{"type": kind}]}


class TapAreaTest(unittest.TestCase):
    def test_small_tap_areas_are_refused_large_ones_pass(self):
        scene = {"objects": [{"name": "Bar", "size": [1080, 240], "children": [
            button("Slot", 200, 86), button("Wide", 600, 100), button("List", 800, 110, "Dropdown"),
            button("Slider", 700, 90, "Slider"), button("Big", 120, 120), {"name": "Picture", "size": [10, 10]}]}]}
        problems = checks.tap_areas(scene, "test")
        self.assertEqual([p.split(":")[1].split()[0] for p in problems], ["Slot", "Wide", "List", "Slider"])


class RoomGeometryTest(unittest.TestCase):
    """Each fault put into a copy of a wall view is found."""

    def setUp(self):
        self.saved = {n: (v.draw, list(v.hotspots)) for n, v in room.VIEWS.items()}

    def tearDown(self):
        for n, (draw, spots) in self.saved.items():
            room.VIEWS[n].draw, room.VIEWS[n].hotspots = draw, spots

    def test_the_shipped_room_passes(self):
        self.assertEqual(checks.room_checks(), [])

    def test_a_turn_arrow_over_furniture_is_found(self):
        north = room.VIEWS[1]
        draw = north.draw
        north.draw = lambda: draw() + put("chair", 0, 1000, 150, 260)
        self.assertIn("V001: v001_left lies over the chair", checks.turn_arrows_clear())

    def test_a_piece_drawn_where_no_hotspot_is_is_found(self):
        west = room.VIEWS[6]
        draw = west.draw
        west.draw = lambda: draw() + put("stool", 600, 1000, 100, 100)
        self.assertIn("V006: the stool at 600,1000 cannot be tapped", checks.drawn_is_tappable())

    def test_a_closeup_holding_what_its_wall_leaves_out_is_found(self):
        nightstand = room.VIEWS[9]
        draw = nightstand.draw
        nightstand.draw = lambda: draw() + put("cup", 100, 100, 100, 100)
        self.assertIn("V009 shows cup, which V008 does not draw", checks.closeups_drawn_wide())

    def test_a_wide_view_that_hides_a_lasting_change_is_found(self):
        north = room.VIEWS[1]
        saved = north.overlays
        north.overlays = [o for o in saved if o.name != "HandNorth"]
        try:
            self.assertEqual(checks.changes_shown_wide(),
                             ["V001: v001_clock opens a close-up that changes with flag 112, but no overlay shows it"])
        finally:
            north.overlays = saved

    def test_a_view_reached_by_a_plain_step_that_draws_a_changing_piece_is_found(self):
        # The east wall reaches the music box only through the desk, yet draws it.
        east = room.VIEWS[2]
        saved = east.overlays
        east.overlays = [o for o in saved if o.name != "MusicEast"]
        try:
            self.assertEqual(checks.pieces_follow_progress(),
                             [f"V002 draws the musicbox, which changes with flag {room.FLAG_MUSIC_OPEN}, but no overlay shows it"])
        finally:
            east.overlays = saved

    def test_a_hotspot_under_the_item_bar_is_found(self):
        room.VIEWS[1].hotspots.append(room.hs("v001_low", 0, 1300, 200, 120, "Moves.STAGE001"))
        self.assertEqual(len(checks.hotspots_seen()), 1)


class ContrastTest(unittest.TestCase):
    def worst(self, body):
        return min(r for _, r in svgsample.clue_contrasts(svg(400, 400, body)))

    def test_contrast_of_digits_against_what_lies_behind_them(self):
        cases = [  # (background, digit colour, passes)
            (rect(0, 0, 400, 400, C["white"]), C["dark"], True),
            (rect(0, 0, 400, 400, C["glass"]), C["white"], False),
            (rect(0, 0, 400, 400, C["wood3"]), C["cream"], False),
            (rect(0, 0, 400, 400, C["wood2"]), C["cream"], True),
        ]
        for background, color, passes in cases:
            ratio = self.worst(background + P.digits("8", 100, 100, 150, color))
            self.assertEqual(ratio >= checks.MIN_CONTRAST, passes, (color, ratio))

    def test_digits_half_outside_a_lit_patch_fail(self):
        # Lit under the left half only: the right half is dark on black.
        body = rect(0, 0, 400, 400, C["black"]) + rect(0, 0, 150, 400, C["beam"]) + P.digits("88", 100, 100, 100, C["dark"])
        self.assertLess(self.worst(body), 1.5)

    def test_transforms_are_followed(self):
        # A digit moved and scaled by its group onto a light patch passes; off it, it fails.
        patch = rect(200, 200, 200, 200, C["white"])
        on = f'<g transform="translate(250,220) scale(2,2)">{P.digits("1", 0, 0, 60, C["dark"])}</g>'
        off = f'<g transform="translate(20,20) rotate(90,30,30)">{P.digits("1", 0, 0, 60, C["dark"])}</g>'
        self.assertGreater(self.worst(patch + on), 10)
        self.assertLess(self.worst(patch + off), 1.5)


class ClockTest(unittest.TestCase):
    def test_the_clock_display_check_catches_spilled_digits(self):
        saved = P.clock_layout
        try:
            P.clock_layout = lambda w: ((78, 148, 84, 44), (88, 154, 97, 32), [(120, 204, 9)])
            self.assertEqual(len(checks.clock_display()), 2)
        finally:
            P.clock_layout = saved
        self.assertEqual(checks.clock_display(), [])


if __name__ == "__main__":
    unittest.main()
