"""The combination of each box, read from the game's own box table
(game/room/LumoboxAnswer.cpp), so that the pictures, hints and walkthrough show
the codes the game checks: CODES[box] is its four digits as a string."""

import pathlib
import re

_TABLE = pathlib.Path(__file__).resolve().parents[2] / "game" / "room" / "LumoboxAnswer.cpp"
_BOX = re.compile(r"const LumoboxData& Box(\d)Data\(\) \{\s*static const LumoboxData s\{\s*\{(\d), (\d), (\d), (\d)\}")


def _read():
    found = {int(m.group(1)): "".join(m.group(2, 3, 4, 5)) for m in _BOX.finditer(_TABLE.read_text(encoding="utf-8"))}
    if sorted(found) != [1, 2, 3, 4]:
        raise ValueError(f"{_TABLE.name}: found the codes of boxes {sorted(found)}, not of boxes 1..4")
    return found


CODES = _read()
