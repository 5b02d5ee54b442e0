#!/usr/bin/env python3
"""Writes the two warning sounds of the live centre-of-pressure screen, made here from plain
sine tones: "AlarmAnt.wav" (front/back: two short high beeps) and "AlarmLat.wav" (sideways:
one lower beep). 16-bit mono PCM at 22050 Hz. Run from the repository root to remake them."""
import math
import struct
import wave

RATE = 22050


def tone(freq, seconds, volume=0.5):
    n = int(RATE * seconds)
    fade = int(RATE * 0.01)  # 10 ms ramps: no click at either end
    out = []
    for i in range(n):
        ramp = min(1.0, i / fade, (n - 1 - i) / fade)
        out.append(int(32767 * volume * ramp * math.sin(2 * math.pi * freq * i / RATE)))
    return out


def silence(seconds):
    return [0] * int(RATE * seconds)


def write(name, samples):
    with wave.open(name, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(struct.pack("<%dh" % len(samples), *samples))


write("resources/sounds/AlarmAnt.wav", tone(1320, 0.09) + silence(0.05) + tone(1320, 0.09))
write("resources/sounds/AlarmLat.wav", tone(660, 0.22))
