#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 The Dodiruda developers
# SPDX-License-Identifier: MIT

"""The web page's figures, beside the SDL window's and nsnake's from the same
run, measured as a web engineer would: the processor time of every thread of
Chromium's processes, exactly, from the scheduler (/proc/PID/task/*/schedstat);
a level 9 game (the worm steered round the window benchmark's loop) measured
after a warm-up, five times, beside a reference page that replays the game's
own rectangles, at their times, on a canvas of the same CSS size; headless
Chromium's own WebUI renderer left out; the title's timers, animation frames
and wake-ups over 30 s; the site's size as files and compressed; the start
to the title's first frame. Started by bench/web_report.sh, which builds
everything and starts Xvfb first."""
import argparse
import json
import os
import shutil
import statistics
import sys
import tempfile
import time
from pathlib import Path

here = Path(__file__).resolve().parent
sys.path.insert(0, str(here))
sys.path.insert(0, str(here.parent / "tests" / "web"))
import report_measure as window  # noqa: E402
import webpage  # noqa: E402

LEVEL9_STEPS = 140
RUNS = 5
WARM_UP_SECONDS = 10
MEASURE_SECONDS = 10
TITLE_SECONDS = 30
STARTS = 5
WASM_BEFORE_BYTES = 350670

# Steers the worm as the window benchmark does, from inside the page so that
# no round trip through WebDriver makes a turn late: a frame that comes at
# least 60 ms after the one before is a step of the game (the menu's slide
# frames come 20 ms apart); the turn for step s + 1 is given at step s. Every
# rectangle the game draws is kept with its time, for the reference page.
STEER = """
const turns = {0: 'ArrowUp', 3: 'ArrowLeft', 7: 'ArrowDown', 10: 'ArrowRight'};
const turnBefore = (step) => step >= 6 ? turns[(step - 6) % 14] : undefined;
const show = dodiruda.page.show;
const steering = window.steering = {steps: 0, frameAt: 0, times: [], rectangles: []};
dodiruda.page.show = function (heap, pointer, width, height, x, y, w, h) {
  const now = performance.now();
  // The rectangles of one frame come together; the first long gap ends step 2.
  if (now - steering.frameAt > 5) {
    if (steering.steps > 0 || (steering.frameAt > 0 && now - steering.frameAt >= 60)) {
      steering.steps = steering.steps === 0 ? 2 : steering.steps + 1;
      steering.times.push(now);
      const turn = turnBefore(steering.steps + 1);
      if (turn) window.dispatchEvent(new KeyboardEvent('keydown', {key: turn}));
    }
  }
  if (steering.steps > 0 && steering.rectangles.length < 100000) steering.rectangles.push([now, x, y, w, h]);
  steering.frameAt = now;
  return show.apply(this, arguments);
};
"""

# Counts, from before the page's own scripts run, the timers and animation
# frames the page asks for and that fire, and notes when the first frame is
# drawn: the time from the navigation to the title's first frame.
COUNTERS = """
window.pageCounts = {timers: 0, frames: 0};
const setTimer = window.setTimeout, setRepeat = window.setInterval, askFrame = window.requestAnimationFrame;
window.setTimeout = function (work, ...rest) {
  return setTimer.call(window, function () { ++pageCounts.timers; return work.apply(this, arguments); }, ...rest);
};
window.setInterval = function (work, ...rest) {
  return setRepeat.call(window, function () { ++pageCounts.timers; return work.apply(this, arguments); }, ...rest);
};
window.requestAnimationFrame = function (work) {
  return askFrame.call(window, function () { ++pageCounts.frames; return work.apply(this, arguments); });
};
// The page marks its first frame.
Object.defineProperty(pageCounts, 'firstFrame', {get() {
  const marks = performance.getEntriesByName('dodiruda first frame');
  return marks.length > 0 ? marks[0].startTime : null;
}});
"""

