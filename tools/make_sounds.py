#!/usr/bin/env python3
"""Synthesises every clip under content/sounds: the 25 numbered sound effects, the
room music, the ending music and the fountain's water loop.

    make_sounds.py [DIR]        write the clips into DIR (default content/sounds)
    make_sounds.py --check DIR  check the clips in DIR and that they are what this
                                script writes today (exit 1 on any fault)

Python's standard library only, every random source seeded: the same bytes on every
run, so the committed clips can be checked against this script. The clips are mono
16-bit at 22050 Hz, peaks normalised to -3 dBFS; effects start and end on silence,
and the loops are built on a circular time line (notes and echoes that run past the
end continue at the start, filters run round the loop twice) so the seam is as
smooth as any other point, then turned to start on a zero crossing.
"""
import math
import random
import struct
import sys
import wave
from pathlib import Path

RATE = 22050
TAU = 2 * math.pi
FULL = 32767
PEAK_DB = -3.0
QUIET_DB = -12.0  # the two numbers no handler asks for


def n(sec):
    return int(round(sec * RATE))


def midi(m):
    return 440.0 * 2 ** ((m - 69) / 12)


# ---------------------------------------------------------------- building blocks


def mix(dst, src, at=0.0, gain=1.0, wrap=False):
    """Adds src into dst from time `at`; with wrap, what runs past the end goes on at
    the start (a loop's time line)."""
    start, size = n(at), len(dst)
    for i, s in enumerate(src):
        j = start + i
        if wrap:
            j %= size
        elif j >= size:
            break
        dst[j] += gain * s
    return dst


def perc(attack, tau):
    """A struck envelope: a short linear attack, then an exponential decay."""
    return lambda t: t / attack if t < attack else math.exp(-(t - attack) / tau)


def swell(sec, attack, release):
    """Rises over `attack`, holds, falls over the last `release` seconds (raised cosine)."""
    def env(t):
        if t < attack:
            return 0.5 - 0.5 * math.cos(math.pi * t / attack)
        if t > sec - release:
            return max(0.0, 0.5 - 0.5 * math.cos(math.pi * (sec - t) / release))
        return 1.0
    return env


def osc(sec, freq, parts=((1, 1.0),), env=None):
    """Sum of harmonics (multiple, amplitude) of a tone; `freq` may be a function of
    time for glides and creaks."""
    out, ph = [0.0] * n(sec), 0.0
    glide = callable(freq)
    for i in range(len(out)):
        t = i / RATE
        s = 0.0
        for m, a in parts:
            s += a * math.sin(m * ph)
        out[i] = s * (env(t) if env else 1.0)
        ph += TAU * (freq(t) if glide else freq) / RATE
    return out


BELL = ((1, 1.0), (2.0, 0.35), (2.76, 0.18), (5.4, 0.05))
PLUCK = ((1, 1.0), (2, 0.22), (3, 0.06))
SOFT = ((1, 1.0), (2, 0.12))


def bell(freq, sec, tau, amp=1.0):
    return [amp * s for s in osc(sec, freq, BELL, perc(0.003, tau))]


def noise(sec, rnd):
    return [rnd.uniform(-1.0, 1.0) for _ in range(n(sec))]


def lowpass(x, fc, state=0.0):
    """One pole; fc in Hz, constant or a function of time."""
    out, y = [0.0] * len(x), state
    vary = callable(fc)
    a = math.exp(-TAU * fc / RATE) if not vary else 0.0
    for i, s in enumerate(x):
        if vary:
            a = math.exp(-TAU * fc(i / RATE) / RATE)
        y = (1 - a) * s + a * y
        out[i] = y
    return out


def highpass(x, fc):
    return [s - l for s, l in zip(x, lowpass(x, fc))]


def bandpass(x, fc, q):
    """Two-pole band pass with unit gain at the centre; fc constant or a function of time."""
    out = [0.0] * len(x)
    x1 = x2 = y1 = y2 = 0.0
    vary = callable(fc)
    coef = None
    for i, s in enumerate(x):
        if vary or coef is None:
            w = TAU * min(fc(i / RATE) if vary else fc, RATE * 0.45) / RATE
            alpha = math.sin(w) / (2 * q)
            a0 = 1 + alpha
            coef = (alpha / a0, -alpha / a0, -2 * math.cos(w) / a0, (1 - alpha) / a0)
        b0, b2, a1, a2 = coef
        y = b0 * s + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1, y2, y1 = x1, s, y1, y
        out[i] = y
    return out


