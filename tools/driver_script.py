"""Driver scripts (.khs) as the game's driver reads them, for generators in Python.

One command a line, its words split by spaces; "#" starts a comment to the end of
the line; a first line "#! OPTIONS" carries the options the script starts the game
with. `expect QUERY... {JSON}` checks a query's answer. A word may not hold a space
or a "#", and no line a line break: the driver would read them otherwise, so they
are refused here.
"""
import json


class Script:
    def __init__(self, options=None):
        self.lines = []
        if options is not None:
            self._add("#! " + options)

    def _add(self, line):
        if "\n" in line or "\r" in line:
            raise ValueError(f"a driver script line holds no line break: {line!r}")
        self.lines.append(line)

    def blank(self):
        self._add("")

    def comment(self, text):
        self._add("# " + text)

    def command(self, name, *args):
        words = [name] + [str(a) for a in args]
        for w in words:
            if not w or " " in w or "\t" in w or "#" in w:
                raise ValueError(f"not a word of a driver script: {w!r}")
        self._add(" ".join(words))

    def expect(self, query, value):
        """`expect QUERY... {JSON}`: the query's answer must hold `value` (a dict)."""
        text = json.dumps(value, separators=(",", ":"), ensure_ascii=False)
        if "#" in text:
            raise ValueError(f"the driver reads a '#' as a comment: {text}")
        self.command("expect", *query.split())
        self.lines[-1] += " " + text

    def count(self, name):
        """How many lines run the command `name`."""
        return sum(1 for line in self.lines if line.split(" ", 1)[0] == name)

    def write(self, path):
        with open(path, "w", encoding="utf-8") as f:
            f.write("\n".join(self.lines) + "\n")
