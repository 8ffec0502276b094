#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 The Dodiruda developers
# SPDX-License-Identifier: MIT

"""The web page's figures, beside the SDL window's and nsnake's from the same
run: the page's processor use in headless Chromium while the title waits for
a key and during a level 9 game (the worm steered round the window
benchmark's loop), the page's wake-ups, the site's size, and whether the
frames the page shows at rest are the headless machine's. Started by
bench/web_report.sh, which builds everything and starts Xvfb first."""
import argparse
import os
import shutil
import sys
import tempfile
import time
from pathlib import Path

here = Path(__file__).resolve().parent
sys.path.insert(0, str(here))
sys.path.insert(0, str(here.parent / "tests" / "web"))
import report_measure as window  # noqa: E402
import webpage  # noqa: E402

TITLE_SECONDS = 15
LEVEL9_STEPS = 140
SITE_GOAL_BYTES = 2 * 1024 * 1024

# Steers the worm as the window benchmark does, from inside the page so that
# no round trip through WebDriver makes a turn late: a frame that comes at
# least 60 ms after the one before is a step of the game (the menu's slide
# frames come 20 ms apart); the turn for step s + 1 is given at step s.
STEER = """
const turns = {0: 'ArrowUp', 3: 'ArrowLeft', 7: 'ArrowDown', 10: 'ArrowRight'};
const turnBefore = (step) => step >= 6 ? turns[(step - 6) % 14] : undefined;
const show = Module.dodiruda.show;
const steering = window.steering = {steps: 0, frameAt: 0, times: []};
Module.dodiruda.show = function () {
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
  steering.frameAt = now;
  return show.apply(this, arguments);
};
"""


# Two pages beside the game, for what Chromium itself costs at the game's
# pace: one that only wakes every 110 ms, one that also draws two 8 x 6
# rectangles of a 320 x 200 canvas shown as the game's is, as a level 9 step does.
REFERENCE_PAGE = """<!DOCTYPE html>
<html><body style="margin:0; background:#000">
<canvas id="screen" width="320" height="200" style="width:1000px; height:750px; image-rendering:pixelated"></canvas>
<script>
const draw = location.hash === '#draw';
const context = document.getElementById('screen').getContext('2d', {alpha: false, desynchronized: true});
const picture = new ImageData(320, 200);
let step = 0;
function wake() {
  ++step;
  if (draw) {
    const x = (step * 8) % 312, y = (step * 6) % 194;
    picture.data.fill(step & 255, (y * 320 + x) * 4, (y * 320 + x + 8) * 4);
    context.putImageData(picture, 0, 0, x, y, 8, 6);
    context.putImageData(picture, 0, 0, 312 - x, 194 - y, 8, 6);
  }
  setTimeout(wake, 110);
}
wake();
</script></body></html>
"""
REFERENCE_SECONDS = 15


def measure_reference(work):
    folder = Path(work, "reference")
    folder.mkdir()
    (folder / "index.html").write_text(REFERENCE_PAGE)
    served = webpage.Site(str(folder))
    found = {}
    try:
        for name, fragment in (("sleeps", ""), ("draws", "#draw")):
            browser = webpage.Browser()
            try:
                browser.driver.get(served.url + fragment)
                time.sleep(2)
                cpu = PageCpu(browser).start()
                time.sleep(REFERENCE_SECONDS)
                found[name] = cpu.stop()
            finally:
                browser.close()
    finally:
        served.close()
    return found


def chromium_processes(root_pid):
    """The processes under root_pid (chromedriver's), and which are renderers."""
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
    renderers = []
    for pid in found:
        try:
            if b"--type=renderer" in Path(f"/proc/{pid}/cmdline").read_bytes():
                renderers.append(pid)
        except OSError:
            pass
    return found, renderers


class PageCpu:
    """Processor use of the page's renderer and of all of Chromium, % of one core."""

    def __init__(self, browser):
        self.all, self.renderers = chromium_processes(browser.driver.service.process.pid)

    @staticmethod
    def ticks(pids):
        """Each live process's processor time; one that has ended counts no more."""
        found = {}
        for pid in pids:
            try:
                found[pid] = window.cpu_ticks(pid)
            except OSError:
                pass
        return found

    @staticmethod
    def spent(before, after):
        return sum(after[pid] - before[pid] for pid in after if pid in before)

    def start(self):
        self.before = (self.ticks(self.renderers), self.ticks(self.all))
        self.started = time.monotonic()
        return self

    def stop(self):
        self.seconds = time.monotonic() - self.started
        page = self.spent(self.before[0], self.ticks(self.renderers))
        everything = self.spent(self.before[1], self.ticks(self.all))
        self.page = 100.0 * page / window.HZ / self.seconds
        self.chromium = 100.0 * everything / window.HZ / self.seconds
        return self


def site_bytes(site):
    return sum(path.stat().st_size for path in Path(site).iterdir() if path.is_file())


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


