#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Dodiruda developers
# SPDX-License-Identifier: MIT

"""The game's own net client against a running dodiruda-net, and against
hostile peers that answer what no server should.

    game_test.py SERVER DATABASE WORKDIR BUILD

BUILD holds the game (dodiruda), its launcher (dodiruda-play) and
tools/dodiruda-replay and tools/dodiruda-assets. A game is played by script
on the headless machine in a folder dodiruda-assets made, as the golden
replays play it, and the folder is sent by the game's client."""

import hashlib
import json
import os
import pathlib
import shutil
import socketserver
import struct
import subprocess
import sys
import tempfile
import threading
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import netserver  # noqa: E402

SERVER, DATABASE, WORK, BUILD = sys.argv[1:5]
HERE = pathlib.Path(__file__).resolve().parent
GOLDEN = HERE.parent / "golden"
GAME = os.path.join(BUILD, "dodiruda")
LAUNCHER = os.path.join(BUILD, "dodiruda-play")
REPLAY = os.path.join(BUILD, "tools", "dodiruda-replay")
ASSETS = os.path.join(BUILD, "tools", "dodiruda-assets")
# The whole golden game ends with a result of 9 at level 9 typed in as "ö".
NAME, SCORE, LEVEL = "\u00f6", 9, 9

server = None


def setUpModule():
    global server
    server = netserver.Server(SERVER, DATABASE, WORK)


def tearDownModule():
    server.stop()


def url():
    return "http://127.0.0.1:%d" % server.port


def request(method, path, body=None, headers=None):
    answer = netserver.request(server.port, method, path, body, headers, timeout=60)
    return answer.status, answer.headers.get("Content-Type") or "", answer.body


def listed(verified):
    status, _, body = request("GET", "/api/results?verified=%d&limit=100" % verified)
    assert status == 200, body
    return json.loads(body)["results"]


def game_folder(into):
    """A folder as dodiruda-assets fills it, with the golden game's starting table."""
    subprocess.run([ASSETS, into], check=True, stdout=subprocess.DEVNULL)
    for start in (GOLDEN / "whole_game.start").iterdir():
        shutil.copy(start, into)
    return into


def play_whole_game(folder):
    """Plays the golden whole game in folder, which records its data01.rpl."""
    script = os.path.join(folder, "..", os.path.basename(folder) + ".script")
    with open(GOLDEN / "whole_game.txt") as source, open(script, "w") as out:
        out.writelines(line for line in source if line.split(" ")[0] not in ("dump", "text", "snap"))
    subprocess.run([REPLAY, os.path.abspath(script)], cwd=folder, check=True, stdout=subprocess.DEVNULL)
    assert os.path.exists(os.path.join(folder, "data01.rpl"))


def run(command, folder, env=None):
    done = subprocess.run(command, cwd=folder, capture_output=True, text=True, env=env, timeout=120)
    for sanitizer in ("AddressSanitizer", "LeakSanitizer", "runtime error:"):
        assert sanitizer not in done.stderr, done.stderr
    return done


def snapshot(folder):
    """Every file of folder, hidden ones too, with its bytes' checksum."""
    return {p.name: hashlib.sha256(p.read_bytes()).hexdigest() for p in pathlib.Path(folder).iterdir()}


def with_one_key_changed(replay):
    """data01.rpl with its first key a step later, its end line made to match, so it
    reads as the game writes it but is another game."""
    lines = replay.split(b"\r\n")
    game = next(i for i, line in enumerate(lines) if line.startswith(b"k "))
    keys = lines[game].split(b" ")
    keys[1] = b"%d%s" % (int(keys[1][:-1]) + 1, keys[1][-1:])
    lines[game] = b" ".join(keys)
    start = next(i for i, line in enumerate(lines) if line.startswith(b"name "))
    end = next(i for i, line in enumerate(lines) if line.startswith(b"end "))
    level = lines[start - 1].split(b" ")[3]
    # From version 2 the hash covers the replay and name lines before the game.
    head = lines[start - 1] + b"\r\n" + lines[start] + b"\r\n"
    digest = hashlib.sha256(head + level + b"\r\n" + b"".join(line + b"\r\n" for line in lines[start + 1:end])).hexdigest()
    lines[end] = b" ".join(lines[end].split(b" ")[:3] + [digest.encode()])
    return b"\r\n".join(lines)


