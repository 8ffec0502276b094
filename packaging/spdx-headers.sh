#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Dodiruda developers
# SPDX-License-Identifier: MIT

# Adds the licence header to every file that reuse lint finds without one:
# scripts without an extension get shell comments, every other file the
# comments of its kind. Pictures and data files, which have no room for a
# comment, are declared in .reuse/dep5 instead. Running it again changes
# nothing. Ends with reuse lint, which names any file still left over.
set -euo pipefail
cd "$(dirname "$0")/.."
annotate=(reuse annotate --copyright "The Dodiruda developers" --year 2026 --license MIT --template dodiruda --skip-existing)

mapfile -t missing < <(reuse lint |
    sed -n '/^The following files have no copyright and licensing information:/,/^$/s/^\* //p')
scripts=() others=()
for file in "${missing[@]}"; do
    if [[ ${file##*/} != *.* && $(head -c 2 "$file") == '#!' ]]; then scripts+=("$file"); else others+=("$file"); fi
done
[ ${#scripts[@]} -eq 0 ] || "${annotate[@]}" --style python "${scripts[@]}" >/dev/null
[ ${#others[@]} -eq 0 ] || "${annotate[@]}" --skip-unrecognised "${others[@]}" >/dev/null
reuse lint
