#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Dodiruda developers
# SPDX-License-Identifier: MIT

"""Puts the net server's section into the report: in place of the one it
held, else before the web page's section, else at the end.

    net_section.py REPORT SECTION"""

import sys

MARKER = "## The net server"
WEB = "## The web page"

report_path, section_path = sys.argv[1:3]
section = open(section_path).read().rstrip("\n") + "\n"
try:
    lines = open(report_path).read().splitlines(keepends=True)
except FileNotFoundError:
    lines = []
kept, skipping = [], False
for line in lines:
    if line.rstrip("\n") == MARKER:
        skipping = True
        continue
    if skipping and line.startswith("## "):
        skipping = False
    if not skipping:
        kept.append(line)
text = "".join(kept)
at = text.find("\n" + WEB + "\n")
if at >= 0:
    text = text[:at + 1] + section + "\n" + text[at + 1:]
else:
    text = text.rstrip("\n") + "\n\n" + section
open(report_path, "w").write(text)
