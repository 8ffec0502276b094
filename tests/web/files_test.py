# SPDX-FileCopyrightText: 2026 The Dodiruda developers
# SPDX-License-Identifier: MIT

"""The game folder of the page in a real browser: two tabs of one Chromium
profile, reloads, navigations and closed tabs, each file held against what the
headless machine writes for the same keys.

    files_test.py SITE PICTURES REPLAY_RUNNER"""
import os
import shutil
import sys
import time
import unittest

from selenium.common.exceptions import WebDriverException

import webpage

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "net"))
import fixtures  # noqa: E402

SITE, PICTURES, RUNNER = (os.path.abspath(path) for path in sys.argv[1:4]) if len(sys.argv) >= 4 else (None,) * 3

TO_MENU = ["Enter"]  # the title; the score file is there
TO_GAME = ["Down", "Enter"]  # Uusi peli: the worm runs into the wall with no points
TO_SETTINGS = ["Down", "Down", "Down", "Down", "Enter"]
TO_SHELLS = ["Down"] * 5 + ["Enter"]


def low_table():
    """A data01.dat whose ten entries all lie below a game of no points, each
    its own: "Vorkki0" to "Vorkki9", -1 to -10 points at level 1."""
    return fixtures.score_file([(b"Vorkki%d" % i, -(i + 1), 1, -(i + 1)) for i in range(10)])


def game_script(level):
    """A replay script: a new game at level 1-9 over low_table(), turned
    twice on its way into the wall, entered as "Netti"."""
    keys = ["Enter", "Enter", "Down", "Down", "Enter"] + ["Left"] * (9 - level) + ["Enter", "Down", "Enter"]
    step = 75 - 8 * (level - 1)
    lines = ["idle"] + [f"key {key}\nidle" for key in keys[:-1]]
    lines += [f"key {keys[-1]}", f"wait {step + step // 2}", "key Up", f"wait {2 * step}", "key Left", "idle"]
    lines += [f"key {key}\nidle" for key in [*"Netti", "Enter"]]
    return "\n".join(lines) + "\n"


def recorded_game(runner, pictures, folder, level=9):
    """data01.dat and data01.rpl of game_script(level) played by the replay
    runner in folder, a new one made from the pictures."""
    shutil.copytree(pictures, folder)
    with open(os.path.join(folder, "data01.dat"), "wb") as file:
        file.write(low_table())
    webpage.replay(runner, pictures, folder, game_script(level))
    files = []
    for name in ("data01.dat", "data01.rpl"):
        with open(os.path.join(folder, name), "rb") as file:
            files.append(file.read())
    return files


class Tab(webpage.Page):
    """One tab of the browser: the driver is switched to it for every call."""

    def __init__(self, browser, url, handle=None):
        super().__init__(browser, url)
        if handle is None:
            browser.driver.switch_to.new_window("tab")
            handle = browser.driver.current_window_handle
        self.handle = handle

    def use(self):
        if self.driver.current_window_handle != self.handle:
            self.driver.switch_to.window(self.handle)
        return self

    def script(self, code, *arguments):
        self.use()
        return super().script(code, *arguments)

    def key(self, *names):
        self.use()
        self.driver.execute_script("document.getElementById('screen').focus()")
        super().key(*names)

    def open(self):
        self.use()
        super().open()

    def file(self, name):
        """A file of the game folder as this tab has it, or None."""
        data = self.script("""
            try { return Array.from(dodiruda.game.FS.readFile('/dodiruda/' + arguments[0])); } catch (e) { return null; }""",
                           name)
        return None if data is None else bytes(data)

    def files(self):
        return sorted(self.script("return dodiruda.game.FS.readdir('/dodiruda').filter((n) => n[0] !== '.')"))

    def put(self, name, data):
        """A file put into the folder as the game writes one."""
        self.script("dodiruda.game.FS.writeFile('/dodiruda/' + arguments[0], new Uint8Array(arguments[1]));"
                    "dodiruda.page.fileWritten();", name, list(data))
        self.saved()

    def saved(self):
        self.script("return dodiruda.page.whenSaved().then(() => true)")

    def close(self):
        self.use()
        self.driver.close()
        self.driver.switch_to.window(self.driver.window_handles[0])


