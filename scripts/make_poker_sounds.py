#!/usr/bin/env python3
"""Synthesises the poker table's recordings into assets/Poker/Sound/ (16-bit mono WAV, 22,050 Hz):
  clap.wav     applause of a small crowd, swelling in and dying away (about 3.2 s);
  shuffle.wav  a riffle shuffle: the two halves riffled, the bridge, the deck squared (about 1.5 s);
  room.wav     the card room's ambience: a murmur of voices, a low bed and distant chips, a
               12 s loop whose end runs into its start.
Everything comes from seeded noise and sines, so a run gives the same files. Standard library
only; run it again after a change."""
import math
import os
import random
import struct
import wave

RATE = 22050
OUT = os.path.join(os.path.dirname(__file__), "..", "assets", "Poker", "Sound")


# ---- building blocks ----------------------------------------------------------------------------

class Biquad:
    """A second-order filter of the audio cookbook: "low", "high" or "band" (0 dB peak)."""

    def __init__(self, kind, hz, q):
        w = 2 * math.pi * hz / RATE
        a = math.sin(w) / (2 * q)
        c = math.cos(w)
        if kind == "low":
            b0, b1, b2 = (1 - c) / 2, 1 - c, (1 - c) / 2
        elif kind == "high":
            b0, b1, b2 = (1 + c) / 2, -(1 + c), (1 + c) / 2
        else:
            b0, b1, b2 = a, 0.0, -a
        a0, a1, a2 = 1 + a, -2 * c, 1 - a
        self.k = (b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0)
        self.x1 = self.x2 = self.y1 = self.y2 = 0.0

    def __call__(self, x):
        b0, b1, b2, a1, a2 = self.k
        y = b0 * x + b1 * self.x1 + b2 * self.x2 - a1 * self.y1 - a2 * self.y2
        self.x2, self.x1 = self.x1, x
        self.y2, self.y1 = self.y1, y
        return y


def burst(rng, seconds, attack, decay, filters, gain=1.0):
    """Filtered noise under a fast attack and an exponential decay."""
    out = []
    for i in range(int(seconds * RATE)):
        t = i / RATE
        env = min(1.0, t / attack) * math.exp(-max(0.0, t - attack) / decay)
        x = rng.uniform(-1, 1)
        for f in filters:
            x = f(x)
        out.append(gain * env * x)
    return out


def add(into, clip, at, gain=1.0):
    start = int(at * RATE)
    for i, v in enumerate(clip):
        j = start + i
        if 0 <= j < len(into):
            into[j] += gain * v


def normalise(samples, peak):
    top = max(abs(v) for v in samples) or 1.0
    return [v * peak / top for v in samples]


def fade_ends(samples, seconds):
    n = int(seconds * RATE)
    for i in range(min(n, len(samples))):
        k = i / n
        samples[i] *= k
        samples[-1 - i] *= k
    return samples


def write(name, samples):
    os.makedirs(OUT, exist_ok=True)
    path = os.path.join(OUT, name + ".wav")
    frames = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(v * 32767))))) for v in samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)
    print(f"{path}: {len(samples) / RATE:.2f} s")


# ---- applause -------------------------------------------------------------------------------------

def applause(rng):
    length = 3.2
    out = [0.0] * int(length * RATE)
    # A set of hand claps, each palm pair ringing at its own pitch.
    claps = []
    for _ in range(28):
        hz = rng.uniform(900, 2600)
        claps.append(burst(rng, 0.05, 0.0008, rng.uniform(0.005, 0.011),
                           [Biquad("band", hz, rng.uniform(0.8, 1.6)), Biquad("high", 350, 0.7)]))
    for _ in range(16):  # the clappers
        rate = rng.uniform(3.6, 5.6)
        start = rng.uniform(0.0, 0.3)
        stop = rng.uniform(2.0, 3.05)
        level = rng.uniform(0.45, 1.0)
        t = start + rng.uniform(0, 1 / rate)
        while t < stop:
            # In at full strength, dying away over the last 0.8 s of this clapper.
            fade = min(1.0, (stop - t) / 0.8) * min(1.0, (t + 0.05) / 0.25)
            add(out, rng.choice(claps), t, level * fade * rng.uniform(0.7, 1.0))
            t += 1 / rate + rng.gauss(0, 0.012)
    # The room's wash under the claps.
    bed = Biquad("band", 1400, 0.5)
    for i in range(len(out)):
        t = i / RATE
        env = min(1.0, t / 0.3) * min(1.0, max(0.0, (3.0 - t) / 1.0))
        out[i] += 0.05 * env * bed(rng.uniform(-1, 1))
    return fade_ends(normalise(out, 0.8), 0.01)