def shape(x, env):
    return [s * env(i / RATE) for i, s in enumerate(x)]


def click(freq, rnd, sec=0.03, tau=0.003, q=3.0):
    """A short mechanical click: a noise burst rung through one resonance."""
    return bandpass(shape(noise(sec, rnd), perc(0.0005, tau)), freq, q)


def thud(f0, f1, sec=0.25, tau=0.06):
    """A dull knock: a low tone whose pitch falls fast."""
    return osc(sec, lambda t: f1 + (f0 - f1) * math.exp(-t / 0.03), SOFT, perc(0.002, tau))


def creak(sec, rate, rnd, body, env):
    """Wood or hinge creak: stick-slip pulses (rate in Hz, a function of time) rung
    through the body's resonances (centre, q, gain)."""
    pulses, i = [0.0] * n(sec), 0
    while i < len(pulses):
        t = i / RATE
        pulses[i] = env(t) * (0.6 + 0.4 * rnd.random())
        i += max(1, int(RATE / rate(t) * (1 + 0.2 * (rnd.random() - 0.5))))
    out = [0.0] * len(pulses)
    for fc, q, g in body:
        mix(out, bandpass(pulses, fc, q), gain=g)
    return out


# ---------------------------------------------------------------- the effects
# One function per sound-effect number; each returns its samples.


def se00_saved(rnd):
    # Two soft rising notes: done, nothing more to say.
    out = [0.0] * n(0.75)
    mix(out, osc(0.4, midi(76), SOFT, perc(0.01, 0.12)), 0.0)
    mix(out, osc(0.5, midi(81), SOFT, perc(0.01, 0.16)), 0.14)
    return out


def se01_item_taken(rnd):
    # A quick bright arpeggio, bell-like: something gained.
    out = [0.0] * n(0.7)
    for k, m in enumerate((84, 88, 91)):
        mix(out, bell(midi(m), 0.5, 0.12), 0.055 * k, 0.7)
    mix(out, bell(midi(96), 0.45, 0.15), 0.17, 0.4)
    return out


def se02_start(rnd):
    # A rising A minor flourish that settles on a held chord.
    out = [0.0] * n(1.8)
    for k, m in enumerate((57, 60, 64, 69, 72, 76)):
        mix(out, osc(1.2, midi(m), PLUCK, perc(0.004, 0.35)), 0.07 * k, 0.45)
    for m in (69, 72, 76):
        mix(out, osc(1.3, midi(m), SOFT, swell(1.3, 0.15, 0.9)), 0.45, 0.22)
    mix(out, bell(midi(88), 1.0, 0.3), 0.42, 0.25)
    return out


def se03_digit(rnd):
    # A digit wheel moves on a notch: a sharp click and its small echo.
    out = [0.0] * n(0.09)
    mix(out, click(3200, rnd, tau=0.0025, q=4), 0.0)
    mix(out, click(1800, rnd, tau=0.002, q=5), 0.022, 0.45)
    return out


def se04_unlock(rnd):
    # The bolt gives with a clunk, then a rising chime says it worked.
    out = [0.0] * n(1.1)
    mix(out, thud(180, 90, 0.3, 0.07), 0.0, 0.9)
    mix(out, click(1400, rnd, tau=0.006, q=2.5), 0.0, 0.8)
    mix(out, click(2600, rnd, tau=0.003, q=5), 0.06, 0.6)
    mix(out, bell(midi(79), 0.7, 0.16), 0.16, 0.5)
    mix(out, bell(midi(84), 0.8, 0.22), 0.28, 0.55)
    return out


def se05_refused(rnd):
    # A low, dull buzz with a knock: no.
    out = [0.0] * n(0.45)
    buzz = osc(0.38, 98, ((1, 1.0), (2, 0.5), (3, 0.35), (4, 0.2), (5, 0.12)), swell(0.38, 0.01, 0.12))
    mix(out, lowpass(buzz, 700), 0.0, 0.9)
    mix(out, thud(120, 70, 0.3, 0.05), 0.0, 0.7)
    return out


