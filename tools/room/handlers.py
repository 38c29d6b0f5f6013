"""What the room's handlers do, read from the game's own handler tables, so that
the doc, the checks, the hints and the walkthrough say what the game runs:

- game/room/Moves.cpp: the navigation, pickup and use tables (`Moves.Idou05lumo`);
- game/room/MoveAboutItems.cpp: the magnifier's openers (`MoveAboutItems.OpenItem3`);
- game/room/LumoboxAnswer.cpp: what each box does when it opens
  (`Lumobox1Answer.AnswerButton`, once its code is dialled);
- game/room/LumoAnime1.cpp: the bed's animation, which ends on a view of its own.

RULES[handler] is its list of `Rule`s: the first whose conditions all hold runs its
steps. A condition is (flag, value); a step is `Step(op, a, b)` with op one of
Sound, View, Page, Set, Clear, HideFrame, as the C++ step helpers are named.

The tables are parsed strictly: anything but the forms read here (a table entry,
If/IfNot of a flag, a step helper) is refused with its file and line, so a new
form in the C++ is noticed here rather than read wrongly.
"""
import pathlib
import re
from typing import NamedTuple

import flags

ROOT = pathlib.Path(__file__).resolve().parents[2]
GAME_ROOM = ROOT / "game" / "room"

# The view and page operations every panel owner registers (game/room/Panels.h).
VIEW_COUNT = 120
PAGES_PER_ITEM = {1: 3, 2: 3, 3: 3, 4: 3, 5: 3, 6: 3, 7: 3, 8: 4, 9: 4, 10: 5}
_STAGE = re.compile(r"STAGE(\d{3})")
_PAGE = re.compile(r"ITEM(\d+)_(\d+)")

STEP_ARGS = {"Sound": 1, "View": 1, "Page": 2, "Set": 1, "Clear": 1, "HideFrame": 1}
FLAG_STEPS = {"Set", "Clear"}


class Step(NamedTuple):
    op: str
    a: int
    b: int = 0


class Rule(NamedTuple):
    when: tuple   # ((flag, value), ...)
    steps: tuple  # (Step, ...)


class TableError(ValueError):
    pass


# ------------------------------------------------------------------ reading C++

_TOKEN = re.compile(r'\s*(?:(//[^\n]*)|("(?:[^"\\]|\\.)*")|(\d+)|([A-Za-z_]\w*)|([{}(),;]))')


class _Reader:
    """C++ initialiser lists of one file, from a given offset, as Python values:
    a braced list is a list, "x" a str, 12 an int, Name an ("id", Name) and
    Name(args) a ("call", Name, [args])."""

    def __init__(self, path, text, start):
        self.path, self.text, self.pos = path, text, start

    def fail(self, what):
        line = self.text.count("\n", 0, self.pos) + 1
        raise TableError(f"{self.path.name}:{line}: {what}")

    def token(self):
        while True:
            m = _TOKEN.match(self.text, self.pos)
            if not m:
                self.fail(f"cannot read {self.text[self.pos:self.pos + 30].strip()!r}")
            self.pos = m.end()
            if m.group(1) is None:
                return m

    def peek(self):
        pos = self.pos
        m = self.token()
        self.pos = pos
        return m.group(0).strip()

    def expect(self, punct):
        got = self.token().group(0).strip()
        if got != punct:
            self.fail(f"expected {punct!r}, found {got!r}")

    def value(self):
        m = self.token()
        if m.group(5) == "{":
            items = []
            while self.peek() != "}":
                items.append(self.value())
                if self.peek() != ",":
                    break
                self.expect(",")
            self.expect("}")
            return items
        if m.group(2):
            return m.group(2)[1:-1]
        if m.group(3):
            return int(m.group(3))
        if m.group(4):
            if self.peek() != "(":
                return ("id", m.group(4))
            self.expect("(")
            args = []
            while self.peek() != ")":
                args.append(self.value())
                if self.peek() != ",":
                    break
                self.expect(",")
            self.expect(")")
            return ("call", m.group(4), args)
        self.fail(f"unexpected {m.group(0).strip()!r}")


