#!/usr/bin/env python3
"""Synthesizes the game's sound clips: seven short effects and one music loop, 16-bit mono at 22050 Hz,
each encoded as Ogg Vorbis with oggenc from vorbis-tools.

Usage: audiogen.py [OUT_DIR]      (default: assets/audio next to this repository's tools/)
       audiogen.py --list         (the clips and what each is for)

Everything is made from sines, simple waves and filtered noise with envelopes, so the clips can be changed
here and regenerated instead of edited by hand. The output is the same bytes on every run (seeded noise,
no time stamps), which lets a test check that the committed clips are what this script makes.
"""

import math
import os
import random
import struct
import subprocess
import sys
import tempfile
import wave

RATE = 22050
TAU = 2 * math.pi


# ---- buffers -----------------------------------------------------------------------------------------------


def silence(seconds):
    return [0.0] * int(round(seconds * RATE))


def mix_into(buf, part, at_seconds, gain=1.0, wrap=False):
    """Adds part into buf starting at at_seconds; with wrap the tail continues at the start (loops). The
    part's last few milliseconds fade out, so a sound cut short never ends in a click."""
    start = int(round(at_seconds * RATE))
    n = len(buf)
    m = len(part)
    fade = min(m, int(0.004 * RATE))
    for i, v in enumerate(part):
        if i >= m - fade:
            v *= (m - i) / fade
        j = start + i
        if j >= n:
            if not wrap:
                break
            j %= n
        buf[j] += v * gain


def normalize(buf, peak):
    top = max(abs(v) for v in buf) or 1.0
    k = peak / top
    return [v * k for v in buf]


def fade_edges(buf, fade_in=0.002, fade_out=0.01):
    """Short fades so no clip starts or stops with a click."""
    n_in = int(fade_in * RATE)
    n_out = int(fade_out * RATE)
    for i in range(min(n_in, len(buf))):
        buf[i] *= i / n_in
    for i in range(min(n_out, len(buf))):
        buf[-1 - i] *= i / n_out
    return buf


# ---- sources and shapes ------------------------------------------------------------------------------------


def midi(note):
    return 440.0 * 2 ** ((note - 69) / 12.0)