# ---- riffle shuffle ---------------------------------------------------------------------------

def shuffle(rng):
    length = 1.5
    out = [0.0] * int(length * RATE)
    flicks = [burst(rng, 0.012, 0.0003, rng.uniform(0.0012, 0.0022),
                    [Biquad("high", rng.uniform(1800, 3200), 0.7), Biquad("band", rng.uniform(3000, 5500), 0.9)])
              for _ in range(12)]
    # The riffle: 52 cards, slow at first, quick in the middle, slowing as the halves run out.
    for i in range(52):
        u = i / 51
        t = 0.04 + 0.7 * (u - 0.12 * math.sin(2 * math.pi * u) / (2 * math.pi)) + rng.gauss(0, 0.002)
        side = 1.0 if i % 2 else 0.8  # the two halves sound a little apart
        add(out, rng.choice(flicks), t, side * rng.uniform(0.45, 0.8))
    # The bridge: the cards cascade back with a soft whoosh.
    whoosh = Biquad("band", 2200, 0.6)
    for i in range(int(0.82 * RATE), int(1.16 * RATE)):
        t = i / RATE
        env = math.sin(math.pi * (t - 0.82) / 0.34) ** 2
        out[i] += 0.22 * env * whoosh(rng.uniform(-1, 1))
    t = 0.86
    while t < 1.12:
        add(out, rng.choice(flicks), t, rng.uniform(0.15, 0.3))
        t += rng.uniform(0.008, 0.016)
    # Squaring the deck: two low taps on the felt.
    for at, level in ((1.24, 0.7), (1.34, 0.5)):
        tap = burst(rng, 0.09, 0.001, 0.02, [Biquad("low", 600, 0.8)], 1.6)
        for i in range(len(tap)):
            tap[i] += 0.5 * math.sin(2 * math.pi * 170 * i / RATE) * math.exp(-i / RATE / 0.025)
        add(out, tap, at, level)
    return fade_ends(normalise(out, 0.8), 0.005)


# ---- room ambience ----------------------------------------------------------------------------

def room(rng):
    length, overlap = 12.0, 1.0
    n = int((length + overlap) * RATE)
    out = [0.0] * n
    # A low bed of air and far traffic.
    low = Biquad("low", 320, 0.7)
    for i in range(n):
        out[i] += 0.12 * low(rng.uniform(-1, 1))
    # Voices across the room: phrases of syllables in a voice's band, with pauses between.
    for _ in range(7):
        band = Biquad("band", rng.uniform(280, 720), rng.uniform(1.5, 2.6))
        level = rng.uniform(0.25, 0.6)
        syllables = []
        t = rng.uniform(0, 2.0)
        while t < length + overlap:
            phrase = rng.uniform(0.8, 2.6)
            end = min(t + phrase, length + overlap)
            while t < end:
                syllables.append((t, rng.uniform(0.09, 0.2), rng.uniform(0.5, 1.0)))
                t += rng.uniform(0.14, 0.3)
            t += rng.uniform(0.6, 2.2)
        env = [0.0] * n
        for at, dur, amp in syllables:
            a, b = int(at * RATE), int((at + dur) * RATE)
            for j in range(a, min(b, n)):
                env[j] = max(env[j], amp * math.sin(math.pi * (j - a) / (b - a)))
        for i in range(n):
            out[i] += level * env[i] * band(rng.uniform(-1, 1))
    # Distant chips: a few quick clinks now and then.
    for _ in range(9):
        at = rng.uniform(0.2, length + overlap - 0.3)
        for k in range(rng.randint(2, 4)):
            hz = rng.uniform(2800, 4600)
            clink = [math.sin(2 * math.pi * hz * i / RATE) * math.exp(-i / RATE / 0.03)
                     + 0.4 * math.sin(2 * math.pi * hz * 1.52 * i / RATE) * math.exp(-i / RATE / 0.018)
                     for i in range(int(0.12 * RATE))]
            add(out, clink, at + k * rng.uniform(0.03, 0.07), rng.uniform(0.02, 0.05))
    # The loop: the extra second fades into the start, so the end runs on into the beginning.
    m, body = int(overlap * RATE), int(length * RATE)
    loop = out[:body]
    for i in range(m):
        k = i / m
        loop[i] = loop[i] * math.sin(0.5 * math.pi * k) + out[body + i] * math.cos(0.5 * math.pi * k)
    return normalise(loop, 0.5)


def main():
    write("clap", applause(random.Random(71)))
    write("shuffle", shuffle(random.Random(52)))
    write("room", room(random.Random(12)))


if __name__ == "__main__":
    main()
