# SPDX-FileCopyrightText: 2026 The Dodiruda developers
# SPDX-License-Identifier: MIT

"""The page and the net list in a real browser, against a running
dodiruda-net on SQLite that serves the page at /play/: a game played on the
page sent and listed as verified, shells fetched from the gallery into the
folder and never over a file of the player's, a stopped server, and the
game watched again with ?watch=N beside the headless machine's watch, and
results of the list watched with ?result=ID the same way.

    net_test.py SITE PICTURES REPLAY_RUNNER

The server is DODIRUDA_NET_SERVER, or build-test/src/net/dodiruda-net of
the repository."""
import hashlib
import json
import os
import re
import shutil
import sys
import tempfile
import unittest

import webpage
from files_test import TO_GAME, TO_MENU, TO_SHELLS, Tab, recorded_game, low_table

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "net"))
import netserver  # noqa: E402

SITE, PICTURES, RUNNER = (os.path.abspath(path) for path in sys.argv[1:4]) if len(sys.argv) >= 4 else (None,) * 3
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
SERVER = os.environ.get("DODIRUDA_NET_SERVER") or os.path.join(ROOT, "build-test", "src", "net", "dodiruda-net")
NAME = "Netti"  # as recorded_game enters it


class Server(netserver.Server):
    """dodiruda-net on a free port of 127.0.0.1, its list in a new SQLite
    file, the site at /play/."""

    def __init__(self, work):
        super().__init__(SERVER, "sqlite:" + os.path.join(work, "net.db"), work, "--site", SITE)
        self.page = f"http://127.0.0.1:{self.port}/play/"

    def request(self, method, path, body=None, headers=None):
        # From an address of the test's own: the browser's connections from
        # 127.0.0.1 count against that address's eight.
        answer = netserver.request(self.port, method, path, body, headers, source="127.0.40.1")
        return answer.status, answer.body

    def send_shell(self, name, data):
        body, kind = netserver.form([("shell", name, data)])
        status, answer = self.request("POST", "/api/shells", body, {"Content-Type": kind})
        if status not in (200, 201):
            raise AssertionError(f"the server took no shell {name}: {status} {answer!r}")


class Frame(webpage.Page):
    """The page in the watch's frame of the tab whose window is handle."""

    def __init__(self, browser, handle):
        super().__init__(browser, None)
        self.handle = handle

    def inside(self, call, *arguments):
        self.driver.switch_to.window(self.handle)
        self.driver.switch_to.frame("watch-frame")
        try:
            return call(*arguments)
        finally:
            self.driver.switch_to.default_content()

    def script(self, code, *arguments):
        return self.inside(super().script, code, *arguments)

    def key(self, *names):
        self.inside(super().key, *names)


def as_version_1(replays):
    """A data01.rpl of version 2 written as version 1, whose end line's hash
    covers the game alone."""
    out = []
    for line in replays.split(b"\r\n"):
        if line.startswith(b"replay "):
            fields = line.split(b" ")
            level, game = fields[3], []
            line = b" ".join([b"replay", b"1", *fields[2:]])
        elif line.startswith(b"end "):
            digest = hashlib.sha256(level + b"\r\n" + b"".join(game)).hexdigest().encode()
            line = b" ".join(line.split(b" ")[:3] + [digest])
        elif not line.startswith((b"dodiruda ", b"name ")) and line:
            game.append(line + b"\r\n")
        out.append(line)
    return b"\r\n".join(out)


def picture(name):
    with open(os.path.join(PICTURES, name), "rb") as file:
        return file.read()


class NetTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="dodiruda-net-test-")
        cls.server = Server(cls.work)

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()
        shutil.rmtree(cls.work, ignore_errors=True)

    def setUp(self):
        self.browser = webpage.Browser()
        self.addCleanup(self.browser.close)
        self.tab = Tab(self.browser, self.server.page, self.browser.driver.current_window_handle)
        self.tab.open()
        self.tab.idle()

    def play_a_result(self, tab):
        """A game of no points entered as NAME over a table of lower ones:
        the folder then holds its replay as table entry 1."""
        tab.put("data01.dat", low_table())
        tab.open()
        tab.idle()
        tab.keys_at_rest(*TO_MENU, *TO_GAME, *NAME, "Enter")
        tab.wait_for(lambda: tab.file("data01.rpl") is not None, "the replay in the folder")
        tab.saved()

    def net(self, tab, button):
        """Clicks a button of the net box and waits for what the page makes of the answer."""
        tab.script("document.getElementById('net').open = true")
        tab.driver.find_element("css selector", button).click()
        tab.wait_for(lambda: tab.script("""const out = document.getElementById('net-out').textContent;
            return out !== '' && !out.endsWith('…') && !document.getElementById('net-send').disabled"""),
                     "the net box's answer")
        return tab.script("""return [...document.querySelectorAll('#net-out > div, #net-out li')]
            .map((line) => line.textContent).join('\\n')""")

    def assertShows(self, tab, folder, dump, what):
        with open(os.path.join(folder, dump), "rb") as file:
            webpage.assert_canvas_shows(self, tab, webpage.dump_rgba(file.read()), what)

    def headless_folder(self, name, tab):
        """The site's pictures and every file of the page's folder."""
        folder = os.path.join(self.work, name)
        shutil.copytree(PICTURES, folder)
        for file in tab.files():
            with open(os.path.join(folder, file), "wb") as out:
                out.write(tab.file(file))
        return folder

    def test_game_played_on_the_page_is_sent_and_listed_as_verified(self):
        self.play_a_result(self.tab)
        shown = self.net(self.tab, "#net-send")
        self.assertIn("Lähetetty palvelimeen " + self.server.page.rstrip("/").removesuffix("/play"), shown)
        self.assertIn(f"{NAME}  0 (taso ", shown)
        line = next(line for line in shown.splitlines() if line.startswith(NAME + " "))
        self.assertRegex(line, r"varmistettu, sija 1 netin listalla$")
        # The table's other entries carry no replay, and the list says why.
        self.assertIn("Vorkki0", shown)
        self.assertIn("ei varmistettu", shown)

        status, body = self.server.request("GET", "/api/results?verified=1")
        self.assertEqual(status, 200)
        listed = [row for row in json.loads(body)["results"] if row["name"] == NAME]
        self.assertEqual([(row["score"], row["verified"]) for row in listed], [(0, True)])
        webpage.assert_no_console_error(self, self.browser)

    def test_shell_from_the_gallery_lands_in_the_folder_never_over_the_players(self):
        shell = picture("lelu.pcx")
        self.server.send_shell("Verkko.pcx", shell)
        # Another picture under the name of a shell the folder has.
        self.server.send_shell("LELU.pcx", picture("harmaa.pcx"))

        listing = self.net(self.tab, "#net-shells")
        self.assertIn("Verkko", listing)
        self.tab.driver.find_element("css selector", ".net-shell[data-name='Verkko']").click()
        self.tab.wait_for(lambda: "Kuori Verkko.pcx lisätty" in self.tab.script(
            "return document.getElementById('net-out').textContent"), "the shell added")
        self.assertEqual(self.tab.file("Verkko.pcx"), shell, "the shell byte for byte")
        self.tab.saved()

        self.net(self.tab, "#net-shells")
        self.tab.driver.find_element("css selector", ".net-shell[data-name='LELU']").click()
        self.tab.wait_for(lambda: "Kansiossa on jo lelu.pcx; se jätetään ennalleen." in self.tab.script(
            "return document.getElementById('net-out').textContent"), "the refusal")
        self.assertEqual(self.tab.file("lelu.pcx"), shell, "the player's own lelu.pcx")
        self.assertNotIn("LELU.pcx", self.tab.files())

        # A new tab loads the fetched shell from the store and lists it under Kuoret.
        fresh = Tab(self.browser, self.server.page)
        fresh.open()
        self.assertEqual(fresh.file("Verkko.pcx"), shell, "the stored shell")
        folder = self.headless_folder("shells", fresh)
        keys = TO_MENU + TO_SHELLS
        webpage.replay(RUNNER, PICTURES, folder, webpage.keys_script(keys, [(len(keys), "shells.dump")]))
        fresh.idle()
        fresh.keys_at_rest(*keys)
        self.assertShows(fresh, folder, "shells.dump", "Kuoret with the fetched shell")
        webpage.assert_no_console_error(self, self.browser)

    def test_shell_in_use_goes_to_the_gallery_once_its_name_fits(self):
        cases = [(b"liianpitka.pcx\r\n", '"liianpitka" ei käy gallerian nimeksi: 1–8 kirjainta, numeroa, _ tai -.'),
                 (b"puuttuu.pcx\r\n", "Kansiossa ei ole käytössä olevaa kuorta (kuoret.dat)."),
                 (b"\r\n", "Kansiossa ei ole käytössä olevaa kuorta (kuoret.dat).")]
        for record, said in cases:
            with self.subTest(record):
                self.tab.put("kuoret.dat", record)
                self.assertEqual(self.net(self.tab, "#net-send-shell"), said)
        status, body = self.server.request("GET", "/api/shells")
        self.assertEqual([row["name"] for row in json.loads(body)["shells"] if row["name"] == "ohut"], [],
                         "nothing sent")
        self.tab.put("kuoret.dat", b"ohut.pcx     \r\n")
        self.tab.put("ohut.pal", b"0\r\n" * 18)
        server = self.server.page.rstrip("/").removesuffix("/play")
        self.assertEqual(self.net(self.tab, "#net-send-shell"), f"Kuori ohut on galleriassa palvelimessa {server}.")
        status, body = self.server.request("GET", "/api/shells")
        listed = [row for row in json.loads(body)["shells"] if row["name"] == "ohut"]
        self.assertEqual([(row["sha256"], row["colours"]) for row in listed],
                         [(hashlib.sha256(picture("ohut.pcx")).hexdigest(), True)])
        status, colours = self.server.request("GET", "/shells/ohut.pal")
        self.assertEqual((status, colours), (200, b"0\r\n" * 18))

    def test_page_served_elsewhere_talks_to_the_server_named_in_its_box(self):
        site = webpage.Site(SITE)
        self.addCleanup(site.close)
        origin = site.url.rstrip("/")
        work = tempfile.mkdtemp(dir=self.work)
        other = netserver.Server(SERVER, "sqlite:" + os.path.join(work, "net.db"), work, "--allow-origin", origin)
        self.addCleanup(other.stop)
        address = f"http://127.0.0.1:{other.port}"
        other_tab = Tab(self.browser, site.url)
        other_tab.open()
        other_tab.script("document.getElementById('net').open = true")
        self.assertEqual(other_tab.script("return document.getElementById('net-origin').textContent"),
                         "Palvelimen on sallittava tämä sivu: dodiruda-net serve --allow-origin " + origin)
        for given, said in [("ftp://x", "Palvelimen osoite alkaa http:// tai https://."),
                            (address, "Galleriassa ei ole vielä kuoria.")]:
            with self.subTest(given):
                other_tab.script("""const field = document.getElementById('net-server');
                    field.value = arguments[0]; field.dispatchEvent(new Event('change'));""", given)
                if given == address:
                    self.assertEqual(self.net(other_tab, "#net-shells").splitlines()[-1], said)
                else:
                    self.assertEqual(other_tab.script("return document.getElementById('net-out').textContent"), said)
        other_tab.open()
        self.assertEqual(other_tab.script("return document.getElementById('net-server').value"), address,
                         "the server is kept in the browser")
        self.assertTrue(self.tab.script("return document.getElementById('net-elsewhere').hidden"),
                        "a page the server serves uses its own")

    def test_stopped_server_is_said_in_one_sentence(self):
        own = Server(tempfile.mkdtemp(dir=self.work))
        self.addCleanup(own.stop)
        tab = Tab(self.browser, own.page)
        tab.open()
        tab.idle()
        tab.put("data01.dat", low_table())
        own.stop()
        for button in ("#net-send", "#net-shells"):
            with self.subTest(button):
                self.assertEqual(self.net(tab, button), f"Palvelimeen http://127.0.0.1:{own.port} ei saatu yhteyttä.")

    def test_nothing_is_sent_without_a_click_and_no_table_is_said(self):
        self.assertEqual(self.tab.script("return document.getElementById('net-out').textContent"), "")
        self.assertEqual(self.net(self.tab, "#net-send"), "Kansiossa ei ole lähetettävää data01.dat-tiedostoa.")

    def test_watching_shows_the_game_as_the_headless_machine_watches_it(self):
        self.play_a_result(self.tab)
        folder = self.headless_folder("watch", self.tab)
        webpage.replay(RUNNER, PICTURES, folder, "idle\ndump end.dump\n", ["--watch", "1"])
        files = {name: self.tab.file(name) for name in self.tab.files()}

        # A bare ?watch is the best game's, as a bare --watch is.
        self.tab.driver.get(self.server.page + "?watch")
        self.tab.wait_for(self.tab.started, "the watch")
        self.tab.key("Space")
        self.tab.idle()
        paused = self.tab.canvas()
        self.tab.key("Right")
        self.tab.idle()
        stepped = self.tab.canvas()
        self.assertNotEqual(paused, stepped, "Right takes a step")
        # The pad's OK (a phone has no Space) goes on, as Space does.
        self.tab.script("dodiruda.page.press('Enter')")
        self.tab.idle()
        self.assertShows(self.tab, folder, "end.dump", "the watched game's end")
        self.assertNotEqual(stepped, self.tab.canvas(), "the game went on")
        self.tab.key("Esc")
        self.tab.wait_for(lambda: not self.tab.activity()["running"], "the watch to end")
        self.assertEqual(self.tab.script("return document.getElementById('ended-text').textContent"), "Peli päättyi.")

        # Watching wrote nothing: no journal, and a new load has the same folder.
        self.assertEqual(self.tab.script(
            "return Object.keys(localStorage).filter((key) => key.startsWith('dodiruda journal'))"), [])
        self.tab.open()
        self.assertEqual({name: self.tab.file(name) for name in self.tab.files()}, files)
        webpage.assert_no_console_error(self, self.browser)

    def test_watch_from_a_paused_game_plays_in_the_page_and_back_returns_to_it(self):
        # With no replay in the folder there is nothing to watch, and no link to it.
        link = "return getComputedStyle(document.getElementById('watch')).visibility"
        self.assertEqual(self.tab.script(link), "hidden")
        self.tab.driver.get(self.server.page + "?watch")
        self.tab.wait_for(lambda: self.tab.started() and not self.tab.script("return dodiruda.page.isRunning()"),
                          "the page to end the run")
        self.assertEqual(self.tab.script("return document.getElementById('ended-text').textContent"),
                         "Katsottavaa peliä ei vielä ole.")
        self.tab.open()
        self.play_a_result(self.tab)
        self.assertEqual(self.tab.script(link), "visible", "the link once a result has its replay")
        folder = self.headless_folder("watch-from-game", self.tab)
        webpage.replay(RUNNER, PICTURES, folder, "idle\ndump end.dump\n", ["--watch", "1"])
        self.tab.open()
        address = self.tab.driver.current_url
        self.tab.script("window.samePage = true")
        self.tab.keys_at_rest(*TO_MENU, "Down")
        self.tab.key("Enter")  # Uusi peli
        self.tab.wait_for(lambda: self.tab.activity()["keyUse"] == "steering", "the game")
        self.tab.key("Esc")
        self.tab.idle()
        paused = self.tab.canvas()

        self.tab.driver.find_element("id", "watch").click()
        self.assertEqual(self.tab.driver.current_url, self.server.page + "?watch")
        watch = Frame(self.browser, self.tab.handle)
        watch.wait_for(watch.started, "the watch in its frame")
        watch.idle()
        self.assertShows(watch, folder, "end.dump", "the watched game's end")
        self.assertTrue(watch.script("return document.getElementById('bar').offsetHeight === 0"), "no bar of its own")

        self.tab.driver.back()
        self.tab.wait_for(lambda: self.tab.script("return document.getElementById('watch-frame') === null"),
                          "Back to close the watch")
        self.assertTrue(self.tab.script("return window.samePage === true"), "the page was not left")
        self.assertEqual(self.tab.driver.current_url, address)
        self.assertEqual(self.tab.canvas(), paused, "the paused game as it was")

        # Esc ends the watch, and the end's Enter goes back to the game too.
        self.tab.driver.find_element("id", "watch").click()
        watch = Frame(self.browser, self.tab.handle)
        watch.wait_for(watch.started, "the watch in its frame again")
        watch.idle()
        watch.key("Esc")
        watch.wait_for(lambda: not watch.activity()["running"], "the watch to end")
        watch.key("Enter")
        self.tab.wait_for(lambda: self.tab.script("return document.getElementById('watch-frame') === null"),
                          "the end's Enter to close the watch")
        self.assertEqual(self.tab.driver.current_url, address)
        self.assertEqual(self.tab.canvas(), paused, "the paused game as it was, again")
        self.tab.idle()
        self.tab.key("Enter")  # Jatka
        self.tab.wait_for(lambda: self.tab.activity()["keyUse"] == "steering", "the game going on")
        webpage.assert_no_console_error(self, self.browser)

    def test_entry_without_a_replay_is_said_on_the_page(self):
        self.play_a_result(self.tab)
        cases = [("?watch=3", "Listan kohdalla 3 ei ole katsottavaa peliä."),
                 ("?watch=11", "Listan kohdalla 11 ei ole katsottavaa peliä."),
                 ("?watch=2&lang=en", "Table entry 2 has no replay to watch.")]
        for query, said in cases:
            with self.subTest(query):
                self.tab.driver.get(self.server.page + query)
                self.tab.wait_for(lambda: self.tab.started() and not self.tab.script("return dodiruda.page.isRunning()"),
                                  "the page to end the run")
                self.assertEqual(self.tab.script("return document.getElementById('ended-text').textContent"), said)
                self.assertFalse(self.tab.script("return document.getElementById('ended').hidden"))

    def sent_result(self, level, version=2):
        """A game of that level played by the replay runner and sent to the
        server: its folder and its id on the list."""
        folder = os.path.join(self.work, f"result-{level}-{version}")
        table, replays = recorded_game(RUNNER, PICTURES, folder, level)
        path = os.path.join(folder, "data01.rpl")
        self.assertIn(b"\r\nreplay 2 0 %d " % level, replays)
        if version == 1:
            replays = as_version_1(replays)
            with open(path, "wb") as file:
                file.write(replays)
        body, kind = netserver.form([("data01.dat", "data01.dat", table), ("data01.rpl", "data01.rpl", replays)])
        status, answer = self.server.request("POST", "/api/results", body, {"Content-Type": kind})
        self.assertEqual(status, 200, answer)
        row = next(row for row in json.loads(answer)["results"] if row["name"] == NAME)
        self.assertTrue(row["verified"], row)
        return folder, row["id"]

    def watch_result(self, query):
        self.tab.driver.get(self.server.page + query)
        self.tab.wait_for(self.tab.started, "the watch")

    def test_result_watched_on_the_page_is_the_replay_runners_game(self):
        self.tab.saved()
        files = {name: self.tab.file(name) for name in self.tab.files()}
        for level, version in [(4, 2), (7, 1), (9, 2)]:
            with self.subTest(level=level, version=version):
                folder, id = self.sent_result(level, version)
                status, sent = self.server.request("GET", f"/results/{id}/replay.rpl")
                self.assertEqual(status, 200)
                self.assertRegex(sent, re.compile(rb"^replay %d 0 %d " % (version, level), re.M))
                webpage.replay(RUNNER, PICTURES, folder, "idle\ndump end.dump\n", ["--watch", "1"])
                self.watch_result(f"?result={id}")
                self.tab.idle()
                self.assertShows(self.tab, folder, "end.dump", "the result's end")

        # The keys of a watch: Space pauses, Right steps, OK goes on, C ends.
        self.watch_result(f"?result={id}")
        self.tab.key("Space")
        self.tab.idle()
        paused = self.tab.canvas()
        self.tab.key("Right")
        self.tab.idle()
        self.assertNotEqual(paused, self.tab.canvas(), "Right takes a step")
        self.tab.script("dodiruda.page.press('Enter')")
        self.tab.idle()
        self.assertShows(self.tab, folder, "end.dump", "the result's end")
        self.tab.script("dodiruda.page.press('Esc')")
        self.tab.wait_for(lambda: not self.tab.activity()["running"], "the watch to end")
        self.assertEqual(self.tab.script("return document.getElementById('ended-text').textContent"), "Peli päättyi.")
        self.assertEqual(self.tab.script(
            "return Object.keys(localStorage).filter((key) => key.startsWith('dodiruda journal'))"), [])
        self.tab.open()
        self.assertEqual({name: self.tab.file(name) for name in self.tab.files()}, files, "the folder as it was")
        webpage.assert_no_console_error(self, self.browser)

    def test_result_without_a_replay_or_a_server_is_said_on_the_page(self):
        # An unverified result keeps no replay.
        body, kind = netserver.form([("data01.dat", "data01.dat", low_table())])
        status, answer = self.server.request("POST", "/api/results", body, {"Content-Type": kind})
        unverified = json.loads(answer)["results"][0]["id"]
        own = Server(tempfile.mkdtemp(dir=self.work))
        self.addCleanup(own.stop)
        cases = [(own.page, "?result=1", f"Palvelimeen http://127.0.0.1:{own.port} ei saatu yhteyttä."),
                 (self.server.page, "?result=999999", "Tuloksella 999999 ei ole katsottavaa peliä."),
                 (self.server.page, f"?result={unverified}&lang=en", f"Result {unverified} has no replay to watch."),
                 (self.server.page, "?result=../api", "Tuloksella ../api ei ole katsottavaa peliä.")]
        tab = Tab(self.browser, own.page)
        tab.open()
        # The site kept offline opens without its server.
        tab.wait_for(lambda: tab.script("""return navigator.serviceWorker.controller !== null &&
            navigator.serviceWorker.controller.state === 'activated'"""), "the site kept offline")
        own.stop()
        for page, query, said in cases:
            with self.subTest(query):
                tab.driver.get(page + query)
                tab.wait_for(lambda: tab.started() and not tab.script("return dodiruda.page.isRunning()"),
                             "the page to end the run")
                self.assertEqual(tab.script("return document.getElementById('ended-text').textContent"), said)
                self.assertFalse(tab.script("return document.getElementById('ended').hidden"))

    def test_links_and_buttons_speak_the_pages_language(self):
        cases = [("", "?watch", ["Katso paras peli", "Netti", "Lähetä Netti-Highscoreen", "Hae kuoria"]),
                 ("?lang=en", "?watch&lang=en", ["Watch the best game", "Net", "Send to the net list", "Get shells"])]
        for query, href, words in cases:
            with self.subTest(query or "fi"):
                self.tab.driver.get(self.server.page + query)
                self.tab.script("document.getElementById('net').open = true")
                link = self.tab.driver.find_element("id", "watch")
                self.assertEqual(link.get_attribute("href"), self.server.page + href)
                shown = [self.tab.driver.find_element("css selector", selector).get_attribute("textContent")
                         for selector in ("#watch", "#net > summary", "#net-send", "#net-shells")]
                self.assertEqual(shown, words)


if __name__ == "__main__":
    if SITE is None:
        sys.exit(__doc__)
    unittest.main(argv=sys.argv[:1] + sys.argv[4:], verbosity=2)
