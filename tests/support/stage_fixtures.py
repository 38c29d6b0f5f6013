"""Copies the test fixtures into the build tree and gives each fixture the clips its
scenes name but the repository does not hold: a tenth of a second of silence, a
valid WAV, since the tests only need the file to be there and the header to be true.

Usage: stage_fixtures.py SOURCE DEST
"""
import json
import pathlib
import shutil
import sys
import wave

RATE = 22050


def clip_names(value):
    """Every string ending in .wav anywhere in a scene file."""
    if isinstance(value, str):
        if value.endswith(".wav"):
            yield value
    elif isinstance(value, dict):
        for v in value.values():
            yield from clip_names(v)
    elif isinstance(value, list):
        for v in value:
            yield from clip_names(v)


def write_silence(path):
    path.parent.mkdir(parents=True, exist_ok=True)
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"\0\0" * (RATE // 10))


def main(source, dest):
    source, dest = pathlib.Path(source), pathlib.Path(dest)
    shutil.rmtree(dest, ignore_errors=True)
    shutil.copytree(source, dest)
    made = 0
    for scene in sorted(dest.glob("*/scenes/*.json")):
        fixture = scene.parent.parent
        try:
            data = json.loads(scene.read_text(encoding="utf-8"))
        except (ValueError, UnicodeDecodeError):
            continue  # a scene the tests mean to be refused
        for name in set(clip_names(data)):
            clip = fixture / "sounds" / name
            if "/" not in name and not clip.exists():
                write_silence(clip)
                made += 1
    print(f"fixtures staged in {dest}: {made} silent clips made")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