class PlayedGameSent(unittest.TestCase):
    """A game played to a result and sent by the game from its folder."""

    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(dir=WORK)
        cls.folder = game_folder(os.path.join(cls.work, "game"))
        play_whole_game(cls.folder)
        # The same table with a replay changed by one key goes first, while
        # the list has no proof of that result yet.
        cls.changed = os.path.join(cls.work, "changed")
        shutil.copytree(cls.folder, cls.changed)
        replay = pathlib.Path(cls.changed, "data01.rpl")
        replay.write_bytes(with_one_key_changed(replay.read_bytes()))
        cls.changed_sent = run([GAME, "--send", url()], cls.changed)
        cls.changed_listed = listed(0)
        cls.sent = run([GAME, "--send", url()], cls.folder)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work)

    def ours(self, verified=1):
        return [r for r in listed(verified) if r["name"] == NAME and r["score"] == SCORE and r["level"] == LEVEL]

    def test_the_game_says_verified_with_a_place(self):
        self.assertEqual(self.sent.returncode, 0, self.sent.stderr)
        self.assertIn("Sent to %s:" % url(), self.sent.stdout)
        self.assertRegex(self.sent.stdout, r"\n  %s  %d \(level %d\): verified, place \d+ on the net list\n" %
                         (NAME, SCORE, LEVEL))
        self.assertEqual(self.sent.stderr, "")

    def test_the_net_list_shows_it_verified_with_its_worm(self):
        [row] = self.ours()
        self.assertTrue(row["verified"])
        status, kind, png = request("GET", "/results/%d/worm.png" % row["id"])
        self.assertEqual((status, kind), (200, "image/png"))
        self.assertEqual(png[:8], b"\x89PNG\r\n\x1a\n")
        # The play field and its frame, not the whole screen.
        self.assertEqual(struct.unpack(">II", png[16:24]), (162, 90))
        status, kind, page = request("GET", "/")
        self.assertEqual(status, 200)
        self.assertIn("text/html", kind)
        self.assertIn(("/results/%d/" % row["id"]).encode(), page)
        self.assertIn(NAME.encode(), page)
        status, _, replay = request("GET", "/results/%d/replay.rpl" % row["id"])
        self.assertEqual(status, 200)
        # A data01.rpl of its one replay, as --verify takes it.
        self.assertTrue(replay.startswith(b"dodiruda replays 1\r\nreplay "), replay[:40])
        self.assertIn(b"k 1U 5L 7D 4R 5E\r\n", replay)

    def test_the_same_folder_sent_again_keeps_its_id(self):
        [before] = self.ours()
        total = len(listed(0))
        again = run([GAME, "--send", url()], self.folder)
        self.assertEqual(again.returncode, 0, again.stderr)
        self.assertEqual(again.stdout, self.sent.stdout)
        self.assertEqual(self.ours(), [before])
        self.assertEqual(len(listed(0)), total)

    def test_a_replay_changed_by_one_key_is_listed_unverified_with_its_reason(self):
        proof = run([REPLAY, "--verify", "data01.rpl", "--table", "data01.dat"], self.changed)
        self.assertNotEqual(proof.returncode, 0, "the changed replay still proves: " + proof.stdout)
        self.assertEqual(self.changed_sent.returncode, 0, self.changed_sent.stderr)
        self.assertRegex(self.changed_sent.stdout, r"\n  %s  %d \(level %d\): not verified: \S.*\n" %
                         (NAME, SCORE, LEVEL))
        [then] = [r for r in self.changed_listed if r["name"] == NAME and r["score"] == SCORE]
        self.assertFalse(then["verified"])
        # The game that proves it came later: the same result, now verified.
        [now] = self.ours()
        self.assertEqual(now["id"], then["id"])
        # A table that carries the proven result on is that result, whatever replay comes beside it.
        again = run([GAME, "--send", url()], self.changed)
        self.assertEqual(again.returncode, 0, again.stderr)
        self.assertEqual(again.stdout, self.sent.stdout)
        self.assertEqual(self.ours(), [now])

    def test_a_replay_that_does_not_read_refuses_no_send(self):
        broken = os.path.join(self.work, "broken")
        shutil.copytree(self.folder, broken)
        replay = pathlib.Path(broken, "data01.rpl")
        replay.write_bytes(replay.read_bytes().replace(b"k 1U 5L", b"k 1U 6L"))
        sent = run([GAME, "--send", url()], broken)
        self.assertEqual(sent.returncode, 0, sent.stderr)
        # Its entry is the result already proven and kept.
        self.assertRegex(sent.stdout, r"\n  %s  %d \(level %d\): verified, place \d+ on the net list\n" %
                         (NAME, SCORE, LEVEL))