def measure_page(site, runner, pictures):
    result = {}
    served = webpage.Site(site)
    browser = webpage.Browser()
    work = tempfile.mkdtemp(prefix="dodiruda-web-bench-")
    try:
        page = webpage.Page(browser, served.url)
        page.open()
        page.idle()
        time.sleep(1)
        cpu = PageCpu(browser)
        sleeps = page.activity()["sleeps"]
        cpu.start()
        time.sleep(TITLE_SECONDS)
        result["title"] = cpu.stop()
        result["title_wakes"] = (page.activity()["sleeps"] - sleeps) / cpu.seconds
        # Reading the canvas back makes Chromium draw it the slow way from
        # then on, so the frames at rest are compared in a page of their own.
        page.keys_at_rest("Enter", "Enter", "Down")
        page.script(STEER)
        page.key("Enter")
        page.wait_for(lambda: page.script("return window.steering.steps") >= 3, "the game's third step")
        # No WebDriver call while measuring: each one costs the page more than a step does.
        start_sleeps = page.activity()["sleeps"]
        cpu = PageCpu(browser).start()
        time.sleep((LEVEL9_STEPS - 3) * 0.110)
        result["level9"] = cpu.stop()
        result["level9_wakes"] = (page.activity()["sleeps"] - start_sleeps) / cpu.seconds
        times = page.script("return window.steering.times")
        intervals = [b - a for a, b in zip(times, times[1:])]
        if any(not 55 < gap < 220 for gap in intervals) or page.activity()["waitingForKey"]:
            raise RuntimeError(f"the level 9 game in the page did not run its steps: {intervals}")
        result["level9_step_ms"] = sum(intervals) / len(intervals)
        errors = [entry["message"] for entry in browser.console() if entry["level"] == "SEVERE"]
        browser.close()
        browser = webpage.Browser()
        page = webpage.Page(browser, served.url)
        page.open()
        result["rest"] = at_rest_equal(page, runner, pictures, work)
        errors += [entry["message"] for entry in browser.console() if entry["level"] == "SEVERE"]
        result["console_errors"] = errors
        result["reference"] = measure_reference(work)
    finally:
        browser.close()
        served.close()
        shutil.rmtree(work, ignore_errors=True)
    result["site_bytes"] = site_bytes(site)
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
    page_title, page_game = page["title"], page["level9"]
    window_game = level9.percent["game"]
    lines = [
        "## The web page",
        "",
        "Written by `bench/web_report.sh` (this section only), which `bench/report.sh` runs after the sections",
        "above. The site built by `./play --web --build-only`,",
        "served on 127.0.0.1 and played in Debian's headless Chromium through WebDriver; in the same run the",
        "game in its SDL window under Xvfb and nsnake on a pseudo-terminal, measured as above. The page's",
        "processor use is that of Chromium's renderer process, which runs the page and the game; all of",
        "Chromium (its browser, GPU and utility processes too) is given beside it. The page's wake-ups are",
        "the times the game's sleep in the page ended.",
        "",
        f"| figure | goal | page | all of Chromium | SDL window | nsnake |",
        "|---|---|---|---|---|---|",
        f"| title picture, waiting for a key, % of one core | ≤ 0.5 | {page_title.page:.2f} ({page_title.seconds:.0f} s) "
        f"| {page_title.chromium:.2f} | — | — |",
        f"| level 9 game, % of one core | ≤ 2 × window: {2 * window_game:.2f} | {page_game.page:.2f} "
        f"({page_game.seconds:.0f} s) | {page_game.chromium:.2f} | {window_game:.2f} ({level9.seconds:.0f} s) "
        f"| {snake.percent['nsnake']:.2f} (speed 8) |",
        f"| a page that only wakes every 110 ms, % of one core | — | {page['reference']['sleeps'].page:.2f} "
        f"({page['reference']['sleeps'].seconds:.0f} s) | {page['reference']['sleeps'].chromium:.2f} | — | — |",
        f"| the same page drawing two 8 x 6 rectangles at each wake, % of one core | — "
        f"| {page['reference']['draws'].page:.2f} ({page['reference']['draws'].seconds:.0f} s) "
        f"| {page['reference']['draws'].chromium:.2f} | — | — |",
        f"| wake-ups a second at the title | — | {page['title_wakes']:.2f} | — | — | — |",
        f"| wake-ups a second in the level 9 game | — | {page['level9_wakes']:.1f} | — | {level9.wakeups:.1f} | — |",
        f"| level 9 step, ms (nominal 110) | — | {page['level9_step_ms']:.1f} | — | — | — |",
        f"| site, bytes before compression | ≤ {SITE_GOAL_BYTES} | {page['site_bytes']} | — | — | — |",
        "",
        "Frames at rest equal to the headless machine's for the same keys (title, notice, main menu): "
        + ", ".join("yes" if same else "NO" for same in page["rest"]) + ".",
        f"Console errors: {len(page['console_errors'])}.",
        "",
        "The two reference pages are no part of the game: they show what Chromium itself costs at a level 9",
        "game's pace, the first for waking alone, the second for the frames a step draws (a canvas of the",
        "game's size shown as large, two rectangles of the size a worm step changes). What the game's",
        "page costs beyond the second is its own work in a step.",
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
    arguments = parser.parse_args()
    page = measure_page(arguments.site, arguments.replay, arguments.pictures)
    level9, _ = measure_window(arguments.build, arguments.xvfb_pid)
    snake = measure_nsnake()
    write_section(arguments.out, page, level9, snake)


if __name__ == "__main__":
    main()
