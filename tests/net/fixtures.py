# SPDX-FileCopyrightText: 2026 The Dodiruda developers
# SPDX-License-Identifier: MIT

"""The files a player sends, written as the game writes them."""

import struct

FILLERS = [("score", 3, 7), ("char", 0, -3), ("level", 8, 2), ("score", 0, 0), ("char", 0, 11),
           ("level", 5, -1), ("char", 0, 1), ("score", 9, -4), ("level", 1, 5)]


def default_table():
    return [((b"Vorkki%d " % i), 90 - 9 * i, 9, 10 - i) for i in range(10)]


def score_file(entries, sounds=1, scroll=1):
    """data01.dat for ten (name bytes, score, level, pieces) entries."""
    assert len(entries) == 10
    slots = {}
    for e, (name, score, level, pieces) in enumerate(entries):
        name = name.ljust(8, b" ")[:8]
        for c in range(8):
            slots[e * 8 + c] = struct.unpack("b", name[c:c + 1])[0]
        slots[80 + e], slots[90 + e], slots[100 + e] = score, level, pieces
    by_line = {(s * 53 + 17) % 119 + 1: s for s in range(119)}
    lines, last_char = [], 0
    for line in range(1, 120):
        s = by_line[line]
        if s < 80:
            last_char = slots[s]
            lines.append(last_char)
        elif s < 110:
            lines.append(slots[s])
        else:
            kind, entry, add = FILLERS[s - 110]
            source = {"score": entries[entry][1], "level": entries[entry][2], "char": last_char}[kind]
            lines.append(source + add)
    lines += [sounds, scroll]
    return b"".join(b"%d\r\n" % v for v in lines)


def table_with(*results):
    """The default table with its first places taken by (name, score, level) results."""
    entries = [(name, score, level, score // level) for name, score, level in results]
    return entries + default_table()[:10 - len(entries)]


def best_worm(segments):
    """kiru.dat: x and y of each segment, CR LF lines."""
    return b"".join(b"%d\r\n%d\r\n" % (x, y) for x, y in segments)


def pcx(width=320, height=200, colour=7, marker=12, pixels=None, planes=1, bits=8):
    """A 256-colour PCX picture, run-length encoded as painting programs write it."""
    header = bytearray(128)
    header[0], header[1], header[2], header[3] = 10, 5, 1, bits
    struct.pack_into("<HHHH", header, 4, 0, 0, width - 1, height - 1)
    header[65] = planes
    struct.pack_into("<H", header, 66, width)
    data = bytearray()
    count = width * height if pixels is None else pixels
    while count > 0:
        run = min(count, 63)
        data += bytes([0xC0 | run, colour])
        count -= run
    palette = bytes([marker]) + bytes((i * 3 + c) % 256 for i in range(256) for c in range(3))
    return bytes(header) + bytes(data) + palette