def quiet_tick(rnd):
    return click(2000, rnd, sec=0.04, tau=0.003, q=3)


def se07_cord(rnd):
    # A curtain cord pulled through its pulley: a quick ratchet over a faint zip.
    out = [0.0] * n(0.55)
    zip_noise = bandpass(noise(0.45, rnd), lambda t: 1200 + 2500 * t, 2.5)
    mix(out, shape(zip_noise, swell(0.45, 0.05, 0.2)), 0.02, 0.35)
    t = 0.0
    for k in range(9):
        mix(out, click(2200 + 120 * k, rnd, tau=0.002, q=4), t, 0.8 - 0.04 * k)
        t += 0.05 - 0.002 * k
    return out


def se08_ui_tick(rnd):
    # A soft, short tick for windows and the item bar.
    out = [0.0] * n(0.08)
    mix(out, osc(0.07, 1760, SOFT, perc(0.002, 0.012)), 0.0)
    mix(out, click(4000, rnd, sec=0.02, tau=0.0015, q=2), 0.0, 0.25)
    return out


def se09_door(rnd):
    # The latch snaps back, the door creaks open, and air moves through it.
    out = [0.0] * n(1.6)
    mix(out, click(1100, rnd, tau=0.008, q=2), 0.0, 0.9)
    mix(out, thud(160, 80, 0.2, 0.05), 0.0, 0.6)
    body = ((380, 7, 1.0), (950, 6, 0.6), (2100, 5, 0.25))
    mix(out, creak(1.15, lambda t: 70 + 90 * math.sin(math.pi * t / 1.3), rnd, body, swell(1.15, 0.15, 0.4)), 0.1, 0.9)
    air = lowpass(lowpass(noise(1.2, rnd), 500), 500)
    mix(out, shape(air, swell(1.2, 0.5, 0.6)), 0.35, 1.6)
    return out


def se10_switch(rnd):
    # A flashlight's slide switch: press and catch.
    out = [0.0] * n(0.12)
    mix(out, click(2600, rnd, tau=0.002, q=3), 0.0)
    mix(out, click(1500, rnd, tau=0.003, q=3), 0.035, 0.8)
    return out


def se11_drawer(rnd):
    # A wooden drawer slides out with a rumble and stops against its catch.
    out = [0.0] * n(0.75)
    rub = bandpass(noise(0.55, rnd), 650, 1.2)
    rough = [0.6 + 0.4 * math.sin(TAU * 23 * i / RATE) * math.sin(TAU * 7 * i / RATE) for i in range(len(rub))]
    mix(out, shape([a * b for a, b in zip(rub, rough)], swell(0.55, 0.06, 0.12)), 0.0, 0.8)
    mix(out, thud(140, 75, 0.2, 0.05), 0.55, 0.9)
    mix(out, click(900, rnd, tau=0.006, q=2), 0.55, 0.5)
    return out


def se12_lid(rnd):
    # A small hinge squeaks and the lid taps open.
    out = [0.0] * n(0.6)
    body = ((1500, 8, 1.0), (3100, 6, 0.4))
    mix(out, creak(0.26, lambda t: 320 + 500 * t, rnd, body, swell(0.26, 0.04, 0.1)), 0.0, 0.7)
    mix(out, click(900, rnd, tau=0.007, q=2.5), 0.3, 0.9)
    mix(out, thud(260, 160, 0.15, 0.04), 0.3, 0.6)
    return out


def se13_clock(rnd):
    # The clock is wound (a ratchet) and starts ticking: tick, tock.
    out = [0.0] * n(1.3)
    for k in range(7):
        mix(out, click(3000, rnd, tau=0.002, q=5), 0.06 * k, 0.55)
    for k, f in enumerate((2400, 1900, 2400)):
        mix(out, click(f, rnd, tau=0.004, q=8), 0.55 + 0.3 * k, 0.9)
    return out


def se14_metal_tick(rnd):
    # Metal seats in metal: a click with a short inharmonic ring.
    out = [0.0] * n(0.45)
    mix(out, click(3000, rnd, tau=0.002, q=3), 0.0, 0.8)
    ring = ((1, 1.0), (1.62, 0.6), (2.47, 0.4))
    mix(out, osc(0.4, 2150, ring, perc(0.001, 0.07)), 0.0, 0.35)
    return out