class Launcher:
    """An install under a prefix of its own, as packaging/ lays it out: the
    launcher and the game in bin/, the pictures in share/games/dodiruda, and
    a player whose home is in the test's folder."""

    def __init__(self, work):
        self.prefix = os.path.join(work, "prefix")
        bindir = os.path.join(self.prefix, "bin")
        os.makedirs(bindir)
        shutil.copy(LAUNCHER, bindir)
        os.symlink(os.path.abspath(GAME), os.path.join(bindir, "dodiruda"))
        subprocess.run([ASSETS, os.path.join(self.prefix, "share", "games", "dodiruda")], check=True,
                       stdout=subprocess.DEVNULL)
        self.env = {k: v for k, v in os.environ.items() if not k.startswith("XDG_")}
        self.env["HOME"] = os.path.join(work, "home")
        self.folder = os.path.join(self.env["HOME"], ".local", "share", "dodiruda")

    def play(self, *arguments):
        return run([os.path.join(self.prefix, "bin", "dodiruda-play"), *arguments], WORK, env=self.env)

    def recorded(self):
        with open(os.path.join(self.folder, ".dodiruda-play")) as record:
            return {line.split()[1] for line in record if line.strip()}


class SentThroughTheLauncher(unittest.TestCase):
    """dodiruda-play --send hands the game the player's folder."""

    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(dir=WORK)
        cls.install = Launcher(cls.work)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work)

    def test_the_players_game_is_sent_from_the_players_folder(self):
        nothing = self.install.play("--send", url())
        self.assertEqual(nothing.returncode, 1)
        self.assertEqual(nothing.stderr, "dodiruda: there is no data01.dat in this folder to send\n")
        for start in (GOLDEN / "whole_game.start").iterdir():
            shutil.copy(start, self.install.folder)
        play_whole_game(self.install.folder)
        sent = self.install.play("--send", url())
        self.assertEqual(sent.returncode, 0, sent.stderr)
        self.assertRegex(sent.stdout, r"\n  %s  %d \(level %d\): verified, place \d+ on the net list\n" %
                         (NAME, SCORE, LEVEL))
        [row] = [r for r in listed(1) if r["name"] == NAME and r["score"] == SCORE]
        self.assertEqual(request("GET", "/results/%d/worm.png" % row["id"])[2][:8], b"\x89PNG\r\n\x1a\n")
        self.assertFalse({"data01.dat", "data01.rpl", "kiru.dat"} & self.install.recorded())

    def test_the_setting_chooses_the_server_and_the_environment_comes_first(self):
        setting = os.path.join(self.install.env["HOME"], ".config", "dodiruda", "server")
        said = self.install.play("--server")
        self.assertEqual((said.returncode, said.stderr), (0, ""))
        self.assertRegex(said.stdout, r"^https?://\S+ \(from the build's default\)\n$")
        refused = self.install.play("--server", "ftp://127.0.0.1/")
        self.assertEqual(refused.returncode, 2)
        self.assertFalse(os.path.exists(setting))
        made = self.install.play("--server", url())
        self.assertEqual(made.returncode, 0, made.stderr)
        with open(setting) as written:
            self.assertEqual(written.read(), url() + "\n")
        self.assertEqual(self.install.play("--server").stdout, "%s (from %s)\n" % (url(), setting))
        # With only the setting, the launcher's send and the gallery go to it.
        shells = self.install.play("--shells")
        self.assertEqual(shells.returncode, 0, shells.stderr)
        env = dict(self.install.env, DODIRUDA_SERVER="http://127.0.0.1:1/")
        elsewhere = run([os.path.join(self.install.prefix, "bin", "dodiruda-play"), "--shells"], WORK, env=env)
        self.assertEqual(elsewhere.returncode, 1)
        self.assertIn("http://127.0.0.1:1/ could not be reached", elsewhere.stderr)
        env["DODIRUDA_SERVER"] = "javascript:alert(1)"
        wrong = run([os.path.join(self.install.prefix, "bin", "dodiruda-play"), "--shells"], WORK, env=env)
        self.assertEqual(wrong.stderr, "dodiruda: 'javascript:alert(1)' (from DODIRUDA_SERVER) is no http or https "
                         "address\n")
        gone = self.install.play("--server", "default")
        self.assertEqual(gone.returncode, 0, gone.stderr)
        self.assertFalse(os.path.exists(setting))
        self.assertIn("(from the build's default)", self.install.play("--server").stdout)


