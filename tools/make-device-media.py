#!/usr/bin/env python3
"""Makes the device's media at build time: a few ring tones and alarm sounds
(.wav), pictures for the lock screen's slide show, the default Today theme's
watermarks, and the shortcuts that the suite's launchers open. Usage: make-device-media.py IMAGE_DIR STAMP"""
import math
import os
import struct
import subprocess
import sys
import wave

image, stamp = sys.argv[1], sys.argv[2]


def tone(path, notes, seconds_each=0.25, rate=11025):
    """A mono 16-bit wave file playing the given frequencies one after another."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    frames = bytearray()
    for freq in notes:
        n = int(rate * seconds_each)
        for i in range(n):
            fade = min(1.0, i / 200, (n - i) / 200)
            frames += struct.pack("<h", int(12000 * fade * math.sin(2 * math.pi * freq * i / rate)))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(bytes(frames))


def shortcut(path, target):
    """A device shortcut: the target's length in characters, '#', the target."""
    text = f"{len(target)}#{target}"
    with open(path, "w", encoding="ascii", newline="") as f:
        f.write(text)


win = os.path.join(image, "Windows")
tone(os.path.join(win, "infbeg.wav"), [880, 660])
tone(os.path.join(win, "Alarm1.wav"), [1000, 0, 1000, 0, 1000])
tone(os.path.join(win, "Rings", "Chime.wav"), [784, 659, 523])
tone(os.path.join(win, "Rings", "Bells.wav"), [1047, 1319, 1568, 1319])
tone(os.path.join(win, "Rings", "Classic.wav"), [440, 480] * 4, 0.1)
tone(os.path.join(win, "Sounds", "Wake Up.wav"), [523, 659, 784, 1047])
tone(os.path.join(win, "Sounds", "Beep.wav"), [2000, 0] * 3, 0.15)

# The slide show's default folder, "\My Documents\Pictures".
pictures = os.path.join(image, "My Documents", "Pictures")
os.makedirs(pictures, exist_ok=True)
for name, pattern in (("Meadow.jpg", "gradient:skyblue-forestgreen"),
                   ("Sunset.gif", "gradient:orange-purple"),
                   ("Tiles.bmp", "pattern:checkerboard")):
    subprocess.run(["convert", "-size", "240x320", pattern, os.path.join(pictures, name)], check=True)

# The default theme's watermarks: the Today screen's (a pale mark in its lower
# right corner, the rest white) and the Start menu's.
subprocess.run(["convert", "-size", "240x268", "xc:white", "-fill", "#E8ECF4",
                "-draw", "circle 200 228 200 190", "-fill", "white", "-draw", "circle 200 228 200 208",
                os.path.join(win, "tdywater.gif")], check=True)
subprocess.run(["convert", "-size", "240x294", "gradient:white-#E8ECF4", os.path.join(win, "stwater.gif")],
               check=True)

for program in ("ToneDesk", "GOption", "PlxOption"):
    shortcut(os.path.join(win, program + ".lnk"), f'"\\Windows\\{program}.exe"')

# The Start menu lists the programs a person starts by hand.
programs = os.path.join(win, "Start Menu", "Programs")
os.makedirs(programs, exist_ok=True)
for program in ("ToneDesk", "Rousa", "GOption", "PlxOption", "Remote", "ViewOption", "Restart"):
    shortcut(os.path.join(programs, program + ".lnk"), f'"\\Windows\\{program}.exe"')

with open(stamp, "w") as f:
    f.write("made\n")
