# SPDX-FileCopyrightText: 2026 The Dodiruda developers
# SPDX-License-Identifier: MIT

"""The page for every hand, in headless Chromium: every control reached
and used from the keyboard and left again with Esc, the names a screen
reader says in both languages, nothing moving once drawn on a desktop and
on a phone, and axe-core's rules (best practices included) in both layouts
with the net box open and closed.

    access_test.py SITE PICTURES REPLAY_RUNNER

axe-core is the one ./test installs from package-lock.json (npm ci)."""
import os
import sys
import unittest

import webpage
from files_test import TO_GAME, TO_MENU, low_table, recorded_game
from phone_test import Phone
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

SITE, PICTURES, RUNNER = (os.path.abspath(path) for path in sys.argv[1:4]) if len(sys.argv) >= 4 else (None,) * 3
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
AXE = os.path.join(ROOT, "node_modules", "axe-core", "axe.min.js")

# The page's controls in their Tab order after the screen: how each is
# found, and what Enter or Space on it does, told by a script that returns
# the control's state (None: the control's action is checked apart).
CONTROLS = [
    ("snapshot", "Enter", "return window.downloads"),
    ("sharp", "Space", "return document.getElementById('sharp').getAttribute('aria-pressed')"),
    ("add-shell", "Enter", "return window.chooserOpened"),
    ("keys", "Space", "return document.body.classList.contains('with-pad')"),
    ("full-screen", None, None),
    ("language", None, None),
    ("net", "Enter", "return document.getElementById('net').open"),
    # The open box's field and buttons come next (the net itself is tried in net_test.py).
    ("net-server", None, None),
    ("net-send", None, None),
    ("net-shells", None, None),
    ("net-send-shell", None, None),
    ("watch", None, None),
]

# What the page counts of its own actions, from before its scripts run.
SPY = """
window.downloads = 0;
const click = HTMLAnchorElement.prototype.click;
HTMLAnchorElement.prototype.click = function () { if (this.download) ++window.downloads; else click.call(this); };
window.chooserOpened = false;
const inputClick = HTMLInputElement.prototype.click;
HTMLInputElement.prototype.click = function () { if (this.type === 'file') window.chooserOpened = true;
  else inputClick.call(this); };
window.shifts = [];
new PerformanceObserver((list) => { for (const entry of list.getEntries()) window.shifts.push(entry.value); })
  .observe({type: 'layout-shift', buffered: true});
"""

FOCUSED = """const element = document.activeElement;
return [element.id || element.parentElement.id, element.matches(':focus-visible'),
        getComputedStyle(element).outlineStyle, parseFloat(getComputedStyle(element).outlineWidth),
        Math.min(element.offsetWidth, element.offsetHeight)];"""


