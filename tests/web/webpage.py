# SPDX-FileCopyrightText: 2026 The Dodiruda developers
# SPDX-License-Identifier: MIT

"""The game's page in headless Chromium through WebDriver, for the page's
tests and benchmarks: a server for the site, a browser with a profile of
its own, the game's keys, what the canvas shows, and the headless machine's
frames for the same keys to hold it against."""
import base64
import os
import shutil
import subprocess
import sys
import tempfile
import struct
import threading
import time
import unittest
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "web"))
import serve  # noqa: E402

from selenium import webdriver  # noqa: E402
from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402

KEYS = {"Enter": Keys.ENTER, "Esc": Keys.ESCAPE, "Up": Keys.UP, "Down": Keys.DOWN, "Left": Keys.LEFT,
        "Right": Keys.RIGHT, "PgUp": Keys.PAGE_UP, "PgDn": Keys.PAGE_DOWN, "F1": Keys.F1, "F12": Keys.F12,
        "Backspace": Keys.BACKSPACE, "Tab": Keys.TAB, "Space": Keys.SPACE}


def chromium_binary():
    """DODIRUDA_CHROMIUM, or the first Chromium on PATH."""
    for candidate in (os.environ.get("DODIRUDA_CHROMIUM"), "chromium", "chromium-browser", "google-chrome"):
        if candidate and shutil.which(candidate):
            return shutil.which(candidate)
    raise RuntimeError("no Chromium found: install Debian's chromium or set DODIRUDA_CHROMIUM")


def chromedriver_binary():
    for candidate in (os.environ.get("DODIRUDA_CHROMEDRIVER"), "chromedriver"):
        if candidate and shutil.which(candidate):
            return shutil.which(candidate)
    raise RuntimeError("no chromedriver found: install Debian's chromium-driver or set DODIRUDA_CHROMEDRIVER")


class Site:
    """The site served on a free port of 127.0.0.1 for as long as it lives."""

    def __init__(self, folder):
        self.server = serve.server(folder, 0)
        self.url = f"http://127.0.0.1:{self.server.server_address[1]}/"
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def close(self):
        self.server.shutdown()
        self.server.server_close()


class ServedSite(unittest.TestCase):
    """Tests of the site in folder SITE_FOLDER (set by the test program),
    served for the whole class, with a scratch folder of the class's own."""

    SITE_FOLDER = None

    @classmethod
    def setUpClass(cls):
        cls.site = Site(cls.SITE_FOLDER)
        cls.work = tempfile.mkdtemp(prefix="dodiruda-web-test-")

    @classmethod
    def tearDownClass(cls):
        cls.site.close()
        shutil.rmtree(cls.work, ignore_errors=True)


class Browser:
    """Headless Chromium with a new, empty profile, so every run starts from
    an empty game folder. The machine's network is closed, so everything
    that would reach out is off."""

    def __init__(self, size=(1024, 768)):
        self.profile = tempfile.mkdtemp(prefix="dodiruda-chromium-")
        options = webdriver.ChromeOptions()
        options.binary_location = chromium_binary()
        arguments = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update", "--disable-sync",
                     "--user-data-dir=" + self.profile, f"--window-size={size[0]},{size[1]}"]
        if os.geteuid() == 0:
            arguments.append("--no-sandbox")
        for argument in arguments:
            options.add_argument(argument)
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        service = webdriver.ChromeService(executable_path=chromedriver_binary(), log_output=subprocess.DEVNULL) \
            if hasattr(webdriver, "ChromeService") else None
        if service is None:
            from selenium.webdriver.chrome.service import Service
            service = Service(executable_path=chromedriver_binary(), log_path=os.devnull)
        self.driver = webdriver.Chrome(options=options, service=service)
        self.log = []

    def close(self):
        try:
            self.driver.quit()
        finally:
            shutil.rmtree(self.profile, ignore_errors=True)

    def console(self):
        """Every console message so far."""
        self.log.extend(self.driver.get_log("browser"))
        return self.log


# The page's modules hold the page and the game; a test takes them from
# main.js into window.dodiruda once they are made. True once the game runs.
STARTED = """
if (!window.dodirudaAsked) {
  window.dodirudaAsked = true;
  import(new URL('main.js', location.href)).then((made) => { window.dodiruda = {page: made.page, game: made.game}; });
}
return !!(window.dodiruda && dodiruda.game.calledRun);"""


