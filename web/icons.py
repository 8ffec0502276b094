#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 The Dodiruda developers
# SPDX-License-Identifier: MIT

"""icons.py ICON_CPP OUT_DIR SIZE...: writes OUT_DIR/icon-SIZE.png for each
SIZE, the game's icon (the pixel art the window shows, drawn in ICON_CPP)
enlarged by whole multiples with sharp pixels, centred on a transparent
square where SIZE is no multiple of the drawing. A SIZE of maskable-N
writes icon-maskable-N.png: the drawing within the middle 80 % (the part
every mask keeps) on the page's black."""
import re
import struct
import sys
import zlib


def drawing(source):
    """The drawing's rows and its colours as RGBA bytes per letter."""
    with open(source, encoding="utf-8") as file:
        text = file.read()
    body = re.search(r"kDrawing\s*=\s*\{(.*?)\};", text, re.S)
    rows = re.findall(r'"([^"]*)"', body.group(1)) if body else []
    colours = {letter: bytes.fromhex(argb[2:]) + bytes.fromhex(argb[:2])
               for letter, argb in re.findall(r"case '(.)': return 0x([0-9A-Fa-f]{8});", text)}
    if not rows or any(len(row) != len(rows) for row in rows) or not colours:
        raise SystemExit(f"{source}: no square drawing with its colours found")
    return rows, colours


def png(width, height, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    raw = b"".join(b"\0" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def icon(rows, colours, size, inner=None, clear=b"\0\0\0\0"):
    scale = (inner or size) // len(rows)
    margin = (size - scale * len(rows)) // 2
    lines = [clear * size] * margin
    for row in rows:
        line = clear * margin + b"".join(colours.get(letter, clear) * scale for letter in row)
        line += clear * (size - len(line) // 4)
        lines += [line] * scale
    lines += [clear * size] * (size - len(lines))
    return png(size, size, lines)


def main():
    if len(sys.argv) < 4:
        raise SystemExit(__doc__)
    rows, colours = drawing(sys.argv[1])
    for size in sys.argv[3:]:
        with open(f"{sys.argv[2]}/icon-{size}.png", "wb") as file:
            if size.startswith("maskable-"):
                side = int(size[len("maskable-"):])
                file.write(icon(rows, colours, side, side * 4 // 5, b"\0\0\0\xff"))
            else:
                file.write(icon(rows, colours, int(size)))


if __name__ == "__main__":
    main()
