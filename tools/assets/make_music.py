#!/usr/bin/env python3
"""Synthesise the looping background music (assets/background_music.wav).

Standard library only and a fixed noise seed, so the output is the same
byte for byte on every run. Every sound is mixed into a circular buffer
(index modulo the loop length), so tails that run past the end land at the
start and the file loops without a click.

Usage: python3 tools/assets/make_music.py [OUTPUT.wav]
"""

import math
import random
import struct
import sys
import wave

SR = 22050
BPM = 160
BARS = 16
STEPS_PER_BAR = 16  # sixteenth notes
STEP = SR * 60.0 / BPM / 4.0  # 2067.1875 samples
N = int(round(BARS * STEPS_PER_BAR * STEP))  # 529200 samples = 24 s
PEAK_DBFS = -1.0
SEED = 1729

TWO_PI = 2.0 * math.pi

NOTE_INDEX = {"C": 0, "C#": 1, "D": 2, "D#": 3, "E": 4, "F": 5, "F#": 6,
              "G": 7, "G#": 8, "A": 9, "A#": 10, "B": 11}


def midi(name):
    """'A4' -> 69, 'G#5' -> 80."""
    return 12 * (int(name[-1]) + 1) + NOTE_INDEX[name[:-1]]


def freq(m):
    return 440.0 * 2.0 ** ((m - 69) / 12.0)


def step_sample(step):
    return int(math.floor(step * STEP + 0.5))


# One chord per bar, in A minor; the last bar (E major) leads back to bar 1.
CHORDS = ["Am", "F", "C", "G",
          "Am", "F", "C", "E",
          "F", "G", "Em", "Am",
          "Dm", "F", "G", "E"]
CHORD_TONES = {
    "Am": ["A", "C", "E"], "F": ["F", "A", "C"], "C": ["C", "E", "G"],
    "G": ["G", "B", "D"], "E": ["E", "G#", "B"], "Em": ["E", "G", "B"],
    "Dm": ["D", "F", "A"],
}
BASS_ROOT = {"Am": "A2", "F": "F2", "C": "C3", "G": "G2", "E": "E2",
             "Em": "E2", "Dm": "D2"}

# Lead melody: (note or None for a rest, length in sixteenths), 16 per bar.
MELODY = [
    # bars 1-4
    [("A4", 2), ("C5", 2), ("E5", 2), ("A5", 4), ("G5", 2), ("E5", 2), ("C5", 2)],
    [("F5", 3), ("E5", 3), ("C5", 2), ("A4", 4), ("C5", 2), ("D5", 2)],
    [("E5", 2), ("G5", 2), ("C6", 4), ("B5", 2), ("G5", 2), ("E5", 2), ("G5", 2)],
    [("D5", 6), ("B4", 2), ("G4", 4), (None, 4)],
    # bars 5-8
    [("A4", 2), ("C5", 2), ("E5", 2), ("A5", 4), ("G5", 2), ("E5", 2), ("C5", 2)],
    [("F5", 3), ("E5", 3), ("C5", 2), ("A5", 4), ("G5", 2), ("F5", 2)],
    [("E5", 2), ("G5", 2), ("C6", 3), ("D6", 3), ("C6", 2), ("B5", 2), ("G5", 2)],
    [("B5", 4), ("A5", 2), ("G#5", 2), ("E5", 8)],
    # bars 9-12
    [("A5", 6), ("C6", 6), ("A5", 4)],
    [("B5", 6), ("D6", 6), ("B5", 4)],
    [("G5", 4), ("B5", 4), ("E6", 6), ("D6", 2)],
    [("C6", 6), ("B5", 2), ("A5", 8)],
    # bars 13-16
    [("D5", 1), ("F5", 1), ("A5", 1), ("D6", 1), ("C6", 2), ("A5", 2), ("F5", 2),
     ("A5", 2), ("D6", 4)],
    [("C5", 1), ("F5", 1), ("A5", 1), ("C6", 1), ("A5", 2), ("F5", 2), ("C6", 2),
     ("A5", 2), ("F5", 4)],
    [("B4", 1), ("D5", 1), ("G5", 1), ("B5", 1), ("D6", 4), ("B5", 2), ("G5", 2),
     ("D6", 2), ("E6", 2)],
    # ends on a rest so the lead is silent at the loop point
    [("B5", 4), ("G#5", 2), ("E5", 2), ("D5", 2), ("B4", 2), (None, 4)],
]