def _tables(path, head):
    """Every initialiser that follows a match of `head` in the file, as (name, value)
    where name is the head's first group."""
    text = path.read_text(encoding="utf-8")
    out = []
    for m in re.finditer(head, text):
        r = _Reader(path, text, m.end() - 1)   # the head ends on the opening brace
        out.append((m.group(1), r.value(), r))
    if not out:
        raise TableError(f"{path.name}: no table found (looked for {head!r})")
    return out, text


def _flag(expr, r):
    """A flag named in the game's flag table: Item5Used or Taken(6)."""
    if expr[0] == "id" and isinstance(getattr(flags, expr[1], None), int):
        return getattr(flags, expr[1])
    if (expr[0] == "call" and callable(getattr(flags, expr[1], None)) and len(expr[2]) == 1
            and isinstance(expr[2][0], int)):
        return getattr(flags, expr[1])(expr[2][0])
    r.fail(f"not a flag of FlagIndex.h: {expr!r}")


def _conds(items, r):
    out = []
    for c in _list(items, r, "a rule's conditions"):
        if not (isinstance(c, tuple) and c[0] == "call" and c[1] in ("If", "IfNot") and len(c[2]) == 1):
            r.fail(f"a condition is If(flag) or IfNot(flag), not {c!r}")
        out.append((_flag(c[2][0], r), c[1] == "If"))
    return tuple(out)


def _steps(items, r):
    out = []
    for s in _list(items, r, "a rule's steps"):
        if not (isinstance(s, tuple) and s[0] == "call" and STEP_ARGS.get(s[1]) == len(s[2])):
            r.fail(f"not a step: {s!r}")
        if s[1] in FLAG_STEPS:
            out.append(Step(s[1], _flag(s[2][0], r)))
        elif all(isinstance(a, int) for a in s[2]):
            out.append(Step(s[1], *s[2]))
        else:
            r.fail(f"a {s[1]} step takes numbers: {s!r}")
    return tuple(out)


def _list(value, r, what):
    if not isinstance(value, list):
        r.fail(f"{what} should be a braced list, not {value!r}")
    return value


def _rules(value, r):
    rules = []
    for rule in _list(value, r, "a handler's rules"):
        if not (isinstance(rule, list) and len(rule) == 2):
            r.fail(f"a rule is {{conditions, steps}}, not {rule!r}")
        rules.append(Rule(_conds(rule[0], r), _steps(rule[1], r)))
    if not rules:
        r.fail("a handler without rules")
    return rules


# ------------------------------------------------------------------ the tables

def _moves():
    path = GAME_ROOM / "Moves.cpp"
    found, text = _tables(path, r"const std::vector<Script>& (\w+)\(\) \{\s*static const std::vector<Script> table = \{")
    names = [name for name, _, _ in found]
    bound = re.search(r"for \(const auto\* table : \{([^}]*)\}\)\s*for \(const Script& s : \*table\) "
                      r"type\.Handler\(s\.name,", text)
    if not bound or [t.strip() for t in bound.group(1).split(",")] != [f"&{n}()" for n in names]:
        raise TableError(f"{path.name}: Moves::Bind does not register the tables {', '.join(names)} as they stand")
    out = {}
    for _, table, r in found:
        for entry in _list(table, r, "a table"):
            if not (isinstance(entry, list) and len(entry) == 2 and isinstance(entry[0], str)):
                r.fail(f'an entry is {{"Name", rules}}, not {entry!r}')
            key = "Moves." + entry[0]
            if key in out:
                r.fail(f"{key} is in the tables twice")
            out[key] = _rules(entry[1], r)
    return out


def _openers():
    path = GAME_ROOM / "MoveAboutItems.cpp"
    found, text = _tables(path, r"const std::vector<Rule>& (Opener)\(int item\) \{\s*"
                                r"static const std::vector<std::vector<Rule>> table = \{")
    _, table, r = found[0]
    table = _list(table, r, "the openers")
    if len(table) != 10 or 'for (int n = 1; n <= 10; ++n)\n        type.Handler("OpenItem" + std::to_string(n)' not in text:
        r.fail("expected ten openers, registered as OpenItem1..OpenItem10")
    return {f"MoveAboutItems.OpenItem{n}": _rules(rules, r) for n, rules in enumerate(table, 1)}