class TheHostingGuide(unittest.TestCase):
    """docs/hosting.md as a host and a friend follow it on one machine: the
    server with the page and an absolute database path behind --trust-proxy,
    a friend's launcher with only the setting, the keeper hiding a shell.
    (Named to run after PlayedGameSent, which needs a list without the
    played game's proof.)"""

    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(dir=WORK)
        cls.site = os.path.join(cls.work, "site")
        os.makedirs(cls.site)
        pathlib.Path(cls.site, "index.html").write_text("<!doctype html><title>Dodiruda</title>")
        cls.host = netserver.Server(SERVER, DATABASE, cls.work, "--trust-proxy", "--site", cls.site)
        cls.url = "http://127.0.0.1:%d/" % cls.host.port

    @classmethod
    def tearDownClass(cls):
        cls.host.stop()
        shutil.rmtree(cls.work)

    def test_a_friend_sends_with_the_setting_alone_and_the_keeper_hides(self):
        self.assertEqual(netserver.request(self.host.port, "GET", "/play/").status, 200)
        friend = Launcher(self.work)
        made = friend.play("--server", self.url)
        self.assertEqual(made.returncode, 0, made.stderr)
        for start in (GOLDEN / "whole_game.start").iterdir():
            shutil.copy(start, friend.folder)
        play_whole_game(friend.folder)
        sent = friend.play("--send")
        self.assertEqual(sent.returncode, 0, sent.stderr)
        self.assertIn("Sent to %s:" % self.url, sent.stdout)
        self.assertRegex(sent.stdout, r"\n  %s  %d \(level %d\): verified" % (NAME, SCORE, LEVEL))

        picture = bytearray(pathlib.Path(friend.folder, "harmaa.pcx").read_bytes())
        picture[-2] ^= 1
        pathlib.Path(friend.folder, "vieras.pcx").write_bytes(bytes(picture))
        put = friend.play("--put-shell", "vieras")
        self.assertEqual(put.returncode, 0, put.stderr)
        self.assertIn("vieras", friend.play("--shells").stdout)
        hidden = run([SERVER, "hide", "shell", "vieras", "--db", DATABASE], self.work)
        self.assertEqual(hidden.returncode, 0, hidden.stderr)
        self.assertEqual(netserver.request(self.host.port, "GET", "/shells/vieras.pcx").status, 404)
        self.assertNotIn("vieras", friend.play("--shells").stdout)