# The reference: a canvas of the game's size and of the same CSS size, drawn
# as the page draws (desynchronized, a changed rectangle put from one
# picture), with the rectangles the game drew, at the times it drew them,
# over and over. Its cost is what Chromium needs to show the game's frames.
REFERENCE_PAGE = """<!DOCTYPE html>
<html><body style="margin:0; background:#000; height:100vh; display:flex; align-items:center;
justify-content:center">
<canvas id="screen" width="320" height="200" style="width:WIDTHpx; height:HEIGHTpx; image-rendering:pixelated"></canvas>
<script>
const rectangles = RECTANGLES;
const context = document.getElementById('screen').getContext('2d', {alpha: false, desynchronized: true});
const picture = new ImageData(320, 200);
const length = rectangles[rectangles.length - 1][0] - rectangles[0][0] + 110;
let round = 0, next = 0, started = performance.now();
function draw() {
  const now = performance.now() - started;
  while (next < rectangles.length && rectangles[next][0] - rectangles[0][0] + round * length <= now) {
    const [, x, y, w, h] = rectangles[next++];
    for (let row = y; row < y + h; ++row) picture.data.fill((next * 37) & 255, (row * 320 + x) * 4, (row * 320 + x + w) * 4);
    context.putImageData(picture, 0, 0, x, y, w, h);
  }
  if (next === rectangles.length) {
    next = 0;
    ++round;
  }
  const at = rectangles[next][0] - rectangles[0][0] + round * length;
  setTimeout(draw, Math.max(0, at - (performance.now() - started)));
}
draw();
</script></body></html>
"""


def chromium_processes(root_pid):
    """The processes under root_pid (chromedriver's): all of them, and the
    renderers, headless Chromium's own WebUI renderer left out of both."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as stat:
                parent = int(stat.read().rsplit(")", 1)[1].split()[1])
        except OSError:
            continue
        children.setdefault(parent, []).append(int(entry))
    found, todo = [], [root_pid]
    while todo:
        pid = todo.pop()
        for child in children.get(pid, []):
            found.append(child)
            todo.append(child)
    kept, renderers = [], []
    for pid in found:
        try:
            command = Path(f"/proc/{pid}/cmdline").read_bytes()
        except OSError:
            continue
        if b"--top-chrome-webui" in command:
            continue
        kept.append(pid)
        if b"--type=renderer" in command:
            renderers.append(pid)
    return kept, renderers


def thread_ns(pid):
    """The processor time every thread of the process has had, in ns, from
    the scheduler's own count; by thread, so a thread that ends is let be."""
    found = {}
    try:
        tasks = os.listdir(f"/proc/{pid}/task")
    except OSError:
        return found
    for task in tasks:
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as stat:
                found[(pid, task)] = int(stat.read().split()[0])
        except (OSError, ValueError, IndexError):
            pass
    return found


class PageCpu:
    """Processor use of the page's renderer and of all of Chromium, % of one core."""

    def __init__(self, browser):
        self.all, self.renderers = chromium_processes(browser.driver.service.process.pid)

    @staticmethod
    def times(pids):
        found = {}
        for pid in pids:
            found.update(thread_ns(pid))
        return found

    @staticmethod
    def spent(before, after):
        # A thread started meanwhile counts from nothing.
        return sum(ns - before.get(thread, 0) for thread, ns in after.items())

    def start(self):
        self.before = (self.times(self.renderers), self.times(self.all))
        self.started = time.monotonic()
        return self

    def stop(self):
        self.seconds = time.monotonic() - self.started
        page = self.spent(self.before[0], self.times(self.renderers))
        everything = self.spent(self.before[1], self.times(self.all))
        self.page = 100.0 * page / 1e9 / self.seconds
        self.chromium = 100.0 * everything / 1e9 / self.seconds
        return self


def site_sizes(site):
    # The screenshots are for the install dialogue, no part of what a player loads.
    files = [path for path in Path(site).iterdir() if path.is_file() and not path.name.startswith("screenshot-")]
    plain = [path for path in files if path.suffix != ".gz"]
    packed = {path.name[:-3] for path in files if path.suffix == ".gz"}
    compressed = sum(Path(site, name + ".gz").stat().st_size if name in packed else Path(site, name).stat().st_size
                     for name in (path.name for path in plain))
    return {"files": sum(path.stat().st_size for path in plain), "compressed": compressed,
            "wasm": Path(site, "dodiruda.wasm").stat().st_size}


def at_rest_equal(page, runner, pictures, work):
    """The title, the notice and the menu, each held against the headless machine's."""
    keys = ["Enter", "Enter"]
    folder = os.path.join(work, "rest")
    webpage.replay(runner, pictures, folder,
                   webpage.keys_script(keys, [(0, "0.dump"), (1, "1.dump"), (2, "2.dump")]))
    results = []
    for index in range(3):
        if index > 0:
            page.keys_at_rest(keys[index - 1])
        else:
            page.idle()
        expected = webpage.dump_rgba(Path(folder, f"{index}.dump").read_bytes())
        results.append(page.canvas()[2] == expected)
    return results


