# SPDX-FileCopyrightText: 2026 The Dodiruda developers
# SPDX-License-Identifier: MIT

"""The game's page in a real browser (headless Chromium through WebDriver),
held against the headless machine's frames for the same keys.

    page_test.py SITE PICTURES REPLAY_RUNNER

SITE is the built site, PICTURES the pictures it holds (build-web/data/pictures),
REPLAY_RUNNER a dodiruda-replay of the same sources."""
import base64
import gzip
import os
import shutil
import sys
import tempfile
import time
import unittest
import urllib.request

import webpage

SITE, PICTURES, RUNNER = (os.path.abspath(path) for path in sys.argv[1:4]) if len(sys.argv) >= 4 else (None,) * 3

TO_MENU = ["Enter", "Enter"]  # the title, then the notice of the missing score file
TO_SETTINGS = ["Down", "Down", "Down", "Down", "Enter"]
TO_LOPETA = ["Down"] * 6 + ["Enter"]


class PageTest(webpage.ServedSite):
    SITE_FOLDER = SITE

    def setUp(self):
        self.browser = webpage.Browser()
        self.addCleanup(self.browser.close)
        self.page = webpage.Page(self.browser, self.site.url)
        self.page.open()

    def headless(self, name, script):
        """The headless machine's dumps for a script, in a folder of the site's pictures kept by name."""
        folder = os.path.join(self.work, name)
        webpage.replay(RUNNER, PICTURES, folder, script)
        return folder

    def read(self, folder, dump):
        with open(os.path.join(folder, dump), "rb") as file:
            return file.read()

    def assertShows(self, folder, dump, what):
        webpage.assert_canvas_shows(self, self.page, webpage.dump_rgba(self.read(folder, dump)), what)

    def test_page_loads_to_the_title_without_a_console_error(self):
        self.page.idle()
        webpage.assert_no_console_error(self, self.browser)
        self.assertTrue(self.page.script("return document.activeElement.id === 'screen'"),
                        "the canvas takes the keys from the start")

    def test_canvas_holds_the_title_picture_index_for_index(self):
        self.page.idle()
        folder = self.headless("title", "idle\ndump title.dump\n")
        self.assertShows(folder, "title.dump", "the title")

    def test_keys_reach_the_title_the_notice_the_menu_and_a_game_that_moves(self):
        folder = self.headless("menu", webpage.keys_script(TO_MENU, [(1, "notice.dump"), (2, "menu.dump")]))
        self.page.idle()
        self.assertIsNone(self.page.activity()["speaker"], "no sound before the player has done anything")
        self.page.keys_at_rest("Enter")
        self.assertIsNotNone(self.page.activity()["speaker"], "the first key starts the speaker")
        self.assertShows(folder, "notice.dump", "the notice of the missing score file")
        self.page.keys_at_rest("Enter")
        self.assertShows(folder, "menu.dump", "the main menu")
        self.page.keys_at_rest("Down")
        self.page.key("Enter")  # Uusi peli
        # Soon after the start, before the worm reaches the wall.
        time.sleep(0.3)
        first = self.page.canvas()[2]
        time.sleep(0.3)
        self.assertNotEqual(self.page.canvas()[2], first, "the worm moves")
        self.assertFalse(self.page.activity()["waitingForKey"], "a game runs without waiting for keys")
        webpage.assert_no_console_error(self, self.browser)

    def test_setting_saved_through_lopeta_stays_after_a_reload(self):
        self.page.keys_at_rest(*TO_MENU, *TO_SETTINGS, "Enter", "Esc", *TO_LOPETA[:-1])
        self.page.key("Enter")
        # The credits take Enter once they have come in; the text page then
        # waits for a key.
        time.sleep(5)
        self.page.key("Enter")
        # Its blinking keeps the page waking, so it is known by its size.
        self.page.wait_for(lambda: self.page.canvas()[:2] == (640, 400), "the text page")
        time.sleep(0.5)
        # Looks less than the blink's half period (270 ms) apart, over more
        # than one: one of them falls in its visible half.
        looks = []
        for _ in range(3):
            looks.append(self.page.canvas())
            time.sleep(0.15)
        self.page.key("x")
        self.page.wait_for(self.page.ended, "the run to end")
        self.assertTrue(self.page.script("return !document.getElementById('ended').hidden"),
                        "the page says the game has ended")

        first = webpage.keys_script(TO_MENU + TO_SETTINGS + ["Enter", "Esc"] + TO_LOPETA) + \
            "wait 500\nkey Enter\nwait 100\nsnap page.png\nkey x\nwait 100\n"
        folder = self.headless("settings", first)
        # The headless snap shows blinking characters as shown.
        expected = webpage.png_rgba(os.path.join(folder, "page.png"))
        self.assertIn(expected, looks, "the text page, with the window's glyphs and colours")
        webpage.replay(RUNNER, PICTURES, folder, webpage.keys_script(["Enter"] + TO_SETTINGS, [(6, "kept.dump")]))
        fresh = self.headless("fresh", webpage.keys_script(TO_MENU + TO_SETTINGS, [(7, "fresh.dump")]))
        self.assertNotEqual(self.read(folder, "kept.dump"), self.read(fresh, "fresh.dump"),
                            "the changed setting shows on the settings panel")

        self.page.script("document.getElementById('restart').click()")
        self.page.wait_for(self.page.started, "a new start")
        self.page.keys_at_rest("Enter", *TO_SETTINGS)
        self.assertShows(folder, "kept.dump", "the settings panel after the reload")
        webpage.assert_no_console_error(self, self.browser)

    def test_players_pictures_are_kept_over_the_ones_made_at_build_time(self):
        self.page.idle()
        # The player's title picture: another of the game's pictures in its place.
        self.page.script("""
            const FS = dodiruda.game.FS;
            FS.writeFile('/dodiruda/alkukuva.pcx', FS.readFile('/pictures/lelu.pcx'));
            dodiruda.page.fileWritten();""")
        self.page.script("return dodiruda.page.whenSaved().then(() => true)")
        self.page.open()
        self.page.idle()
        folder = os.path.join(self.work, "own title")
        shutil.copytree(PICTURES, folder)
        shutil.copy(os.path.join(PICTURES, "lelu.pcx"), os.path.join(folder, "alkukuva.pcx"))
        webpage.replay(RUNNER, PICTURES, folder, "idle\ndump title.dump\n")
        self.assertShows(folder, "title.dump", "the player's own title picture after a reload")

    def test_snapshot_button_downloads_the_screen_as_a_png(self):
        downloads = tempfile.mkdtemp(dir=self.work)
        self.page.driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                                         {"behavior": "allow", "downloadPath": downloads})
        self.page.idle()
        shown = self.page.canvas()
        self.page.driver.find_element("id", "snapshot").click()
        self.page.wait_for(lambda: any(name.endswith(".png") for name in os.listdir(downloads)), "the download")
        name = next(name for name in os.listdir(downloads) if name.endswith(".png"))
        self.assertRegex(name, r"^dodiruda-\d{4}-\d\d-\d\d-\d{6}\.png$")
        self.assertEqual(webpage.png_rgba(os.path.join(downloads, name)), shown, "the screen as shown")
        self.assertTrue(self.page.script("return document.activeElement.id === 'screen'"),
                        "the keys go back to the game")

    def test_page_wakes_rarely_while_the_title_waits_for_a_key(self):
        self.page.idle()
        before = self.page.activity()["sleeps"]
        time.sleep(3)
        self.assertLessEqual(self.page.activity()["sleeps"] - before, 1, "wake-ups in three seconds at the title")

    def test_game_hidden_goes_to_the_menu_and_stands_still_there(self):
        self.page.keys_at_rest(*TO_MENU, "Down")
        self.page.key("Enter")  # Uusi peli, whose worm reaches the wall within two seconds
        self.page.wait_for(lambda: self.page.activity()["keyUse"] == "steering", "the game")
        # A tone sounding as the page hides (the eat beep's, held on) stops with it.
        self.page.script("dodiruda.page.tone(440)")
        self.page.wait_for(lambda: self.page.activity()["speaker"] == "running", "the tone")
        time.sleep(0.2)
        self.page.hide()
        self.assertTrue(self.page.script("return document.hidden"), "the page is hidden")
        self.page.wait_for(lambda: self.page.activity()["speaker"] == "suspended", "the speaker to rest while hidden")
        # As after Esc: the step ends and the menu slides in, while the clock runs.
        self.page.wait_for(lambda: self.page.activity()["keyUse"] == "menus" and
                           self.page.activity()["waitingForKey"], "the menu")
        clock, sleeps = self.page.clock(), self.page.activity()["sleeps"]
        time.sleep(2)
        self.assertLess(self.page.clock() - clock, 50, "the page's clock in two seconds hidden at the menu")
        self.assertEqual(self.page.activity()["sleeps"], sleeps, "wake-ups while hidden at the menu")
        self.page.show()
        self.assertFalse(self.page.script("return document.hidden"), "the page is shown again")
        self.page.script("dodiruda.page.tone(0)")
        # Jatka: the worm waits for its first key, then moves on, never into the wall at once.
        self.page.keys_at_rest("Enter")
        self.assertEqual(self.page.activity()["keyUse"], "steering", "Jatka resumes the game")
        self.page.key("Up")
        time.sleep(0.2)
        shown = self.page.canvas()[2]
        time.sleep(0.2)
        self.assertFalse(self.page.activity()["waitingForKey"], "the game goes on")
        self.assertNotEqual(self.page.canvas()[2], shown, "the worm moves again")
        webpage.assert_no_console_error(self, self.browser)

    def test_back_during_a_game_is_esc_in_the_same_page(self):
        address = self.page.driver.current_url
        self.page.script("window.samePage = true")
        paused = lambda: self.page.activity()["keyUse"] == "menus" and self.page.activity()["waitingForKey"]  # noqa: E731
        self.page.keys_at_rest(*TO_MENU, "Down")
        self.page.key("Enter")  # Uusi peli
        self.page.wait_for(lambda: self.page.activity()["keyUse"] == "steering", "the game")
        self.page.driver.back()
        self.page.wait_for(paused, "the menu, as after Esc")
        # Jatka puts the page's entry back: Back pauses the game again.
        self.page.keys_at_rest("Enter")
        self.assertEqual(self.page.activity()["keyUse"], "steering", "Jatka resumes the game")
        self.page.driver.back()
        self.page.wait_for(paused, "the menu after the second Back")
        self.assertTrue(self.page.script("return window.samePage === true"), "the page was not left")
        self.assertEqual(self.page.driver.current_url, address)
        webpage.assert_no_console_error(self, self.browser)

    def test_page_hidden_outside_a_game_stands_still_at_once(self):
        self.page.keys_at_rest(*TO_MENU)
        self.page.key("Down", "Down", "Down", "Enter")  # Ennätykset, whose list slides in
        self.page.hide()
        clock, sleeps = self.page.clock(), self.page.activity()["sleeps"]
        time.sleep(1)
        self.assertLess(self.page.clock() - clock, 50, "the page's clock in a second hidden")
        self.assertEqual(self.page.activity()["sleeps"], sleeps, "wake-ups while hidden")
        self.page.show()
        self.page.idle()
        self.assertEqual(self.page.activity()["keyUse"], "menus")

    def test_site_comes_gzip_to_a_browser_that_takes_it(self):
        self.page.idle()
        sizes = self.page.script("""return performance.getEntriesByType('resource')
            .filter((entry) => entry.name.endsWith('dodiruda.wasm'))
            .map((entry) => [entry.encodedBodySize, entry.decodedBodySize])[0]""")
        self.assertLess(sizes[0] * 2, sizes[1], "the wasm's bytes on the wire and unpacked")
        for name in ("index.html", "page.js", "dodiruda.js", "dodiruda.wasm", "dodiruda.data"):
            with open(os.path.join(SITE, name), "rb") as file:
                whole = file.read()
            for accepted, encoding in (("gzip, deflate", "gzip"), ("identity", None), ("gzip;q=0, br", None),
                                       ("*", "gzip")):
                with self.subTest(name=name, accepted=accepted):
                    request = urllib.request.Request(self.site.url + name, headers={"Accept-Encoding": accepted})
                    with urllib.request.urlopen(request) as answer:
                        body = answer.read()
                        self.assertEqual(answer.headers.get("Content-Encoding"), encoding)
                        self.assertEqual(gzip.decompress(body) if encoding else body, whole)

    def test_sharp_scaling_enlarges_every_pixel_by_the_same_whole_multiple(self):
        self.page.idle()
        self.page.driver.find_element("id", "sharp").click()
        self.page.keys_at_rest("Enter")
        across, down, fits_across, fits_down, data = self.page.script("""
            const sharp = document.getElementById('sharp-screen');
            const box = sharp.getBoundingClientRect(), screen = document.getElementById('screen').getBoundingClientRect();
            if (box.width !== screen.width || box.x !== screen.x || box.y !== screen.y) return null;
            const pixels = sharp.getContext('2d').getImageData(0, 0, sharp.width, sharp.height).data;
            let text = '';
            for (let i = 0; i < pixels.length; i += 0x8000) {
              text += String.fromCharCode.apply(null, pixels.subarray(i, i + 0x8000));
            }
            return [sharp.width / 320, sharp.height / 200, box.width * devicePixelRatio / 320,
                    box.height * devicePixelRatio / 200, btoa(text)];""")
        self.assertEqual((across, down), (int(fits_across), int(fits_down)), "the largest whole multiples that fit")
        width = across * 320
        shown = base64.b64decode(data)
        game = self.page.canvas()[2]
        for x, y in ((0, 0), (100, 50), (319, 199), (160, 120)):
            expected = game[(y * 320 + x) * 4:(y * 320 + x) * 4 + 4]
            for dx in range(across):
                for dy in range(down):
                    at = ((y * down + dy) * width + x * across + dx) * 4
                    self.assertEqual(shown[at:at + 4], expected, f"pixel {x}, {y}")
        self.page.driver.find_element("id", "sharp").click()
        self.assertFalse(self.page.script("return !!document.getElementById('sharp-screen')"), "switched off")
        self.page.open()
        self.assertFalse(self.page.script("return !!document.getElementById('sharp-screen')"), "off after a reload")

    def test_english_page_starts_the_english_edition(self):
        self.page.url = self.site.url + "?lang=en"
        self.page.open()
        folder = os.path.join(self.work, "english")
        webpage.replay(RUNNER, PICTURES, folder, "idle\ndump title.dump\n", ["--lang", "en"])
        finnish_title = self.headless("finnish title", "idle\ndump title.dump\n")
        self.assertNotEqual(self.read(folder, "title.dump"), self.read(finnish_title, "title.dump"), "the two titles")
        self.page.idle()
        self.assertShows(folder, "title.dump", "the English title picture")
        webpage.replay(RUNNER, PICTURES, folder, webpage.keys_script(TO_MENU, [(2, "menu.dump")]), ["--lang", "en"])
        finnish = self.headless("finnish menu", webpage.keys_script(TO_MENU, [(2, "menu.dump")]))
        self.assertNotEqual(self.read(folder, "menu.dump"), self.read(finnish, "menu.dump"), "the two menus")
        self.page.keys_at_rest(*TO_MENU)
        self.assertShows(folder, "menu.dump", "the English main menu")
        self.assertEqual(self.page.script("""return [document.documentElement.lang,
            document.getElementById('restart').textContent, document.getElementById('language').textContent]"""),
            ["en", "Start again", "Suomeksi"], "the page's own words")
        self.page.driver.find_element("id", "language").click()
        self.page.wait_for(lambda: self.page.script("return location.search") == "?lang=fi", "the Finnish page")
        self.page.wait_for(self.page.started, "a new start")
        self.assertEqual(self.page.script("return document.getElementById('language').textContent"), "In English")
        # Leaving the page at the menu writes no score file, so the notice comes again.
        self.page.keys_at_rest(*TO_MENU)
        self.assertShows(finnish, "menu.dump", "the Finnish main menu, from the language link")
        webpage.assert_no_console_error(self, self.browser)

    def test_chosen_shell_is_added_to_the_folder_and_listed_under_kuoret(self):
        shell = os.path.join(self.work, "Oma kuori.PCX")
        shutil.copy(os.path.join(PICTURES, "lelu.pcx"), shell)
        self.page.idle()
        chooser = self.page.driver.find_element("id", "shell")
        self.page.script("arguments[0].hidden = false", chooser)
        chooser.send_keys(shell)
        self.page.wait_for(lambda: "Omakuori.pcx" in self.page.script("return dodiruda.game.FS.readdir('/dodiruda')"),
                           "the shell in the game folder")
        self.page.script("arguments[0].hidden = true", chooser)

        to_shells = TO_MENU + ["Down"] * 5 + ["Enter"]
        folder = os.path.join(self.work, "shells")
        shutil.copytree(PICTURES, folder)
        shutil.copy(shell, os.path.join(folder, "Omakuori.pcx"))
        webpage.replay(RUNNER, PICTURES, folder, webpage.keys_script(to_shells, [(len(to_shells), "shells.dump")]))
        self.page.script("document.getElementById('screen').focus()")
        self.page.keys_at_rest(*to_shells)
        self.assertShows(folder, "shells.dump", "Kuoret with the new shell")


if __name__ == "__main__":
    if SITE is None:
        sys.exit(__doc__)
    unittest.main(argv=sys.argv[:1] + sys.argv[4:], verbosity=2)