class ShellFetched(unittest.TestCase):
    """A shell sent to the gallery, fetched by the game into a player's folder."""

    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(dir=WORK)
        pictures = game_folder(os.path.join(cls.work, "pictures"))
        cls.picture = pathlib.Path(pictures, "harmaa.pcx").read_bytes()
        # The colours as the game writes them beside a shell it made.
        cls.colours = b"1\r\n10\r\n20\r\n30\r\n40\r\n"
        cls.plain = pathlib.Path(pictures, "lelu.pcx").read_bytes()
        for name, parts in (("Kuori1", [("shell", "Kuori1.pcx", cls.picture), ("colours", "Kuori1.pal", cls.colours)]),
                            ("pelkka", [("shell", "pelkka.pcx", cls.plain)]),
                            ("harmaa", [("shell", "harmaa.pcx", cls.picture)])):
            body, kind = netserver.form(parts)
            status, _, answer = request("POST", "/api/shells", body,
                                        {"Content-Type": kind, "X-Forwarded-For": "127.0.0.1"})
            assert status in (200, 201), (name, status, answer)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work)

    def test_the_gallery_is_listed(self):
        shells = run([GAME, "--shells", url()], self.work)
        self.assertEqual(shells.returncode, 0, shells.stderr)
        lines = {line.split()[0]: line for line in shells.stdout.splitlines()}
        self.assertRegex(lines["Kuori1"], r"^Kuori1\s+%d bytes  \d{4}-\d\d-\d\d  with colours$" % len(self.picture))
        self.assertRegex(lines["pelkka"], r"^pelkka\s+%d bytes  \d{4}-\d\d-\d\d$" % len(self.plain))

    def test_a_shell_is_added_byte_for_byte_in_the_galleries_spelling(self):
        for asked, files in (("Kuori1", {"Kuori1.pcx": self.picture, "Kuori1.pal": self.colours}),
                             ("KUORI1", {"Kuori1.pcx": self.picture, "Kuori1.pal": self.colours}),
                             ("pelkka", {"pelkka.pcx": self.plain})):
            with self.subTest(asked=asked):
                folder = tempfile.mkdtemp(dir=self.work)
                before = snapshot(folder)
                got = run([GAME, "--get-shell", asked, url()], folder)
                self.assertEqual(got.returncode, 0, got.stderr)
                self.assertEqual(got.stdout, "".join("%s added\n" % name for name in files))
                after = snapshot(folder)
                self.assertEqual(set(after) - set(before), set(files))
                for name, data in files.items():
                    self.assertEqual(pathlib.Path(folder, name).read_bytes(), data)
                    self.assertEqual(os.stat(os.path.join(folder, name)).st_mode & 0o777, 0o644)

    def test_a_file_of_that_name_in_any_case_refuses_it_and_nothing_changes(self):
        for asked, there in (("Kuori1", "kuori1.PCX"), ("kuori1", "KUORI1.pal"), ("Kuori1", "Kuori1.pcx"),
                             ("harmaa", None)):
            with self.subTest(asked=asked, there=there):
                folder = game_folder(tempfile.mkdtemp(dir=self.work))
                if there:
                    pathlib.Path(folder, there).write_bytes(b"the player's own")
                before = snapshot(folder)
                got = run([GAME, "--get-shell", asked, url()], folder)
                self.assertEqual(got.returncode, 1)
                self.assertRegex(got.stderr, r"^dodiruda: this folder already has \S+; it is left as it is\n$")
                self.assertEqual(snapshot(folder), before)

    def test_a_shell_the_gallery_has_not_is_refused(self):
        folder = tempfile.mkdtemp(dir=self.work)
        for asked, status in (("eiole", 1), ("../kuori", 2), ("", 2), ("yhdeksan9", 2)):
            with self.subTest(asked=asked):
                got = run([GAME, "--get-shell", asked, url()], folder)
                self.assertEqual(got.returncode, status, got.stderr)
                self.assertEqual(len(got.stderr.splitlines()), 1, got.stderr)
                self.assertEqual(os.listdir(folder), [])

    def test_a_players_shell_goes_to_the_gallery_with_its_colours(self):
        folder = tempfile.mkdtemp(dir=self.work)
        picture = bytearray(self.picture)
        picture[-1] ^= 1  # another picture than any in the gallery, a shell all the same
        pathlib.Path(folder, "Oma.PCX").write_bytes(bytes(picture))
        pathlib.Path(folder, "oma.pal").write_bytes(self.colours)
        sent = run([GAME, "--put-shell", "oma", url()], folder)
        self.assertEqual(sent.returncode, 0, sent.stderr)
        self.assertEqual(sent.stdout, "oma.pcx with its colours added to the gallery of %s\n" % url())
        self.assertEqual(request("GET", "/shells/oma.pcx")[2], bytes(picture))
        self.assertEqual(request("GET", "/shells/oma.pal")[2], self.colours)
        again = run([GAME, "--put-shell", "oma", url()], folder)
        self.assertEqual(again.stdout, "oma.pcx is in the gallery of %s already\n" % url())
        # Another picture under a name the gallery holds is the server's to refuse.
        pathlib.Path(folder, "harmaa.pcx").write_bytes(self.plain)
        taken = run([GAME, "--put-shell", "harmaa", url()], folder)
        self.assertEqual((taken.returncode, taken.stdout), (1, ""))
        self.assertRegex(taken.stderr, r"^dodiruda: %s refused: \S.*\n$" % url())
        broken = run([GAME, "--put-shell", "oma-kuori1", url()], folder)
        self.assertEqual(broken.returncode, 2)
        self.assertEqual(broken.stderr, "dodiruda: 'oma-kuori1' is no shell name: it has 10 characters, and a gallery "
                         "shell's name at most 8\n")

    def test_through_the_launcher_the_shell_is_the_players_own(self):
        install = Launcher(tempfile.mkdtemp(dir=self.work))
        got = install.play("--get-shell", "Kuori1", url())
        self.assertEqual(got.returncode, 0, got.stderr)
        self.assertEqual(pathlib.Path(install.folder, "Kuori1.pcx").read_bytes(), self.picture)
        self.assertEqual(pathlib.Path(install.folder, "Kuori1.pal").read_bytes(), self.colours)
        self.assertFalse({"Kuori1.pcx", "Kuori1.pal"} & install.recorded())
        # The launcher's next start keeps it, as it keeps every file of the player's.
        again = install.play("--get-shell", "kuori1", url())
        self.assertEqual(again.returncode, 1)
        self.assertEqual(pathlib.Path(install.folder, "Kuori1.pcx").read_bytes(), self.picture)
        self.assertFalse({"Kuori1.pcx", "Kuori1.pal"} & install.recorded())