def poly_blep(t, dt):
    """Smooths a waveform jump at phase 0 to cut aliasing."""
    if t < dt:
        t /= dt
        return t + t - t * t - 1.0
    if t > 1.0 - dt:
        t = (t - 1.0) / dt
        return t * t + t + t + 1.0
    return 0.0


def adsr(i, gate, attack, decay, sustain, release):
    """Envelope value at sample i; gate, attack, decay, release in samples."""
    if i < gate:
        if i < attack:
            return i / attack
        if i < attack + decay:
            return 1.0 - (1.0 - sustain) * (i - attack) / decay
        return sustain
    level = adsr(gate - 1, gate, attack, decay, sustain, release) if gate > 0 else 0.0
    r = i - gate
    return level * (1.0 - r / release) if r < release else 0.0


def lowpass(buf, cutoff):
    """One-pole lowpass; state starts at zero for each note."""
    a = 1.0 - math.exp(-TWO_PI * cutoff / SR)
    y = 0.0
    out = []
    for x in buf:
        y += a * (x - y)
        out.append(y)
    return out


def highpass(buf, cutoff):
    low = lowpass(buf, cutoff)
    return [x - l for x, l in zip(buf, low)]


def lead_note(f0, gate):
    """Two detuned 25% pulses with delayed vibrato."""
    release = int(0.05 * SR)
    length = gate + release
    duty = 0.25
    dc = 2.0 * duty - 1.0
    out = []
    phases = [0.0, 0.5]
    detune = [2.0 ** (-7 / 1200.0), 2.0 ** (7 / 1200.0)]
    for i in range(length):
        t = i / SR
        vib_depth = 0.22 * min(1.0, max(0.0, (t - 0.12) / 0.15))  # semitones
        bend = 2.0 ** (vib_depth * math.sin(TWO_PI * 5.6 * t) / 12.0)
        v = 0.0
        for k in range(2):
            f = f0 * bend * detune[k]
            dt = f / SR
            ph = phases[k]
            s = 1.0 if ph < duty else -1.0
            s += poly_blep(ph, dt)
            s -= poly_blep((ph - duty) % 1.0, dt)
            v += s - dc
            ph += dt
            phases[k] = ph - math.floor(ph)
        env = adsr(i, gate, 0.004 * SR, 0.09 * SR, 0.72, release)
        out.append(0.5 * v * env)
    return lowpass(out, 4200.0)


def bass_note(f0, gate):
    """Sawtooth through a swept two-pole filter for a plucky drive."""
    release = int(0.012 * SR)
    length = gate + release
    out = []
    ph = 0.0
    dt = f0 / SR
    low = band = 0.0
    for i in range(length):
        t = i / SR
        s = 2.0 * ph - 1.0 - poly_blep(ph, dt)
        ph += dt
        ph -= math.floor(ph)
        cutoff = 350.0 + 1900.0 * math.exp(-t / 0.06)
        fc = 2.0 * math.sin(math.pi * cutoff / SR)
        # Chamberlin state-variable filter, q = 1 / 0.6.
        low += fc * band
        high = s - low - 0.6 * band
        band += fc * high
        env = adsr(i, gate, 0.003 * SR, 0.12 * SR, 0.75, release)
        out.append(low * env)
    return out


def arp_note(f0, length):
    """Short 12.5% pulse pluck that always ends inside its sixteenth."""
    duty = 0.125
    dc = 2.0 * duty - 1.0
    out = []
    ph = 0.0
    dt = f0 / SR
    for i in range(length):
        s = 1.0 if ph < duty else -1.0
        s += poly_blep(ph, dt)
        s -= poly_blep((ph - duty) % 1.0, dt)
        ph += dt
        ph -= math.floor(ph)
        attack = min(1.0, i / (0.002 * SR))
        fade = min(1.0, (length - 1 - i) / (0.01 * SR))
        out.append((s - dc) * attack * fade * math.exp(-i / (0.045 * SR)))
    return lowpass(out, 3500.0)


