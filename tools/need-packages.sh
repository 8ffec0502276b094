#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Dodiruda developers
# SPDX-License-Identifier: MIT

# Makes sure Debian packages are installed: as root it installs the missing
# ones, waiting while another program holds the package manager's lock;
# otherwise it prints the command to run and fails.
#
#   tools/need-packages.sh WHAT PACKAGE...     (WHAT: "The game", "The tests", ...)
set -euo pipefail
what=$1
shift

command -v dpkg-query >/dev/null || exit 0
missing=()
for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
((${#missing[@]} > 0)) || exit 0

if ((EUID != 0)); then
    echo "$what needs these Debian packages first:" >&2
    echo "    sudo apt-get install ${missing[*]}" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
# apt waits for the dpkg lock itself; the package lists' lock it does not,
# so an update that finds that lock taken is tried again a little later.
lock_wait=(-o DPkg::Lock::Timeout=900)
for attempt in $(seq 1 90); do
    if errors=$(apt-get "${lock_wait[@]}" update -qq 2>&1 >/dev/null); then break; fi
    if ((attempt == 90)) || ! grep -q 'lock' <<<"$errors"; then
        echo "$errors" >&2
        exit 1
    fi
    echo "waiting for the package manager, which another program is using..." >&2
    sleep 10
done
apt-get "${lock_wait[@]}" install -y -qq --no-install-recommends "${missing[@]}" </dev/null
