# SPDX-FileCopyrightText: 2026 The Dodiruda developers
# SPDX-License-Identifier: MIT

"""The game's page on a phone: headless Chromium with a phone's screen and
touch (DevTools' device metrics, touch emulation and touch events), played
by the pad, swipes, taps and the phone's keyboard alone; its layout, its
installability, and the site kept for playing offline.

    phone_test.py SITE PICTURES REPLAY_RUNNER

SITE is the built site, PICTURES the pictures it holds (build-web/data/pictures),
REPLAY_RUNNER a dodiruda-replay of the same sources."""
import os
import shutil
import subprocess
import sys
import time
import unittest

import webpage

SITE, PICTURES, RUNNER = (os.path.abspath(path) for path in sys.argv[1:4]) if len(sys.argv) >= 4 else (None,) * 3
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")

# What a headless browser cannot show, the page's calls for it are recorded
# instead: the wake lock (a lock that can be released) and the vibration.
SPY = """
window.phoneCalls = [];
Object.defineProperty(navigator, 'wakeLock', { configurable: true, value: {
  request(type) {
    phoneCalls.push('wakeLock ' + type);
    const lock = new EventTarget();
    lock.released = false;
    lock.release = () => {
      phoneCalls.push('release');
      lock.released = true;
      lock.dispatchEvent(new Event('release'));
      return Promise.resolve();
    };
    return Promise.resolve(lock);
  },
} });
Object.defineProperty(navigator, 'vibrate', { configurable: true, value: (pattern) => {
  phoneCalls.push('vibrate ' + pattern);
  return true;
} });
"""

# The worm's cells and the food as the canvas shows them: a cell of column
# c and row r lies at 8c + 64, 8r + 40; a segment fills its corner, the food
# is a hollow diamond.
CELLS = """
const canvas = document.getElementById('screen');
if (canvas.width !== 320) return null;
const data = canvas.getContext('2d').getImageData(0, 0, 320, 200).data;
const at = (x, y) => { const i = (y * 320 + x) * 4; return (data[i] << 16) | (data[i + 1] << 8) | data[i + 2]; };
const ink = arguments[0] === null ? at(8 * 10 + 65, 8 * 12 + 41) : arguments[0];
const worm = [];
let food = null;
for (let r = 2; r <= 12; ++r) {
  for (let c = 2; c <= 21; ++c) {
    const x = 8 * c + 64, y = 8 * r + 40;
    if (at(x + 1, y + 1) === ink) worm.push([c, r]);
    else if (at(x + 2, y) === ink && at(x, y + 2) === ink && at(x + 2, y + 2) !== ink) food = [c, r];
  }
}
return { ink: ink, worm: worm, food: food };
"""

STEP = {"Up": (0, -1), "Down": (0, 1), "Left": (-1, 0), "Right": (1, 0)}
FIRST_COLUMN, LAST_COLUMN, FIRST_ROW, LAST_ROW = 2, 21, 2, 12


