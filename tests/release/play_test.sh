#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The Dodiruda developers
# SPDX-License-Identifier: MIT

# ./play as a newcomer meets it: --help names its own options and the
# launcher's without building anything, and a build says one line while it
# runs, its output shown only when it fails. The build is a stand-in cmake
# on the PATH, in a copy of the scripts, so that nothing is really built.
set -euo pipefail
source_root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
expect_said() { case $2 in *"$3"*) ;; *) fail "$1 does not say '$3': $2" ;; esac; }

tree=$work/tree
mkdir -p "$tree/tools" "$tree/packaging" "$work/bin"
cp "$source_root/play" "$tree/"
cp "$source_root/tools/need-packages.sh" "$tree/tools/"
cp "$source_root/packaging/dodiruda-play.in" "$tree/packaging/"
# Every package the build needs counts as installed.
printf '#!/bin/sh\necho "install ok installed"\n' >"$work/bin/dpkg-query"
# The stand-in build talks a lot, fails where CMAKE_FAILS says, and installs
# a launcher that says what it was given.
cat >"$work/bin/cmake" <<'CMAKE'
#!/bin/sh
for i in $(seq 60); do echo "[ $i%] Building CXX object $*"; done
echo "a warning of the compiler" >&2
case " $* " in *" $CMAKE_FAILS "*) echo "error: it broke" >&2; exit 1 ;; esac
if [ "$1" = --install ]; then
    mkdir -p "$4/bin"
    printf '#!/bin/sh\necho "launcher: $*"\n' >"$4/bin/dodiruda-play"
    chmod +x "$4/bin/dodiruda-play"
fi
CMAKE
chmod +x "$work/bin/cmake" "$work/bin/dpkg-query"
export PATH="$work/bin:$PATH" HOME=$work/home CMAKE_FAILS=none
unset XDG_DATA_HOME XDG_STATE_HOME

help=$("$tree/play" --help 2>&1) || fail "./play --help ends with status $?"
for option in --web --net --port --build-only --log --version "dodiruda --help"; do
    expect_said "./play --help" "$help" "$option"
done
[ ! -e "$tree/build-release" ] || fail "./play --help built the game"

said=$("$tree/play" --lang en 2>&1) || fail "a build that works ends with status $?"
[ "$said" = "Building the game in build-release/...
launcher: --lang en" ] || fail "a build that works says more than one line: $said"

for step in --build --install; do
    status=0
    said=$(CMAKE_FAILS=$step "$tree/play" 2>&1) || status=$?
    [ "$status" = 1 ] || fail "a build whose $step fails ends with status $status"
    expect_said "a build whose $step fails" "$said" "error: it broke"
    expect_said "a build whose $step fails" "$said" "a warning of the compiler"
    case $said in *launcher:*) fail "the game started after a failed build" ;; esac
done

[ "$failures" -eq 0 ] || exit 1
echo "play: every case passed"
