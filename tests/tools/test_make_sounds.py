"""The sound generator's checker must catch the faults a listener would hear: the
shipped clips are only as good as this check, since nobody can listen in CI."""
import math
import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools"))
import make_sounds as ms  # noqa: E402

RATE = ms.RATE


def sine(sec, freq, peak_db=-3.0, fade=True):
    size = int(sec * RATE)
    amp = ms.FULL * 10 ** (peak_db / 20)
    ramp = int(0.01 * RATE)
    out = []
    for i in range(size):
        env = min(1.0, i / ramp, (size - 1 - i) / ramp) if fade else 1.0
        out.append(int(round(amp * env * math.sin(ms.TAU * freq * i / RATE))))
    return out


class CheckerTest(unittest.TestCase):
    def test_sound_clips_pass(self):
        self.assertEqual(ms.faults_of("se01.wav", sine(0.3, 440)), [])
        # A loop of whole periods that starts on a zero crossing joins smoothly.
        self.assertEqual(ms.faults_of("water_loop.wav", sine(12.0, 45, fade=False)), [])

    def test_faults_are_caught(self):
        cut = sine(12.0, 45, fade=False)[:-137]  # stops mid-wave, far from silence
        cases = [
            ("clipped", "se01.wav", sine(0.3, 440, peak_db=0.0), "peaks at"),
            ("too quiet", "se03.wav", sine(0.3, 440, peak_db=-9.0), "peaks at"),
            ("a quiet tick at full level", "se06.wav", sine(0.05, 2000), "peaks at"),
            ("no fade out", "se02.wav", sine(0.3, 441.3, fade=False), "not near silence"),
            ("too long", "se23.wav", sine(4.0, 440), "lasts"),
            ("too short a loop", "bgm_loop.wav", sine(3.0, 45, fade=False), "lasts"),
            ("offset", "se05.wav", [s // 2 + 6000 if 100 < i < 6000 else 0 for i, s in enumerate(sine(0.3, 440))],
             "DC offset"),
            ("loop cut mid-wave", "water_loop.wav", cut, "not near silence"),
        ]
        for what, name, pcm, fault in cases:
            with self.subTest(what):
                self.assertTrue(any(fault in f for f in ms.faults_of(name, pcm)), ms.faults_of(name, pcm))

    def test_seam_jump_with_quiet_ends(self):
        # Both ends near silence, but two samples of the wave are missing at the
        # seam: a step three times any other, which clicks even so.
        loop = sine(12.0, 45, fade=False)[2:]
        self.assertTrue(any("seam" in f for f in ms.faults_of("bgm_loop.wav", loop)))


if __name__ == "__main__":
    unittest.main()