class Phone:
    """A phone-sized page with touch: the pad's buttons, swipes and taps on
    the screen, and the phone's keyboard, through the DevTools protocol."""

    def __init__(self, url, width=360, height=740):
        self.browser = webpage.Browser(size=(width, height))
        self.driver = self.browser.driver
        self.metrics(width, height)
        self.cdp("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        self.cdp("Page.addScriptToEvaluateOnNewDocument", source=SPY)
        self.page = webpage.Page(self.browser, url)

    def close(self):
        self.browser.close()

    def cdp(self, command, **arguments):
        return self.driver.execute_cdp_cmd(command, arguments)

    def metrics(self, width, height):
        self.cdp("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=2, mobile=True,
                 screenOrientation={"type": "portraitPrimary" if height >= width else "landscapePrimary",
                                    "angle": 0 if height >= width else 90})

    def touches(self, *path):
        """One finger along the points of path, then lifted."""
        self.cdp("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": path[0][0], "y": path[0][1]}])
        for x, y in path[1:]:
            self.cdp("Input.dispatchTouchEvent", type="touchMove", touchPoints=[{"x": x, "y": y}])
        self.cdp("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def centre(self, selector):
        return self.page.script("""const box = document.querySelector(arguments[0]).getBoundingClientRect();
            return [box.left + box.width / 2, box.top + box.height / 2];""", selector)

    def press(self, *names):
        """Each pad key in turn, tapped."""
        for name in names:
            self.touches(self.centre(f'#pad button[data-key="{name}"]'))

    def press_at_rest(self, *names):
        for name in names:
            self.page.idle()
            self.press(name)
        self.page.idle()

    def tap(self):
        self.touches(self.centre("#screen"))

    def swipe(self, direction):
        x, y = self.centre("#screen")
        dx, dy = STEP[direction]
        self.touches(*[(x + dx * 15 * i, y + dy * 15 * i) for i in range(5)])

    def key_use(self):
        return self.page.activity()["keyUse"]

    def calls(self):
        return self.page.script("return window.phoneCalls")

    def cells(self, ink=None):
        return self.page.script(CELLS, ink)

    def steer_to_food(self, foods, timeout=120):
        """Steers the running game with the pad until the worm has eaten
        foods pieces of food, then lets it run into the wall."""
        self.page.wait_for(lambda: self.key_use() == "steering" and self.cells() is not None, "the game")
        start = self.cells()
        ink = start["ink"]
        worm = {tuple(cell) for cell in start["worm"]}
        head = max((cell for cell in worm if cell[1] == LAST_ROW), default=(13, LAST_ROW))
        direction, turned_at, food, eaten = "Right", None, start["food"], 0
        deadline = time.monotonic() + timeout
        while eaten < foods:
            if time.monotonic() > deadline or self.key_use() != "steering":
                raise AssertionError(f"the worm ate {eaten} of {foods} pieces of food")
            seen = self.cells(ink)
            if seen is None:
                continue
            now = {tuple(cell) for cell in seen["worm"]}
            grown = [cell for cell in now - worm
                     if abs(cell[0] - head[0]) + abs(cell[1] - head[1]) == 1]
            if grown:
                head = grown[0]
            worm = now
            if seen["food"] is not None and food is not None and tuple(seen["food"]) != tuple(food):
                eaten += 1
            food = seen["food"] or food
            wanted = self.avoiding(self.towards(head, direction, food), head, direction, worm)
            if wanted != direction and turned_at != head:
                self.press(wanted)
                direction, turned_at = wanted, head
            time.sleep(0.02)

    @staticmethod
    def towards(head, direction, food):
        """The direction to turn to for the food, turning only across the
        way the worm goes and never into a wall."""
        (hc, hr), (fc, fr) = head, food
        inside = FIRST_COLUMN <= hc + STEP[direction][0] <= LAST_COLUMN and \
            FIRST_ROW <= hr + STEP[direction][1] <= LAST_ROW
        if direction in ("Left", "Right"):
            if hc == fc and hr != fr:
                return "Up" if fr < hr else "Down"
            if not inside:
                return "Up" if fr < hr or (fr == hr and hr > FIRST_ROW) else "Down"
        else:
            if hr == fr and hc != fc:
                return "Left" if fc < hc else "Right"
            away = (direction == "Up") == (fr > hr)
            if not inside or (away and hr != fr):
                return "Left" if fc < hc or (fc == hc and hc > FIRST_COLUMN) else "Right"
        return direction

    @staticmethod
    def avoiding(wanted, head, direction, worm):
        """wanted, or where it would lead into a wall or the worm, another
        way that does not, the worm's reverse never."""
        reverse = {"Up": "Down", "Down": "Up", "Left": "Right", "Right": "Left"}[direction]
        for way in [wanted, direction] + [way for way in STEP if way not in (wanted, direction, reverse)]:
            column, row = head[0] + STEP[way][0], head[1] + STEP[way][1]
            if FIRST_COLUMN <= column <= LAST_COLUMN and FIRST_ROW <= row <= LAST_ROW and (column, row) not in worm:
                return way
        return wanted

    def type_on_keyboard(self, text):
        self.cdp("Input.insertText", text=text)

    def key_on_keyboard(self, key, code):
        for kind in ("keyDown", "keyUp"):
            self.cdp("Input.dispatchKeyEvent", type=kind, key=key, code=key, windowsVirtualKeyCode=code)


TO_LIST = "idle\nkey Enter\n" + "idle\nkey Down\n" * 3 + "idle\nkey Enter\nidle\ndump shown.dump\n"
# The list's box, over the phone's display.
LIST_BOX = (95, 5, 265, 190)


def record_presses(phone):
    phone.page.script("""window.pressed = [];
        const press = dodiruda.page.press;
        dodiruda.page.press = (name) => { pressed.push(name); press(name); };""")


class PhoneTest(webpage.ServedSite):
    SITE_FOLDER = SITE

    def phone(self, url=None, width=360, height=740):
        phone = Phone(url or self.site.url, width, height)
        self.addCleanup(phone.close)
        phone.page.open()
        return phone

    def headless(self, name, script):
        folder = os.path.join(self.work, name)
        webpage.replay(RUNNER, PICTURES, folder, script)
        with open(os.path.join(folder, "shown.dump"), "rb") as file:
            return webpage.dump_rgba(file.read())

    def assertShows(self, phone, expected, what, box=(0, 0, 320, 200)):
        webpage.assert_canvas_shows(self, phone.page, expected, what, box)

    def assertShowsTheList(self, phone, name):
        """The list the game shows after the name box, as the headless
        machine shows it from the page's score file, with the new result."""
        folder = os.path.join(self.work, name + " list")
        shutil.copytree(PICTURES, folder)
        with open(os.path.join(folder, "data01.dat"), "wb") as file:
            file.write(bytes(phone.page.script("return [...dodiruda.game.FS.readFile('/dodiruda/data01.dat')]")))
        expected = self.headless(name + " list", TO_LIST)
        self.assertShows(phone, expected, "the list with the new result", box=LIST_BOX)
        defaults = self.headless(name + " defaults", "idle\nkey Enter\n" + TO_LIST)
        left, top, right, bottom = LIST_BOX
        self.assertNotEqual([expected[(y * 320 + left) * 4:(y * 320 + right) * 4] for y in range(top, bottom)],
                            [defaults[(y * 320 + left) * 4:(y * 320 + right) * 4] for y in range(top, bottom)],
                            "the list differs from the default one")

    def play_to_the_name_box(self, phone):
        """From the title: level 5, a game steered to two pieces of food (10
        points, enough for the table) and into the wall."""
        phone.press_at_rest("Enter", "Enter", "Down", "Down", "Enter", "Left", "Left", "Left", "Left", "Enter", "Down")
        phone.press("Enter")
        phone.steer_to_food(2)
        phone.page.wait_for(lambda: phone.key_use() == "typing", "the name box", timeout=60)

    def test_every_screen_by_the_pad_and_the_phones_keyboard(self):
        phone = self.phone()
        self.assertTrue(phone.page.script("return document.body.classList.contains('with-pad')"),
                        "a touch screen shows the pad")
        names = phone.page.script("return [...document.querySelectorAll('#pad button')].map((b) => b.dataset.key)")
        self.assertEqual(sorted(names), sorted(["Up", "Down", "Left", "Right", "Enter", "Esc", "PgUp", "PgDn", "F1",
                                                "F12"]))
        phone.page.idle()
        self.assertEqual(phone.key_use(), "menus")
        # The menu and the difficulty screen, as the headless machine shows them for the same keys.
        phone.press_at_rest("Enter", "Enter")
        self.assertShows(phone, self.headless("menu", webpage.keys_script(["Enter", "Enter"], [(2, "shown.dump")])),
                         "the main menu")
        phone.press_at_rest("Down", "Down", "Enter", "Left")
        self.assertShows(phone, self.headless("level", webpage.keys_script(
            ["Enter", "Enter", "Down", "Down", "Enter", "Left"], [(6, "shown.dump")])), "the difficulty screen")
        phone.press_at_rest("Esc")
        # A game at level 5 steered to its food and its end.
        phone.press_at_rest("Down", "Down", "Enter", "Left", "Left", "Left", "Left", "Enter", "Down")
        phone.press("Enter")
        self.assertEqual(phone.calls(), [], "no wake lock or vibration before the game")
        phone.steer_to_food(2)
        self.assertIn("wakeLock screen", phone.calls(), "the screen is kept on while the game runs")
        self.assertTrue(any(call.startswith("vibrate") for call in phone.calls()), "the eat beep buzzes")
        phone.page.wait_for(lambda: phone.key_use() == "typing", "the name box", timeout=60)
        self.assertIn("release", phone.calls(), "the screen may sleep again once the game has ended")

        # The name box: a swipe types nothing, a tap brings up the keyboard.
        phone.page.idle()
        record_presses(phone)
        for direction in STEP:
            phone.swipe(direction)
        self.assertEqual(phone.page.activity()["queuedKeys"], 0, "swipes in the name box")
        phone.tap()
        self.assertEqual(phone.page.script("return document.activeElement.id"), "typing", "the keyboard's field")
        self.assertEqual(phone.page.script("return document.activeElement.type"), "text")
        phone.type_on_keyboard("Padx")
        phone.key_on_keyboard("Backspace", 8)
        phone.type_on_keyboard("ä")
        phone.page.idle()
        phone.key_on_keyboard("Enter", 13)
        phone.page.wait_for(lambda: phone.key_use() == "menus", "the name box to close")
        self.assertEqual(phone.page.script("return document.activeElement.id"), "screen", "the keyboard goes away")
        self.assertEqual(phone.page.script("return window.pressed"), ["P", "a", "d", "x", "Backspace", "ä", "Enter"],
                         "the keyboard's keys")
        phone.page.idle()
        self.assertShowsTheList(phone, "walk")

        # The list, F1 (no best worm yet: the list slides out and back), then Kuoret with PgDn, F12 and the
        # editor, and the settings.
        phone.press_at_rest("F1", "Esc")
        phone.press_at_rest("Down", "Down", "Down", "Down", "Down", "Enter", "PgDn")
        # The shell panel on the right, drawn over whatever the game left on the display.
        shells = webpage.keys_script(["Enter", "Enter"] + ["Down"] * 5 + ["Enter", "PgDn"], [(9, "shown.dump")])
        self.assertShows(phone, self.headless("shells", shells), "Kuoret after PgDn", box=(165, 5, 310, 190))
        phone.press_at_rest("F12", "Right", "Esc", "Enter")
        phone.press_at_rest("Down", "Down", "Down", "Down", "Enter", "Enter", "Esc")
        self.assertTrue(phone.page.activity()["running"])
        webpage.assert_no_console_error(self, phone.browser)

    def test_a_game_by_swipes_and_taps_alone(self):
        phone = self.phone()
        phone.page.idle()
        phone.tap()
        phone.page.idle()
        phone.tap()
        phone.page.idle()
        phone.swipe("Down")
        phone.page.idle()
        phone.tap()  # Uusi peli
        phone.page.wait_for(lambda: phone.key_use() == "steering", "the game")
        phone.swipe("Up")
        phone.page.wait_for(lambda: any(row < LAST_ROW for _, row in (phone.cells() or {"worm": []})["worm"]),
                            "the worm to turn up")
        phone.swipe("Left")
        phone.page.wait_for(lambda: phone.key_use() == "menus", "the worm to reach the wall", timeout=60)
        phone.page.idle()
        self.assertTrue(phone.page.activity()["running"])
        webpage.assert_no_console_error(self, phone.browser)

    def test_held_pad_key_repeats_after_half_a_second(self):
        phone = self.phone()
        phone.page.idle()
        x, y = phone.centre('#pad button[data-key="Down"]')
        phone.page.script("""window.pressed = [];
            const press = dodiruda.page.press;
            dodiruda.page.press = (name) => { pressed.push([name, performance.now()]); press(name); };""")
        phone.cdp("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": x, "y": y}])
        time.sleep(1.5)
        phone.cdp("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])
        time.sleep(0.3)
        pressed = phone.page.script("return window.pressed")
        self.assertEqual({name for name, _ in pressed}, {"Down"})
        times = [at for _, at in pressed]
        self.assertGreaterEqual(times[1] - times[0], 490, "the first repeat waits half a second")
        gaps = [b - a for a, b in zip(times[1:], times[2:])]
        self.assertTrue(20 <= sorted(gaps)[len(gaps) // 2] <= 50, f"30 repeats a second: {gaps}")
        self.assertLessEqual(len(pressed), 1 + 1 + 35, "the repeats stop when the key is let go")

    def test_layout_keeps_everything_in_view(self):
        cases = [("portrait", 360, 740), ("landscape", 740, 360), ("narrow", 320, 568)]
        for what, width, height in cases:
            with self.subTest(what):
                phone = self.phone(width=width, height=height)
                phone.page.idle()
                layout = phone.page.script("""
                    const box = (element) => { const b = element.getBoundingClientRect();
                      return [b.left, b.top, b.right, b.bottom]; };
                    const shown = [...document.querySelectorAll('#screen, #pad button, #bar > *')]
                      .filter((element) => element.getClientRects().length > 0);
                    return { width: innerWidth, height: innerHeight, scroll: document.documentElement.scrollWidth,
                      boxes: shown.map((element) => [element.id || element.dataset.key, box(element)]),
                      screen: box(document.getElementById('screen')), pad: box(document.getElementById('pad')),
                      buttons: [...document.querySelectorAll('#pad button')].map(box) };""")
                self.assertEqual((layout["width"], layout["height"]), (width, height))
                self.assertLessEqual(layout["scroll"], width, "no horizontal scroll")
                for name, (left, top, right, bottom) in layout["boxes"]:
                    self.assertTrue(left >= 0 and top >= 0 and right <= width + 0.5 and bottom <= height + 0.5,
                                    f"{name} at {left}, {top}, {right}, {bottom} outside {width} x {height}")
                for left, top, right, bottom in layout["buttons"]:
                    self.assertGreaterEqual(min(right - left, bottom - top), 44, "a pad key big enough for a thumb")
                phone.page.script("document.getElementById('more').click()")
                for name, size in phone.page.script("""return [...document.querySelectorAll(
                    '#bar button, #bar a, #net > summary')].filter((e) => e.getClientRects().length > 0)
                    .map((e) => [e.id || e.parentElement.id, Math.min(e.offsetWidth, e.offsetHeight)]);"""):
                    self.assertGreaterEqual(size, 44, f"{name}: a control of the bar big enough for a thumb")
                left, top, right, bottom = layout["screen"]
                self.assertAlmostEqual((right - left) / (bottom - top), 4 / 3, delta=0.02)
                if height > width:
                    self.assertGreaterEqual(layout["pad"][1], bottom - 0.5, "the pad below the screen")
                    self.assertGreaterEqual(right - left, width - 1, "the screen as wide as the page")
                else:
                    self.assertGreaterEqual(layout["pad"][0], right - 0.5, "the pad beside the screen")
                left, top, right, bottom = phone.page.script("""document.getElementById('net').open = true;
                    const box = document.getElementById('net-box').getBoundingClientRect();
                    return [box.left, box.top, box.right, box.bottom];""")
                self.assertTrue(left >= 0 and top >= 0 and right <= width + 0.5 and bottom <= height + 0.5,
                                f"the open net box at {left}, {top}, {right}, {bottom} outside {width} x {height}")

    def test_keys_toggle_shows_the_pad_on_a_screen_without_touch(self):
        browser = webpage.Browser()
        self.addCleanup(browser.close)
        page = webpage.Page(browser, self.site.url)
        page.open()
        visible = "return document.getElementById('pad').getClientRects().length > 0"
        self.assertFalse(page.script(visible), "no pad without touch")
        browser.driver.find_element("id", "keys").click()
        self.assertTrue(page.script(visible), "the pad after Näppäimet")
        page.idle()
        browser.driver.find_element("css selector", '#pad button[data-key="Enter"]').click()
        page.wait_for(lambda: page.activity()["sleeps"] > 1 and page.activity()["waitingForKey"], "the notice")
        self.assertTrue(page.script("return document.activeElement.id === 'screen'"), "the keys stay the game's")

    def test_page_is_installable(self):
        phone = self.phone()
        phone.page.wait_for(lambda: phone.page.script("return navigator.serviceWorker.controller !== null"),
                            "the service worker")
        errors = phone.cdp("Page.getInstallabilityErrors")["installabilityErrors"]
        self.assertEqual(errors, [], "installability errors")
        manifest = phone.cdp("Page.getAppManifest")
        self.assertEqual(manifest.get("errors", []), [])
        icons = phone.page.script("""return Promise.all(['icon-192.png', 'icon-512.png'].map((name) =>
            new Promise((resolve) => { const image = new Image(); image.onload = () => resolve(
              [image.naturalWidth, image.naturalHeight]); image.src = name; })))""")
        self.assertEqual(icons, [[192, 192], [512, 512]])

    def served_copy(self, name):
        folder = os.path.join(self.work, name)
        shutil.copytree(SITE, folder)
        site = webpage.Site(folder)
        return folder, site

    def wait_until_kept(self, phone):
        phone.page.wait_for(lambda: phone.page.script("""return navigator.serviceWorker.controller !== null &&
            navigator.serviceWorker.controller.state === 'activated'"""), "the site kept offline")

    def test_offline_the_title_a_game_and_a_saved_result(self):
        folder, site = self.served_copy("offline")
        try:
            phone = self.phone(site.url)
            self.wait_until_kept(phone)
        finally:
            site.close()
        phone.page.reload()
        phone.page.idle()
        self.assertShows(phone, self.headless("title", "idle\ndump shown.dump\n"), "the title, offline")
        self.play_to_the_name_box(phone)
        phone.page.idle()
        phone.tap()
        phone.type_on_keyboard("Kaapeli")
        phone.key_on_keyboard("Enter", 13)
        phone.page.wait_for(lambda: phone.key_use() == "menus", "the name box to close")
        phone.page.idle()
        listed = phone.page.canvas()[2]
        self.assertShowsTheList(phone, "offline")
        phone.page.script("return dodiruda.page.whenSaved().then(() => true)")
        phone.page.reload()
        phone.page.idle()
        phone.press_at_rest("Enter", "Down", "Down", "Down", "Enter")
        self.assertShows(phone, listed, "the list after an offline reload", box=LIST_BOX)

    def test_new_build_is_taken_on_the_next_visit(self):
        folder, site = self.served_copy("rebuilt")
        self.addCleanup(site.close)
        phone = self.phone(site.url)
        self.wait_until_kept(phone)
        phone.page.idle()
        # A new build: a changed page, and the worker stamped again as the build stamps it.
        with open(os.path.join(folder, "page.js"), "a") as file:
            file.write("\nwindow.rebuilt = true;\n")
        subprocess.run(["cmake", f"-DSITE={folder}", f"-DTEMPLATE={os.path.join(ROOT, 'web', 'sw.js')}", "-P",
                        os.path.join(ROOT, "cmake", "web_offline.cmake")], check=True)
        phone.page.reload()
        self.assertFalse(phone.page.script("return !!window.rebuilt"), "the kept build serves this visit")
        phone.page.wait_for(lambda: phone.page.script("return !!document.getElementById('new-version')"),
                            "the page to say a new version is ready")
        phone.page.reload()
        self.assertTrue(phone.page.script("return !!window.rebuilt"), "the next visit runs the new build")
        phone.page.idle()
        webpage.assert_no_console_error(self, phone.browser)


if __name__ == "__main__":
    if SITE is None:
        sys.exit(__doc__)
    unittest.main(argv=sys.argv[:1] + sys.argv[4:], verbosity=2)
