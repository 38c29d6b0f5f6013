"""The room's generators read what each handler does from the game's own tables:
the reader must take them as the game runs them and refuse a form it does not
know, and the doc, the hints and the walkthrough must refuse to disagree."""
import io
import runpy
import shutil
import sys
import tempfile
import unittest
from contextlib import redirect_stdout
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools" / "room"))
sys.path.insert(0, str(ROOT / "tools"))
import driver_script  # noqa: E402
import flags  # noqa: E402
import handlers  # noqa: E402
import hints  # noqa: E402
import make_doc  # noqa: E402
from handlers import Rule, Step  # noqa: E402

GAME_FILES = ["Moves.cpp", "MoveAboutItems.cpp", "LumoboxAnswer.cpp", "LumoboxAnswer.h", "LumoAnime1.cpp"]


class ReaderTest(unittest.TestCase):
    def test_rules_as_the_game_runs_them(self):
        self.assertEqual(handlers.RULES["Moves.Idou05lumo"], [
            Rule(((flags.Taken(6), True),), (Step("View", 11),)),
            Rule(((flags.Taken(6), False),), (Step("View", 10),))])
        self.assertEqual(handlers.RULES["Moves.Item3get1lumo"][1], Rule((), (
            Step("Set", flags.Held(3)), Step("Set", flags.Item3PieceA), Step("Sound", 1), Step("Page", 3, 1), Step("View", 5))))
        cases = [  # (handler, views, pages)
            ("Moves.Idou11lumo", [31, 30, 29, 28], []),
            ("Moves.Idou01lumo", [], ["ITEM10_4", "ITEM10_3"]),
            ("MoveAboutItems.OpenItem3", [], ["ITEM3_1", "ITEM3_2"]),
            ("Lumobox2Answer.AnswerButton", [56], []),
            ("LumoAnime1.Anime1", [55], []),
            ("Moves.STAGE042", [42], []),
            ("MoveAboutItems.ITEM10_5", [], ["ITEM10_5"]),
            ("Moves.STAGE121", [], []),
            ("MoveAboutItems.ITEM1_4", [], []),
        ]
        for h, views, pages in cases:
            with self.subTest(h):
                self.assertEqual((handlers.views(h), handlers.pages(h)), (views, pages))

    def test_run_takes_the_first_rule_that_holds(self):
        state = {flags.Selected(7): True, flags.Taken(7): True}
        self.assertEqual(handlers.run("Moves.Item7use1lumo", state)[0], Step("Set", flags.Item7Used))
        self.assertTrue(state[flags.Item7Used] and state[flags.UsedUp(7)])
        self.assertFalse(state[flags.Selected(7)])
        self.assertEqual(handlers.run("Moves.Item7use1lumo", state), (Step("View", 40), Step("Sound", 20)))
        self.assertIsNone(handlers.run("Moves.Idou15lumo", {}))

    def read_changed(self, name, old, new):
        """The tables read from a copy of the game's files with one text changed."""
        with tempfile.TemporaryDirectory() as tmp:
            for f in GAME_FILES:
                shutil.copy(handlers.GAME_ROOM / f, tmp)
            path = Path(tmp) / name
            text = path.read_text(encoding="utf-8")
            self.assertIn(old, text)
            path.write_text(text.replace(old, new, 1), encoding="utf-8")
            saved, handlers.GAME_ROOM = handlers.GAME_ROOM, Path(tmp)
            try:
                return handlers._read()
            finally:
                handlers.GAME_ROOM = saved

    def test_a_changed_table_is_read_changed(self):
        rules = self.read_changed("Moves.cpp", "{View(11)}", "{View(12), Set(Item9Used)}")
        self.assertEqual(rules["Moves.Idou05lumo"][0].steps, (Step("View", 12), Step("Set", flags.Item9Used)))

    def test_forms_it_does_not_know_are_refused(self):
        cases = [  # (file, text, changed to, the error names)
            ("Moves.cpp", "{View(11)}", "{View(kBasket)}", "Moves.cpp:"),
            ("Moves.cpp", "{View(11)}", "{Show(11)}", "not a step"),
            ("Moves.cpp", "If(Taken(6))", "If(Taken(6) || Item5Used)", "Moves.cpp:"),
            ("Moves.cpp", "If(Taken(6))", "If(Tooken(6))", "not a flag"),
            ("Moves.cpp", "If(Taken(6))", "Maybe(Taken(6))", "If(flag) or IfNot(flag)"),
            ("Moves.cpp", "{&Navigation(), &Pickups(), &Uses()}", "{&Navigation(), &Uses()}", "does not register"),
            ("MoveAboutItems.cpp", "{{{If(Selected(1)), If(Item1Taken)}, {Page(1, 1)}}},", "", "ten openers"),
            ("LumoboxAnswer.h", 'BindBox<Lumobox3Answer>(r, "Lumobox3Answer", Box3Data())',
             'BindBox<Lumobox3Answer>(r, "Lumobox3Answer", Box4Data())', "not bound"),
            ("LumoAnime1.cpp", "ShowView(PanelRooms, kBehindTheBed)", "ShowView(PanelRooms, 56)", "kBehindTheBed"),
        ]
        for name, old, new, says in cases:
            with self.subTest(new=new or old):
                with self.assertRaises(handlers.TableError) as e:
                    self.read_changed(name, old, new)
                self.assertIn(says, str(e.exception))


