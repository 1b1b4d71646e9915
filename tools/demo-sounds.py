#!/usr/bin/env python3
"""Synthesizes the demo game's sounds (WAV, 44.1 kHz, 16-bit mono) from tones.

Writes games/demo/Resources/sounds/{bgm_loop,spin,reel_stop,win}.wav. Standard library only;
the same bytes every run.

    python3 tools/demo-sounds.py [OUT_DIR]
"""
import math
import os
import struct
import sys
import wave

RATE = 44100


def tone(freq, seconds, amp=0.3, attack=0.005, release=0.05, shape="sine"):
    n = int(RATE * seconds)
    out = []
    for i in range(n):
        t = i / RATE
        env = min(1.0, t / attack if attack else 1.0, (seconds - t) / release if release else 1.0)
        phase = (freq * t) % 1.0
        if shape == "square":
            v = 1.0 if phase < 0.5 else -1.0
        elif shape == "tri":
            v = 4 * abs(phase - 0.5) - 1
        else:
            v = math.sin(2 * math.pi * phase)
        out.append(amp * max(0.0, env) * v)
    return out


def sweep(f0, f1, seconds, amp=0.25):
    n = int(RATE * seconds)
    out, phase = [], 0.0
    for i in range(n):
        t = i / n
        phase += (f0 + (f1 - f0) * t) / RATE
        env = min(1.0, i / 200, (n - i) / 800)
        out.append(amp * env * (1.0 if phase % 1.0 < 0.5 else -1.0) * 0.6)
    return out


def mix(*tracks):
    n = max(len(t) for t in tracks)
    return [sum(t[i] for t in tracks if i < len(t)) for i in range(n)]


def concat(*parts):
    out = []
    for p in parts:
        out.extend(p)
    return out


def bgm_loop():
    # A bar of a calm arpeggio over a bass note, 1 s, made to loop without a click.
    notes = [261.63, 329.63, 392.0, 523.25, 392.0, 329.63, 293.66, 349.23]
    melody = concat(*[tone(f, 0.125, amp=0.18, release=0.04, shape="tri") for f in notes])
    bass = concat(tone(130.81, 0.5, amp=0.15, attack=0.02, release=0.1),
                  tone(146.83, 0.5, amp=0.15, attack=0.02, release=0.1))
    return mix(melody, bass)


def spin():
    return sweep(300, 900, 0.25)


def reel_stop():
    return mix(tone(180, 0.08, amp=0.4, attack=0.001, release=0.07, shape="square"),
               tone(90, 0.08, amp=0.3, attack=0.001, release=0.07))


def win():
    return concat(*[tone(f, 0.12, amp=0.3, release=0.04, shape="square") for f in (523.25, 659.25, 783.99)],
                  tone(1046.5, 0.3, amp=0.3, release=0.2, shape="square"))


def write(path, samples):
    frames = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(s * 32767))))) for s in samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "games/demo/Resources/sounds")
    os.makedirs(out, exist_ok=True)
    for name, make in (("bgm_loop", bgm_loop), ("spin", spin), ("reel_stop", reel_stop), ("win", win)):
        write(os.path.join(out, name + ".wav"), make())
        print("wrote", os.path.join(out, name + ".wav"))


if __name__ == "__main__":
    main()