def se15_curtain(rnd):
    # Fabric sweeps along its rail: a band of noise rising and falling.
    sec = 0.8
    sweep = bandpass(noise(sec, rnd), lambda t: 700 + 2600 * math.sin(math.pi * t / sec), 1.4)
    return shape(sweep, swell(sec, 0.25, 0.4))


def se17_lock2(rnd):
    # The second, heavier lock: a key turns two wards and the bolt drops.
    out = [0.0] * n(0.6)
    mix(out, click(1900, rnd, tau=0.004, q=3), 0.0, 0.7)
    mix(out, click(1300, rnd, tau=0.006, q=2.5), 0.13, 0.9)
    mix(out, thud(150, 70, 0.35, 0.08), 0.13, 0.9)
    return out


def se18_screwdriver(rnd):
    # Three turns of a screw: a gritty scrape each, the thread catching at its end.
    out = [0.0] * n(1.0)
    for k in range(3):
        t0 = 0.3 * k
        grit = bandpass(noise(0.2, rnd), lambda t: 2300 + 1500 * t, 3)
        mix(out, shape(grit, swell(0.2, 0.04, 0.08)), t0, 0.7)
        mix(out, click(3600, rnd, tau=0.0015, q=6), t0 + 0.19, 0.6)
    return out


def se19_pages(rnd):
    # Pages flip: quick crackling bursts of bright noise.
    out = [0.0] * n(0.6)
    for k in range(4):
        sec = 0.1 + 0.03 * rnd.random()
        flip = highpass(noise(sec, rnd), 1500)
        crackle = [s * (0.3 + 0.7 * (rnd.random() > 0.6)) for s in flip]
        mix(out, shape(crackle, swell(sec, 0.01, 0.07)), 0.03 + 0.11 * k, 0.7 - 0.1 * k)
    return out


def se20_hum(rnd):
    # The fuse box powers up: a spark, then mains hum with a buzz on top.
    sec = 1.3
    out = [0.0] * n(sec)
    hum = osc(sec, 50, ((1, 0.5), (2, 1.0), (3, 0.45), (4, 0.3), (6, 0.15), (8, 0.08)), swell(sec, 0.12, 0.35))
    mix(out, lowpass(hum, 900), 0.0, 0.9)
    spark = highpass(shape(noise(0.08, rnd), perc(0.001, 0.015)), 2500)
    mix(out, spark, 0.0, 0.9)
    return out


def se21_flourish(rnd):
    # Box 2 springs open: a shimmering arpeggio from A minor up to C major.
    out = [0.0] * n(1.9)
    for k, m in enumerate((69, 72, 76, 79, 84, 88, 91)):
        mix(out, bell(midi(m), 1.0, 0.3), 0.075 * k, 0.5)
    for m in (72, 76, 79):
        mix(out, osc(1.3, midi(m), SOFT, swell(1.3, 0.2, 1.0)), 0.5, 0.2)
    return out


def se22_wipe(rnd):
    # A cloth wipes glass: noise through a band that sweeps over, then back.
    sec = 0.9
    fc = lambda t: 600 + 2200 * abs(math.sin(TAU * t / (2 * 0.45)))
    wipe = bandpass(noise(sec, rnd), fc, 1.8)
    strokes = lambda t: math.sin(math.pi * (t % 0.45) / 0.45) ** 1.5
    return shape(wipe, strokes)


def se23_music_box(rnd):
    # A music box plays a few high notes of its tune.
    out = [0.0] * n(2.2)
    tune = ((0.0, 84), (0.18, 88), (0.36, 91), (0.54, 89), (0.72, 88), (0.9, 84), (1.08, 86), (1.26, 84))
    for t, m in tune:
        mix(out, osc(0.8, midi(m), ((1, 1.0), (3.0, 0.15), (5.9, 0.05)), perc(0.002, 0.22)), t, 0.45)
    return out


