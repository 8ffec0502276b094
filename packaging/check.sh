#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Dodiruda developers
# SPDX-License-Identifier: MIT

# The release checks, each where its tool is installed: licence headers
# (reuse), desktop entry, metainfo, manual pages, one release number
# everywhere, and the Debian package built, linted, unpacked and started
# from its desktop entry in a fresh home under Xvfb; the server's package
# built and linted beside it.
#   packaging/check.sh BUILD_DIR    (a configured build; the package is built apart)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: packaging/check.sh BUILD_DIR}" && pwd)
id=io.github.dodiruda.Dodiruda
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=()

has() { command -v "$1" >/dev/null; }
step() {
    local name=$1 start=$SECONDS
    shift
    if "$@"; then
        echo "release check: $name passed ($((SECONDS - start)) s)"
    else
        echo "release check: $name FAILED ($((SECONDS - start)) s)" >&2
        failed+=("$name")
    fi
}
skip() { echo "release check: $1 skipped: no $2"; }

licences() {
    (cd "$root" && reuse lint >"$work/reuse.log") && return
    cat "$work/reuse.log" >&2
    echo "Files without licence headers get them with packaging/spdx-headers.sh" >&2
    return 1
}

# NEWS.md and debian/changelog name the release that CMake builds.
release_number() {
    local version date ok=0
    version=$(sed -n 's/^project(dodiruda VERSION \([0-9.]*\) .*/\1/p' "$root/CMakeLists.txt")
    date=$(sed -n 's/^set(DODIRUDA_RELEASE_DATE \(.*\))$/\1/p' "$root/CMakeLists.txt")
    local news changelog
    news=$(sed -n 's/^## \([0-9.]*\) (\(.*\))$/\1 \2/p' "$root/NEWS.md" | head -1)
    changelog=$(cd "$root" && dpkg-parsechangelog -S Version 2>/dev/null || sed -n '1s/^dodiruda (\([^)]*\)).*/\1/p' debian/changelog)
    [ "$news" = "$version $date" ] || { echo "NEWS.md names '$news', CMake '$version $date'" >&2; ok=1; }
    [ "$changelog" = "$version" ] || { echo "debian/changelog names $changelog, CMake $version" >&2; ok=1; }
    "$build/dodiruda" --version 2>/dev/null | grep -qx "dodiruda $version" ||
        { echo "dodiruda --version does not say $version" >&2; ok=1; }
    return $ok
}

manuals() {
    local page out ok=0
    for page in "$build"/man/*.6; do
        out=$(mandoc -T lint -W style "$page" 2>&1) || true
        [ -z "$out" ] || { echo "$out" >&2; ok=1; }
    done
    return $ok
}

package() {
    # A copy of the sources, so that the build leaves nothing in the tree
    # and dpkg-buildpackage's files land beside the copy, not beside it.
    mkdir -p "$work/deb/src"
    if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        (cd "$root" && git ls-files -z -co --exclude-standard | xargs -0 tar -cf - --no-recursion) | tar -xf - -C "$work/deb/src"
    else
        tar -C "$root" --exclude='./build-*' -cf - . | tar -xf - -C "$work/deb/src"
    fi
    (cd "$work/deb/src" && DEB_BUILD_OPTIONS="parallel=${DODIRUDA_JOBS:-$(nproc)} nocheck" dpkg-buildpackage -b -us -uc) \
        >"$work/deb/build.log" 2>&1 || { tail -40 "$work/deb/build.log" >&2; return 1; }
    ls "$work"/deb/dodiruda_*.deb "$work"/deb/dodiruda-net_*.deb >/dev/null
    # The replay runner that proves a player's replays comes with the game.
    dpkg-deb -c "$work"/deb/dodiruda_*.deb | grep '/usr/games/dodiruda-replay$' >/dev/null ||
        { echo "the game's package has no dodiruda-replay" >&2; return 1; }
}

lint_package() {
    lintian --fail-on error,warning "$work"/deb/dodiruda_*.deb "$work"/deb/dodiruda-net_*.deb 2>&1 |
        grep -v 'running with root privileges'
    return "${PIPESTATUS[0]}"
}

# The package unpacked into a root of its own; its desktop entry started as
# a menu would, with that root's /usr/games on the path, in a fresh home
# whose XDG folders are its own whatever the caller's are: the entry's own
# command, then each action's in the home it left. What the launcher logged
# is shown when the game does not start.
desktop_start() {
    local unpacked=$work/root home=$work/home command commands status
    dpkg-deb -x "$work"/deb/dodiruda_*.deb "$unpacked"
    mkdir -p "$home"
    mapfile -t commands < <(sed -n 's/^Exec=//p' "$unpacked/usr/share/applications/$id.desktop" |
        sed 's/ %[fFuUdDnNickvm]//g')
    [ ${#commands[@]} -ge 2 ] || { echo "the desktop entry has no action" >&2; return 1; }
    for command in "${commands[@]}"; do
        rm -f "$work/frames"
        status=0
        HOME=$home XDG_DATA_HOME=$home/.local/share XDG_CONFIG_HOME=$home/.config XDG_STATE_HOME=$home/.local/state \
        XDG_CACHE_HOME=$home/.cache PATH="$unpacked/usr/games:$PATH" DODIRUDA_TRACE=$work/frames SDL_AUDIODRIVER=dummy \
            xvfb-run -a -s "-screen 0 800x600x24" sh -c '
                cd "$HOME"; $0 & pid=$!
                for _ in $(seq 100); do [ -s "$DODIRUDA_TRACE" ] && break; sleep 0.2; done
                kill -TERM $pid; wait $pid' "$command" </dev/null || status=$?
        local why=
        [ "$status" = 0 ] || why="the game ended with status $status"
        [ -n "$why" ] || [ -s "$work/frames" ] || why="the game showed no frame"
        [ -n "$why" ] || [ -f "$home/.local/share/dodiruda/FONT3.PCX" ] || why="the game folder was not filled"
        [ -n "$why" ] || [ -f "$home/.local/share/dodiruda/alkukuva-en.pcc" ] ||
            why="the game folder has no English title picture"
        if [ -n "$why" ]; then
            echo "$command: $why" >&2
            cat "$home/.local/state/dodiruda/launcher.log" >&2 2>/dev/null || true
            return 1
        fi
    done
}

step "release number" release_number
if has desktop-file-validate; then
    step "desktop entry" desktop-file-validate "$root/packaging/$id.desktop"
else skip "desktop entry" desktop-file-validate; fi
if has appstreamcli; then
    step "metainfo" appstreamcli validate --no-net --pedantic --explain "$build/$id.metainfo.xml"
else skip "metainfo" appstreamcli; fi
if has mandoc; then step "manual pages" manuals; else skip "manual pages" mandoc; fi
if has dpkg-buildpackage && has dh; then
    if step "Debian package" package; then
        if has lintian; then step "lintian" lint_package; else skip "lintian" lintian; fi
        if has xvfb-run; then step "desktop entry starts the game" desktop_start; else skip "desktop start" xvfb-run; fi
    fi
else skip "Debian package" "dpkg-buildpackage or debhelper"; fi

if has reuse; then step "licences (reuse lint)" licences; else skip "licences" reuse; fi

if [ ${#failed[@]} -gt 0 ]; then
    echo "release checks failed: ${failed[*]}" >&2
    exit 1
fi
