#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The Dodiruda developers
# SPDX-License-Identifier: MIT

# The SDL backend's 100 Hz tick in a real window under Xvfb over 10 s: the
# tick count against 1000 (goal within 0.1 %) and the system clock's against
# 182 (goal within 1 %), with how late the ticks came. Reports; never fails a
# build.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/window_common.sh"

seconds=${1:-10}
need_xvfb
build_release ON sdl_tick
start_xvfb
trap stop_xvfb EXIT
"$build/sdl_tick" "$seconds"
