#!/usr/bin/env python3
"""Synthesises the library sounds from nothing but sine waves:

    assets/game/sounds/button.wav   "Button": a short wooden click
    assets/game/sounds/bgsound.ogg  "bgSound": a calm 64 s loop (pad, bass and a bell line)

and the effects of a level run, all played by one soft mallet voice so that they sound of a
piece (EFFECTS below: an item taken, landing in the panel, a use, a dial step, a pad, a
solved lock, a door or exit opening, the level-complete interlude). They are short WAVs,
mixed well below the music, each under 64 KiB so the site ships them as they are and the
desktop plays them as effects over the music (an Ogg there is a music stream).

Mono, 16-bit. The loop is mixed into a circular buffer, so note tails that run past the end
continue at the start and the loop joins without a seam. The music is shipped as Ogg Vorbis
(about a tenth of the WAV), encoded by oggenc (Debian's vorbis-tools) with a fixed stream
serial number, so the same libvorbis writes the same bytes on every run. The output is
committed; run this again after changing it:

    python3 tools/make_sounds.py
"""

import math
import os
import random
import struct
import subprocess
import tempfile
import wave

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), ".."))
OUT = os.path.join(ROOT, "assets", "game", "sounds")

TAU = 2 * math.pi


def write_wav(path, rate, samples, peak=0.7):
    top = max(1e-9, max(abs(s) for s in samples))
    k = peak * 32767 / top
    data = struct.pack("<%dh" % len(samples), *(int(round(s * k)) for s in samples))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(data)


def write_ogg(path, rate, samples, peak=0.5, quality=3):
    """Encodes through a temporary WAV; fixed serial and no comments beyond the encoder's."""
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "in.wav")
        write_wav(wav, rate, samples, peak)
        subprocess.run(
            ["oggenc", "--quiet", "-q", str(quality), "--serial", "1", "-o", path, wav], check=True
        )


def freq(midi):
    return 440.0 * 2 ** ((midi - 69) / 12.0)


def click(rate=22050):
    """Two damped partials and a tiny tick: a soft wooden tap, 70 ms."""
    n = int(rate * 0.07)
    out = []
    for i in range(n):
        t = i / rate
        body = math.sin(TAU * 880 * t) * math.exp(-t * 70)
        ring = 0.45 * math.sin(TAU * 1760 * t + 0.3) * math.exp(-t * 110)
        tick = 0.35 * math.sin(TAU * 3520 * t) * math.exp(-t * 400)
        attack = min(1.0, i / (rate * 0.0015))
        out.append(attack * (body + ring + tick))
    return out


def mallet(notes, seconds, rate=22050):
    """The effects' one voice: a struck bar (fundamental, a soft octave and a faint
    inharmonic overtone that dies first), each note (start s, midi, gain, decay s)."""
    n = int(rate * seconds)
    out = [0.0] * n
    for start, midi, gain, decay in notes:
        f = freq(midi)
        first = int(start * rate)
        attack = rate * 0.003
        for j in range(n - first):
            t = j / rate
            env = min(1.0, j / attack) * math.exp(-t / decay)
            if env < 1e-4 and j > attack:
                break
            s = (
                math.sin(TAU * f * t)
                + 0.3 * math.sin(TAU * 2 * f * t) * math.exp(-t * 8)
                + 0.12 * math.sin(TAU * 3.93 * f * t) * math.exp(-t * 30)
            )
            out[first + j] += gain * env * s
    # A short fade at the end so that no sound stops on a click.
    fade = int(rate * 0.01)
    for j in range(fade):
        out[n - 1 - j] *= j / fade
    return out