def counted_browser():
    browser = webpage.Browser()
    browser.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": COUNTERS})
    return browser


def play_level9(served):
    """One level 9 game after its warm-up: the renderer's and all of Chromium's
    use, the game's wake-ups and steps, the rectangles it drew, and the
    screen's CSS size."""
    browser = webpage.Browser()
    try:
        page = webpage.Page(browser, served.url)
        page.open()
        page.keys_at_rest("Enter", "Enter", "Down")
        page.script(STEER)
        page.key("Enter")
        page.wait_for(lambda: page.script("return window.steering.steps") >= 3, "the game's third step")
        time.sleep(WARM_UP_SECONDS)
        # No WebDriver call while measuring: each one costs the page more than a step does.
        sleeps = page.activity()["sleeps"]
        cpu = PageCpu(browser).start()
        time.sleep(MEASURE_SECONDS)
        cpu.stop()
        wakes = (page.activity()["sleeps"] - sleeps) / cpu.seconds
        steering = page.script("return window.steering")
        size = page.script("const box = document.getElementById('screen').getBoundingClientRect();"
                           "return [box.width, box.height]")
        intervals = [b - a for a, b in zip(steering["times"], steering["times"][1:])]
        if any(not 55 < gap < 220 for gap in intervals) or page.activity()["waitingForKey"]:
            raise RuntimeError(f"the level 9 game in the page did not run its steps: {intervals}")
        errors = [entry["message"] for entry in browser.console() if entry["level"] == "SEVERE"]
        return {"cpu": cpu, "wakes": wakes, "step_ms": sum(intervals) / len(intervals), "size": size,
                "rectangles": steering["rectangles"], "errors": errors}
    finally:
        browser.close()


def play_reference(work, rectangles, size):
    folder = Path(work, "reference")
    folder.mkdir(exist_ok=True)
    (folder / "index.html").write_text(REFERENCE_PAGE.replace("RECTANGLES", json.dumps(rectangles))
                                       .replace("WIDTH", f"{size[0]:.3f}").replace("HEIGHT", f"{size[1]:.3f}"))
    served = webpage.Site(str(folder))
    browser = webpage.Browser()
    try:
        browser.driver.get(served.url)
        time.sleep(WARM_UP_SECONDS)
        cpu = PageCpu(browser).start()
        time.sleep(MEASURE_SECONDS)
        return cpu.stop()
    finally:
        browser.close()
        served.close()


# A throttled mobile link as browsers' tools call it "3G": 1.6 Mbit/s down,
# 750 kbit/s up, 150 ms of latency.
THROTTLED = {"offline": False, "latency": 150, "downloadThroughput": 1.6e6 / 8, "uploadThroughput": 750e3 / 8}


def first_frame(page):
    page.wait_for(lambda: page.script("return pageCounts.firstFrame") is not None, "the first frame")
    return page.script("return pageCounts.firstFrame")


def measure_starts_away(site):
    """The first visit over a throttled link, each in a new profile (nothing
    cached), and a reload once the service worker keeps the site, with the
    server stopped: median milliseconds from the navigation to the title's
    first frame, over STARTS of each."""
    throttled, offline = [], []
    for _ in range(STARTS):
        served = webpage.Site(site)
        browser = counted_browser()
        try:
            browser.driver.execute_cdp_cmd("Network.enable", {})
            browser.driver.execute_cdp_cmd("Network.emulateNetworkConditions", THROTTLED)
            page = webpage.Page(browser, served.url)
            page.open()
            throttled.append(first_frame(page))
            browser.driver.execute_cdp_cmd("Network.emulateNetworkConditions",
                                           {**THROTTLED, "latency": 0, "downloadThroughput": -1,
                                            "uploadThroughput": -1})
            page.wait_for(lambda: page.script("""return navigator.serviceWorker.controller !== null &&
                navigator.serviceWorker.controller.state === 'activated'"""), "the site kept offline")
            served.close()
            served = None
            page.reload()
            offline.append(first_frame(page))
        finally:
            browser.close()
            if served is not None:
                served.close()
    return statistics.median(throttled), statistics.median(offline)