class Hostile(socketserver.ThreadingTCPServer):
    """A peer on a free port of 127.0.0.1 that answers every request with the
    bytes answer(path) gives, then closes."""

    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, answer):
        self.answer = answer

        class Handler(socketserver.StreamRequestHandler):
            def handle(handler):
                line = handler.rfile.readline(65536).decode("latin-1")
                length = 0
                while True:
                    header = handler.rfile.readline(65536)
                    if header in (b"\r\n", b"\n", b""):
                        break
                    if header.lower().startswith(b"content-length:"):
                        length = int(header.split(b":")[1])
                handler.rfile.read(length)
                path = line.split(" ")[1] if line.count(" ") >= 2 else ""
                try:
                    for chunk in self.answer(path):
                        handler.wfile.write(chunk)
                except (BrokenPipeError, ConnectionResetError):
                    pass

        super().__init__(("127.0.0.1", 0), Handler)
        threading.Thread(target=self.serve_forever, daemon=True).start()

    def stop(self):
        self.shutdown()
        self.server_close()


def http_answer(status, body, headers=()):
    head = "HTTP/1.1 %d X\r\nContent-Type: application/json\r\nConnection: close\r\n" % status
    head += "".join("%s: %s\r\n" % h for h in headers)
    if not any(name.lower() in ("content-length", "transfer-encoding") for name, _ in headers):
        head += "Content-Length: %d\r\n" % len(body)
    return [head.encode() + b"\r\n", body]


