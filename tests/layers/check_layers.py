#!/usr/bin/env python3
"""Fails when a source folder includes what its layer must not.

Usage: check_layers.py ROOT

Every C++ file under the folders below is read; each #include is checked against
the rules of the deepest folder holding the file. Quoted includes are written from
the root ("engine/World.h"); angle includes are the standard library or a system
library. Prints one line per broken rule and exits 1 if there was any.
"""
import os
import re
import sys

SOURCES = (".h", ".hpp", ".cpp", ".cc", ".inl")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
# A standard C++ header: a bare lower-case name, no extension, no folder; or one
# under experimental/, where libc++ 14 keeps its coroutines.
STANDARD = re.compile(r"^(experimental/)?[a-z_]+$")


class Layer:
    def __init__(self, folder, may, unless=(), standard_only=False):
        self.folder = folder  # with a trailing slash
        self.may = may  # quoted includes must start with one of these
        self.unless = unless  # ... and with none of these
        self.standard_only = standard_only  # angle includes: the standard library only

    def fault(self, quoted, name):
        if not quoted:
            if self.standard_only and not STANDARD.match(name):
                return "may include only the standard library in angle brackets"
            return None
        if not name.startswith(self.may) or name.startswith(self.unless) or "/../" in "/" + name:
            allowed = ", ".join(self.may)
            if self.unless:
                allowed += " (but not " + ", ".join(self.unless) + ")"
            return "may include only " + allowed
        return None


# The deepest matching folder decides. tests/ may include anything.
LAYERS = [
    Layer("platform/", ("platform/",), standard_only=True),
    Layer("game/", ("game/", "platform/"), standard_only=True),
    Layer("engine/", ("engine/", "platform/"), unless=("engine/render/", "engine/sdl/", "engine/driver/")),
    Layer("engine/render/", ("engine/", "platform/"), unless=("engine/sdl/", "engine/driver/")),
    Layer("engine/sdl/", ("engine/", "platform/"), unless=("engine/driver/",)),
    Layer("engine/driver/", ("engine/", "platform/"), unless=("engine/sdl/",)),
    # The services a port supplies sit above the core: the core names none of them.
    Layer("adsim/", ("adsim/", "engine/", "platform/"), unless=("engine/render/", "engine/sdl/", "engine/driver/")),
    Layer("desktop/", ("desktop/", "adsim/", "engine/", "platform/"),
          unless=("engine/render/", "engine/sdl/", "engine/driver/")),
    Layer("app/", ("app/", "adsim/", "desktop/", "engine/", "game/", "platform/")),
    # The browser front end: the engine with its window, renderer and driver, and the
    # one boot (which hands it the SQLite store), the simulated ads' driver commands;
    # the desktop's own services never.
    Layer("web/", ("web/", "adsim/", "app/Boot.h", "engine/", "game/", "platform/")),
    Layer("bench/", ("bench/", "app/", "adsim/", "desktop/", "engine/", "game/", "platform/")),
    Layer("tools/", ("tools/", "app/", "adsim/", "desktop/", "engine/", "game/", "platform/")),
]


def layer_of(path):
    best = None
    for layer in LAYERS:
        if path.startswith(layer.folder) and (best is None or len(layer.folder) > len(best.folder)):
            best = layer
    return best


def check(root):
    """Every broken rule under root, as 'path:line: what' lines, in path order."""
    faults = []
    for top in sorted({layer.folder.split("/")[0] for layer in LAYERS}):
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs.sort()
            for name in sorted(files):
                if not name.endswith(SOURCES):
                    continue
                full = os.path.join(folder, name)
                path = os.path.relpath(full, root).replace(os.sep, "/")
                layer = layer_of(path)
                with open(full, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        quoted, included = m.group(1) == '"', m.group(2)
                        why = layer.fault(quoted, included)
                        if why:
                            shown = '"%s"' % included if quoted else "<%s>" % included
                            faults.append("%s:%d: %s %s, not %s" % (path, number, layer.folder, why, shown))
    return faults


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    faults = check(argv[1])
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
