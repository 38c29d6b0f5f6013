#!/usr/bin/env python3
"""The layer check on a small tree: each case is one file with one include."""
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import check_layers  # noqa: E402

# (file, include line, allowed)
CASES = [
    ("game/room/Room.cpp", '#include "game/room/Room.h"', True),
    ("game/room/Room.cpp", '#include "platform/Object.h"', True),
    ("game/room/Room.cpp", "#include <vector>", True),
    ("game/room/Room.cpp", '#include "engine/Engine.h"', False),
    ("game/room/Room.cpp", '#  include "engine/World.h"', False),
    ("game/room/Room.cpp", '#include "../../engine/Engine.h"', False),
    ("game/room/Room.cpp", '#include "game/../engine/Engine.h"', False),
    ("game/room/Room.cpp", "#include <SDL.h>", False),
    ("game/room/Room.cpp", "#include <nlohmann/json.hpp>", False),
    ("platform/Object.h", '#include "platform/Ref.h"', True),
    ("platform/Object.h", '#include "engine/World.h"', False),
    ("platform/Object.h", '#include "game/Game.h"', False),
    ("engine/World.cpp", '#include "platform/Object.h"', True),
    ("engine/World.cpp", "#include <sqlite3.h>", True),
    ("engine/World.cpp", '#include "game/Game.h"', False),
    ("engine/World.cpp", '#include "engine/render/Renderer.h"', False),
    ("engine/render/Renderer.cpp", '#include "engine/World.h"', True),
    ("engine/render/Renderer.cpp", '#include "engine/driver/Driver.h"', False),
    ("engine/driver/Driver.cpp", '#include "engine/render/SoftwareCanvas.h"', True),
    ("engine/driver/Driver.cpp", '#include "tests/support/Game.h"', False),
    ("engine/Engine.cpp", '#include "desktop/SqlitePrefStore.h"', False),
    ("engine/Pointer.cpp", '#include "adsim/AdNetwork.h"', False),
    ("engine/render/Renderer.cpp", '#include "adsim/AdNetwork.h"', False),
    ("game/ads/AdmobHeader.cpp", '#include "adsim/AdNetwork.h"', False),
    ("platform/Ads.h", '#include "desktop/DesktopServices.h"', False),
    ("adsim/AdNetwork.cpp", '#include "engine/Engine.h"', True),
    ("adsim/AdNetwork.cpp", '#include "desktop/SqlitePrefStore.h"', False),
    ("adsim/AdNetwork.cpp", '#include "engine/render/Renderer.h"', False),
    ("desktop/DesktopServices.cpp", '#include "adsim/AdNetwork.h"', True),
    ("web/main.cpp", '#include "engine/driver/Driver.h"', True),
    ("web/main.cpp", '#include "app/Boot.h"', True),
    ("web/WebServices.cpp", '#include "desktop/SqlitePrefStore.h"', False),
    ("web/main.cpp", '#include "app/Options.h"', False),
    ("web/main.cpp", '#include "adsim/AdCommands.h"', True),
    ("desktop/SqlitePrefStore.cpp", '#include "game/Game.h"', False),
    ("app/main.cpp", '#include "desktop/DesktopServices.h"', True),
    ("bench/RoomFrameBench.cpp", '#include "game/Game.h"', True),
    ("bench/RoomFrameBench.cpp", '#include "tests/support/Game.h"', False),
    ("tools/explorer/Explorer.cpp", '#include "tests/support/Game.h"', False),
    ("tools/explorer/RoomPlayer.cpp", '#include "app/Boot.h"', True),
    ("app/main.cpp", '#include "engine/sdl/SdlWindow.h"', True),
    ("tests/engine/WorldTest.cpp", '#include "engine/World.h"', True),
]


def tree(files):
    root = tempfile.TemporaryDirectory()
    for path, text in files.items():
        full = os.path.join(root.name, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write(text)
    return root


class LayerCheck(unittest.TestCase):
    def test_each_include_is_judged_by_its_folder(self):
        for path, line, allowed in CASES:
            with self.subTest(path=path, line=line):
                with tree({path: "// a file\n" + line + "\n"}) as root:
                    faults = check_layers.check(root)
                if allowed:
                    self.assertEqual(faults, [])
                else:
                    self.assertEqual(len(faults), 1)
                    self.assertTrue(faults[0].startswith(path + ":2: "), faults[0])

    def test_the_program_names_every_fault_and_fails(self):
        files = {
            "game/Game.cpp": '#include "engine/Engine.h"\n#include "platform/Ui.h"\n',
            "bench/Bench.cpp": '#include "tests/support/CountingAllocator.h"\n',
            "engine/Notes.txt": '#include "game/Game.h"\n',  # not a source file
        }
        with tree(files) as root:
            run = subprocess.run([sys.executable, os.path.join(HERE, "check_layers.py"), root],
                                 capture_output=True, text=True)
        self.assertEqual(run.returncode, 1)
        self.assertEqual(run.stdout.splitlines(), [
            'bench/Bench.cpp:1: bench/ may include only bench/, app/, adsim/, desktop/, engine/, game/, platform/, '
            'not "tests/support/CountingAllocator.h"',
            'game/Game.cpp:1: game/ may include only game/, platform/, not "engine/Engine.h"',
        ])

        with tree({"game/Game.cpp": '#include "platform/Ui.h"\n'}) as root:
            run = subprocess.run([sys.executable, os.path.join(HERE, "check_layers.py"), root],
                                 capture_output=True, text=True)
        self.assertEqual((run.returncode, run.stdout), (0, ""))


if __name__ == "__main__":
    unittest.main()