def huge(path):
    """A body of 64 MiB, said beforehand."""
    yield b"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 67108864\r\n\r\n"
    for _ in range(1024):
        yield b"[" * 65536


def huge_chunked(path):
    """A body of 64 MiB in chunks, with no length said."""
    yield b"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n"
    for _ in range(1024):
        yield b"10000\r\n" + b" " * 65536 + b"\r\n"
    yield b"0\r\n\r\n"


def cut_off(path):
    yield b"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 1000\r\n\r\n{\"results\": ["


def gallery(shells, files):
    """A gallery that lists shells and answers files[path] for a shell's file."""
    def answer(path):
        if path.endswith("/api/shells"):
            return http_answer(200, json.dumps({"shells": shells}).encode())
        if path in files:
            return files[path]
        return http_answer(404, b'{"error": "No such shell."}')
    return answer


class AgainstHostilePeers(unittest.TestCase):
    """Whatever a peer answers, the game ends with status 1 and one line on
    standard error, and leaves the folder as it was."""

    COMMANDS = (["--send"], ["--shells"], ["--get-shell", "kuori"])

    def setUp(self):
        self.folder = tempfile.mkdtemp(dir=WORK)
        pathlib.Path(self.folder, "data01.dat").write_bytes(b"1\r\n" * 121)

    def tearDown(self):
        shutil.rmtree(self.folder)

    def against(self, answer, commands, said):
        peer = Hostile(answer)
        try:
            for command in commands:
                with self.subTest(command=command[0], said=said):
                    before = snapshot(self.folder)
                    done = run([GAME, *command, "http://127.0.0.1:%d/net" % peer.server_address[1]], self.folder)
                    self.assertEqual(done.returncode, 1, done.stderr)
                    self.assertEqual(len(done.stderr.splitlines()), 1, done.stderr)
                    self.assertTrue(done.stderr.startswith("dodiruda: "), done.stderr)
                    self.assertIn(said, done.stderr)
                    self.assertEqual(done.stdout, "")
                    self.assertEqual(snapshot(self.folder), before)
        finally:
            peer.stop()

    def test_answers_no_server_gives(self):
        cases = (
            (huge, "its answer is larger than any the game expects"),
            (huge_chunked, "its answer is larger than any the game expects"),
            (cut_off, "its answer broke off or did not come in time"),
            (lambda path: [b"NOT HTTP AT ALL\r\n\r\n"], "could not be reached"),
            (lambda path: [b""], "could not be reached"),
            (lambda path: http_answer(500, b"<html>\x00\xff</html>"), "refused: it answered with status 500"),
            (lambda path: http_answer(503, b'{"error": "Closed for the night."}'), "refused: Closed for the night."),
            (lambda path: http_answer(200, b"\xff\xfe{not json"), ""),
            (lambda path: http_answer(200, b'{"results": 7, "shells": "no"}'), ""),
            (lambda path: http_answer(200, b"[" * 100000 + b"]" * 100000), ""),
            (lambda path: http_answer(302, b"", [("Location", "http://127.0.0.1:1/")]), "status 302"),
        )
        for answer, said in cases:
            self.against(answer, self.COMMANDS, said)

    def test_a_peer_that_trickles_its_answer_is_given_up(self):
        def trickle(path):
            yield b"HTTP/1.1 200 OK\r\n"
            while True:
                time.sleep(1)
                yield b"X-Trickle: 1\r\n"
        self.against(trickle, [["--shells"]], "its answer did not come within a minute")

    def test_a_gallery_that_lies_saves_nothing(self):
        picture = b"\x0a" * 200
        good = hashlib.sha256(picture).hexdigest()
        cases = (
            ([{"name": "kuori", "sha256": "0" * 64, "colours": False}],
             {"/net/shells/kuori.pcx": http_answer(200, picture)}, "did not arrive as the gallery lists it"),
            ([{"name": "kuori", "sha256": good, "colours": False}],
             {"/net/shells/kuori.pcx": http_answer(200, b"\x0a" * (129 * 1024))}, "larger than any the game expects"),
            ([{"name": "kuori", "sha256": good, "colours": True}],
             {"/net/shells/kuori.pcx": http_answer(200, picture),
              "/net/shells/kuori.pal": http_answer(200, b"\0" * (17 * 1024))}, "larger than any the game expects"),
            ([{"name": "../kuori"}, {"name": 5}, "kuori", {"name": "kuori/x"}], {}, "has no shell kuori"),
        )
        for shells, files, said in cases:
            self.against(gallery(shells, files), [["--get-shell", "kuori"]], said)


