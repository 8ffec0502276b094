#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 The Dodiruda developers
# SPDX-License-Identifier: MIT

"""screenshots.py REPLAY_TOOL PICTURES OUT_DIR: the installed page's two
screenshots, made from the game itself: its main menu as the replay runner
shows it, enlarged 4 times for a wide screen (screenshot-wide.png, 1280 x
800) and twice on a standing phone's black (screenshot-phone.png, 640 x
1136)."""
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from icons import png  # noqa: E402


def menu_rgba(tool, pictures):
    """The main menu's 320 x 200 RGBA pixels, as the player sees them."""
    with tempfile.TemporaryDirectory(prefix="dodiruda-screenshots-") as folder:
        for name in os.listdir(pictures):
            shutil.copy(os.path.join(pictures, name), folder)
        with open(os.path.join(folder, "script.txt"), "w") as file:
            file.write("idle\nkey Enter\nidle\nkey Enter\nidle\ndump menu.dump\n")
        subprocess.run([os.path.abspath(tool), "script.txt"], cwd=folder, check=True, stdout=subprocess.DEVNULL)
        with open(os.path.join(folder, "menu.dump"), "rb") as file:
            dump = file.read()
    frame, palette = dump[:64000], dump[64000:64768]
    colours = [bytes((palette[i] << 2) | (palette[i] >> 4) for i in range(c * 3, c * 3 + 3)) + b"\xff"
               for c in range(256)]
    return [[colours[index] for index in frame[y * 320:(y + 1) * 320]] for y in range(200)]


def enlarged(rows, scale, width, height, top):
    """rows enlarged scale times, centred across a black picture of width x height, top pixels down."""
    black = b"\0\0\0\xff"
    left = (width - 320 * scale) // 2
    lines = [black * width] * top
    for row in rows:
        line = black * left + b"".join(pixel * scale for pixel in row)
        lines += [line + black * (width - len(line) // 4)] * scale
    return lines + [black * width] * (height - len(lines))


def main():
    if len(sys.argv) != 4:
        raise SystemExit(__doc__)
    rows = menu_rgba(*sys.argv[1:3])
    for name, scale, width, height, top in (("wide", 4, 1280, 800, 0), ("phone", 2, 640, 1136, 160)):
        with open(os.path.join(sys.argv[3], f"screenshot-{name}.png"), "wb") as file:
            file.write(png(width, height, enlarged(rows, scale, width, height, top)))


if __name__ == "__main__":
    main()