def se24_wardrobe(rnd):
    # A big wooden door swings: a slow, low creak and a soft knock.
    out = [0.0] * n(1.0)
    body = ((300, 6, 1.0), (780, 5, 0.6), (1600, 4, 0.2))
    mix(out, creak(0.8, lambda t: 55 + 70 * math.sin(math.pi * t / 0.9), rnd, body, swell(0.8, 0.12, 0.3)), 0.0, 1.0)
    mix(out, thud(150, 90, 0.2, 0.05), 0.8, 0.5)
    return out


EFFECTS = [
    se00_saved, se01_item_taken, se02_start, se03_digit, se04_unlock, se05_refused,
    quiet_tick, se07_cord, se08_ui_tick, se09_door, se10_switch, se11_drawer,
    se12_lid, se13_clock, se14_metal_tick, se15_curtain, quiet_tick, se17_lock2,
    se18_screwdriver, se19_pages, se20_hum, se21_flourish, se22_wipe, se23_music_box,
    se24_wardrobe,
]


# ---------------------------------------------------------------- the loops


def tone_into(dst, at, sec, freq, parts, env, gain):
    """A tone written straight onto a loop's circular time line."""
    size, start = len(dst), n(at)
    step = TAU * freq / RATE
    for i in range(n(sec)):
        s = 0.0
        ph = step * i
        for m, a in parts:
            s += a * math.sin(m * ph)
        dst[(start + i) % size] += gain * env(i / RATE) * s


def echo(x, delay, gains):
    """Copies of the whole loop, later and softer, wrapped round."""
    out, d = list(x), n(delay)
    for k, g in enumerate(gains, 1):
        shift = (d * k) % len(x)
        for i, s in enumerate(x):
            out[(i + shift) % len(x)] += g * s
    return out


def song(bar, chords, arps, melody, seed):
    """Pad, bass and arpeggio over one bar per chord (bass, pad notes), then a bell
    melody (bar, beat, note, beats); all of it on one circular time line."""
    beat = bar / 4
    size = n(bar * len(chords))
    pad, arp, lead = [0.0] * size, [0.0] * size, [0.0] * size
    rnd = random.Random(seed)
    for b, (bass, notes) in enumerate(chords):
        t0 = b * bar
        for m in notes:
            # Two voices a few cents apart make the pad breathe.
            for cents in (-4, 4):
                f = midi(m) * 2 ** (cents / 1200)
                tone_into(pad, t0, bar + 1.4, f, ((1, 1.0), (3, 0.08)), swell(bar + 1.4, 0.9, 1.5), 0.05)
        tone_into(pad, t0, 2.2, midi(bass), SOFT, perc(0.03, 0.9), 0.16)
        tone_into(pad, t0 + 2 * beat, 2.0, midi(bass + 7), SOFT, perc(0.03, 0.8), 0.1)
        tones = sorted(notes)[:3]
        tones = tones + [m + 12 for m in tones]
        for k, idx in enumerate(arps[b % len(arps)]):
            amp = 0.1 + 0.02 * rnd.random()
            tone_into(arp, t0 + k * beat / 2, 1.6, midi(tones[idx] + 12), PLUCK, perc(0.004, 0.45), amp)
    for b, at, m, beats in melody:
        tone_into(lead, b * bar + at * beat, beats * beat + 1.5, midi(m), BELL, perc(0.005, 0.8), 0.1)
    out = [p + a + l for p, a, l in zip(pad, echo(arp, beat * 0.75, (0.35, 0.12)), echo(lead, beat * 1.5, (0.3,)))]
    return out


def room_music():
    # A calm night in the attic: A minor at 80 beats a minute, eight bars of 3 s.
    chords = [
        (45, (57, 60, 64)),  # Am
        (41, (53, 57, 60, 64)),  # Fmaj7
        (38, (50, 53, 57, 60)),  # Dm7
        (40, (52, 55, 59, 62)),  # Em7
        (45, (57, 60, 64)),  # Am
        (41, (53, 57, 60, 64)),  # Fmaj7
        (43, (55, 59, 62)),  # G
        (40, (52, 56, 59)),  # E, leading back to Am at the seam
    ]
    arps = [(0, 1, 2, 3, 4, 3, 2, 1), (0, 2, 1, 3, 2, 4, 3, 5)]
    melody = [(4, 0, 76, 2), (4, 2, 74, 2), (5, 0, 72, 3), (6, 0, 71, 2), (6, 2, 74, 2), (7, 0, 76, 4)]
    return song(3.0, chords, arps, melody, 11)