class FilesTest(webpage.ServedSite):
    SITE_FOLDER = SITE

    def setUp(self):
        self.browser = webpage.Browser()
        self.addCleanup(self.browser.close)
        self.first = Tab(self.browser, self.site.url, self.browser.driver.current_window_handle)
        self.first.open()
        self.first.idle()

    def headless(self, name, script, table=None, shell=None):
        """The folder the headless machine leaves after a script, from the
        site's pictures (and the table and a shell, when given)."""
        folder = os.path.join(self.work, name)
        shutil.copytree(PICTURES, folder)
        if table is not None:
            with open(os.path.join(folder, "data01.dat"), "wb") as file:
                file.write(table)
        if shell is not None:
            shutil.copy(shell, folder)
        webpage.replay(RUNNER, PICTURES, folder, script)
        return folder

    def stored(self, folder, name):
        with open(os.path.join(folder, name), "rb") as file:
            return file.read()

    def fresh(self):
        """A new tab, loaded from what the browser keeps."""
        tab = Tab(self.browser, self.site.url)
        tab.open()
        return tab

    def left_and_loaded_again(self, tab, leave, closes):
        """A new tab loaded from what the browser keeps once leave() has
        reloaded, navigated or closed the tab; the tab left is closed. While
        a closing tab goes, a blank one keeps the browser open."""
        keeper = Tab(self.browser, self.site.url) if closes else None
        leave()
        time.sleep(0.5)
        after = self.fresh()
        (tab if keeper is None else keeper).close()
        return after

    def with_low_table(self, tab):
        tab.put("data01.dat", low_table())
        tab.open()
        tab.idle()

    def to_name_box(self, tab):
        tab.keys_at_rest(*TO_MENU, *TO_GAME)
        # The worm reaches the wall; the name box waits for its first key.
        tab.idle()

    def test_result_entered_just_before_the_page_goes_is_kept_whole(self):
        # The reload, the language link and the closed tab each within 50 ms
        # of Enter, and each with the name box still open.
        entered = self.headless("entered", webpage.keys_script(TO_MENU + TO_GAME + ["O", "N", "E", "Enter"]) +
                                "quit\n", low_table())
        typed = self.headless("typed", webpage.keys_script(TO_MENU + TO_GAME + ["O", "N"]) + "quit\n", low_table())

        # Enter and the leaving in one go: the game enters the result while
        # the page handles the key, and the page goes straight after.
        enter_key = "window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter' }));"

        def reload(tab, enter):
            tab.script((enter_key if enter else "") + "location.reload()")

        def language(tab, enter):
            tab.script((enter_key if enter else "") + "document.getElementById('language').click()")

        def close(tab, enter):
            if enter:
                tab.script(enter_key)
            tab.close()

        self.with_low_table(self.first)
        cases = [(leave, enter) for leave in (reload, language, close) for enter in (True, False)]
        tab = self.first
        for leave, enter in cases:
            with self.subTest(leave=leave.__name__, enter=enter):
                self.with_low_table(tab)
                self.to_name_box(tab)
                tab.keys_at_rest("O", "N")
                if enter:
                    tab.keys_at_rest("E")
                after = self.left_and_loaded_again(tab, lambda: leave(tab, enter), closes=leave is close)
                expected = entered if enter else typed
                for name in ("data01.dat", "kiru.dat"):
                    self.assertEqual(after.file(name), self.stored(expected, name), name)
                tab = after

    def test_result_waiting_in_a_hidden_page_ended_unseen_is_kept_once(self):
        # A phone may end a hidden page without pagehide: here its renderer
        # crashes. Hidden with the name box open, the page keeps what a quit
        # would; shown again and entered, only what it entered is kept.
        typed = self.headless("typed aside", webpage.keys_script(TO_MENU + TO_GAME + ["O", "N"]) + "quit\n",
                              low_table())
        entered = self.headless("entered aside", webpage.keys_script(TO_MENU + TO_GAME + ["O", "N", "E", "Enter"]) +
                                "quit\n", low_table())
        tab = self.first
        for shown_again in (False, True):
            with self.subTest(shown_again=shown_again):
                self.with_low_table(tab)
                self.to_name_box(tab)
                tab.keys_at_rest("O", "N")
                tab.hide()
                # A load meanwhile leaves alone what the living page may yet
                # enter. That tab then keeps the store busy, so that only the
                # journal can keep what the page enters before it ends.
                other = self.fresh()
                other.idle()
                self.assertEqual(other.file("data01.dat"), low_table(), "the table another tab loads")
                other.script("return new Promise((granted) => navigator.locks.request('dodiruda folder', () => {"
                             "  granted(true); return new Promise((release) => { window.releaseStore = release; });"
                             "}))")
                if shown_again:
                    tab.use()
                    tab.show()
                    tab.keys_at_rest("E", "Enter")
                keeper = Tab(self.browser, self.site.url)
                tab.use()
                with self.assertRaises(WebDriverException):
                    self.browser.driver.execute_cdp_cmd("Page.crash", {})
                tab.close()
                other.script("window.releaseStore()")
                keeper.use()
                keeper.open()
                keeper.idle()
                expected = entered if shown_again else typed
                for name in ("data01.dat", "kiru.dat", "data01.rpl"):
                    self.assertEqual(keeper.file(name), self.stored(expected, name), name)
                # The tab still open hears of what the load stored.
                other.wait_for(lambda: other.file("data01.dat") == self.stored(expected, "data01.dat"),
                               "the other tab told of the stored table")
                other.close()
                tab = keeper

    def test_setting_is_kept_when_the_page_goes_at_once(self):
        changed = self.headless("changed", webpage.keys_script(TO_MENU + TO_SETTINGS + ["Enter"]) + "quit\n",
                                low_table())
        self.with_low_table(self.first)
        tab = self.first
        for leave in ("reload", "close"):
            with self.subTest(leave=leave):
                self.with_low_table(tab)
                tab.keys_at_rest(*TO_MENU, *TO_SETTINGS, "Enter")
                after = self.left_and_loaded_again(
                    tab, lambda: tab.script("location.reload()") if leave == "reload" else tab.close(),
                    closes=leave == "close")
                self.assertEqual(after.file("data01.dat"), self.stored(changed, "data01.dat"),
                                 "the score file with sound effects off")
                tab = after

    def test_files_one_tab_wrote_stay_when_the_other_leaves_kuoret(self):
        shell = os.path.join(self.work, "oma.pcx")
        shutil.copy(os.path.join(PICTURES, "lelu.pcx"), shell)
        other = self.fresh()
        other.idle()
        other.keys_at_rest(*TO_MENU)
        # The first tab adds a shell and writes a best worm.
        kiru = b"1\r\n2\r\n"
        self.first.put("kiru.dat", kiru)
        chooser = self.first.script("const c = document.getElementById('shell'); c.hidden = false; return c")
        chooser.send_keys(shell)
        self.first.wait_for(lambda: "oma.pcx" in self.first.files(), "the shell in the first tab's folder")
        self.first.saved()
        self.first.wait_for(lambda: "oma.pcx" in other.files(), "the shell in the other tab's folder")
        # The other tab lists it at its visit to Kuoret, and leaving writes kuoret.dat.
        folder = self.headless("listed", webpage.keys_script(["Enter", "Enter"] + TO_SHELLS,
                                                              [(len(TO_SHELLS) + 2, "shells.dump")]), shell=shell)
        other.keys_at_rest("Enter", *TO_SHELLS)
        other.use()
        self.assertShows(other, folder, "shells.dump")
        other.keys_at_rest("Esc")
        other.wait_for(lambda: other.file("kuoret.dat") is not None, "kuoret.dat")
        other.saved()
        after = self.fresh()
        self.assertIn("oma.pcx", after.files(), "the shell the first tab added")
        self.assertEqual(after.file("kiru.dat"), kiru, "the best worm the first tab wrote")

    def test_shell_added_just_before_its_tab_closes_reaches_the_other_tab_and_the_store(self):
        other = self.fresh()
        other.idle()
        # Added, and the tab closed before the store can have been written.
        self.first.script("""
            const bytes = dodiruda.game.FS.readFile('/pictures/lelu.pcx');
            dodiruda.page.addShell('suljettu.pcx', bytes);""")
        self.first.close()
        other.wait_for(lambda: "suljettu.pcx" in other.files(), "the shell in the other tab's folder")
        time.sleep(0.5)
        after = self.fresh()
        self.assertIn("suljettu.pcx", after.files(), "the shell, stored by the closing tab or from its journal")
        self.assertEqual(after.file("suljettu.pcx"), other.file("suljettu.pcx"))

    def assertShows(self, tab, folder, dump):
        webpage.assert_canvas_shows(self, tab, webpage.dump_rgba(self.stored(folder, dump)),
                                    "the other tab's Kuoret lists the new shell")

    def test_results_entered_in_two_tabs_are_both_kept(self):
        # Needs the game to enter its own results into the score file another
        # tab stored: the page asks it to (dodiruda_merge_scores).
        self.with_low_table(self.first)
        other = self.fresh()
        other.idle()
        for tab in (self.first, other):
            self.to_name_box(tab)
        for tab, name in ((self.first, "ONE"), (other, "TWO")):
            for letter in name:
                tab.keys_at_rest(letter)
            tab.keys_at_rest("Enter")
            tab.saved()
        after = self.fresh()
        table = after.file("data01.dat")
        both = self.headless("both", webpage.keys_script(TO_MENU + TO_GAME + ["O", "N", "E", "Enter", "Esc"] + TO_GAME +
                                                         ["T", "W", "O", "Enter"]) + "quit\n", low_table())
        self.assertEqual(table[:-6], self.stored(both, "data01.dat")[:-6], "ONE and TWO in the table")

    def test_failing_store_is_told_once_and_the_game_goes_on(self):
        # A transaction that aborts, as one over the quota does when it
        # commits: its requests never answer.
        self.first.script("""
            IDBObjectStore.prototype.put = function () {
              this.transaction.abort();
              return {};
            };""")
        self.first.keys_at_rest(*["Enter", "Enter"], *TO_SETTINGS, "Enter")
        said = self.first.script("return document.getElementById('message').textContent")
        self.assertIn("Tiedostoja ei voitu tallentaa", said)
        self.first.script("document.getElementById('message').textContent = ''")
        self.first.keys_at_rest("Enter")
        self.assertEqual(self.first.script("return document.getElementById('message').textContent"), "",
                         "told once")
        self.assertTrue(self.first.activity()["running"], "the game goes on")
        self.first.keys_at_rest("Esc")
        self.assertTrue(self.first.activity()["waitingForKey"], "the menu waits for keys")

    def test_oversized_drop_is_refused_by_its_size_unread(self):
        said = self.first.script("""
            const big = new File([new Uint8Array(16)], 'iso.pcx');
            Object.defineProperty(big, 'size', { value: 2.5 * 1024 * 1024 * 1024 });
            big.arrayBuffer = () => { throw new Error('read'); };
            const drop = new DragEvent('drop', { dataTransfer: new DataTransfer(), cancelable: true });
            Object.defineProperty(drop, 'dataTransfer', { value: { files: [big] } });
            document.dispatchEvent(drop);
            return document.getElementById('message').textContent;""")
        self.assertIn("iso.pcx", said)
        self.assertNotIn("lukea", said)
        self.assertNotIn("iso.pcx", self.first.files())


if __name__ == "__main__":
    if SITE is None:
        sys.exit(__doc__)
    unittest.main(argv=sys.argv[:1] + sys.argv[4:], verbosity=2)
