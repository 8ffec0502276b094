# SPDX-FileCopyrightText: 2026 The Dodiruda developers
# SPDX-License-Identifier: MIT

"""The functions of the page's game that can sleep: those from which a chain
of calls reaches the page's sleep (the import dodiruda_page_sleep), direct
calls or the virtual calls VIRTUAL_CALLS names. Only these are instrumented to put their stack aside
(ASYNCIFY_ONLY, src/platform/web/asyncify-only.txt).

    asyncify_list.py check WASM LIST   fails naming each sleeping function LIST lacks
    asyncify_list.py write WASM LIST   writes LIST anew

WASM is the game linked with its names and without Asyncify (build-web's
callgraph/dodiruda.wasm), whose calls wasm-opt --print-call-graph lists.
ASYNCIFY_ADVISE names what Asyncify would instrument, but it cannot follow
the virtual calls, so a list made from it alone would miss every caller
of the core's sleep."""
import re
import subprocess
import sys

SLEEP_IMPORT = "dodiruda_page_sleep"
# The core's sleep, which reaches the page only through the clock's virtual
# call: a link without it was made without the functions' names.
CORE_SLEEP = re.compile(r"^platform::machine::\(anonymous namespace\)::Core::sleep\(")
# The virtual calls the call graph cannot show, as (what is called, who calls
# it): the core calls the backend clock's sleep; the game loop reads its tape
# (game/tape.h); a replay's playback calls its viewer's pause between steps.
# What they reach are the only functions of the set that may be called other
# than directly.
VIRTUAL_CALLS = [(re.compile(callee), re.compile(caller)) for callee, caller in (
    (r"^web::PageClock::sleep\(", CORE_SLEEP.pattern),
    (r"::resumeKey\(\)$", r"^\(anonymous namespace\)::resumeKey\(GameState&\)$"),
    (r"::keyWaiting\(\)$", r"^\(anonymous namespace\)::keyWaiting\(GameState&\)$"),
    (r"::readKey\(\)$", r"^\(anonymous namespace\)::readKey\(GameState&\)$"),
    (r"::stepStarts\(\)$", r"^peli\(GameState&\)$"),
    (r"::second\(\)$", r"^ruoanpaikka\(GameState&\)$"),
    (r"::beforeStep\(\)$", r"^replay::Playback::stepStarts\(\)$"),
)]


def unescape(name):
    return re.sub(r"\\([0-9a-f]{2})", lambda match: chr(int(match.group(1), 16)), name)


def call_graph(wasm):
    dot = subprocess.run(["wasm-opt", "--print-call-graph", wasm, "-o", "/dev/null"], capture_output=True,
                         text=True, check=True).stdout
    callers, indirect, names = {}, set(), set()
    for line in dot.splitlines():
        edge = re.match(r'\s*"(.*)" -> "(.*)"', line)
        if edge:
            callers.setdefault(unescape(edge.group(2)), set()).add(unescape(edge.group(1)))
            continue
        node = re.match(r'\s*"(.*)" \[style="([^"]*)"', line)
        if node:
            names.add(unescape(node.group(1)))
            if "rounded" in node.group(2):
                indirect.add(unescape(node.group(1)))
    for callee, caller in VIRTUAL_CALLS:
        calling = {name for name in names if caller.search(name)}
        for name in names:
            if callee.search(name):
                callers.setdefault(name, set()).update(calling)
    return callers, indirect


# What runs only in the machine's virtual time (platform::runInVirtualTime),
# whose waits end at once without the page's sleep: no chain of calls
# through it sleeps.
VIRTUAL_TIME = re.compile(r"::proveInVirtualTime\(")


def sleeping(wasm):
    callers, indirect = call_graph(wasm)
    found, todo = set(), [SLEEP_IMPORT]
    while todo:
        name = todo.pop()
        if name in found or VIRTUAL_TIME.search(name):
            continue
        found.add(name)
        todo.extend(callers.get(name, ()))
    found.discard(SLEEP_IMPORT)
    if not any(CORE_SLEEP.match(name) for name in found):
        sys.exit(f"asyncify_list: {wasm} has no calls of {SLEEP_IMPORT} or no core sleep: linked with its names?")
    # A function of the set that is called through a pointer is a sleeping
    # path the call graph does not show, unless it is one of the known ones.
    hidden = sorted(name for name in found & indirect
                    if not any(callee.search(name) for callee, _ in VIRTUAL_CALLS))
    if hidden:
        sys.exit("asyncify_list: these sleeping functions are also called through pointers, which only the "
                 "virtual calls of VIRTUAL_CALLS are known to do:\n  " + "\n  ".join(hidden))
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
