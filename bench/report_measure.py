#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 The Dodiruda developers
# SPDX-License-Identifier: MIT

"""The measurements of the performance report: the game in its window under
Xvfb, driven with xdotool and followed through its DODIRUDA_TRACE frame log,
and nsnake on a pseudo-terminal, both measured the same way in one run.
Writes the report as Markdown. Started by bench/report.sh, which builds the
game and starts Xvfb first."""

import argparse
import datetime
import fcntl
import math
import os
import platform
import shutil
import signal
import statistics
import struct
import subprocess
import tempfile
import termios
import threading
import time
from pathlib import Path

HZ = os.sysconf("SC_CLK_TCK")
NSNAKE = "/usr/games/nsnake"

# How long each state is measured: seconds, or steps of a game.
TITLE_SECONDS = 15
MENU_SECONDS = 15
# The slides are measured several times, and the median taken: a shared
# machine's bursts then move the figure less.
SLIDE_MEASURES = 5
SLIDE_ROUNDS = 3
LEVEL9_STEPS = 140
# The level 9 game and nsnake at speed 8 are measured side by side, in rounds
# of the game's steps, by the scheduler's own accounting; the medians count.
LEVEL9_ROUNDS = 5
LEVEL1_STEPS = 41
SHORT_IDLE_SECONDS = 6
SHORT_SLIDE_MEASURES = 3
SHORT_SLIDE_ROUNDS = 1
SHORT_LEVEL9_STEPS = 60
LAUNCHES = 8
NSNAKE_MENU_SECONDS = 15
NSNAKE_FAST_SECONDS = 15
NSNAKE_SLOW_SECONDS = 33

# The game's step lengths: 83 - 8 x level ticks of 10 ms.
STEP_MS = {9: 110.0, 1: 750.0}
# How much of the frame log is read at a time.
TRACE_PIECE = 1 << 16
# Slide frames come 20 ms apart, game steps at least 110 ms apart.
SLIDE_GAP_NS = 50_000_000
STEP_GAP_NS = 60_000_000

# The ways the game is run: a name for the tables and the environment.
CHOICE = "its own choice"
CONFIGS = {
    "choice": (CHOICE, {}),
    "small": ("its own choice, window 320 x 240", {}),
    "opengl": ("SDL's default: OpenGL on Mesa", {"SDL_RENDER_DRIVER": "opengl"}),
    "software": ("`SDL_RENDER_DRIVER=software`", {"SDL_RENDER_DRIVER": "software"}),
}
SMALL_WINDOW = (320, 240)


def cpu_ticks(pid):
    """User plus system time of a process and all its threads, in clock ticks."""
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def cpu_ns(pid):
    """The processor time of a process's living threads from their scheduler
    statistics, in nanoseconds: exact, where clock ticks come in 10 ms, but
    blind to threads that ended meanwhile."""
    total = 0
    for stat in Path(f"/proc/{pid}/task").glob("*/schedstat"):
        try:
            total += int(stat.read_text().split()[0])
        except (OSError, ValueError, IndexError):
            pass
    return total


def status_value(path, field):
    with open(path) as status:
        for line in status:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return None


def main_thread_switches(pid):
    path = f"/proc/{pid}/task/{pid}/status"
    return status_value(path, "voluntary_ctxt_switches") + status_value(path, "nonvoluntary_ctxt_switches")


class CpuWindow:
    """Processor use of some processes between start() and stop(), as % of
    one core, and how often the first one's main thread woke."""

    def __init__(self, exact=False, **pids):
        self.pids = {name: pid for name, pid in pids.items() if pid}
        self.main = next(iter(self.pids.values()))
        # In clock ticks, or in ticks made of nanoseconds where no thread comes or goes.
        self.clock = (lambda pid: cpu_ns(pid) * HZ / 1e9) if exact else cpu_ticks

    def start(self):
        self.before = {name: self.clock(pid) for name, pid in self.pids.items()}
        self.switches = main_thread_switches(self.main)
        self.started = time.monotonic()
        return self

    def stop(self):
        self.seconds = time.monotonic() - self.started
        self.wakeups = (main_thread_switches(self.main) - self.switches) / self.seconds
        self.ticks = {name: self.clock(pid) - self.before[name] for name, pid in self.pids.items()}
        self.percent = {name: 100.0 * ticks / HZ / self.seconds for name, ticks in self.ticks.items()}
        return self


def window_of(figure):
    """A game's or nsnake's figure is a CpuWindow, or one with its intervals."""
    return figure[0] if isinstance(figure, tuple) else figure


def percentile(values, share):
    ordered = sorted(values)
    return ordered[max(0, math.ceil(share * len(ordered)) - 1)]