def measure_page(site, runner, pictures):
    result = {"errors": []}
    served = webpage.Site(site)
    work = tempfile.mkdtemp(prefix="dodiruda-web-bench-")
    try:
        # The start, and the title's waiting, with the page's timers counted.
        browser = counted_browser()
        try:
            page = webpage.Page(browser, served.url)
            starts = []
            for _ in range(STARTS):
                page.open()
                page.wait_for(lambda: page.script("return pageCounts.firstFrame") is not None, "the first frame")
                starts.append(page.script("return pageCounts.firstFrame"))
            page.idle()
            time.sleep(1)
            before = page.script("return [pageCounts.timers, pageCounts.frames]")
            sleeps = page.activity()["sleeps"]
            cpu = PageCpu(browser).start()
            time.sleep(TITLE_SECONDS)
            result["title"] = cpu.stop()
            after = page.script("return [pageCounts.timers, pageCounts.frames]")
            result["title_counts"] = (after[0] - before[0], after[1] - before[1], page.activity()["sleeps"] - sleeps)
            result["start_ms"] = statistics.median(starts)
            result["errors"] += [entry["message"] for entry in browser.console() if entry["level"] == "SEVERE"]
        finally:
            browser.close()
        games, references = [], []
        for _ in range(RUNS):
            game = play_level9(served)
            result["errors"] += game["errors"]
            games.append(game)
            references.append(play_reference(work, game["rectangles"], game["size"]))
        result["games"], result["references"] = games, references
        # Reading the canvas back makes Chromium draw it the slow way from
        # then on, so the frames at rest are compared in a page of their own.
        browser = webpage.Browser()
        try:
            page = webpage.Page(browser, served.url)
            page.open()
            result["rest"] = at_rest_equal(page, runner, pictures, work)
            result["errors"] += [entry["message"] for entry in browser.console() if entry["level"] == "SEVERE"]
        finally:
            browser.close()
    finally:
        served.close()
        shutil.rmtree(work, ignore_errors=True)
    result["sizes"] = site_sizes(site)
    result["throttled_ms"], result["offline_ms"] = measure_starts_away(site)
    return result


def measure_window(build, xvfb_pid):
    game = window.Game(Path(build).resolve(), {})
    try:
        game.first_frame_ms()
        game.settle(0.3)
        game.press("Return")
        game.press("Return", quiet=0.3)
        level9, intervals = window.play(game, LEVEL9_STEPS, xvfb_pid, 9)
    finally:
        game.stop()
    return level9, intervals


def measure_nsnake():
    snake = window.Nsnake(8)
    try:
        snake.wait_menu()
        time.sleep(1.0)
        fast, _ = window.nsnake_play(snake, window.NSNAKE_FAST_SECONDS)
    finally:
        snake.stop()
    return fast


