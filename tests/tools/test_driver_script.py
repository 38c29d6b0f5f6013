#!/usr/bin/env python3
"""The Python writer of driver scripts, read back by the game's own driver.

Usage: test_driver_script.py KEYHOLE
"""
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools"))

from driver_script import Script  # noqa: E402

KEYHOLE = None


def run(script):
    with tempfile.TemporaryDirectory() as d:
        path = os.path.join(d, "s.khs")
        script.write(path)
        return subprocess.run([KEYHOLE, "--headless", "--script", path, "--content", os.path.join(ROOT, "content"),
                               "--scene", "title"], capture_output=True, text=True, env={"PATH": os.environ["PATH"]})


class DriverScript(unittest.TestCase):
    def test_what_it_writes_the_driver_runs(self):
        s = Script("--scene title")
        s.comment("a comment, with words the driver must not read")
        s.blank()
        s.command("frames", 3)
        s.expect("time", {"frame": 3})
        s.expect("scene", {"scene": "title"})
        s.command("wait", 0.5)
        s.expect("app", {"quit": False, "platform": "android"})
        s.command("scene")
        done = run(s)
        self.assertEqual((done.returncode, done.stderr), (0, ""))
        self.assertEqual(done.stdout, '{"scene":"title"}\n')
        self.assertEqual(s.count("expect"), 3)

    def test_a_failed_expect_is_the_line_written(self):
        s = Script()
        s.command("frames", 1)
        s.expect("scene", {"scene": "room 1"})
        done = run(s)
        self.assertEqual(done.returncode, 2)
        self.assertEqual(done.stderr, 'error: line 2: expected {"scene":"room 1"}, got {"scene":"title"}\n')

    def test_what_the_driver_would_read_otherwise_is_refused(self):
        s = Script()
        for bad in (lambda: s.command("tap", "a b"), lambda: s.command("tap", "a#b"), lambda: s.command("tap", ""),
                    lambda: s.comment("two\nlines"), lambda: s.expect("obj A", {"text": "#1"})):
            with self.assertRaises(ValueError):
                bad()
        self.assertEqual(s.lines, [])


if __name__ == "__main__":
    KEYHOLE = sys.argv.pop(1)
    unittest.main()