class Page:
    """The game's page in a browser."""

    def __init__(self, browser, url):
        self.browser = browser
        self.driver = browser.driver
        self.url = url

    def open(self):
        self.driver.get(self.url)
        self.wait_for(self.started, "the game to start")

    def started(self):
        return self.script(STARTED)

    def reload(self):
        self.open()

    def script(self, code, *arguments):
        return self.driver.execute_script(code, *arguments)

    def activity(self):
        return self.script("return dodiruda.page.activity()")

    def wait_for(self, condition, what, timeout=30):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if condition():
                return
            time.sleep(0.05)
        raise AssertionError(f"gave up waiting for {what}")

    def idle(self, timeout=30):
        """Until the game sleeps waiting for a key with none queued, as the
        replay runner's `idle`."""
        def resting():
            state = self.activity()
            return state["waitingForKey"] and state["queuedKeys"] == 0
        self.wait_for(resting, "the game to wait for a key", timeout)

    def key(self, *names):
        for name in names:
            ActionChains(self.driver).send_keys(KEYS.get(name, name)).perform()

    def keys_at_rest(self, *names):
        """Each key in turn, once the game waits for it."""
        for name in names:
            self.idle()
            self.key(name)
        self.idle()

    def canvas(self):
        """The canvas's width, height and RGBA pixels."""
        width, height, data = self.script("""
            const canvas = document.getElementById('screen');
            const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
            let text = '';
            for (let i = 0; i < pixels.length; i += 0x8000) {
              text += String.fromCharCode.apply(null, pixels.subarray(i, i + 0x8000));
            }
            return [canvas.width, canvas.height, btoa(text)];""")
        return width, height, base64.b64decode(data)

    def ended(self):
        return not self.activity()["running"]

    def clock(self):
        """The page's clock, in milliseconds."""
        return self.script("return dodiruda.page.now()")

    def hide(self):
        """The tab as the browser hides it: frozen, then hidden but running."""
        self.driver.execute_cdp_cmd("Page.setWebLifecycleState", {"state": "frozen"})
        self.driver.execute_cdp_cmd("Page.setWebLifecycleState", {"state": "active"})

    def show(self):
        self.driver.execute_cdp_cmd("Emulation.setFocusEmulationEnabled", {"enabled": True})


def assert_canvas_shows(test, page, expected, what, box=(0, 0, 320, 200)):
    """The page's canvas is 320 x 200 and holds the RGBA pixels expected
    within box (left, top, right, bottom); else the first pixel that differs
    is named."""
    width, height, pixels = page.canvas()
    test.assertEqual((width, height), (320, 200), what)
    left, top, right, bottom = box
    differing = [(x, y) for y in range(top, bottom) for x in range(left, right)
                 if pixels[(y * 320 + x) * 4:(y * 320 + x) * 4 + 4] != expected[(y * 320 + x) * 4:(y * 320 + x) * 4 + 4]]
    if differing:
        x, y = differing[0]
        at = (y * 320 + x) * 4
        test.fail(f"{what}: {len(differing)} pixels differ from the headless machine's, the first at x {x}, y {y}: "
                  f"{tuple(pixels[at:at + 3])} instead of {tuple(expected[at:at + 3])}")


def assert_no_console_error(test, browser):
    errors = [entry["message"] for entry in browser.console() if entry["level"] == "SEVERE"]
    test.assertEqual(errors, [], "the page's console")


def expand(component):
    return (component << 2) | (component >> 4)


def dump_rgba(dump):
    """The RGBA pixels a player sees of a replay dump: the frame's indices
    through its palette."""
    frame, palette = dump[:64000], dump[64000:64768]
    colours = [bytes((expand(palette[i * 3]), expand(palette[i * 3 + 1]), expand(palette[i * 3 + 2]), 255))
               for i in range(256)]
    return b"".join(colours[index] for index in frame)


def png_rgba(path):
    """The RGBA pixels of an 8-bit RGB or RGBA PNG without interlacing: a
    replay runner's snap or a screenshot the page downloaded."""
    with open(path, "rb") as file:
        data = file.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG")
    at, packed = 8, b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace != 0:
                raise ValueError(f"{path}: depth {depth}, colour type {colour}, interlace {interlace}")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            packed += body
        at += 12 + length
    raw = zlib.decompress(packed)
    stride = width * channels
    previous = bytearray(stride)
    pixels = bytearray()
    for y in range(height):
        kind = raw[y * (stride + 1)]
        row = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = row[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                row[i] = (row[i] + left) & 0xFF
            elif kind == 2:
                row[i] = (row[i] + up) & 0xFF
            elif kind == 3:
                row[i] = (row[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                estimate = left + up - corner
                near = min((abs(estimate - left), 0, left), (abs(estimate - up), 1, up),
                           (abs(estimate - corner), 2, corner))
                row[i] = (row[i] + near[2]) & 0xFF
        pixels += row
        previous = row
    if channels == 4:
        return width, height, bytes(pixels)
    return width, height, b"".join(bytes(pixels[i:i + 3]) + b"\xff" for i in range(0, len(pixels), 3))


def replay(runner, pictures, folder, script, arguments=()):
    """Runs a replay script in folder (made from the pictures when new) with
    the runner's arguments before it and returns the runner's output; dumps
    land in folder."""
    if not os.path.isdir(folder):
        shutil.copytree(pictures, folder)
    with open(os.path.join(folder, "script.txt"), "w") as file:
        file.write(script)
    result = subprocess.run([os.path.abspath(runner), *arguments, "script.txt"], cwd=folder, capture_output=True,
                            text=True, timeout=120)
    if result.returncode != 0:
        raise AssertionError(f"replay failed: {result.stdout}{result.stderr}")
    return result.stdout


def keys_script(names, dumps=()):
    """A replay script that gives each key once the game waits for it, and
    dumps the screen after the keys whose place is in dumps."""
    lines = ["idle"]
    for place, name in enumerate(names):
        lines += [f"key {name}", "idle"]
        for at, file in dumps:
            if at == place + 1:
                lines.append(f"dump {file}")
    for at, file in dumps:
        if at == 0:
            lines.insert(1, f"dump {file}")
    return "\n".join(lines) + "\n"
