#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2027 The Dodiruda developers
# SPDX-License-Identifier: MIT

"""The net list's page in headless Chromium, at a phone's and a desktop's
widths, with a played game's verified result on a real server.

    page_test.py SERVER WORKDIR BUILD"""

import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
sys.path.insert(0, str(HERE.parent / "web"))
import netserver  # noqa: E402
import webpage  # noqa: E402

SERVER, WORK, BUILD = sys.argv[1:4]
GOLDEN = HERE.parent / "golden"
folder = pathlib.Path(tempfile.mkdtemp(dir=WORK, prefix="page."))
server = None
result_id = None


def played_game(into):
    """A folder that has played the golden whole game, which ends with a result of 9 at level 9."""
    into.mkdir()
    subprocess.run([os.path.join(BUILD, "tools", "dodiruda-assets"), str(into)], check=True, stdout=subprocess.DEVNULL)
    for start in (GOLDEN / "whole_game.start").iterdir():
        shutil.copy(start, into)
    script = into.parent / "game.script"
    with open(GOLDEN / "whole_game.txt") as source, open(script, "w") as out:
        out.writelines(line for line in source if line.split(" ")[0] not in ("dump", "text", "snap"))
    subprocess.run([os.path.join(BUILD, "tools", "dodiruda-replay"), str(script)], cwd=into, check=True,
                   stdout=subprocess.DEVNULL)
    return into


def setUpModule():
    global server, result_id
    site = folder / "site"
    site.mkdir()
    (site / "index.html").write_text("<title>page</title>")
    server = netserver.Server(SERVER, "sqlite:" + str(folder / "net.db"), str(folder), "--site", str(site))
    game = played_game(folder / "game")
    body, kind = netserver.form([(name, name, (game / name).read_bytes())
                                 for name in ("data01.dat", "kiru.dat", "data01.rpl") if (game / name).exists()])
    sent = netserver.request(server.port, "POST", "/api/results", body, {"Content-Type": kind}, timeout=60)
    rows = [r for r in sent.json()["results"] if r["verified"]]
    assert rows, sent.body
    result_id = rows[0]["id"]


def tearDownModule():
    if server is not None:
        server.stop()


class ListPage(unittest.TestCase):
    def test_the_list_fits_phones_and_desktops_in_one_language(self):
        # The browser asks for English; ?lang=fi is the Finnish page.
        cases = [((340, 700), "/?lang=fi", "fi", 162), ((390, 800), "/?lang=fi", "fi", 324),
                 ((390, 800), "/", "en", 324),
                 ((1280, 900), "/?lang=en", "en", 324)]
        for size, path, language, worm_width in cases:
            with self.subTest(size=size, path=path):
                browser = webpage.Browser(size=size)
                try:
                    driver = browser.driver
                    # A phone's width exactly: a headless window is at least 500 px wide.
                    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                        "width": size[0], "height": size[1], "deviceScaleFactor": 1, "mobile": size[0] < 500})
                    driver.get("http://127.0.0.1:%d%s" % (server.port, path))
                    seen = driver.execute_script(
                        "const worm = document.querySelector('img.worm');"
                        "return {lang: document.documentElement.lang, text: document.body.innerText,"
                        " inner: window.innerWidth, scroll: document.documentElement.scrollWidth,"
                        " worm: worm && worm.getBoundingClientRect().width, loaded: worm && worm.naturalWidth,"
                        " rendering: worm && getComputedStyle(worm).imageRendering,"
                        " watch: [...document.querySelectorAll('a.watch')].map(a => a.getAttribute('href'))};")
                    self.assertEqual(seen["lang"], language)
                    self.assertIn("Katso" if language == "fi" else "Watch", seen["text"])
                    self.assertNotIn("Net high scores" if language == "fi" else "Netti-Highscore", seen["text"])
                    self.assertLessEqual(seen["scroll"], seen["inner"], "nothing runs off the side")
                    self.assertEqual(seen["inner"], size[0])
                    self.assertEqual(seen["worm"], worm_width)
                    self.assertEqual(seen["loaded"], 162, "the picture is the field with its frame")
                    self.assertEqual(seen["rendering"], "pixelated")
                    self.assertEqual(seen["watch"], ["/play/?result=%d" % result_id])
                finally:
                    browser.close()


if __name__ == "__main__":
    result = unittest.main(argv=[sys.argv[0], "-v"], exit=False).result
    sys.exit(0 if result.wasSuccessful() else 1)