def _boxes():
    path = GAME_ROOM / "LumoboxAnswer.cpp"
    found, _ = _tables(path, r"const LumoboxData& Box(\d)Data\(\) \{\s*static const LumoboxData s\{")
    header = (GAME_ROOM / "LumoboxAnswer.h").read_text(encoding="utf-8")
    out = {}
    for n, data, r in found:
        if not (isinstance(data, list) and len(data) == 4 and isinstance(data[3], int) and isinstance(data[0], list)
                and len(data[0]) == 4 and all(isinstance(d, int) for d in data[0])):
            r.fail(f"box {n}: expected {{code, conditions, steps, view}}")
        if f'BindBox<Lumobox{n}Answer>(r, "Lumobox{n}Answer", Box{n}Data())' not in header:
            r.fail(f"box {n}: Lumobox{n}Answer is not bound to Box{n}Data")
        # The code itself is tested before these conditions (codes.py reads it).
        out[f"Lumobox{n}Answer.AnswerButton"] = [Rule(_conds(data[1], r), _steps(data[2], r))]
    if sorted(out) != [f"Lumobox{n}Answer.AnswerButton" for n in range(1, 5)]:
        raise TableError(f"{path.name}: found boxes {sorted(out)}, not boxes 1..4")
    return out


def _bed_animation():
    path = GAME_ROOM / "LumoAnime1.cpp"
    text = path.read_text(encoding="utf-8")
    view = re.search(r"constexpr int kBehindTheBed = (\d+);", text)
    armed = "if (!FlagManager::Instance().Get(flag::BedAnimationArmed)) return;" in text
    if not (view and armed and "Panels::ShowView(PanelRooms, kBehindTheBed);" in text):
        raise TableError(f"{path.name}: the bed's animation no longer reads as an armed run ending on kBehindTheBed")
    # The view comes at the end of the animation, a few seconds after the tap.
    return {"LumoAnime1.Anime1": [Rule(((flags.BedAnimationArmed, True),),
                                       (Step("View", int(view.group(1))), Step("Clear", flags.BedAnimationArmed)))]}


def _read():
    out = {}
    for part in (_moves(), _openers(), _boxes(), _bed_animation()):
        out.update(part)
    return out


RULES = _read()


# ------------------------------------------------------------------ questions

def stage_view(handler):
    """The view a STAGEnnn operation shows, or None for any other handler."""
    m = _STAGE.fullmatch(handler.split(".", 1)[-1])
    return int(m.group(1)) if m and 1 <= int(m.group(1)) <= VIEW_COUNT else None


def page_key(handler):
    """The page an ITEMi_p operation shows ("ITEM3_2"), or None for any other handler."""
    m = _PAGE.fullmatch(handler.split(".", 1)[-1])
    if m and 1 <= int(m.group(2)) <= PAGES_PER_ITEM.get(int(m.group(1)), 0):
        return m.group(0)
    return None


def steps(handler, op):
    """Every step of that kind in any of the handler's rules, in table order."""
    return [s for rule in RULES.get(handler, []) for s in rule.steps if s.op == op]


def _unique(values):
    return list(dict.fromkeys(values))


def views(handler):
    """Every view the handler can show, in table order."""
    n = stage_view(handler)
    return [n] if n else _unique(s.a for s in steps(handler, "View"))


def pages(handler):
    """Every page the handler can show, as "ITEMi_p", in table order."""
    key = page_key(handler)
    return [key] if key else _unique(f"ITEM{s.a}_{s.b}" for s in steps(handler, "Page"))


def sets(handler):
    """Every flag some rule of the handler sets."""
    return _unique(s.a for s in steps(handler, "Set"))


def tested(handler):
    """Every flag the handler's rules test."""
    return _unique(f for rule in RULES.get(handler, []) for f, _ in rule.when)


def showing_view(n):
    """The table handlers that can show view n, in table order."""
    return [h for h in RULES if n in views(h)]


def run(handler, state):
    """The steps the handler runs on the flags in `state` (a dict, missing is false),
    or None when no rule holds; the flags are changed as the steps say."""
    for rule in RULES.get(handler, []):
        if all(bool(state.get(f)) == v for f, v in rule.when):
            for s in rule.steps:
                if s.op in FLAG_STEPS:
                    state[s.a] = s.op == "Set"
            return rule.steps
    return None
