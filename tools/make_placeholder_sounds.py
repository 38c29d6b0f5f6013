#!/usr/bin/env python3
"""Writes the placeholder clips under content/sounds: one short sine blip per
sound-effect number (each a distinct pitch, so they can be told apart by ear),
a music loop and a water loop. Run it again only to change them; the output is
committed as data."""
import math
import random
import struct
import sys
import wave
from pathlib import Path

RATE = 8000


def write(path: Path, samples):
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(1)
        w.setframerate(RATE)
        w.writeframes(bytes(max(0, min(255, int(128 + 127 * s))) for s in samples))


def blip(freq, seconds=0.12):
    n = int(RATE * seconds)
    # A short fade at both ends keeps the blip from clicking.
    return [0.5 * math.sin(2 * math.pi * freq * i / RATE) * min(1, i / 80, (n - i) / 80) for i in range(n)]


def music(seconds=2.0):
    notes = [262, 330, 392, 330]
    n = int(RATE * seconds)
    per = n // len(notes)
    return [0.3 * math.sin(2 * math.pi * notes[min(i // per, 3)] * i / RATE) for i in range(n)]


def water(seconds=1.0):
    rnd = random.Random(7)  # fixed seed: the same bytes on every run
    out, level = [], 0.0
    for _ in range(int(RATE * seconds)):
        level = 0.9 * level + 0.1 * rnd.uniform(-1, 1)
        out.append(0.6 * level)
    return out


def main():
    root = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "content" / "sounds"
    root.mkdir(parents=True, exist_ok=True)
    for n in range(25):
        # Semitone steps from A4 upwards: number n sounds n semitones higher.
        write(root / f"se{n:02d}.wav", blip(440 * 2 ** (n / 12)))
    write(root / "bgm_loop.wav", music())
    write(root / "water_loop.wav", water())


if __name__ == "__main__":
    main()
