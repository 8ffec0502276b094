#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Dodiruda developers
# SPDX-License-Identifier: MIT

# Fails when a tracked C++ file differs from what clang-format makes of it
# with the tree's .clang-format, and names it.
#
# Usage: tools/check-format.sh          check every tracked C++ file
#        tools/check-format.sh --fix    format them in place instead
set -euo pipefail
cd "$(dirname "$0")/.."

# The style is tuned to this version; another formats some lines otherwise.
clang_format=clang-format-14
patterns=('*.c' '*.cc' '*.cpp' '*.h' '*.hpp')
fix=false
case ${1:-} in
    --fix) fix=true ;;
    '') ;;
    *) echo "usage: $0 [--fix]" >&2; exit 2 ;;
esac

command -v "$clang_format" >/dev/null || { echo "check-format: $clang_format is missing (Debian: apt-get install clang-format-14)" >&2; exit 2; }
# The tracked files; in a copy of the tree without git, every C++ file.
cpp_files() {
    if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git ls-files -z -- "${patterns[@]}"
    else
        find . -path ./build-\* -prune -o -type f \( -name '*.c' -o -name '*.cc' -o -name '*.cpp' -o -name '*.h' -o -name '*.hpp' \) -printf '%P\0'
    fi
}
if $fix; then
    cpp_files | xargs -0 -r -n 20 -P "$(nproc)" "$clang_format" -i
    exit 0
fi
mapfile -t unformatted < <(cpp_files |
    xargs -0 -r -n 1 -P "$(nproc)" sh -c '"$0" --dry-run -Werror "$1" 2>/dev/null || echo "$1"' "$clang_format" | sort)
if [ ${#unformatted[@]} -gt 0 ]; then
    printf '%s\n' "${unformatted[@]}" >&2
    echo "check-format: ${#unformatted[@]} file(s) above are not formatted; tools/check-format.sh --fix formats them" >&2
    exit 1
fi
echo "check-format: every tracked C++ file is formatted"
