# SPDX-FileCopyrightText: 2026 The Dodiruda developers
# SPDX-License-Identifier: MIT

"""The functions of the page's game that can sleep: those from which a chain
of direct calls reaches the page's sleep (the import dodiruda_page_sleep) or
the machine core's sleep, which reaches the backend's clock through its
virtual call. Only these are instrumented to put their stack aside
(ASYNCIFY_ONLY, src/platform/web/asyncify-only.txt).

    asyncify_list.py check WASM LIST   fails naming each sleeping function LIST lacks
    asyncify_list.py write WASM LIST   writes LIST anew

WASM is the game linked with its names and without Asyncify (build-web's
callgraph/dodiruda.wasm), whose calls wasm-opt --print-call-graph lists.
ASYNCIFY_ADVISE names what Asyncify would instrument, but it cannot follow
the one virtual call, so a list made from it alone would miss every caller
of the core's sleep."""
import re
import subprocess
import sys

SLEEP_IMPORT = "dodiruda_page_sleep"
# Calls the clock's sleep through its virtual method.
CORE_SLEEP = re.compile(r"^platform::machine::\(anonymous namespace\)::Core::sleep\(")
# What the virtual calls reach: the only functions of the set that may be
# called other than directly. The clock's sleep, which the core calls; and a
# game's tape (game/tape.h), whose reads the game loop makes, which sleeps
# itself and so is instrumented whatever its tape does.
KNOWN_INDIRECT = re.compile(r"^web::PageClock::sleep\(|::(resumeKey|readKey|keyWaiting|stepStarts|second)\(\)$|"
                            r"::beforeStep\(\)$")
# Virtual calls the call graph cannot show, as (callee, caller): a replay's
# playback calls its viewer's pause between steps, which waits for keys.
VIRTUAL_CALLS = [(re.compile(r"::beforeStep\(\)$"), "replay::Playback::stepStarts()")]


def unescape(name):
    return re.sub(r"\\([0-9a-f]{2})", lambda match: chr(int(match.group(1), 16)), name)


def call_graph(wasm):
    dot = subprocess.run(["wasm-opt", "--print-call-graph", wasm, "-o", "/dev/null"], capture_output=True,
                         text=True, check=True).stdout
    callers, indirect = {}, set()
    for line in dot.splitlines():
        edge = re.match(r'\s*"(.*)" -> "(.*)"', line)
        if edge:
            callers.setdefault(unescape(edge.group(2)), set()).add(unescape(edge.group(1)))
            continue
        node = re.match(r'\s*"(.*)" \[style="([^"]*)"', line)
        if node and "rounded" in node.group(2):
            indirect.add(unescape(node.group(1)))
        if node:
            for callee, caller in VIRTUAL_CALLS:
                if callee.search(unescape(node.group(1))):
                    callers.setdefault(unescape(node.group(1)), set()).add(caller)
    return callers, indirect


def sleeping(wasm):
    callers, indirect = call_graph(wasm)
    seeds = {SLEEP_IMPORT} | {name for name in callers if CORE_SLEEP.match(name)}
    if len(seeds) < 2:
        sys.exit(f"asyncify_list: {wasm} has no calls of {SLEEP_IMPORT} or no core sleep: linked with its names?")
    found, todo = set(), list(seeds)
    while todo:
        name = todo.pop()
        if name in found:
            continue
        found.add(name)
        todo.extend(callers.get(name, ()))
    found.discard(SLEEP_IMPORT)
    # A function of the set that is called through a pointer is a sleeping
    # path the call graph does not show.
    hidden = sorted(name for name in found & indirect if not KNOWN_INDIRECT.search(name))
    if hidden:
        sys.exit("asyncify_list: these sleeping functions are also called through pointers, which only the "
                 "calls of the core's sleep and of a game's tape are known to do:\n  " + "\n  ".join(hidden))
    return found


def pattern(name):
    """The function's name as Asyncify's lists take it: up to its template's
    arguments or its parameters, which any instance or overload then matches;
    the characters emcc reads as a list's separators or escapes are left to
    the wildcard."""
    anonymous = "(anonymous namespace)"
    hidden = name.replace(anonymous, "\0")
    # Up to the template's arguments too: Binaryen takes no unbalanced bracket.
    stem = re.split(r"[(<]", hidden, maxsplit=1)[0] + ("*" if re.search(r"[(<]", hidden) else "")
    return re.sub(r"[,.#?]", "*", stem).replace("\0", anonymous)


def matches(item, name):
    return re.fullmatch(".*".join(re.escape(part) for part in item.split("*")), name) is not None


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in ("check", "write"):
        sys.exit(__doc__)
    mode, wasm, listed = sys.argv[1:]
    names = sleeping(wasm)
    if mode == "write":
        with open(listed, "w") as file:
            file.write("".join(line + "\n" for line in sorted({pattern(name) for name in names})))
        return
    with open(listed) as file:
        items = [line.strip() for line in file if line.strip()]
    missing = sorted(name for name in names if not any(matches(item, name) for item in items))
    if missing:
        sys.exit(f"asyncify_list: {listed} lacks these sleeping functions (tests/web/asyncify_list.py write "
                 f"{wasm} {listed} makes it anew):\n  " + "\n  ".join(missing))
    print(f"asyncify_list: the {len(names)} sleeping functions are in {listed}")


if __name__ == "__main__":
    main()