class Game:
    """One run of the game in a fresh folder, its frames read from the trace."""

    def __init__(self, build, env_extra):
        self.folder = Path(tempfile.mkdtemp(prefix="dodiruda-report-"))
        subprocess.run([str(build / "tools" / "dodiruda-assets"), str(self.folder)], check=True,
                       stdout=subprocess.DEVNULL)
        # On a memory file system where there is one: a frame's line written
        # to a disk's file system costs the game more than some frames do.
        shm = Path("/dev/shm")
        self.trace_folder = Path(tempfile.mkdtemp(prefix="dodiruda-trace-", dir=shm if shm.is_dir() else None))
        self.trace = self.trace_folder / "frames.trace"
        env = dict(os.environ, DODIRUDA_TRACE=str(self.trace))
        for inherited in ("SDL_RENDER_DRIVER", "SDL_AUDIODRIVER", "SDL_VIDEODRIVER"):
            env.pop(inherited, None)
        env.update(env_extra)
        self.frames = []
        self._partial = b""
        self._offset = 0
        self.started_ns = time.monotonic_ns()
        self.proc = subprocess.Popen([str(build / "dodiruda")], cwd=self.folder, env=env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)

    def poll(self):
        if self.proc.poll() is not None:
            raise RuntimeError(f"the game ended early: {self.proc.stderr.read().decode(errors='replace')}")
        # The game writes its lines into a mapping of the file, which is far
        # longer than they are: zeros follow them. Read in pieces up to the first.
        data = b""
        try:
            with open(self.trace, "rb") as trace:
                trace.seek(self._offset)
                while True:
                    piece = trace.read(TRACE_PIECE)
                    text = piece.split(b"\0", 1)[0]
                    data += text
                    if len(text) < TRACE_PIECE:
                        break
        except FileNotFoundError:
            return
        self._offset += len(data)
        lines = (self._partial + data).split(b"\n")
        self._partial = lines.pop()
        self.frames.extend(int(line) for line in lines if line)

    def wait_frames(self, count, timeout=10.0):
        deadline = time.monotonic() + timeout
        while True:
            self.poll()
            if len(self.frames) >= count:
                return
            if time.monotonic() > deadline:
                raise RuntimeError(f"waited in vain for frame {count} (have {len(self.frames)})")
            time.sleep(0.002)

    def settle(self, quiet=0.15, timeout=20.0):
        """Waits until no frame has come for `quiet` seconds."""
        deadline = time.monotonic() + timeout
        calm_since = time.monotonic_ns()
        while True:
            self.poll()
            last = max(self.frames[-1] if self.frames else 0, calm_since)
            if time.monotonic_ns() - last >= quiet * 1e9:
                return
            if time.monotonic() > deadline:
                raise RuntimeError("the game's screen did not come to rest")
            time.sleep(0.005)

    def first_frame_ms(self):
        self.wait_frames(1)
        return (self.frames[0] - self.started_ns) / 1e6

    @staticmethod
    def send(key):
        subprocess.run(["xdotool", "key", key], check=True)

    def press(self, key, quiet=0.15):
        """One key, then the screen's answer to it to its end: the game drops
        keys that arrive while it animates."""
        count = len(self.frames)
        self.send(key)
        self.wait_frames(count + 1)
        self.settle(quiet)

    def xdotool_window(self, *command):
        return subprocess.run(["xdotool", "search", "--name", "^Dodiruda$", *command],
                              capture_output=True, text=True, check=True).stdout

    def window_size(self):
        for line in self.xdotool_window("getwindowgeometry").splitlines():
            if "Geometry:" in line:
                return line.split("Geometry:")[1].strip().replace("x", " x ")
        return "?"

    def resize(self, width, height):
        count = len(self.frames)
        self.xdotool_window("windowsize", str(width), str(height))
        self.wait_frames(count + 1)
        self.settle(0.3)

    def uses_gl(self):
        maps = Path(f"/proc/{self.proc.pid}/maps").read_text()
        return any(name in maps for name in ("libGLX_mesa", "swrast_dri", "libgallium", "llvmpipe"))

    def stop(self):
        self.proc.send_signal(signal.SIGTERM)
        try:
            status = self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            status = self.proc.wait()
        shutil.rmtree(self.folder, ignore_errors=True)
        shutil.rmtree(self.trace_folder, ignore_errors=True)
        return status


# The loop the worm is steered along, clear of the first food at (12, 7): it
# starts with its head at (13, 12) going right; Up before step 6, then round
# a rectangle of 14 steps in the bottom right corner of the field.
TURNS = {0: "Up", 3: "Left", 7: "Down", 10: "Right"}


def turn_before(step):
    return TURNS.get((step - 6) % 14) if step >= 6 else None


