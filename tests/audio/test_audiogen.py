#!/usr/bin/env python3
"""The committed clips are exactly what tools/audiogen makes, and each one is the sound it is meant to be:
its format, length and level, clean starts and ends, the coin's two rising strikes, the lose phrase falling,
and a music loop without a seam."""

import math
import os
import struct
import subprocess
import sys
import tempfile
import unittest
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools", "audiogen"))
import audiogen  # noqa: E402

ASSETS = os.path.join(ROOT, "assets", "audio")


def read_wav(path):
    with wave.open(path, "rb") as w:
        params = (w.getnchannels(), w.getsampwidth(), w.getframerate())
        n = w.getnframes()
        data = struct.unpack("<%dh" % n, w.readframes(n))
    return params, [v / 32767.0 for v in data]


def read(name):
    """A shipped clip's format and samples, decoded with oggdec (vorbis-tools)."""
    path = os.path.join(ASSETS, name)
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "decoded.wav")
        subprocess.run(["oggdec", "-Q", "-o", wav, path], check=True)
        return read_wav(wav)


def peak(s):
    return max(abs(v) for v in s)


def rms(s):
    return math.sqrt(sum(v * v for v in s) / max(1, len(s)))


def pitch(s, start, seconds, lo=150.0, hi=1500.0):
    """The strongest period in a window, by autocorrelation, as a frequency in Hz."""
    rate = audiogen.RATE
    a = int(start * rate)
    w = s[a : a + int(seconds * rate)]
    best, best_lag = -1.0, 0
    for lag in range(int(rate / hi), int(rate / lo) + 1):
        c = sum(w[i] * w[i + lag] for i in range(len(w) - lag))
        if c > best:
            best, best_lag = c, lag
    return rate / best_lag


def strength(s, start, seconds, freq):
    """How much of `freq` a window holds (Goertzel), relative to the window's energy."""
    rate = audiogen.RATE
    a = int(start * rate)
    w = s[a : a + int(seconds * rate)]
    k = 2 * math.cos(2 * math.pi * freq / rate)
    s1 = s2 = 0.0
    for x in w:
        s1, s2 = x + k * s1 - s2, s1
    power = s1 * s1 + s2 * s2 - k * s1 * s2
    return power / (sum(x * x for x in w) * len(w) + 1e-12)


class Clips(unittest.TestCase):
    def test_committed_clips_are_what_the_generator_makes(self):
        with tempfile.TemporaryDirectory() as tmp:
            audiogen.generate(tmp)
            for name, _, _ in audiogen.CLIPS:
                with open(os.path.join(tmp, name), "rb") as a, open(os.path.join(ASSETS, name), "rb") as b:
                    self.assertEqual(a.read(), b.read(), name + " differs: run tools/audiogen/audiogen.py")

    def test_format_length_and_level(self):
        limits = {  # seconds
            "click.ogg": (0.03, 0.15),
            "gold.ogg": (0.3, 0.8),
            "bump.ogg": (0.15, 0.5),
            "buy.ogg": (0.5, 1.0),
            "win.ogg": (0.7, 1.3),
            "win_long.ogg": (2.0, 4.0),
            "lose.ogg": (1.0, 2.2),
            "music.ogg": (8.0, 16.0),
        }
        for name, _, _ in audiogen.CLIPS:
            params, s = read(name)
            self.assertEqual(params, (1, 2, 22050), name)
            seconds = len(s) / 22050.0
            lo, hi = limits[name]
            self.assertTrue(lo <= seconds <= hi, "%s lasts %.2f s" % (name, seconds))
            self.assertTrue(0.6 <= peak(s) <= 0.95, "%s peaks at %.2f" % (name, peak(s)))
            self.assertGreater(rms(s), 0.05, name + " is nearly silent")
            clipped = sum(1 for v in s if abs(v) > 0.999)
            self.assertEqual(clipped, 0, name + " clips")

    def test_effects_start_and_end_without_a_click(self):
        for name, _, _ in audiogen.CLIPS:
            if name == "music.ogg":
                continue
            _, s = read(name)
            self.assertLess(abs(s[0]), 0.01, name)
            self.assertLess(max(abs(v) for v in s[-20:]), 0.01, name)

    def test_every_clip_keeps_its_sound_through_the_encoding(self):
        for name, _, _ in audiogen.CLIPS:
            made = audiogen.synthesize(name)
            _, heard = read(name)
            # The same length to the sample: the music's loop keeps its beat, an effect its timing.
            self.assertEqual(len(heard), len(made), name)
            self.assertAlmostEqual(rms(heard), rms(made), delta=0.05 * rms(made), msg=name)

    def test_the_music_loops_without_a_seam(self):
        s = audiogen.synthesize("music.ogg")
        steps = sorted(abs(s[i + 1] - s[i]) for i in range(len(s) - 1))
        typical = steps[len(steps) // 2]
        self.assertLess(abs(s[0] - s[-1]), 4 * typical)
        # Both ends are full of music: the tune runs through the seam instead of fading at it.
        self.assertGreater(rms(s[:2205]), 0.05)
        self.assertGreater(rms(s[-2205:]), 0.05)

    def test_the_coin_strikes_twice_rising(self):
        _, s = read("gold.ogg")
        b5, e6 = audiogen.midi(83), audiogen.midi(88)
        self.assertGreater(strength(s, 0.005, 0.06, b5), 5 * strength(s, 0.005, 0.06, e6))
        self.assertGreater(strength(s, 0.09, 0.1, e6), 5 * strength(s, 0.09, 0.1, b5))

    def test_the_lose_phrase_falls(self):
        _, s = read("lose.ogg")
        heard = [pitch(s, at, 0.12) for at in (0.1, 0.42, 0.74, 1.1)]
        for a, b in zip(heard, heard[1:]):
            self.assertLess(b, a, "lose pitches %s" % heard)
        self.assertAlmostEqual(heard[0], audiogen.midi(67), delta=8)

    def test_the_thud_is_low_and_the_click_is_short(self):
        _, bump = read("bump.ogg")
        self.assertLess(pitch(bump, 0.01, 0.08, lo=50, hi=600), 250)
        _, click = read("click.ogg")
        self.assertLess(rms(click[int(0.04 * 22050) :]), 0.2 * rms(click[: int(0.02 * 22050)]))


if __name__ == "__main__":
    unittest.main()
