#!/usr/bin/env python3
"""Makes the splash melody, "melodie fantomatique": a slow, eerie music-box loop over a
detuned drone, synthesised from scratch and encoded to MP3 with lame.

Usage: tools/make_melody.py [OUTPUT.mp3]   (needs the Debian package lame)
The loop is seamless: every voice is periodic in the loop's length and the echo tail wraps.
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
BEATS = 32
BEAT = 0.5  # seconds
LENGTH = int(RATE * BEATS * BEAT)

# A minor melody in A aeolian with a raised sixth now and then; (beat, semitones from A4, beats)
MELODY = [
    (0, 0, 1.5), (2, 3, 1), (3, 7, 1), (4, 12, 2), (6, 11, 1), (7, 7, 1),
    (8, 8, 2), (10, 7, 1), (11, 3, 1), (12, 5, 3), (16, 0, 1.5), (18, 3, 1),
    (19, 7, 1), (20, 15, 2), (22, 14, 1), (23, 12, 1), (24, 11, 2), (26, 8, 1),
    (27, 6, 1), (28, 7, 4),
]
DRONE = [(-24, 0.20), (-17, 0.12), (-12, 0.10)]  # A2, E3, A3


def note_hz(semitones):
    return 440.0 * 2 ** (semitones / 12.0)


def render():
    random.seed(1913)
    out = [0.0] * LENGTH
    # Music box: a bright fundamental with a glassy inharmonic partial, struck and fading.
    for beat, semis, dur in MELODY:
        start = int(beat * BEAT * RATE)
        f = note_hz(semis)
        n = int((dur * BEAT + 1.5) * RATE)
        for i in range(n):
            t = i / RATE
            env = math.exp(-3.2 * t) * min(1.0, t * 400)
            s = math.sin(2 * math.pi * f * t) + 0.35 * math.sin(2 * math.pi * f * 2.76 * t) * math.exp(-6 * t)
            out[(start + i) % LENGTH] += 0.22 * env * s
    # Drone: slowly beating, detuned sines that breathe over the whole loop.
    for semis, level in DRONE:
        f = note_hz(semis)
        cycles = round(f * LENGTH / RATE)
        f = cycles * RATE / LENGTH  # periodic in the loop
        for k, detune in enumerate((-1, 1)):
            fd = (cycles + detune) * RATE / LENGTH
            for i in range(LENGTH):
                breathe = 0.6 + 0.4 * math.sin(2 * math.pi * i / LENGTH * 2 + k)
                out[i] += level * 0.5 * breathe * math.sin(2 * math.pi * fd * i / RATE)
    # A distant, wavering whistle gliding between two notes.
    f0, f1 = note_hz(19), note_hz(15)
    phase = 0.0
    for i in range(LENGTH):
        x = i / LENGTH
        glide = 0.5 - 0.5 * math.cos(2 * math.pi * x)
        f = f0 + (f1 - f0) * glide + 6 * math.sin(2 * math.pi * 5.5 * i / RATE)
        phase += 2 * math.pi * f / RATE
        env = max(0.0, math.sin(2 * math.pi * x * 2)) ** 3
        out[i] += 0.05 * env * math.sin(phase)
    # Echoes that wrap around, so the loop's end flows into its start.
    for delay, gain in ((0.375, 0.45), (0.75, 0.25), (1.5, 0.12)):
        d = int(delay * RATE)
        out = [out[i] + gain * out[(i - d) % LENGTH] for i in range(LENGTH)]
    peak = max(abs(v) for v in out)
    return [int(32767 * 0.89 * v / peak) for v in out]


def main():
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(__file__), "..", "resources", "sounds", "melodie fantomatique.mp3")
    samples = render()
    with tempfile.TemporaryDirectory() as tmp:
        wav_path = os.path.join(tmp, "melody.wav")
        with wave.open(wav_path, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(struct.pack("<%dh" % len(samples), *samples))
        subprocess.run(["lame", "--quiet", "-b", "64", "--resample", "22.05", wav_path, target],
                       check=True)
    print("wrote", os.path.normpath(target))


if __name__ == "__main__":
    main()