class AccessTest(webpage.ServedSite):
    SITE_FOLDER = SITE

    def desktop(self, query=""):
        browser = webpage.Browser()
        self.addCleanup(browser.close)
        browser.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": SPY})
        page = webpage.Page(browser, self.site.url + query)
        page.open()
        page.idle()
        return page

    def phone(self):
        phone = Phone(self.site.url, 360, 740)
        self.addCleanup(phone.close)
        phone.cdp("Page.addScriptToEvaluateOnNewDocument", source=SPY)
        phone.page.open()
        phone.page.idle()
        return phone.page

    def test_keyboard_walk_through_every_control_and_back_to_the_game(self):
        page = self.desktop()
        # A game to watch, so that Katso paras peli is there.
        files = zip(("data01.dat", "data01.rpl"), recorded_game(RUNNER, PICTURES, os.path.join(self.work, "walk")))
        page.script("""for (const [name, bytes] of arguments[0]) {
              dodiruda.game.FS.writeFile('/dodiruda/' + name, new Uint8Array(bytes));
            }
            dodiruda.page.fileWritten();""", [[name, list(data)] for name, data in files])
        page.script("return dodiruda.page.whenSaved().then(() => true)")
        page.open()
        page.idle()
        self.assertEqual(page.script(FOCUSED)[0], "screen", "the screen has the focus first")
        sleeps = page.activity()["sleeps"]
        for name, key, state in CONTROLS:
            with self.subTest(name):
                page.key("Tab")
                focused, visible, style, width, size = page.script(FOCUSED)
                self.assertEqual(focused, name, "the Tab order")
                self.assertTrue(visible and style != "none" and width >= 2, f"{name}'s focus ring is seen")
                self.assertGreaterEqual(size, 24, f"{name} is a target of 24 x 24 at least")
                if key is None:
                    continue
                before = page.script(state)
                page.key(key)
                page.wait_for(lambda: page.script(state) != before, f"{key} on {name} to act")
                self.assertEqual(page.script(FOCUSED)[0], name, "the control used keeps the focus")
        self.assertEqual(page.activity()["sleeps"], sleeps, "the title saw none of the keys, Tab neither")
        page.key("Esc")
        self.assertEqual(page.script(FOCUSED)[0], "screen", "Esc takes the focus back to the screen")
        self.assertEqual(page.activity()["sleeps"], sleeps, "and the game does not get that Esc")
        page.key("Enter")
        page.wait_for(lambda: page.activity()["sleeps"] > sleeps, "the screen's keys to reach the game again")
        # The last links follow their address.
        page.script("document.getElementById('watch').focus()")
        page.key("Enter")
        page.wait_for(lambda: "?watch" in page.driver.current_url, "Enter on a link to follow it")

    def test_tab_in_the_name_box_is_the_games_and_shift_tab_leaves(self):
        page = self.desktop()
        page.script("""dodiruda.game.FS.writeFile('/dodiruda/data01.dat', new Uint8Array(arguments[0]));
            dodiruda.page.fileWritten();""", list(low_table()))
        page.script("return dodiruda.page.whenSaved().then(() => true)")
        page.open()
        page.keys_at_rest(*TO_MENU, *TO_GAME)
        page.wait_for(lambda: page.activity()["keyUse"] == "typing", "the name box", timeout=60)
        page.idle()
        sleeps = page.activity()["sleeps"]
        page.key("Tab")
        page.wait_for(lambda: page.activity()["sleeps"] > sleeps, "the name box to take Tab")
        page.idle()
        self.assertEqual(page.script(FOCUSED)[0], "screen", "Tab stays in the name box")
        ActionChains(page.driver).key_down(Keys.SHIFT).perform()
        page.idle()
        sleeps = page.activity()["sleeps"]
        ActionChains(page.driver).send_keys(Keys.TAB).key_up(Keys.SHIFT).perform()
        self.assertNotEqual(page.script(FOCUSED)[0], "screen", "Shift+Tab leaves the screen")
        self.assertEqual(page.activity()["sleeps"], sleeps, "and the name box does not get it")

    def test_names_a_screen_reader_says(self):
        cases = [("", "fi", {"Up": "Ylös", "Down": "Alas", "Left": "Vasen", "Right": "Oikea", "Enter": "OK (Enter)",
                             "Esc": "C (Esc)"}, "Dodiruda, pelin näyttö"),
                 ("?lang=en", "en", {"Up": "Up", "Down": "Down", "Left": "Left", "Right": "Right", "Enter": "OK (Enter)",
                                     "Esc": "C (Esc)", "PgUp": "Page Up"}, "Dodiruda, the game's screen")]
        for query, language, keys, screen in cases:
            with self.subTest(language):
                page = self.desktop(query)
                said = page.script("""return {
                    lang: document.documentElement.lang,
                    keys: Object.fromEntries([...document.querySelectorAll('#pad button')]
                      .map((b) => [b.dataset.key, b.getAttribute('aria-label')])),
                    screen: [document.getElementById('screen').getAttribute('role'),
                             document.getElementById('screen').getAttribute('aria-label')],
                    main: document.querySelectorAll('main').length, h1: document.querySelector('h1').textContent,
                    live: [...document.querySelectorAll('[role=status]')].map((e) => e.id),
                    description: document.querySelector('meta[name=description]').content};""")
                self.assertEqual(said["lang"], language)
                self.assertEqual({key: said["keys"][key] for key in keys}, keys)
                self.assertEqual(said["screen"], ["img", screen])
                self.assertEqual((said["main"], said["h1"]), (1, "Dodiruda"))
                self.assertEqual(sorted(said["live"]), ["message", "net-out"])
                self.assertGreater(len(said["description"]), 40)

    def test_nothing_moves_once_drawn(self):
        for what, open_page in (("desktop", self.desktop), ("phone", self.phone)):
            with self.subTest(what):
                page = open_page()
                page.wait_for(lambda: page.script(
                    "return performance.getEntriesByName('dodiruda first frame').length") > 0, "the first frame")
                self.assertEqual(page.script("return window.shifts"), [], "layout shifts")

    def test_axe_finds_nothing_in_either_layout_with_the_net_box_open_or_closed(self):
        with open(AXE, encoding="utf-8") as file:
            axe = file.read()
        for what, open_page in (("desktop", self.desktop), ("phone", self.phone)):
            page = open_page()
            page.script(axe)
            for net in (False, True):
                with self.subTest(what, net_open=net):
                    page.script("document.getElementById('net').open = arguments[0]", net)
                    violations = page.driver.execute_async_script("""const done = arguments[arguments.length - 1];
                        axe.run(document, {resultTypes: ['violations']}).then((found) => done(found.violations.map(
                          (v) => v.id + ': ' + v.nodes.map((n) => n.target.join(' ')).join(', '))));""")
                    self.assertEqual(violations, [])


if __name__ == "__main__":
    if SITE is None:
        sys.exit(__doc__)
    unittest.main(argv=sys.argv[:1] + sys.argv[4:], verbosity=2)
