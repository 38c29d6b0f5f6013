"""The room's progress flags by name, read from the game's own table
(game/state/FlagIndex.h), so that the generators and the game cannot disagree on
a number: `flags.Item5Used`, `flags.Taken(4)`.

The table holds plain constants and one-line functions of an item number; both
are read here, anything else in it is refused so that a new form is noticed."""

import pathlib
import re

_TABLE = pathlib.Path(__file__).resolve().parents[2] / "game" / "state" / "FlagIndex.h"
_CONSTANT = re.compile(r"constexpr int (\w+) = (\d+);")
_FUNCTION = re.compile(r"constexpr int (\w+)\(int item\) \{ return (.+); \}")


def _python(expr):
    """A C++ expression of `item` and the constants (sums, ==, ?:) as Python."""
    parts = re.split(r" \? | : ", expr)
    if len(parts) % 2 == 0 or not all(re.fullmatch(r"[\w\s+=]+", p) for p in parts):
        raise ValueError(f"{_TABLE.name}: cannot read {expr!r}")
    out = parts[-1]
    for cond, value in reversed(list(zip(parts[0:-1:2], parts[1:-1:2]))):
        out = f"({value} if {cond} else {out})"
    return out


def _read():
    text = _TABLE.read_text(encoding="utf-8")
    body = text.split("namespace flag {", 1)[1].split("}  // namespace flag", 1)[0]
    names = {}
    for line in body.splitlines():
        line = line.split("//", 1)[0].strip()
        if not line:
            continue
        if m := _CONSTANT.fullmatch(line):
            names[m.group(1)] = int(m.group(2))
        elif m := _FUNCTION.fullmatch(line):
            code = compile(_python(m.group(2)), _TABLE.name, "eval")
            names[m.group(1)] = (lambda code: lambda item: eval(code, dict(names), {"item": item}))(code)
        else:
            raise ValueError(f"{_TABLE.name}: cannot read {line!r}")
    return names


globals().update(_read())