def write_section(path, page, level9, snake):
    window_game = level9.percent["game"]
    median = statistics.median
    game_page = median(game["cpu"].page for game in page["games"])
    game_all = median(game["cpu"].chromium for game in page["games"])
    reference_page = median(reference.page for reference in page["references"])
    reference_all = median(reference.chromium for reference in page["references"])
    ratio_page = median(game["cpu"].page / reference.page for game, reference in zip(page["games"], page["references"]))
    ratio_all = median(game["cpu"].chromium / reference.chromium
                       for game, reference in zip(page["games"], page["references"]))
    timers, frames, wakes = page["title_counts"]
    sizes = page["sizes"]
    runs = ", ".join(f"{game['cpu'].page:.2f}/{reference.page:.2f}"
                     for game, reference in zip(page["games"], page["references"]))
    lines = [
        "## The web page",
        "",
        "Written by `bench/web_report.sh` (this section only), which `bench/report.sh` runs after the sections",
        "above. The site built by `./play --web --build-only`, served on 127.0.0.1 and played in Debian's",
        "headless Chromium through WebDriver; in the same run the game in its SDL window under Xvfb and nsnake",
        "on a pseudo-terminal, measured as above. Processor time is every thread's, exactly, from the",
        "scheduler (`/proc/PID/task/*/schedstat`): of Chromium's renderers (which run the page and the game)",
        "and of all of Chromium (its browser, GPU and utility processes too), headless Chromium's own WebUI",
        f"renderer left out of both. Each level 9 game runs {WARM_UP_SECONDS} s before {MEASURE_SECONDS} s are "
        f"measured, {RUNS} times; after each, the",
        "reference page replays the rectangles that game drew, at their times, on a 320 x 200 canvas of the",
        "same CSS size drawn as the page draws, measured the same way: what Chromium needs to show the game's",
        "frames. The figures are medians of the five runs.",
        "",
        "| figure | goal | page | reference page | page / reference | SDL window | nsnake |",
        "|---|---|---|---|---|---|---|",
        f"| level 9 game, renderers, % of one core | ≤ 1.2 × reference | {game_page:.2f} | {reference_page:.2f} "
        f"| {ratio_page:.2f} | — | — |",
        f"| level 9 game, all of Chromium, % of one core | ≤ 1.1 × reference | {game_all:.2f} | {reference_all:.2f} "
        f"| {ratio_all:.2f} | {window_game:.2f} ({level9.seconds:.0f} s) | {snake.percent['nsnake']:.2f} "
        "(speed 8) |",
        f"| title waiting for a key, {TITLE_SECONDS} s: timers, animation frames, wake-ups of the game | 0, 0, 0 "
        f"| {timers}, {frames}, {wakes} | — | — | — | — |",
        f"| title waiting, renderers / all of Chromium, % of one core | — | {page['title'].page:.2f} / "
        f"{page['title'].chromium:.2f} | — | — | — | — |",
        f"| wake-ups a second in the level 9 game | — | {median(game['wakes'] for game in page['games']):.1f} "
        f"| — | — | {level9.wakeups:.1f} | — |",
        f"| level 9 step, ms (nominal 110) | — | {median(game['step_ms'] for game in page['games']):.1f} "
        "| — | — | — | — |",
        f"| wasm, bytes | ≤ 70% of {WASM_BEFORE_BYTES}: {int(WASM_BEFORE_BYTES * 0.7)} | {sizes['wasm']} "
        "| — | — | — | — |",
        f"| site as files, bytes (without the gzip'd copies) | ≤ 1048576 | {sizes['files']} | — | — | — | — |",
        f"| site compressed, bytes | ≤ 200000 | {sizes['compressed']} | — | — | — | — |",
        f"| start to the title's first frame, ms (median of {STARTS} loads) | ≤ 150 | {page['start_ms']:.0f} "
        "| — | — | — | — |",
        f"| the same, first visit over a throttled link (1.6 Mbit/s, 150 ms), ms | ≤ 2000 "
        f"| {page['throttled_ms']:.0f} | — | — | — | — |",
        f"| the same, a reload with the server stopped (the service worker's copy), ms | ≤ 300 "
        f"| {page['offline_ms']:.0f} | — | — | — | — |",
        "",
        f"The five runs, renderers, page/reference: {runs}.",
        "Frames at rest equal to the headless machine's for the same keys (title, notice, main menu): "
        + ", ".join("yes" if same else "NO" for same in page["rest"]) + ".",
        f"Console errors: {len(page['errors'])}.",
        "",
    ]
    text = Path(path).read_text() if Path(path).exists() else ""
    marker = "## The web page"
    if marker in text:
        before, _, after = text.partition(marker)
        following = after.find("\n## ")
        text = before + "\n".join(lines) + (after[following + 1:] if following >= 0 else "")
    else:
        text = text.rstrip("\n") + "\n\n" + "\n".join(lines)
    Path(path).write_text(text)
    print("\n".join(lines))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", required=True)
    parser.add_argument("--pictures", required=True)
    parser.add_argument("--replay", required=True)
    parser.add_argument("--build", required=True)
    parser.add_argument("--xvfb-pid", type=int, required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--starts-only", action="store_true", help="print the starts away from home and stop")
    arguments = parser.parse_args()
    if arguments.starts_only:
        throttled, offline = measure_starts_away(arguments.site)
        print(f"first visit, throttled: {throttled:.0f} ms; offline reload: {offline:.0f} ms")
        return
    page = measure_page(arguments.site, arguments.replay, arguments.pictures)
    level9, _ = measure_window(arguments.build, arguments.xvfb_pid)
    snake = measure_nsnake()
    write_section(arguments.out, page, level9, snake)


if __name__ == "__main__":
    main()
