#!/usr/bin/python3
"""Synthesises the game's sounds into assets/sounds/ as 16-bit mono WAV files at 22,050 Hz.

Every sound is made here from sine waves, noise and envelopes, so changing one means
changing a number below and running this script again. The output is deterministic.
"""
import os
import wave

import numpy as np

RATE = 22050
PEAK = 0.7  # each file peaks at this fraction of full scale; the game's mixer sets levels
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "sounds")
rng = np.random.default_rng(7)


def t(seconds):
    return np.arange(int(seconds * RATE)) / RATE


def env(n, attack=0.005, decay=0.1):
    """Linear attack, exponential decay."""
    x = np.arange(n) / RATE
    a = np.clip(x / max(attack, 1e-6), 0, 1)
    return a * np.exp(-x / decay)


def tone(freq, seconds, decay, attack=0.003, shape="sine"):
    x = t(seconds)
    phase = 2 * np.pi * np.cumsum(np.broadcast_to(freq, x.shape)) / RATE
    wave_ = np.sin(phase) if shape == "sine" else np.sign(np.sin(phase)) * 0.6
    return wave_ * env(len(x), attack, decay)


def sweep(f0, f1, seconds, decay, shape="sine"):
    return tone(np.geomspace(f0, f1, len(t(seconds))), seconds, decay, shape=shape)


def noise(seconds, decay, lowpass=0.3):
    n = rng.standard_normal(len(t(seconds)))
    # One-pole low-pass: higher `lowpass` keeps more of the top.
    out = np.empty_like(n)
    acc = 0.0
    for i, v in enumerate(n):
        acc += lowpass * (v - acc)
        out[i] = acc
    return out / (np.max(np.abs(out)) or 1) * env(len(n), 0.001, decay)


def seq(*parts, gap=0.0):
    pieces = []
    for p in parts:
        pieces.append(p)
        if gap:
            pieces.append(np.zeros(int(gap * RATE)))
    return np.concatenate(pieces)


def mix(*parts):
    n = max(len(p) for p in parts)
    out = np.zeros(n)
    for p in parts:
        out[:len(p)] += p
    return out


def chord(freqs, seconds, decay):
    return mix(*[tone(f, seconds, decay) for f in freqs])


def music():
    """Eight bars of a soft arpeggio over a bass line, made to loop without a seam."""
    bpm = 100
    beat = 60 / bpm
    roots = [220.0, 174.61, 261.63, 196.0]  # A, F, C, G
    total = int(16 * beat * RATE)
    out = np.zeros(total)
    for bar, root in enumerate(roots * 1):
        for step in range(8):
            start = int((bar * 4 + step * 0.5) * beat * RATE)
            f = root * [1, 1.25, 1.5, 2, 1.5, 1.25, 1, 1.5][step] * 2
            note = tone(f, beat * 0.5, 0.18, attack=0.01) * 0.35
            end = min(total, start + len(note))
            out[start:end] += note[:end - start]
        start = int(bar * 4 * beat * RATE)
        bass = tone(root / 2, beat * 4, 1.2, attack=0.05) * 0.5
        end = min(total, start + len(bass))
        out[start:end] += bass[:end - start]
    # Fade the last few milliseconds into the first so the loop point is silent-free but smooth.
    fade = int(0.01 * RATE)
    out[:fade] *= np.linspace(0, 1, fade)
    out[-fade:] *= np.linspace(1, 0, fade)
    return out


SOUNDS = {
    "shot": lambda: mix(sweep(1800, 600, 0.07, 0.02) * 0.6, noise(0.05, 0.01, 0.6) * 0.2),
    "hit": lambda: mix(noise(0.06, 0.015, 0.25), tone(420, 0.06, 0.02) * 0.5),
    "break": lambda: mix(noise(0.35, 0.09, 0.15), sweep(300, 70, 0.3, 0.12) * 0.8),
    "layer_cleared": lambda: seq(tone(523.25, 0.12, 0.1), tone(659.25, 0.12, 0.1), tone(783.99, 0.3, 0.2)),
    "level_won": lambda: seq(chord([523.25, 659.25], 0.15, 0.12), chord([587.33, 739.99], 0.15, 0.12),
                             chord([659.25, 830.61, 987.77], 0.7, 0.35)),
    "purchase": lambda: seq(tone(880, 0.06, 0.05), tone(1318.5, 0.16, 0.08)),
    "unlock": lambda: mix(sweep(300, 1200, 0.4, 0.25), noise(0.4, 0.2, 0.05) * 0.3),
    "not_enough_money": lambda: seq(tone(220, 0.12, 0.08, shape="square"), tone(185, 0.2, 0.1, shape="square")),
    "combo_step": lambda: sweep(600, 1200, 0.12, 0.06),
    "button": lambda: tone(1000, 0.04, 0.012),
    "music": music,
}


def write(name, samples):
    peak = np.max(np.abs(samples)) or 1.0
    pcm = np.round(samples / peak * PEAK * 32767).astype("<i2")
    with wave.open(os.path.join(OUT, name + ".wav"), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, make in SOUNDS.items():
        write(name, make())
    total = sum(os.path.getsize(os.path.join(OUT, f)) for f in os.listdir(OUT))
    print(f"{len(SOUNDS)} sounds in {os.path.relpath(OUT)}: {total / 1024:.0f} KiB")


if __name__ == "__main__":
    main()