def osc(kind, phase):
    """One cycle of a waveform at phase in [0, 1)."""
    if kind == "sine":
        return math.sin(TAU * phase)
    if kind == "triangle":
        return 4 * abs(phase - 0.5) - 1
    if kind == "triangle":
        return -(8 / math.pi**2) * sum(
            (1 if (k // 2) % 2 == 0 else -1) * math.sin(TAU * k * phase) / (k * k) for k in range(1, harmonics + 1, 2)
        )
    if kind == "square":
        return 1.0 if phase < 0.5 else -1.0
    if kind == "pulse":  # 25% duty: the reedy chip lead
        return 1.0 if phase < 0.25 else -0.333
    if kind == "saw":
        return 2 * phase - 1
    raise ValueError(kind)


def band_limited(kind, phase, harmonics):
    """Saw, square and pulse built from their harmonics, as many as fit under the limit: the plain shapes
    alias into a hiss of wrong pitches at high notes."""
    if kind == "saw":
        return -(2 / math.pi) * sum(math.sin(TAU * k * phase) / k for k in range(1, harmonics + 1))
    if kind == "triangle":
        return -(8 / math.pi**2) * sum(
            (1 if (k // 2) % 2 == 0 else -1) * math.sin(TAU * k * phase) / (k * k) for k in range(1, harmonics + 1, 2)
        )
    if kind == "square":
        return (4 / math.pi) * sum(math.sin(TAU * k * phase) / k for k in range(1, harmonics + 1, 2))
    # pulse, 25% duty: the difference of two saws a quarter cycle apart
    return band_limited("saw", phase, harmonics) - band_limited("saw", (phase - 0.25) % 1.0, harmonics)


def tone(freq, seconds, kind="sine", env=None, vibrato=(0.0, 0.0), glide=None, lowpass=None):
    """A note. env(t, seconds) -> gain; vibrato (rate Hz, depth semitones); glide (start freq, time) slides
    in from another pitch; lowpass (cutoff Hz) softens bright waves."""
    n = int(seconds * RATE)
    out = [0.0] * n
    phase = 0.0
    y = 0.0
    a = 1 - math.exp(-TAU * lowpass / RATE) if lowpass else None
    harmonics = 0
    if kind in ("saw", "square", "pulse", "triangle"):
        top = max(freq, glide[0] if glide else freq) * 2 ** (vibrato[1] / 12.0)
        limit = min(0.45 * RATE, 4 * lowpass if lowpass else 0.45 * RATE)
        harmonics = max(1, int(limit / top))
        if kind == "triangle":
            harmonics = min(harmonics, 15)  # its harmonics fade fast; more would only cost time
    for i in range(n):
        t = i / RATE
        f = freq
        if glide and t < glide[1]:
            k = t / glide[1]
            f = glide[0] * (freq / glide[0]) ** k
        if vibrato[1]:
            f *= 2 ** (vibrato[1] * math.sin(TAU * vibrato[0] * t) / 12.0)
        phase = (phase + f / RATE) % 1.0
        v = band_limited(kind, phase, harmonics) if harmonics else osc(kind, phase)
        if a is not None:
            y += a * (v - y)
            v = y
        out[i] = v * (env(t, seconds) if env else 1.0)
    return out


def adsr(attack, decay, sustain, release):
    def env(t, length):
        if t < attack:
            g = t / attack
        elif t < attack + decay:
            g = 1 - (1 - sustain) * (t - attack) / decay
        else:
            g = sustain
        rel_start = length - release
        if t > rel_start:
            g *= max(0.0, (length - t) / release)
        return g

    return env


def pluck(tau, attack=0.002):
    """Fast attack, exponential decay with time constant tau seconds."""

    def env(t, length):
        g = math.exp(-t / tau)
        if t < attack:
            g *= t / attack
        tail = length - t
        if tail < 0.01:
            g *= tail / 0.01
        return g

    return env


def bell(freq, seconds, tau=0.3, partials=((1.0, 1.0), (2.0, 0.45), (3.01, 0.25), (4.2, 0.12)), shimmer=0.0):
    """A struck metal tone: a few partials, the higher ones dying faster."""
    n = int(seconds * RATE)
    out = [0.0] * n
    for ratio, amp in partials:
        f = freq * ratio
        if f >= RATE / 2:
            continue
        t_decay = tau / (ratio ** 0.7)
        for i in range(n):
            t = i / RATE
            g = amp * math.exp(-t / t_decay)
            if t < 0.0015:
                g *= t / 0.0015
            out[i] += g * math.sin(TAU * f * t)
            if shimmer:
                out[i] += g * shimmer * math.sin(TAU * f * 1.004 * t)
    return out


def noise(seconds, rng, lowpass=None, highpass=None, env=None):
    n = int(seconds * RATE)
    out = [0.0] * n
    lp = 0.0
    hp_prev_in = 0.0
    hp = 0.0
    a_lp = 1 - math.exp(-TAU * lowpass / RATE) if lowpass else None
    a_hp = math.exp(-TAU * highpass / RATE) if highpass else None
    for i in range(n):
        v = rng.uniform(-1, 1)
        if a_lp is not None:
            lp += a_lp * (v - lp)
            v = lp
        if a_hp is not None:
            hp = a_hp * (hp + v - hp_prev_in)
            hp_prev_in = v
            v = hp
        out[i] = v * (env(i / RATE, seconds) if env else 1.0)
    return out


def sweep(f_start, f_end, seconds, tau, kind="sine"):
    """A pitch falling (or rising) exponentially: drums, thuds."""
    n = int(seconds * RATE)
    out = [0.0] * n
    phase = 0.0
    for i in range(n):
        t = i / RATE
        f = f_end + (f_start - f_end) * math.exp(-t / (seconds / 5))
        phase = (phase + f / RATE) % 1.0
        g = math.exp(-t / tau)
        if t < 0.001:
            g *= t / 0.001
        out[i] = osc(kind, phase) * g
    return out


def echo(buf, delay, feedback, mix, wrap=False):
    """A soft repeating echo (for wrap, circular, so a loop's echo carries over its seam)."""
    d = int(delay * RATE)
    out = list(buf)
    n = len(out)
    passes = 6
    for p in range(1, passes + 1):
        g = mix * feedback ** (p - 1)
        for i in range(n):
            j = i + d * p
            if j >= n:
                if not wrap:
                    break
                j %= n
            out[j] += buf[i] * g
    return out


# ---- the clips ---------------------------------------------------------------------------------------------


def make_click(rng):
    """A soft UI click: a short falling blip with a tiny breath of noise."""
    buf = silence(0.07)
    blip = sweep(1500, 650, 0.06, 0.012, "sine")
    mix_into(buf, blip, 0, 0.9)
    tick = noise(0.006, rng, lowpass=6000, highpass=1500, env=pluck(0.0015, 0.0003))
    mix_into(buf, tick, 0, 0.25)
    return fade_edges(normalize(buf, 0.7), 0.0005, 0.01)


def make_gold(rng):
    """A bright coin "ding-ding": two quick bell strikes a fourth apart."""
    buf = silence(0.5)
    coin = ((1.0, 1.0), (2.0, 0.35), (3.0, 0.18), (5.2, 0.06))
    mix_into(buf, bell(midi(83), 0.3, tau=0.07, partials=coin, shimmer=0.3), 0.0, 0.8)  # B5
    mix_into(buf, bell(midi(88), 0.42, tau=0.14, partials=coin, shimmer=0.3), 0.075, 1.0)  # E6
    mix_into(buf, noise(0.01, rng, highpass=5000, env=pluck(0.002, 0.0002)), 0.0, 0.15)
    return fade_edges(normalize(buf, 0.89), 0.0005, 0.03)


def make_bump(rng):
    """A thud: a low body falling in pitch under a muffled knock."""
    buf = silence(0.28)
    # Phone speakers give little below 150 Hz, so the body sits higher than a real thud's would.
    mix_into(buf, sweep(190, 72, 0.26, 0.07, "sine"), 0, 1.0)
    mix_into(buf, sweep(340, 170, 0.06, 0.015, "triangle"), 0, 0.4)
    mix_into(buf, noise(0.08, rng, lowpass=900, env=pluck(0.018, 0.0005)), 0, 0.6)
    return fade_edges(normalize(buf, 0.89), 0.0005, 0.03)


def make_buy(rng):
    """A cash register: the drawer's two clacks, then a bright "ching" with a coin on top."""
    buf = silence(0.9)
    for at in (0.0, 0.045):
        mix_into(buf, noise(0.03, rng, lowpass=4500, highpass=1200, env=pluck(0.006, 0.0003)), at, 0.55)
        mix_into(buf, sweep(320, 160, 0.04, 0.012, "triangle"), at, 0.35)
    ching = ((1.0, 1.0), (2.41, 0.4), (3.9, 0.2))
    for note, gain in ((96, 0.6), (100, 0.5), (103, 0.45)):  # C7 E7 G7 struck together
        mix_into(buf, bell(midi(note), 0.78, tau=0.18, partials=ching, shimmer=0.5), 0.1, gain)
    mix_into(buf, bell(midi(91), 0.5, tau=0.12, partials=((1, 1), (2, 0.3), (3, 0.15))), 0.16, 0.5)  # G6
    return fade_edges(normalize(buf, 0.89), 0.0005, 0.05)


def lead(note, seconds, gain=1.0, tau=None):
    """The jingles' voice: a soft reedy chip tone."""
    env = pluck(tau) if tau else adsr(0.004, 0.06, 0.7, min(0.08, seconds / 3))
    return [v * gain for v in tone(midi(note), seconds, "pulse", env=env, lowpass=3200)]


def make_win(rng):
    """A short win jingle: a quick rising arpeggio landing on a bright chord with a sparkle."""
    buf = silence(1.05)
    step = 0.085
    for i, note in enumerate((72, 76, 79, 84)):  # C5 E5 G5 C6
        mix_into(buf, lead(note, 0.16, tau=0.09), i * step, 0.6)
    at = 4 * step
    for note in (84, 88, 91):  # C6 E6 G6
        mix_into(buf, tone(midi(note), 0.62, "triangle", env=adsr(0.005, 0.12, 0.55, 0.3)), at, 0.35)
    mix_into(buf, lead(72, 0.62, 0.4), at, 1.0)
    for i, note in enumerate((96, 100, 103, 108)):  # sparkle
        mix_into(buf, bell(midi(note), 0.25, tau=0.06), at + 0.05 + i * 0.045, 0.18)
    buf = echo(buf, 0.11, 0.35, 0.2)
    return fade_edges(normalize(buf, 0.89), 0.001, 0.08)


def brass(note, seconds, gain=1.0, vib=0.0):
    env = adsr(0.02, 0.08, 0.75, min(0.12, seconds / 3))
    body = tone(midi(note), seconds, "saw", env=env, lowpass=1800, vibrato=(5.5, vib))
    air = tone(midi(note) * 2, seconds, "triangle", env=env)
    return [(b + 0.15 * a) * gain for b, a in zip(body, air)]


def timpani(note, seconds=0.5):
    return sweep(midi(note) * 1.3, midi(note), seconds, 0.18, "sine")


def make_win_long(rng):
    """A fanfare for the win popup: the call, the answer, and a held chord with a roll and sparkles."""
    buf = silence(3.2)
    b = 0.14  # one short note
    melody = [  # (start in shorts, length in shorts, note)
        (0, 1, 67), (1, 1, 67), (2, 1, 67), (3, 3, 72),  # G G G C
        (6, 1, 76), (7, 1, 74), (8, 1, 76), (9, 2, 79),  # E D E G
        (11, 1, 77), (12, 1, 76), (13, 1, 74),  # F E D
    ]
    for start, length, note in melody:
        mix_into(buf, brass(note, length * b + 0.03, 0.55), start * b, 1.0)
        mix_into(buf, brass(note - 12, length * b + 0.03, 0.2), start * b, 1.0)
    final_at = 14 * b
    held = 1.2
    for note, gain in ((72, 0.45), (76, 0.35), (79, 0.35), (84, 0.4)):  # C major, wide
        mix_into(buf, brass(note, held, gain, vib=0.12), final_at, 1.0)
    mix_into(buf, brass(48, held, 0.35), final_at, 1.0)
    for at, note in ((0, 43), (3 * b, 48), (9 * b, 43), (final_at, 48)):
        mix_into(buf, timpani(note), at, 0.7)
    for i in range(10):  # the roll under the held chord
        mix_into(buf, timpani(48, 0.2), final_at + 0.2 + i * 0.06, 0.12 + 0.03 * i)
    for i, note in enumerate((96, 100, 103, 108, 103, 108, 112)):
        mix_into(buf, bell(midi(note), 0.35, tau=0.08), final_at + 0.1 + i * 0.07, 0.15)
    buf = echo(buf, 0.13, 0.35, 0.18)
    return fade_edges(normalize(buf, 0.89), 0.002, 0.25)


def make_lose(rng):
    """A sad descending phrase: four sagging notes, the last one long and wobbling away."""
    buf = silence(1.75)
    notes = ((67, 0.0, 0.3), (66, 0.32, 0.3), (65, 0.64, 0.3), (64, 0.96, 0.75))  # G F# F E
    for note, at, length in notes:
        last = length > 0.5
        f = midi(note)
        env = adsr(0.03, 0.1, 0.8, 0.35 if last else 0.08)
        body = tone(f, length, "saw", env=env, lowpass=900, glide=(f * 1.06, 0.06), vibrato=(5.0, 0.35 if last else 0.05))
        soft = tone(f, length, "triangle", env=env, glide=(f * 1.06, 0.06))
        mix_into(buf, [0.6 * x + 0.5 * y for x, y in zip(body, soft)], at, 1.0)
    buf = echo(buf, 0.15, 0.3, 0.15)
    return fade_edges(normalize(buf, 0.85), 0.002, 0.15)


# The music loop: 8 bars of 4/4, chords and melody in C major.
BPM = 132
CHORDS = [  # per bar: bass root, chord notes
    (48, (60, 64, 67)),  # C
    (45, (57, 60, 64)),  # Am
    (41, (57, 60, 65)),  # F
    (43, (55, 59, 62)),  # G
    (48, (60, 64, 67)),  # C
    (45, (57, 60, 64)),  # Am
    (41, (57, 62, 65)),  # F (with D: Dm colour)
    (43, (55, 59, 65)),  # G7
]
MELODY = [  # (bar, beat, beats, note)
    (0, 0, 1, 76), (0, 1, 1, 79), (0, 2, 0.5, 81), (0, 2.5, 0.5, 79), (0, 3, 1, 76),
    (1, 0, 1, 72), (1, 1, 1, 76), (1, 2, 2, 74),
    (2, 0, 1, 77), (2, 1, 1, 81), (2, 2, 1, 84), (2, 3, 1, 81),
    (3, 0, 1.5, 79), (3, 1.5, 0.5, 77), (3, 2, 1, 76), (3, 3, 1, 74),
    (4, 0, 1, 76), (4, 1, 1, 79), (4, 2, 0.5, 84), (4, 2.5, 0.5, 83), (4, 3, 1, 79),
    (5, 0, 1, 81), (5, 1, 1, 76), (5, 2, 0.5, 79), (5, 2.5, 0.5, 76), (5, 3, 1, 72),
    (6, 0, 0.5, 74), (6, 0.5, 0.5, 76), (6, 1, 1, 77), (6, 2, 1, 81), (6, 3, 0.5, 79), (6, 3.5, 0.5, 77),
    (7, 0, 1, 79), (7, 1, 0.5, 77), (7, 1.5, 0.5, 76), (7, 2, 2, 74),
]


def marimba(note, seconds, gain):
    f = midi(note)
    a = tone(f, seconds, "sine", env=pluck(0.18))
    b = tone(f * 4, seconds, "sine", env=pluck(0.025))
    return [(x + 0.25 * y) * gain for x, y in zip(a, b)]


def flute(note, seconds, gain):
    f = midi(note)
    env = adsr(0.015, 0.08, 0.8, min(0.1, seconds / 3))
    a = tone(f, seconds, "sine", env=env, vibrato=(5.0, 0.08))
    b = tone(f * 2, seconds, "sine", env=env)
    return [(x + 0.18 * y) * gain for x, y in zip(a, b)]


def make_music(rng):
    """A light looping tune: marimba chords, a round bass, a flute-like melody and soft drums."""
    beat = 60.0 / BPM
    bars = len(CHORDS)
    buf = silence(bars * 4 * beat)
    for bar, (root, chord) in enumerate(CHORDS):
        t0 = bar * 4 * beat
        # Bass: root on 1, fifth on 3, a pickup on the last eighth.
        for at, note, length in ((0, root, 1.5), (2, root + 7, 1.2), (3.5, root + 12, 0.45)):
            env = adsr(0.005, 0.1, 0.6, 0.08)
            mix_into(buf, tone(midi(note), length * beat, "triangle", env=env), t0 + at * beat, 0.42, wrap=True)
        # Broken chord in eighths.
        pattern = (0, 1, 2, 1, 0, 1, 2, 1)
        for i, k in enumerate(pattern):
            note = chord[k] + (12 if i in (2, 6) else 0)
            mix_into(buf, marimba(note, 0.6, 0.16 if i % 2 == 0 else 0.11), t0 + i * beat / 2, 1.0, wrap=True)
        # Drums: kick on 1 and 3, a soft snap on 2 and 4, hats on the eighths.
        for at in (0, 2):
            mix_into(buf, sweep(150, 50, 0.25, 0.06), t0 + at * beat, 0.5, wrap=True)
        for at in (1, 3):
            snap = noise(0.12, rng, lowpass=5000, highpass=900, env=pluck(0.035, 0.0008))
            mix_into(buf, snap, t0 + at * beat, 0.16, wrap=True)
        for i in range(8):
            hat = noise(0.04, rng, highpass=7000, env=pluck(0.012, 0.0005))
            mix_into(buf, hat, t0 + i * beat / 2, 0.12 if i % 2 == 0 else 0.08, wrap=True)
    melody = silence(len(buf) / RATE)
    for bar, at, beats, note in MELODY:
        mix_into(melody, flute(note, beats * beat * 0.95, 0.34), (bar * 4 + at) * beat, 1.0, wrap=True)
    melody = echo(melody, beat * 0.75, 0.3, 0.22, wrap=True)
    for i, v in enumerate(melody):
        buf[i] += v
    return normalize(buf, 0.8)  # no fades: the end runs straight into the start


CLIPS = [
    ("click.ogg", make_click, "any button press"),
    ("gold.ogg", make_gold, "a key or gold picked up, a flying coin arriving"),
    ("bump.ogg", make_bump, "bumping into a movable obstacle"),
    ("buy.ogg", make_buy, "a character bought or won"),
    ("win.ogg", make_win, "the level is won"),
    ("win_long.ogg", make_win_long, "the win popup opens"),
    ("lose.ogg", make_lose, "the level is lost"),
    ("music.ogg", make_music, "the music loop"),
]

# Every clip ships as Ogg Vorbis, which SDL2_mixer plays: the effects become a sixth of their WAV size, the
# music a tenth. The encoder runs with a fixed stream serial, so the same samples give the same bytes on
# every run.
OGG_QUALITY = "3"
OGG_SERIAL = "1"


def write_wav(path, samples):
    frames = bytearray()
    for v in samples:
        frames += struct.pack("<h", max(-32767, min(32767, int(round(v * 32767)))))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(bytes(frames))


def write_ogg(path, samples):
    """Encodes through a temporary WAV with oggenc (Debian's vorbis-tools)."""
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "clip.wav")
        write_wav(wav, samples)
        subprocess.run(["oggenc", "-Q", "-q", OGG_QUALITY, "--serial", OGG_SERIAL, "-o", path, wav], check=True)


def synthesize(name):
    """The samples of one clip, as the generator makes them (before any encoding)."""
    for index, (clip, make, _) in enumerate(CLIPS):
        if clip == name:
            return make(random.Random(1000 + index))  # each clip its own noise, whatever else changes
    raise KeyError(name)


def generate(out_dir, names=None):
    os.makedirs(out_dir, exist_ok=True)
    written = []
    for name, _, _ in CLIPS:
        if names and name not in names:
            continue
        path = os.path.join(out_dir, name)
        samples = synthesize(name)
        write_ogg(path, samples)
        written.append(path)
    return written


def main(argv):
    if "--list" in argv:
        for name, _, what in CLIPS:
            print("%-14s %s" % (name, what))
        return 0
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = argv[0] if argv else os.path.join(here, "..", "..", "assets", "audio")
    for path in generate(out_dir):
        seconds = len(synthesize(os.path.basename(path))) / RATE
        print("%s  %.2f s  %d bytes" % (os.path.relpath(path), seconds, os.path.getsize(path)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