def fade_window(i, length, attack):
    """Ramps in from and out to exactly zero so hits never start or stop with a jump."""
    a = min(1.0, i / attack) if attack > 0 else 1.0
    tail = max(1, length // 8)
    return a * min(1.0, (length - 1 - i) / tail)


def kick():
    length = int(0.26 * SR)
    out = []
    ph = 0.0
    for i in range(length):
        t = i / SR
        f = 48.0 + 130.0 * math.exp(-t / 0.028)
        ph += f / SR
        env = math.exp(-t / 0.13) * fade_window(i, length, 0.001 * SR)
        out.append(math.sin(TWO_PI * ph) * env)
    return out


def snare(rng):
    length = int(0.17 * SR)
    noise = highpass([rng.random() * 2.0 - 1.0 for _ in range(length)], 1200.0)
    out = []
    for i in range(length):
        t = i / SR
        tone = math.sin(TWO_PI * 185.0 * t) * math.exp(-t / 0.04)
        env = fade_window(i, length, 0.001 * SR)
        out.append((0.55 * tone + 0.9 * noise[i] * math.exp(-t / 0.055)) * env)
    return out


def hat(rng, decay, length_s):
    length = int(length_s * SR)
    noise = [rng.random() * 2.0 - 1.0 for _ in range(length)]
    noise = highpass(highpass(noise, 6000.0), 6000.0)
    return [noise[i] * math.exp(-i / (decay * SR)) * fade_window(i, length, 0.0005 * SR)
            for i in range(length)]


def crash(rng):
    length = int(1.5 * SR)
    noise = highpass([rng.random() * 2.0 - 1.0 for _ in range(length)], 3500.0)
    return [noise[i] * math.exp(-i / (0.45 * SR)) * fade_window(i, length, 0.002 * SR)
            for i in range(length)]


def mix_in(bus, buf, start, gain):
    """Adds buf into the circular bus so anything past the end wraps to the start."""
    for i, v in enumerate(buf):
        bus[(start + i) % N] += v * gain


def render_lead():
    bus = [0.0] * N
    step = 0
    for bar in MELODY:
        assert sum(d for _, d in bar) == STEPS_PER_BAR, bar
        for note, dur in bar:
            if note is not None:
                start = step_sample(step)
                gate = step_sample(step + dur) - start - int(0.012 * SR)
                mix_in(bus, lead_note(freq(midi(note)), gate), start, 1.0)
            step += dur
    return bus


def circular_echo(dry, delay_s, feedback, wet):
    """Feedback delay summed as taps so the echo tail wraps round the loop."""
    delay = int(round(delay_s * SR))
    out = [0.0] * N
    gain = wet
    while gain > 1e-5:
        shift = delay % N
        rotated = dry[N - shift:] + dry[:N - shift]
        out = [o + gain * r for o, r in zip(out, rotated)]
        gain *= feedback
        delay += int(round(delay_s * SR))
    # Dip the echo to silence for a moment at the loop point, so the file
    # starts and ends near zero; the dip is periodic, so the loop stays seamless.
    dip = int(0.08 * SR)
    for i in range(-dip, dip):
        out[i % N] *= 0.5 - 0.5 * math.cos(math.pi * abs(i) / dip)
    return [d + e for d, e in zip(dry, out)]


def render_bass():
    bus = [0.0] * N
    # Eighth notes: root, with octave jumps that push the beat along.
    pattern = [0, 0, 12, 0, 0, 12, 0, 7]
    for bar, chord in enumerate(CHORDS):
        root = midi(BASS_ROOT[chord])
        for k, interval in enumerate(pattern):
            if bar % 4 == 3 and k == 7:
                interval = 10 if chord != "E" else 12
            step = bar * STEPS_PER_BAR + 2 * k
            start = step_sample(step)
            gate = int((step_sample(step + 2) - start) * 0.78)
            mix_in(bus, bass_note(freq(root + interval), gate), start, 1.0)
    return bus


def render_arp():
    bus = [0.0] * N
    for bar, chord in enumerate(CHORDS):
        if bar < 4:
            continue  # enters at bar 5 so the loop has a lift
        tones = [midi(n + "5") for n in CHORD_TONES[chord]]
        tones = sorted(t if t < midi("C6") else t - 12 for t in tones)
        seq = [tones[0], tones[1], tones[2], tones[0] + 12]
        seq = seq + seq[-2:0:-1]  # up and down: 1 3 5 8 5 3
        for s in range(STEPS_PER_BAR):
            step = bar * STEPS_PER_BAR + s
            start = step_sample(step)
            length = int((step_sample(step + 1) - start) * 0.9)
            mix_in(bus, arp_note(freq(seq[s % len(seq)]), length), start, 1.0)
    return bus


def render_drums(rng):
    bus = [0.0] * N
    for bar in range(BARS):
        base = bar * STEPS_PER_BAR
        phrase = bar // 4
        kicks = [0, 8, 10] if bar % 2 == 0 else [0, 6, 8]
        if phrase == 3:
            kicks = [0, 4, 8, 10, 12]
        snares = [4, 12]
        if bar == 7:
            snares = [4, 12, 13, 14, 15]
        if bar == BARS - 1:
            # no hit on the last sixteenth: keeps the loop point quiet
            snares = [4, 10, 12, 13, 14]
        hats = range(0, 16, 1 if phrase >= 2 else 2)
        for s in kicks:
            mix_in(bus, kick(), step_sample(base + s), 1.0)
        for s in snares:
            gain = 0.75 if s in (13, 15) else 1.0
            mix_in(bus, snare(rng), step_sample(base + s), 0.62 * gain)
        for s in hats:
            if bar % 4 == 1 and s == 14:
                mix_in(bus, hat(rng, 0.07, 0.2), step_sample(base + s), 0.28)
                continue
            accent = 1.0 if s % 4 == 2 else 0.6
            mix_in(bus, hat(rng, 0.014, 0.06), step_sample(base + s), 0.3 * accent)
        if bar in (0, 8):
            mix_in(bus, crash(rng), step_sample(base), 0.32)
    return bus


def main():
    out_path = sys.argv[1] if len(sys.argv) > 1 else "assets/background_music.wav"
    rng = random.Random(SEED)

    lead = circular_echo(render_lead(), 3 * STEP / SR, 0.32, 0.28)
    bass = render_bass()
    arp = render_arp()
    drums = render_drums(rng)

    mix = [0.34 * l + 0.42 * b + 0.10 * a + 0.55 * d
           for l, b, a, d in zip(lead, bass, arp, drums)]

    mean = sum(mix) / N
    mix = [x - mean for x in mix]
    # Gentle saturation glues the parts and tames drum peaks.
    peak = max(abs(x) for x in mix)
    drive = 1.6
    mix = [math.tanh(drive * x / peak) / math.tanh(drive) for x in mix]
    mean = sum(mix) / N
    mix = [x - mean for x in mix]
    peak = max(abs(x) for x in mix)
    scale = 32767.0 * 10.0 ** (PEAK_DBFS / 20.0) / peak
    samples = [int(math.floor(x * scale + 0.5)) for x in mix]

    with wave.open(out_path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(struct.pack("<%dh" % N, *samples))

    peak_s = max(abs(s) for s in samples)
    seam = abs(samples[-1] - samples[0])
    print("wrote %s: %d samples, %.3f s, %d Hz mono 16-bit" % (out_path, N, N / SR, SR))
    print("peak %d (%.2f dBFS)" % (peak_s, 20.0 * math.log10(peak_s / 32768.0)))
    print("first sample %d, last sample %d, seam difference %d (%.3f%% of full scale)"
          % (samples[0], samples[-1], seam, 100.0 * seam / 32768.0))


if __name__ == "__main__":
    main()