def play(game, steps, xvfb_pid, level, snake=None, rounds=1):
    """From the main menu: a new game, the worm steered round its loop for
    `steps` steps, then Esc. Returns the processor use from step 3 on and the
    step intervals in ms. With a running nsnake, the steps from 3 on are cut
    into rounds, each measured for the game and for nsnake over the same
    time by their threads' scheduler statistics (no thread comes or goes: the
    worm eats nothing, so no tone plays); the round with the median figure
    counts for each, carrying the seconds of all, and nsnake's comes third."""
    game.press("Down")
    base = len(game.frames)
    game.send("Return")
    try:
        game.wait_frames(base + 1, timeout=3.0)
    except RuntimeError:
        # Dropped as the menu still moved (a slow renderer): pressed again.
        game.send("Return")
    # The menu slides out in frames 20 ms apart; the first gap of a step's
    # length ends at step 2.
    index = base + 1
    while True:
        game.wait_frames(index + 1)
        if game.frames[index] - game.frames[index - 1] >= STEP_GAP_NS:
            first = index - 1
            break
        index += 1
    exact = snake is not None
    per_round = max(1, (steps - 2) // rounds)
    game_windows, snake_windows = [], []
    for step in range(2, steps + 1):
        game.wait_frames(first + step)
        if step >= 3 and (step - 3) % per_round == 0 and len(game_windows) < rounds:
            if game_windows:
                game_windows[-1].stop()
                if exact:
                    snake_windows[-1].stop()
            game_windows.append(CpuWindow(exact=exact, game=game.proc.pid, xvfb=xvfb_pid).start())
            if exact:
                snake_windows.append(CpuWindow(exact=True, nsnake=snake.proc.pid).start())
        turn = turn_before(step + 1)
        if turn:
            game.send(turn)
    for windows in (game_windows, snake_windows):
        if windows:
            windows[-1].stop()
    times = game.frames[first:first + steps]
    intervals = [(b - a) / 1e6 for a, b in zip(times, times[1:])]
    nominal = STEP_MS[level]
    if any(not 0.5 * nominal < gap < 2 * nominal for gap in intervals):
        raise RuntimeError(f"the level {level} game did not run its steps: {intervals}")
    game.press("Escape", quiet=0.3)

    def median(windows, name):
        chosen = sorted(windows, key=lambda window: window.percent[name])[len(windows) // 2]
        chosen.seconds_in_all = sum(window.seconds for window in windows)
        return chosen
    window = median(game_windows, "game")
    if exact:
        return window, intervals, median(snake_windows, "nsnake")
    return window, intervals


def slide_rounds(game, rounds, xvfb_pid):
    """The level screen opened and cancelled: the main menu slides out, the
    level box grows, shrinks, the menu slides back in. The processor use is
    given per second of animation."""
    start_index = len(game.frames)
    # No thread starts or ends while the menus slide: they play no tone.
    window = CpuWindow(exact=True, game=game.proc.pid, xvfb=xvfb_pid).start()
    for _ in range(rounds):
        game.press("Down", quiet=0.05)
        game.press("Down", quiet=0.05)
        game.press("Return", quiet=0.08)
        game.press("Escape", quiet=0.08)
    window.stop()
    frames = game.frames[start_index:]
    window.animated = sum(b - a for a, b in zip(frames, frames[1:]) if b - a < SLIDE_GAP_NS) / 1e9
    window.percent = {name: 100.0 * ticks / HZ / window.animated for name, ticks in window.ticks.items()}
    window.wakeups *= window.seconds / window.animated
    return window


def slide_median(game, measures, rounds, xvfb_pid):
    """slide_rounds measured `measures` times: the measurement with the median
    processor use of the game, carrying the seconds of all of them."""
    windows = sorted((slide_rounds(game, rounds, xvfb_pid) for _ in range(measures)),
                     key=lambda window: window.percent["game"])
    median = windows[len(windows) // 2]
    median.seconds = sum(window.seconds for window in windows)
    median.animated_in_all = sum(window.animated for window in windows)
    return median


def idle(game, seconds, xvfb_pid):
    count = len(game.frames)
    window = CpuWindow(game=game.proc.pid, xvfb=xvfb_pid).start()
    time.sleep(seconds)
    window.stop()
    game.poll()
    window.frames = len(game.frames) - count
    return window


def game_session(build, config, xvfb_pid):
    """The game from its title through the menu, menu slides and games; its
    figures and its peak memory."""
    full = config == "choice"
    idle_seconds = TITLE_SECONDS if full else SHORT_IDLE_SECONDS
    result = {}
    game = Game(build, CONFIGS[config][1])
    try:
        game.first_frame_ms()
        game.settle(0.3)
        if config == "small":
            game.resize(*SMALL_WINDOW)
        result["window"] = game.window_size()
        result["title"] = idle(game, idle_seconds, xvfb_pid)
        game.press("Return")  # the title
        game.press("Return", quiet=0.3)  # the notice that data01.dat is missing
        result["menu"] = idle(game, MENU_SECONDS if full else SHORT_IDLE_SECONDS, xvfb_pid)
        result["slides"] = slide_median(game, SLIDE_MEASURES if full else SHORT_SLIDE_MEASURES,
                                        SLIDE_ROUNDS if full else SHORT_SLIDE_ROUNDS, xvfb_pid)
        if full:
            # nsnake at speed 8 plays meanwhile, through its walls, unsteered.
            snake = Nsnake(8)
            try:
                snake.wait_menu()
                time.sleep(1.0)
                snake.key(b"\r")  # "Arcade Mode"
                time.sleep(1.0)
                window, intervals, result["nsnake9"] = play(game, LEVEL9_STEPS, xvfb_pid, 9, snake, LEVEL9_ROUNDS)
                result["level9"] = (window, intervals)
            finally:
                snake.stop()
        else:
            result["level9"] = play(game, SHORT_LEVEL9_STEPS, xvfb_pid, 9)
        if full:
            game.press("Down", quiet=0.05)
            game.press("Down", quiet=0.05)
            game.press("Return")
            for _ in range(8):
                game.press("Left", quiet=0.05)
            game.press("Return", quiet=0.3)
            result["level1"] = play(game, LEVEL1_STEPS, xvfb_pid, 1)
        result["hwm_kib"] = status_value(f"/proc/{game.proc.pid}/status", "VmHWM")
        result["rss_kib"] = status_value(f"/proc/{game.proc.pid}/status", "VmRSS")
        result["gl"] = game.uses_gl()
    finally:
        result["exit_status"] = game.stop()
    return result


# The menu's panel, which a slide moves: 106 x 113 pixels of the frame.
PANEL = (106, 113)
FLOOR_FRAMES = 250
FLOOR_RUNS = 3


def window_floor(build, window):
    """The reference window in the game's first size: its processor use while
    it shows 50 frames a second that change one row, and that change a band
    the size of the sliding menu panel; each the median of a few runs."""
    width, height = (int(part) for part in window.split(" x "))
    # The picture's 4:3 area fills the first window, which is a multiple of 320 x 240.
    band = (round(PANEL[0] * width / 320), round(PANEL[1] * height / 200))
    result = {"band": band}
    for name, rows in (("row", 1), ("panel", band[1])):
        runs = []
        for _ in range(FLOOR_RUNS):
            out = subprocess.run([str(build / "window-floor"), str(width), str(height), str(band[0]), str(rows),
                                  str(FLOOR_FRAMES)], capture_output=True, text=True, check=True).stdout
            runs.append(float(out))
        result[name] = statistics.median(runs)
    return result


def disk_audio_session(build):
    """The bytes SDL's disk audio driver wrote while the game's speaker was
    silent: the title, the menu, a level 9 game that eats nothing."""
    samples = Path(tempfile.mkdtemp(prefix="dodiruda-audio-")) / "samples.raw"
    game = Game(build, {"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": str(samples)})

    def written():
        return samples.stat().st_size if samples.exists() else 0

    result = {}
    try:
        game.first_frame_ms()
        game.settle(0.3)
        for key, action in (("title", lambda: time.sleep(SHORT_IDLE_SECONDS)),
                            ("menu", lambda: time.sleep(SHORT_IDLE_SECONDS)),
                            ("level9", lambda: play(game, SHORT_LEVEL9_STEPS, None, 9))):
            if key == "menu":
                game.press("Return")
                game.press("Return", quiet=0.3)
            before, started = written(), time.monotonic()
            action()
            result[key] = written() - before
            result[key + "_seconds"] = time.monotonic() - started
    finally:
        game.stop()
        shutil.rmtree(samples.parent, ignore_errors=True)
    return result


def game_launches(build, env_extra):
    times = []
    for _ in range(LAUNCHES):
        game = Game(build, env_extra)
        try:
            times.append(game.first_frame_ms())
        finally:
            game.stop()
    return times


def launches_without_display(build):
    """Start to exit of a game that finds no display: the process, its
    libraries and SDL's start, without a window."""
    env = {key: value for key, value in os.environ.items() if key not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env["SDL_VIDEODRIVER"] = "x11"
    times = []
    for _ in range(LAUNCHES):
        started = time.monotonic_ns()
        subprocess.run([str(build / "dodiruda")], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        times.append((time.monotonic_ns() - started) / 1e6)
    return times


class Nsnake:
    """nsnake on an 80 x 24 pseudo-terminal of its own, its output read and
    thrown away as a terminal would take it, each read's time kept."""

    SETTINGS = """
[screen]
center_horizontal=1
center_vertical=1
borders=1
fancy_borders=1
outer_border=1

[game]
random_walls=0
fruits_at_once=1
teleport=1
board_scroll_delay=1000
board_scroll_up=0
board_scroll_down=0
board_scroll_left=0
board_scroll_right=0
starting_speed={speed}
board_size=2

[input]
left=left
right=right
up=up
down=down
pause=p
help=h
quit=q
"""

    def __init__(self, speed):
        self.home = Path(tempfile.mkdtemp(prefix="nsnake-report-"))
        settings = self.home / ".local" / "share" / "nsnake"
        settings.mkdir(parents=True)
        # Teleport on: the snake goes through the walls, so it lives through
        # the measurement without steering.
        (settings / "settings.ini").write_text(self.SETTINGS.format(speed=speed))
        master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 24, 80, 0, 0))
        self.master = master
        self.reads = []
        self.menu_ns = None
        self._seen = b""
        env = {"HOME": str(self.home), "TERM": "xterm-256color", "PATH": "/usr/bin:/bin"}

        def controlling_terminal():
            os.setsid()
            fcntl.ioctl(0, termios.TIOCSCTTY, 0)

        self.started_ns = time.monotonic_ns()
        self.proc = subprocess.Popen([NSNAKE], stdin=slave, stdout=slave, stderr=slave, env=env,
                                     preexec_fn=controlling_terminal, close_fds=True)
        os.close(slave)
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        while True:
            try:
                data = os.read(self.master, 65536)
            except OSError:
                return
            if not data:
                return
            now = time.monotonic_ns()
            self.reads.append(now)
            if self.menu_ns is None:
                self._seen = (self._seen + data)[-4096:]
                if b"Main Menu" in self._seen:
                    self.menu_ns = now

    def wait_menu(self, timeout=10.0):
        deadline = time.monotonic() + timeout
        while self.menu_ns is None:
            if time.monotonic() > deadline:
                raise RuntimeError("nsnake did not show its menu")
            time.sleep(0.002)
        return (self.reads[0] - self.started_ns) / 1e6, (self.menu_ns - self.started_ns) / 1e6

    def key(self, data):
        os.write(self.master, data)

    def updates_since(self, index):
        """The times of the screen updates: reads less than 5 ms apart are one."""
        reads = self.reads[index:]
        return [t for i, t in enumerate(reads) if i == 0 or t - reads[i - 1] > 5_000_000]

    def stop(self):
        self.proc.kill()
        self.proc.wait()
        os.close(self.master)
        shutil.rmtree(self.home, ignore_errors=True)


def nsnake_play(snake, seconds):
    snake.key(b"\r")  # "Arcade Mode"
    time.sleep(1.0)
    index = len(snake.reads)
    window = CpuWindow(nsnake=snake.proc.pid).start()
    time.sleep(seconds)
    window.stop()
    updates = snake.updates_since(index)
    intervals = [(b - a) / 1e6 for a, b in zip(updates, updates[1:])]
    return window, intervals


def nsnake_session():
    result = {}
    launches = []
    for _ in range(LAUNCHES):
        snake = Nsnake(1)
        try:
            launches.append(snake.wait_menu())
        finally:
            snake.stop()
    result["first_output"] = [first for first, _ in launches]
    result["menu_shown"] = [menu for _, menu in launches]
    # Speed 8 steps about every 100 ms, nearest the game's level 9.
    snake = Nsnake(8)
    try:
        snake.wait_menu()
        time.sleep(1.0)
        result["menu"] = CpuWindow(nsnake=snake.proc.pid).start()
        time.sleep(NSNAKE_MENU_SECONDS)
        result["menu"].stop()
        result["fast"] = nsnake_play(snake, NSNAKE_FAST_SECONDS)
        result["hwm_kib"] = status_value(f"/proc/{snake.proc.pid}/status", "VmHWM")
    finally:
        snake.stop()
    # Speed 1 steps about every 800 ms, nearest the game's level 1.
    snake = Nsnake(1)
    try:
        snake.wait_menu()
        time.sleep(1.0)
        result["slow"] = nsnake_play(snake, NSNAKE_SLOW_SECONDS)
        result["hwm_slow_kib"] = status_value(f"/proc/{snake.proc.pid}/status", "VmHWM")
    finally:
        snake.stop()
    return result


def package_version(name):
    try:
        out = subprocess.run(["dpkg-query", "-W", "-f=${Version}", name], capture_output=True, text=True).stdout
    except OSError:
        out = ""
    return out.strip() or "?"


def cpu_model():
    for line in Path("/proc/cpuinfo").read_text().splitlines():
        if line.startswith("model name"):
            return line.split(":", 1)[1].strip()
    return platform.processor() or "?"


def has_render_node():
    try:
        return any(entry.startswith("renderD") and os.access(f"/dev/dri/{entry}", os.R_OK | os.W_OK)
                   for entry in os.listdir("/dev/dri"))
    except OSError:
        return False


def pct(value):
    return f"{value:.2f}"


def mib(kib):
    return f"{kib / 1024:.1f} MiB"


def spread(values):
    return f"{statistics.median(values):.1f} ms ({min(values):.1f} – {max(values):.1f})"


def within(value, goal):
    return "within" if value <= goal else "over"


def write_report(path, machine, games, launches, snake, disk, minutes):
    main = games["choice"]
    chosen = "OpenGL" if main["gl"] else "SDL's software renderer"
    lines = []
    add = lines.append

    add("# Performance report")
    add("")
    add("Written by `bench/report.sh`; run it again rather than edit this file. In one run it builds")
    add("the game optimised in `build-bench/`, starts it in a real SDL window under Xvfb, drives it")
    add("with xdotool through the title picture, the main menu, menu slides and level 9 and level 1")
    add("games (the worm steered round a loop so that it lives), and measures nsnake, a terminal")
    add("snake game from Debian, the same way on a pseudo-terminal of its own.")
    add("")
    add("- Processor use: user plus system time of the process and all its threads from")
    add("  `/proc/PID/stat` over the window named, as % of one core.")
    add("- Wakeups: the main thread's context switches from `/proc/PID/task/PID/status`.")
    add("- Peak memory: `VmHWM` from `/proc/PID/status`.")
    add("- Frames: the game's `DODIRUDA_TRACE=FILE` hook logs each presented frame's monotonic time;")
    add("  nsnake's screen updates are the moments its output reaches the terminal.")
    add("")
    add("## The machine")
    add("")
    add("| | |")
    add("|---|---|")
    for key, value in machine:
        add(f"| {key} | {value} |")
    add("")

    add("## Processor use, % of one core")
    add("")
    add(f"The game with the renderer it chooses itself (here {chosen}), in its first window and")
    add("in the smallest one, and with the two renderers a maintainer can force. Xvfb's share is")
    add("what the X server spent meanwhile on the game's pictures. nsnake is measured in its menu")
    add("(its first screen, where snakes animate) and in an Arcade Mode game at speed 8, which")
    add("steps about every 100 ms, nearest level 9's 110 ms, and at speed 1 beside level 1.")
    add("The level 9 game and nsnake at speed 8 run at once and are measured side by side in")
    add(f"{LEVEL9_ROUNDS} rounds of the game's steps by their threads' scheduler statistics")
    add("(`/proc/PID/task/*/schedstat`); each figure is the median round, its seconds a round's.")
    add("")
    columns = ["choice", "small", "opengl", "software"]
    add("| state | goal | " + " | ".join(
        f"game, {CONFIGS[c][0]}" + (" | Xvfb" if c == "choice" else "") for c in columns) + " | nsnake |")
    add("|---|---|" + "---|" * (len(columns) + 2))

    def cell(result, key, name="game"):
        if key not in result:
            return "—"
        window = window_of(result[key])
        return f"{pct(window.percent[name])} ({window.seconds:.0f} s)"

    def xvfb(result, key):
        return pct(window_of(result[key]).percent["xvfb"])

    def nsnake_cell(key, note):
        if key is None:
            return "—"
        window = window_of(snake[key])
        return f"{pct(window.percent['nsnake'])} ({window.seconds:.0f} s{note})"

    half_snake = window_of(snake["fast"]).percent["nsnake"] / 2
    twice_menu = snake["menu"].percent["nsnake"] * 2
    rows = [
        ("title picture, waiting for a key", "≤ 0.1", "title", None, ""),
        ("main menu, waiting for a key", "≤ 0.1", "menu", "menu", ""),
        ("level 9 game", f"≤ {pct(half_snake)} (half of nsnake's)", "level9", "fast", ", speed 8"),
        ("menu slides, per second of sliding", f"≤ 2 and ≤ {pct(twice_menu)} (twice nsnake's menu)", "slides",
         "menu", ", its animated menu"),
        ("level 1 game", "—", "level1", "slow", ", speed 1"),
    ]
    for name, goal, key, nsnake_key, note in rows:
        cells = []
        for c in columns:
            cells.append(cell(games[c], key))
            if c == "choice":
                cells.append(xvfb(games[c], key))
        add(f"| {name} | {goal} | " + " | ".join(cells) + f" | {nsnake_cell(nsnake_key, note)} |")
    add("")
    add(f"In brackets: the time measured. Processor time comes in clock ticks of 1/{HZ} s, so one tick is "
        f"{100 / HZ / TITLE_SECONDS:.3f} % over {TITLE_SECONDS} s and {100 / HZ / SHORT_IDLE_SECONDS:.3f} % over "
        f"{SHORT_IDLE_SECONDS} s: 0.00 means no tick at all. The slides are measured {SLIDE_MEASURES} times "
        f"({SHORT_SLIDE_MEASURES} in the shorter sessions), each over {SLIDE_ROUNDS} rounds "
        f"({SHORT_SLIDE_ROUNDS}) of the level screen opened and cancelled, and the median is given: the menu "
        "slides out, the level box grows and shrinks, the menu slides back in, all in frames 20 ms apart "
        f"({main['slides'].animated_in_all:.1f} s of them in the first column, the time in brackets being all "
        "the measurements'); the processor time of the rounds, "
        "their key presses and short pauses included, from the threads' scheduler statistics in nanoseconds, "
        "is divided by the seconds of frames. No frame was "
        f"presented while the title and the menu waited ({main['title'].frames} and {main['menu'].frames}).")
    add("")
    add("Wakeups a second of the main thread, in the game with its own choice of renderer and in nsnake:")
    add("")
    add("| state | goal | game | nsnake |")
    add("|---|---|---|---|")
    wakeup_goals = {"title": "≤ 1", "menu": "≤ 1", "level9": "≤ 20"}
    for name, _, key, nsnake_key, _ in rows:
        theirs = f"{window_of(snake[nsnake_key]).wakeups:.1f}" if nsnake_key else "—"
        add(f"| {name} | {wakeup_goals.get(key, '—')} | {window_of(main[key]).wakeups:.1f} | {theirs} |")
    add("")

    floor = games["floor"]
    band = f"{floor['band'][0]} x {floor['band'][1]}"
    add("## What a window's frame costs here")
    add("")
    add("`bench/reference/window_floor.cpp`, built beside the game, is an SDL window of the game's first")
    add("size on its own surface, as the game draws here, doing only what each frame of a slide cannot do")
    add("without: it sleeps to the next 20 ms deadline, fetches its events four times a second, changes a")
    add(f"band of its surface and sends that band to the X server; {FLOOR_FRAMES} frames, the median of "
        f"{FLOOR_RUNS} runs. The band is one row, or as large as the sliding menu panel in the window "
        f"({band}); a slide's frames change that much at most.")
    add("")
    add("| | % of one core |")
    add("|---|---|")
    add(f"| reference window, one row changed a frame | {pct(floor['row'])} |")
    add(f"| reference window, the panel's {band} changed a frame | {pct(floor['panel'])} |")
    add(f"| the game while its menu slides (above) | {pct(main['slides'].percent['game'])} |")
    add("")

    add("## The speaker while silent")
    add("")
    add("The game with SDL's disk audio driver (`SDL_AUDIODRIVER=disk`), which writes every sample the")
    add("audio device plays into a file: the bytes written while the speaker was silent. The game opens")
    add("the device only while a tone plays.")
    add("")
    add("| state | goal | bytes written |")
    add("|---|---|---|")
    for name, key in (("title picture, waiting for a key", "title"), ("main menu, waiting for a key", "menu"),
                      ("level 9 game without food eaten", "level9")):
        add(f"| {name} ({disk[key + '_seconds']:.0f} s) | 0 | {disk[key]} |")
    add("")

    add("## Start-up: time to the first presented frame")
    add("")
    add("From just before the program is started (fork and exec included) to the first frame it")
    add(f"presented, over {LAUNCHES} starts each: median (least – most). For nsnake: to its first")
    add("output on the terminal and to the output that holds its menu. Two rows take the game's")
    add("start apart: without SDL's audio (`SDL_AUDIODRIVER=dummy`), and a start that finds no")
    add("display and ends (the process, its libraries and SDL's first steps).")
    add("")
    add("| program | goal | time |")
    add("|---|---|---|")
    add(f"| game, {CHOICE} ({chosen}) | ≤ 40 ms | {spread(launches['choice'])} |")
    add(f"| game, {CONFIGS['opengl'][0]} | ≤ 40 ms | {spread(launches['opengl'])} |")
    add(f"| game, {CONFIGS['software'][0]} | ≤ 40 ms | {spread(launches['software'])} |")
    add(f"| game, {CHOICE}, `SDL_AUDIODRIVER=dummy` | — | {spread(launches['no_audio'])} |")
    add(f"| game, no display: start to exit | — | {spread(launches['no_display'])} |")
    add(f"| nsnake, to its first output | — | {spread(snake['first_output'])} |")
    add(f"| nsnake, to its menu | — | {spread(snake['menu_shown'])} |")
    add("")

    add("## Peak memory (VmHWM)")
    add("")
    add("At the end of each game session above, after its title, menu, slides and games.")
    add("")
    add("| program | goal | VmHWM | VmRSS at the end |")
    add("|---|---|---|---|")
    goals = {"choice": "≤ 35 MiB", "small": "≤ 35 MiB", "opengl": "≤ 70 MiB", "software": "≤ 35 MiB"}
    for c in columns:
        extra = f" ({chosen})" if c == "choice" else ""
        add(f"| game, {CONFIGS[c][0]}{extra} | {goals[c]} | {mib(games[c]['hwm_kib'])} | {mib(games[c]['rss_kib'])} |")
    add(f"| nsnake, menu and a game at speed 8 | — | {mib(snake['hwm_kib'])} | — |")
    add(f"| nsnake, a game at speed 1 | — | {mib(snake['hwm_slow_kib'])} | — |")
    add("")

    add("## Step timing")
    add("")
    add("The interval between the game's steps, each step being one presented frame, in a game whose")
    add(f"worm was steered round a loop ({CHOICE} of renderer). nsnake states no step length; the")
    add("intervals between its screen updates are given beside.")
    add("")
    add("| game | nominal | mean | mean off nominal (goal within 0.2 %) | 99th percentile | least | most | intervals |")
    add("|---|---|---|---|---|---|---|---|")
    for level in (9, 1):
        intervals = main[f"level{level}"][1]
        nominal = STEP_MS[level]
        mean = statistics.fmean(intervals)
        add(f"| level {level} | {nominal:.0f} ms | {mean:.2f} ms | {100 * (mean - nominal) / nominal:+.3f} % "
            f"| {percentile(intervals, 0.99):.2f} ms | {min(intervals):.2f} ms | {max(intervals):.2f} ms "
            f"| {len(intervals)} |")
    for name, key in (("nsnake, speed 8", "fast"), ("nsnake, speed 1", "slow")):
        intervals = snake[key][1]
        add(f"| {name} | — | {statistics.fmean(intervals):.2f} ms | — | {percentile(intervals, 0.99):.2f} ms "
            f"| {min(intervals):.2f} ms | {max(intervals):.2f} ms | {len(intervals)} |")
    add("")

    add("## Measured earlier here, for comparison")
    add("")
    add("| program | processor use | memory |")
    add("|---|---|---|")
    add("| nsnake | 0.9 % of a core | 4.2 MiB |")
    add("| DOSBox, idle at its prompt | 6.35 % of a core | 70 MiB |")
    add("")

    add("## What the figures mean")
    add("")
    for paragraph in meaning(games, launches, snake, chosen):
        add(paragraph)
        add("")
    statuses = ", ".join(str(games[c]["exit_status"]) for c in columns)
    add(f"The whole run took {minutes:.1f} minutes; the game sessions ended by SIGTERM with exit status "
        f"{statuses} (0 expected).")
    Path(path).write_text("\n".join(lines) + "\n")


def meaning(games, launches, snake, chosen):
    main, small, gl, soft = games["choice"], games["small"], games["opengl"], games["software"]
    title = main["title"].percent["game"]
    menu = main["menu"].percent["game"]
    level9 = main["level9"][0].percent["game"]
    slides = main["slides"].percent["game"]
    snake_fast = snake["fast"][0].percent["nsnake"]
    snake_menu = snake["menu"].percent["nsnake"]
    wakeups9 = main["level9"][0].wakeups
    wakeups1 = main["level1"][0].wakeups
    idle_wakeups = max(main["title"].wakeups, main["menu"].wakeups)
    first = statistics.median(launches["choice"])
    no_audio = statistics.median(launches["no_audio"])
    no_display = statistics.median(launches["no_display"])
    steps_off = max(abs(statistics.fmean(main[f"level{level}"][1]) - STEP_MS[level]) / STEP_MS[level] * 100
                    for level in (9, 1))
    return [
        f"**Waiting for a key** the game sleeps in SDL until an event comes, waking once a second to look "
        f"for a game controller being plugged in ({idle_wakeups:.1f} wakeups a second, goal at most 1); the "
        "timer interrupts that fell due meanwhile are delivered then, all at once, and none of them is "
        f"drawn. The title takes {pct(title)} % and the menu {pct(menu)} %, {within(max(title, menu), 0.1)} "
        f"the 0.1 % goal; nsnake, whose menu animates, uses {pct(snake_menu)} % there.",
        f"**In a game** the game sleeps until the interrupt that ends the step, so its main thread wakes "
        f"{wakeups9:.1f} times a second at level 9 ({within(wakeups9, 20)} the goal of 20: the 9 steps, the "
        f"key presses and SDL's own) and {wakeups1:.1f} at level 1. It takes {pct(level9)} % of a core at "
        f"level 9, {within(level9, snake_fast / 2)} half of nsnake's {pct(snake_fast)} % at speed 8.",
        f"**While a menu slides** every frame changes, and the game takes {pct(slides)} % of a core per "
        f"second of sliding in its {main['window']} window, {within(slides, 2)} the 2 % goal and "
        f"{within(slides, 2 * snake_menu)} twice nsnake's menu animation ({pct(2 * snake_menu)} %). The "
        "core compares each presented frame with the one on screen and hands the backend only the changed "
        "rectangles: without a GPU (as here) the game turns just those palette indices into colours, "
        "scales just those blocks to the 4:3 area on the window's own surface, and sends the X server "
        "just those parts (the Xvfb column); with a renderer it uploads just those rectangles. A palette "
        "change repaints everything. In the 320 x 240 window the slides take "
        f"{pct(small['slides'].percent['game'])} %. Forcing OpenGL here puts the scaling on Mesa's "
        f"software rasteriser, which is far dearer ({pct(gl['slides'].percent['game'])} % while sliding); "
        f"`SDL_RENDER_DRIVER=software` draws as the game's own choice does ({pct(soft['slides'].percent['game'])} %). "
        f"A window that does nothing but sleep to each frame and send one changed row already takes "
        f"{pct(games['floor']['row'])} % here, and one that sends the panel's area every frame "
        f"{pct(games['floor']['panel'])} % (the section above): waking and the X server's round trip for "
        "each frame are most of what the slides cost.",
        f"**Start-up**: the first frame comes {first:.1f} ms after the start with {chosen} (median), "
        f"{within(first, 40)} the 40 ms goal. The process and its libraries take about {no_display:.0f} ms "
        "(the no-display row). The game starts SDL's audio only after the first frame, and opens the "
        "audio device only while a tone plays; without audio "
        f"(`SDL_AUDIODRIVER=dummy`) the first frame comes after {no_audio:.1f} ms. The rest is SDL's X11 "
        "video start, the window and the title picture. nsnake writes to a terminal and needs none of that.",
        f"**Memory**: {mib(main['hwm_kib'])} at the peak with the renderer the game chooses here, "
        f"{within(main['hwm_kib'] / 1024, 35)} the 35 MiB goal; {mib(gl['hwm_kib'])} with OpenGL on Mesa "
        f"({within(gl['hwm_kib'] / 1024, 70)} the 70 MiB goal), Mesa's software GL being most of it. "
        "Where there is no GPU render node, as here, the game draws on the window's surface itself "
        "(`SDL_HINT_FRAMEBUFFER_ACCELERATION=0`, so SDL loads no GL for it); with a GPU it uses OpenGL "
        "on the GPU's driver, which this machine cannot measure.",
        f"**Step timing**: the interrupts are scheduled by the monotonic clock without drift and a wait "
        f"sleeps until its last interrupt falls due, so the mean step is off the nominal one by at most "
        f"{steps_off:.3f} %, {within(steps_off, 0.2)} the 0.2 % goal; single steps vary by the time the "
        "system takes to wake the game, which the 99th percentile shows.",
    ]


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build", required=True, type=Path)
    parser.add_argument("--xvfb-pid", required=True, type=int)
    parser.add_argument("--out", required=True, type=Path)
    args = parser.parse_args()
    began = time.monotonic()

    launches = {}
    for config in ("choice", "opengl", "software"):
        print(f"game, {CONFIGS[config][0]}: {LAUNCHES} starts", flush=True)
        launches[config] = game_launches(args.build, CONFIGS[config][1])
    print(f"game without audio, game without display: {LAUNCHES} starts each", flush=True)
    launches["no_audio"] = game_launches(args.build, {"SDL_AUDIODRIVER": "dummy"})
    launches["no_display"] = launches_without_display(args.build)
    games = {}
    for config in CONFIGS:
        print(f"game, {CONFIGS[config][0]}: a session", flush=True)
        games[config] = game_session(args.build, config, args.xvfb_pid)
    print("game with the disk audio driver: a session", flush=True)
    disk = disk_audio_session(args.build)
    print("the reference window", flush=True)
    games["floor"] = window_floor(args.build, games["choice"]["window"])
    print("nsnake", flush=True)
    snake = nsnake_session()
    # The level 9 figure stands beside nsnake's from the same rounds.
    snake["fast"] = (games["choice"]["nsnake9"], snake["fast"][1])

    machine = [
        ("date", datetime.date.today().isoformat()),
        ("processors (`nproc`)", str(len(os.sched_getaffinity(0)))),
        ("processor", cpu_model()),
        ("system", f"{platform.system()} {platform.release()}"),
        ("SDL 2", package_version("libsdl2-2.0-0")),
        ("Mesa", package_version("libgl1-mesa-dri")),
        ("nsnake", package_version("nsnake")),
        ("display", "Xvfb, 1280 x 1024 x 24, no window manager"),
        ("GPU render node (`/dev/dri/renderD*`)", "yes" if has_render_node() else "none"),
        ("the game's first window", games["choice"]["window"]),
        ("renderer the game chose", "OpenGL" if games["choice"]["gl"] else "SDL's software renderer"),
    ]
    write_report(args.out, machine, games, launches, snake, disk, (time.monotonic() - began) / 60)
    print(f"written: {args.out}")


if __name__ == "__main__":
    main()