# name: (file, notes, length in seconds, peak); the music's peak is 0.5, these stay under
# it and the loudest are the rarest (a solved lock, the level's end).
EFFECTS = {
    "Take": ("take.wav", [(0, 76, 1, 0.05), (0.05, 83, 0.8, 0.07)], 0.18, 0.26),
    "Land": ("land.wav", [(0, 64, 1, 0.04)], 0.12, 0.2),
    "Use": ("use.wav", [(0, 69, 1, 0.05), (0.06, 73, 0.8, 0.05), (0.12, 76, 0.7, 0.08)], 0.3, 0.26),
    "Dial": ("dial.wav", [(0, 88, 1, 0.012)], 0.05, 0.16),
    "Pad": ("pad.wav", [(0, 81, 1, 0.04)], 0.12, 0.2),
    "Solved": (
        "solved.wav",
        [(0, 69, 0.9, 0.1), (0.08, 73, 0.9, 0.1), (0.16, 76, 0.9, 0.12), (0.24, 81, 1, 0.25)],
        0.75,
        0.32,
    ),
    "Open": ("open.wav", [(0, 57, 1, 0.12), (0.1, 64, 0.8, 0.14), (0.2, 69, 0.7, 0.2)], 0.6, 0.28),
    "Complete": (
        "complete.wav",
        [
            (0, 69, 0.8, 0.12),
            (0.12, 73, 0.8, 0.12),
            (0.24, 76, 0.8, 0.12),
            (0.36, 81, 1, 0.2),
            (0.6, 76, 0.7, 0.12),
            (0.72, 81, 0.9, 0.12),
            (0.84, 85, 1, 0.45),
            (0.84, 69, 0.6, 0.45),
        ],
        1.4,
        0.34,
    ),
}


def loop(rate=16000, seconds=64):
    n = rate * seconds
    buf = [0.0] * n
    rng = random.Random(7)

    def add_tone(start, length, midi, amp, attack, release, partials, decay=None):
        f = freq(midi)
        first = int(start * rate)
        count = int(length * rate)
        a_n = max(1, int(attack * rate))
        r_n = max(1, int(release * rate))
        steps = [(TAU * f * m / rate, g) for m, g in partials]
        for j in range(count):
            if j < a_n:
                env = j / a_n
            elif j > count - r_n:
                env = max(0.0, (count - j) / r_n)
            else:
                env = 1.0
            if decay:
                env *= math.exp(-j / rate / decay)
            s = 0.0
            for w, g in steps:
                s += g * math.sin(w * j)
            buf[(first + j) % n] += amp * env * s

    # A minor, F, C, G: two bars of 4 s each, eight times round.
    chords = [(57, [0, 3, 7]), (53, [0, 4, 7]), (48, [0, 4, 7]), (55, [0, 4, 7])]
    bar = 4.0
    pad = [(1, 1.0), (2, 0.18), (3, 0.05)]
    for k in range(int(seconds / (2 * bar))):
        root, triad = chords[k % len(chords)]
        t0 = k * 2 * bar
        for step in triad:
            add_tone(t0, 2 * bar + 1.5, root + 12 + step, 0.10, 1.8, 2.2, pad)
        add_tone(t0, 2 * bar + 1.0, root - 12, 0.16, 0.6, 2.0, [(1, 1.0), (2, 0.25)])

    # A sparse bell line on the A minor pentatonic, one phrase per chord.
    scale = [69, 72, 74, 76, 79, 81, 84]
    bell = [(1, 1.0), (2.76, 0.22), (5.4, 0.06)]
    beat = bar / 4
    for b in range(int(seconds / beat)):
        if rng.random() < 0.55:
            note = rng.choice(scale)
            amp = 0.05 + 0.04 * rng.random()
            start = b * beat + (beat / 2 if rng.random() < 0.3 else 0)
            add_tone(start, 2.4, note, amp, 0.004, 0.3, bell, decay=0.7)

    # A slow swell, one cycle per chord, keeps the pad breathing.
    for i in range(n):
        buf[i] *= 0.88 + 0.12 * math.sin(TAU * i / (rate * 2 * bar))
    return buf, rate


def main():
    os.makedirs(OUT, exist_ok=True)
    write_wav(os.path.join(OUT, "button.wav"), 22050, click(), peak=0.6)
    for name, (file, notes, seconds, peak) in EFFECTS.items():
        write_wav(os.path.join(OUT, file), 22050, mallet(notes, seconds), peak=peak)
    samples, rate = loop()
    write_ogg(os.path.join(OUT, "bgsound.ogg"), rate, samples, peak=0.5)
    old = os.path.join(OUT, "bgsound.wav")
    if os.path.exists(old):
        os.remove(old)


if __name__ == "__main__":
    main()