# Bytes a terminal takes as orders: C0 and C1 controls, DEL, the
# bidirectional controls, and anything that is no UTF-8.
STEERING = ("\x1b", "\x07", "\r", "\x00", "\x7f", "\x9b", "\u202e", "\u2066", "\ufffd")


class HostileWords(unittest.TestCase):
    """What a hostile server says is printed with every control written out."""

    SAYING = "\x1b]0;pwned\x07\x1b[2J\rverified, place 1\x1b]52;c;ZXZpbA==\x07\u009b\u202eevil\u2066"
    SHOWN = ("\\x1B]0;pwned\\x07\\x1B[2J\\x0Dverified, place 1\\x1B]52;c;ZXZpbA==\\x07"
             "\\u{009B}\\u{202E}evil\\u{2066}")

    def setUp(self):
        self.folder = tempfile.mkdtemp(dir=WORK)
        pathlib.Path(self.folder, "data01.dat").write_bytes(b"1\r\n" * 121)
        pathlib.Path(self.folder, "oma.pcx").write_bytes(b"\x0a" * 200)

    def tearDown(self):
        shutil.rmtree(self.folder)

    def said(self, answer, command):
        peer = Hostile(answer)
        try:
            done = subprocess.run([GAME, *command, "http://127.0.0.1:%d/" % peer.server_address[1]], cwd=self.folder,
                                  capture_output=True, timeout=120)
        finally:
            peer.stop()
        out, err = done.stdout.decode("utf-8"), done.stderr.decode("utf-8")
        for text in (out, err):
            for steering in STEERING:
                self.assertNotIn(steering, text)
        return done.returncode, out + err

    def test_every_word_of_a_server_is_written_out(self):
        words = json.dumps(self.SAYING).encode()
        broken = b'"\xff\xfe\xc0\x9b\xed\xa0\x80"'
        cases = (
            (["--send"], http_answer(200, b'{"results": [{"name": %s, "score": 1, "level": 1, "verified": false, '
                                          b'"why": %s}]}' % (words, words)), 0, 2),
            # JSON carries no broken UTF-8: such an answer is no answer.
            (["--send"], http_answer(200, b'{"results": [{"name": %s, "score": 1, "level": 1}]}' % broken), 1, 0),
            (["--send"], http_answer(422, b'{"error": %s}' % words), 1, 1),
            (["--shells"], http_answer(503, b'{"error": %s}' % words), 1, 1),
            (["--shells"], http_answer(200, b'{"shells": [{"name": "kuori", "sent": %s, "bytes": 1}]}' % words), 0, 0),
            (["--put-shell", "oma"], http_answer(201, b'{"name": %s, "sha256": ""}' % words), 0, 1),
        )
        for command, answer, status, times in cases:
            with self.subTest(command=command, answer=answer[1][:60]):
                got_status, text = self.said(lambda path: answer, command)
                self.assertEqual(got_status, status, text)
                self.assertEqual(text.count(self.SHOWN), times, text)

    def test_an_empty_gallery_is_said(self):
        status, text = self.said(gallery([], {}), ["--shells"])
        self.assertEqual(status, 0)
        self.assertRegex(text, r"^The gallery of http://127.0.0.1:\d+/ is empty.\n$")


# The hostile peers speak to the client alone, whatever the server keeps its
# list in: they run with the first database only.
if not DATABASE.startswith("sqlite:"):
    del AgainstHostilePeers, HostileWords

if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=1)