def ending_music():
    # Out at last: C major at 90 beats a minute, six bars, a bell tune over the arpeggio.
    chords = [
        (48, (60, 64, 67)),  # C
        (47, (59, 62, 67)),  # G/B
        (45, (57, 60, 64)),  # Am
        (41, (53, 57, 60, 65)),  # F
        (48, (60, 64, 67)),  # C
        (43, (55, 59, 62, 65)),  # G7, back to C at the seam
    ]
    arps = [(0, 1, 2, 4, 3, 4, 2, 1), (0, 2, 4, 5, 4, 2, 3, 1)]
    melody = [(0, 0, 76, 2), (0, 2, 79, 2), (1, 0, 74, 4), (2, 0, 72, 2), (2, 2, 76, 2),
              (3, 0, 77, 3), (3, 3, 76, 1), (4, 0, 79, 2), (4, 2, 84, 2), (5, 0, 83, 4)]
    return song(60 / 90 * 4, chords, arps, melody, 12)


def around(filt, x):
    """Runs a causal filter round the loop twice and keeps the second lap, so its
    state at the start is the state it reached at the end."""
    return filt(x + x)[len(x):]


def water_loop():
    # A tabletop fountain: a soft wash of falling water and bubbles now and then.
    sec = 12.0
    rnd = random.Random(23)
    size = n(sec)
    wash = around(lambda v: highpass(lowpass(lowpass(v, 1100), 1100), 180), noise(sec, rnd))
    trickle = around(lambda v: bandpass(v, 2600, 1.5), noise(sec, rnd))
    # Slow swells whose periods divide the loop, so they too join at the seam.
    flow = [0.75 + 0.15 * math.sin(TAU * 3 * i / size) + 0.1 * math.sin(TAU * 7 * i / size + 1.0) for i in range(size)]
    out = [f * (w + 0.12 * t) for f, w, t in zip(flow, wash, trickle)]
    level = max(abs(s) for s in out)
    t = 0.0
    while True:
        t += rnd.expovariate(5.0)
        if t >= sec:
            break
        f0, dur = rnd.uniform(350, 1200), rnd.uniform(0.03, 0.09)
        # A bubble rings and rises in pitch as it nears the surface.
        ring = osc(dur, lambda u, f0=f0: f0 * (1 + 3.0 * u), ((1, 1.0),), perc(0.002, dur / 3))
        mix(out, ring, t, level * rnd.uniform(0.25, 0.6), wrap=True)
    return out


LOOPS = {"bgm_loop.wav": room_music, "ending_music.wav": ending_music, "water_loop.wav": water_loop}


# ---------------------------------------------------------------- finishing and writing


def to_pcm(x, peak_db):
    peak = max(abs(s) for s in x)
    scale = FULL * 10 ** (peak_db / 20) / peak
    return [int(round(s * scale)) for s in x]


def finish_effect(x, peak_db=PEAK_DB):
    # Short fades at both ends: whatever the synthesis left, it starts and ends silent.
    fade_in, fade_out = n(0.002), n(0.015)
    size = len(x)
    for i in range(min(fade_in, size)):
        x[i] *= i / fade_in
    for i in range(min(fade_out, size)):
        x[size - 1 - i] *= i / fade_out
    return to_pcm(x, peak_db)


def finish_loop(x):
    mean = sum(x) / len(x)
    x = [s - mean for s in x]
    # Start where the wave crosses zero most gently, within the first 50 ms: a loop
    # turned round is still the same loop, and now both ends sit on silence.
    best = min(range(1, n(0.05)), key=lambda i: abs(x[i]) + abs(x[i - 1]) if x[i - 1] * x[i] <= 0 else 1e9)
    return to_pcm(x[best:] + x[:best], PEAK_DB)


def wav_bytes(pcm):
    return struct.pack(f"<{len(pcm)}h", *pcm)


def render():
    """Every clip: file name -> its 16-bit samples."""
    clips = {}
    for number, make in enumerate(EFFECTS):
        rnd = random.Random(1000 + number)
        quiet = make is quiet_tick
        clips[f"se{number:02d}.wav"] = finish_effect(make(rnd), QUIET_DB if quiet else PEAK_DB)
    for name, make in LOOPS.items():
        clips[name] = finish_loop(make())
    return clips