class Changed:
    """One handler's rules replaced for the length of a test."""

    def __init__(self, handler, rules):
        self.handler, self.rules = handler, rules

    def __enter__(self):
        self.saved = handlers.RULES[self.handler]
        handlers.RULES[self.handler] = self.rules

    def __exit__(self, *exc):
        handlers.RULES[self.handler] = self.saved


class DisagreementTest(unittest.TestCase):
    """A table that no longer does what a generator says stops that generator."""

    def walkthrough(self):
        saved, driver_script.Script.write = driver_script.Script.write, lambda self, path: None
        try:
            with redirect_stdout(io.StringIO()):
                runpy.run_path(str(ROOT / "tools" / "room" / "make_walkthrough.py"))
        finally:
            driver_script.Script.write = saved

    def test_the_shipped_tables_agree(self):
        hints.check()
        self.assertEqual(make_doc.note_problems(), [])
        self.walkthrough()

    def test_the_doc_shows_the_handlers_of_the_table(self):
        line = next(x for x in make_doc.table().splitlines() if x.startswith("- **View 11**"))
        self.assertIn("*Shown:* after the cloth is taken (Idou05lumo, Item6get1lumo).", line)
        with Changed("Moves.Idou05lumo", [Rule((), (Step("View", 12),))]):
            self.assertIn("V011: its words name Idou05lumo, which the game's tables never show it from", make_doc.note_problems())
            # Words that name no handler get the table's.
            self.assertEqual(make_doc.shown(12, "always"), "always (Idou05lumo)")
        told = "the basket (`Idou05lumo`: 12), the cover (`Idou01lumo` → page 3), `Idou99lumo`"
        self.assertEqual(make_doc.note_problems(told), [
            "docs/room.md names Idou99lumo, which is in none of the game's tables",
            "docs/room.md says `Idou05lumo`: 12, which the game's table of Idou05lumo never shows"])

    def test_a_table_that_breaks_a_hint_or_the_walkthrough_stops_them(self):
        item4 = handlers.RULES["Moves.Item4use1lumo"][0]
        cloth = handlers.RULES["Moves.Item6get1lumo"][0]
        curtain = handlers.RULES["Moves.Idou06lumo"]
        cases = [  # (handler, rules, what the walkthrough says, or None, what the hints say, or None)
            ("Moves.Item4use1lumo", [item4._replace(when=item4.when + ((flags.Item9Used, True),))],
             "expects flag 111 = 1", "cabinet_key: Moves.Item4use1lumo does nothing"),
            ("Moves.Item6get1lumo", [cloth._replace(steps=cloth.steps[1:])], "expects flag 6 = 1", None),
            ("Moves.Item6get1lumo", [cloth._replace(steps=tuple(s for s in cloth.steps if s.a != flags.Taken(6)))],
             "expects flag 84 = 1", "cloth: the plan never sets"),
            ("Moves.Idou06lumo", [curtain[0]._replace(steps=(Step("View", 19),)), curtain[1]], "expects view 20", None),
        ]
        for h, rules, walk, hint in cases:
            with self.subTest(h=h, walk=walk), Changed(h, rules):
                with self.assertRaises(SystemExit) as e:
                    self.walkthrough()
                self.assertIn(walk, str(e.exception))
                if hint:
                    with self.assertRaises(SystemExit) as e:
                        hints.check()
                    self.assertIn(hint, str(e.exception))
                else:
                    hints.check()


if __name__ == "__main__":
    unittest.main()