def write(root, clips):
    root.mkdir(parents=True, exist_ok=True)
    for name, pcm in clips.items():
        with wave.open(str(root / name), "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(wav_bytes(pcm))


# ---------------------------------------------------------------- checking


def read(path):
    with wave.open(str(path), "rb") as w:
        form = (w.getnchannels(), w.getsampwidth(), w.getframerate())
        frames = w.readframes(w.getnframes())
    if form != (1, 2, RATE):
        return form, None
    return form, list(struct.unpack(f"<{len(frames) // 2}h", frames))


def db(v):
    return 20 * math.log10(max(v, 1) / FULL)


def faults_of(name, pcm):
    """What is wrong with one clip, as lines; empty when it is sound."""
    faults = []
    sec = len(pcm) / RATE
    is_loop = name in LOOPS
    quiet = name in ("se06.wav", "se16.wav")
    low, high = (10.0, 30.0) if is_loop else (0.03, 2.5)
    if not low <= sec <= high:
        faults.append(f"lasts {sec:.2f} s, not {low}-{high} s")
    peak = max(abs(s) for s in pcm)
    want = QUIET_DB if quiet else PEAK_DB
    if abs(db(peak) - want) > 0.2:
        faults.append(f"peaks at {db(peak):.1f} dBFS, not {want} dBFS")
    if abs(sum(pcm) / len(pcm)) > 0.01 * FULL:
        faults.append("carries a DC offset")
    # An end far from zero clicks when the clip starts, stops or loops.
    edge = 0.01 * FULL if not is_loop else 0.02 * FULL
    if abs(pcm[0]) > edge or abs(pcm[-1]) > edge:
        faults.append(f"ends at {pcm[0]} and {pcm[-1]}, not near silence")
    if is_loop:
        seam = abs(pcm[0] - pcm[-1])
        near = pcm[-64:] + pcm[:64]
        local = max(abs(b - a) for a, b in zip(near, near[1:]) if (a, b) != (pcm[-1], pcm[0]))
        if seam > max(local, 0.005 * FULL):
            faults.append(f"jumps by {seam} at the seam (steps nearby reach {local})")
    return faults


def check(root):
    expected = render()
    names = sorted(expected)
    present = sorted(p.name for p in root.glob("*.wav"))
    checked = sorted(set(names) | set(present))
    failed = 0
    for name in checked:
        path = root / name
        faults = []
        if name not in expected:
            faults.append("is not made by this script")
        elif not path.exists():
            faults.append("is missing")
        else:
            form, pcm = read(path)
            if pcm is None:
                faults.append(f"is {form} (channels, bytes, rate), not mono 16-bit {RATE} Hz")
            else:
                faults += faults_of(name, pcm)
                if pcm != expected[name]:
                    faults.append("differs from what this script makes: run it again and commit")
        info = ""
        if path.exists() and not faults:
            info = f" ({path.stat().st_size / 1024:.0f} KiB)"
        print(f"{'ok  ' if not faults else 'FAIL'} {name}{info}" + "".join(f"\n     {f}" for f in faults))
        failed += bool(faults)
    total = sum(p.stat().st_size for p in root.glob("*.wav"))
    if total > 5 * 1024 * 1024:
        print(f"FAIL total size {total / 1048576:.1f} MiB, more than 5 MiB")
        failed += 1
    print(f"{len(checked) - min(failed, len(checked))} passed, {failed} failed")
    return failed == 0


def main(argv):
    default = Path(__file__).resolve().parent.parent / "content" / "sounds"
    if argv[:1] == ["--check"]:
        return 0 if check(Path(argv[1]) if len(argv) > 1 else default) else 1
    root = Path(argv[0]) if argv else default
    clips = render()
    bad = {name: f for name, pcm in clips.items() if (f := faults_of(name, pcm))}
    for name, faults in bad.items():
        print(f"{name}: " + "; ".join(faults), file=sys.stderr)
    if bad:
        return 1
    write(root, clips)
    total = sum((root / name).stat().st_size for name in clips)
    print(f"wrote {len(clips)} clips to {root} ({total / 1048576:.2f} MiB)")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
