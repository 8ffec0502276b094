#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Dodiruda developers
# SPDX-License-Identifier: MIT

"""dodiruda-net as a running process, spoken to over HTTP.

    server_test.py SERVER DATABASE WORKDIR [--two]

With --two, two server processes share DATABASE and the requests go to one
or the other in turn."""

import http.client
import itertools
import os
import pathlib
import select
import socket
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import fixtures  # noqa: E402
import netserver  # noqa: E402
from netserver import Answer, form  # noqa: E402

SERVER, DATABASE, WORK = sys.argv[1:4]
TWO = "--two" in sys.argv[4:]
HERE = pathlib.Path(__file__).resolve().parent
CORPUS = HERE.parent / "fuzz" / "corpus"


class Running(netserver.Server):
    """The server under test, on DATABASE unless another is given."""

    def __init__(self, *options, database=DATABASE):
        super().__init__(SERVER, database, WORK, *options)


servers = []
turn = itertools.count()
addresses = itertools.count(1)


def setUpModule():
    servers.append(Running("--trust-proxy", "--allow-origin", "https://page.example"))
    if TWO:
        servers.append(Running("--trust-proxy", "--allow-origin", "https://page.example"))


def tearDownModule():
    for s in servers:
        s.stop()


def fresh_address():
    """A client address of its own, so that one case's sends never count against another's."""
    n = next(addresses)
    return "192.0.2.%d, 10.%d.%d.%d" % (n % 250, n // 65536 % 256, n // 256 % 256, n % 256)


def request(method, path, body=None, headers=None, server=None):
    server = server or servers[next(turn) % len(servers)]
    return netserver.request(server.port, method, path, body, headers)


def send(parts, address=None, path="/api/results", server=None):
    body, kind = form(parts)
    return request("POST", path, body, {"Content-Type": kind, "X-Forwarded-For": address or fresh_address()},
                   server=server)


def send_table(table, kiru=None, replays=None, **kw):
    parts = [("data01.dat", "data01.dat", table)]
    if kiru is not None:
        parts.append(("kiru.dat", "kiru.dat", kiru))
    if replays is not None:
        parts.append(("data01.rpl", "data01.rpl", replays))
    return send(parts, **kw)


def read_to_end(connection):
    """All a socket's peer sends until it closes."""
    answer = b""
    while True:
        got = connection.recv(4096)
        if not got:
            return answer
        answer += got


def unique_name(prefix):
    return (prefix + "%03d" % (next(addresses) % 1000)).encode()[:8]


def hide(*words):
    return subprocess.run([SERVER, "hide", *words, "--db", DATABASE], capture_output=True, text=True, cwd=WORK)


class Results(unittest.TestCase):
    def test_each_result_is_kept_once_with_an_id_that_never_changes(self):
        a, b = unique_name("Aino"), unique_name("Eino")
        table = fixtures.score_file(fixtures.table_with((a, 450, 9), (b, 120, 4)))
        first = send_table(table)
        self.assertEqual(first.status, 200, first.body)
        rows = first.json()["results"]
        self.assertEqual([(r["score"], r["level"], r["verified"], r["place"]) for r in rows],
                         [(450, 9, False, None), (120, 4, False, None)])
        for r in rows:
            self.assertIsInstance(r["id"], int)
            self.assertTrue(r["why"])
            self.assertEqual(set(r), {"id", "name", "name_bytes", "score", "level", "verified", "place", "why"})
        again = send_table(table).json()["results"]
        self.assertEqual([r["id"] for r in again], [r["id"] for r in rows])
        # The same result carried on in a later table, in another place, is the same result.
        later = fixtures.score_file(fixtures.table_with((unique_name("Uusi"), 500, 5), (a, 450, 9)))
        self.assertEqual(send_table(later).json()["results"][1]["id"], rows[0]["id"])
        one = request("GET", "/api/results/%d" % rows[0]["id"])
        self.assertEqual(one.status, 200)
        self.assertEqual({k: one.json()[k] for k in ("id", "score", "level", "verified", "name")},
                         {"id": rows[0]["id"], "score": 450, "level": 9, "verified": False,
                          "name": a.decode()})
        self.assertNotIn("worm", one.json())

    def test_names_are_shown_in_utf8_and_kept_as_the_games_bytes(self):
        cases = [(b"\x84ij\x94", "äijö"), (b"Sm\x01le", "Sm☺le"), (b"Tab\x09x", "Tab○x"), (b" Lead", " Lead")]
        for name, shown in cases:
            with self.subTest(name=name):
                score = 600 + next(addresses) % 300
                rows = send_table(fixtures.score_file(fixtures.table_with((name, score, 1)))).json()["results"]
                self.assertEqual(rows[0]["name"], shown)
                self.assertEqual(rows[0]["name_bytes"], name.ljust(8, b" ").hex())

    def test_entries_equal_to_the_default_tables_are_skipped_wherever_they_stand(self):
        self.assertEqual(send_table(fixtures.score_file(fixtures.default_table())).json(), {"results": [], "ignored": []})
        entries = fixtures.default_table()
        entries[3] = (unique_name("Keski"), 77, 7, 11)
        entries[0], entries[9] = entries[9], entries[0]
        rows = send_table(fixtures.score_file(entries)).json()["results"]
        self.assertEqual([r["score"] for r in rows], [77])

    def test_the_list_is_best_first_and_pages_within_its_limit(self):
        for n in range(3):
            send_table(fixtures.score_file(fixtures.table_with((unique_name("L"), 9000 + 9 * n, 9))))
        page = request("GET", "/api/results?verified=0&limit=2&offset=0").json()
        self.assertGreaterEqual(page["total"], 3)
        self.assertEqual(len(page["results"]), 2)
        scores = [r["score"] for r in request("GET", "/api/results?verified=0&limit=100").json()["results"]]
        self.assertEqual(scores, sorted(scores, reverse=True))
        self.assertEqual(set(page["results"][0]), {"id", "name", "score", "level", "verified", "sent"})
        self.assertRegex(page["results"][0]["sent"], r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d+)?Z$")
        # Unproven results are in the whole list only.
        self.assertEqual(request("GET", "/api/results").json()["total"], 0)
        for query in ("limit=101", "limit=0", "limit=x", "offset=-1", "verified=2", "verified=yes"):
            with self.subTest(query=query):
                answer = request("GET", "/api/results?" + query)
                self.assertEqual(answer.status, 400)
                self.assertIn("error", answer.json())

    def test_refusals_have_their_statuses(self):
        good = fixtures.score_file(fixtures.table_with((b"Ok", 90 * 3, 3)))
        forged = fixtures.score_file(fixtures.table_with((b"Forged", 1000, 9)))
        entries = fixtures.table_with((b"Pieces", 100, 5))
        entries[0] = (b"Pieces", 100, 5, 21)
        cases = [
            ("no data01.dat", [("kiru.dat", "kiru.dat", b"1\r\n")], 400),
            ("a forged score", [("data01.dat", "data01.dat", forged)], 422),
            ("pieces that do not match", [("data01.dat", "data01.dat", fixtures.score_file(entries))], 422),
            ("not a score file", [("data01.dat", "data01.dat", b"\x00\xff" * 50)], 422),
            ("an empty score file", [("data01.dat", "data01.dat", b"")], 422),
            ("a kiru.dat the game did not write", [("data01.dat", "data01.dat", good),
                                                  ("kiru.dat", "kiru.dat", b"12\r\nx\r\n")], 422),
            ("data01.dat over 64 KiB", [("data01.dat", "data01.dat", good + b"0\r\n" * 22000)], 413),
            ("kiru.dat over 64 KiB", [("data01.dat", "data01.dat", good),
                                      ("kiru.dat", "kiru.dat", b"1\r\n" * 22000)], 413),
            ("data01.rpl over 128 KiB", [("data01.dat", "data01.dat", good),
                                        ("data01.rpl", "data01.rpl", b"1\r\n" * 44000)], 413),
        ]
        for what, parts, status in cases:
            with self.subTest(what=what):
                answer = send(parts)
                self.assertEqual(answer.status, status, answer.body)
                self.assertIsInstance(answer.json()["error"], str)
        for what, body, kind, status in [("not multipart", b"data", "text/plain", 415),
                                         ("no content type", b"data", None, 415),
                                         ("a broken form", b"--x\r\nnonsense", "multipart/form-data; boundary=x", 400)]:
            with self.subTest(what=what):
                headers = {"X-Forwarded-For": fresh_address()}
                if kind:
                    headers["Content-Type"] = kind
                answer = request("POST", "/api/results", body, headers)
                self.assertEqual(answer.status, status, answer.body)
                self.assertIn("error", answer.json())
        for path in ("/api/results/999999999", "/results/999999999/worm.png", "/results/999999999/replay.rpl",
                     "/api/results/99999999999999999999999", "/nothing"):
            with self.subTest(path=path):
                answer = request("GET", path)
                self.assertEqual(answer.status, 404)
                self.assertIn("error", answer.json())

    def test_hide_takes_a_result_out_of_view(self):
        name = unique_name("Piilo")
        row = send_table(fixtures.score_file(fixtures.table_with((name, 7000, 7)))).json()["results"][0]
        done = hide("result", str(row["id"]))
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(request("GET", "/api/results/%d" % row["id"]).status, 404)
        # A server keeps its first pages for a second, or until it stores something itself.
        time.sleep(1.2)
        listed = request("GET", "/api/results?verified=0&limit=100").json()["results"]
        self.assertNotIn(row["id"], [r["id"] for r in listed])
        self.assertNotIn(name.decode(), request("GET", "/").body.decode())
        self.assertEqual(hide("result", "999999999").returncode, 1)
        self.assertEqual(hide("result", "x").returncode, 2)


class Hostile(unittest.TestCase):
    """What the HTTP front and the judges refuse, whatever the store keeps."""

    def test_bodies_the_server_would_not_bound_are_refused_unread(self):
        # Each head promises a body that never comes: an answer at all shows it was not waited for.
        form_type = b"Content-Type: multipart/form-data; boundary=x\r\n"
        cases = [
            ("gzip on a send", b"POST /api/results", form_type + b"Content-Encoding: gzip\r\nContent-Length: 200000\r\n",
             415),
            ("brotli on a send", b"POST /api/shells", form_type + b"Content-Encoding: br\r\nContent-Length: 1786\r\n",
             415),
            ("an encoding on a read", b"GET /api/results", b"Content-Encoding: gzip\r\n", 415),
            ("chunks where no body goes", b"PUT /nothing", b"Transfer-Encoding: chunked\r\n\r\n4000", 413),
            ("a body on a read", b"GET /api/results", b"Content-Length: 1000000\r\n", 413),
            ("a body on a page", b"GET /", b"Content-Length: 1\r\n", 413),
            ("declared too large", b"POST /api/results", form_type + b"Content-Length: 1000000000\r\n", 413),
            ("chunks on a send", b"POST /api/shells", form_type + b"Transfer-Encoding: chunked\r\n\r\n4000", 411),
            ("chunks and a length", b"POST /api/results",
             form_type + b"Content-Length: 100\r\nTransfer-Encoding: chunked\r\n", 411),
            ("no length on a send", b"POST /api/results", form_type, 411),
            ("two lengths", b"POST /api/results", form_type + b"Content-Length: 10\r\nContent-Length: 20\r\n", 400),
        ]
        for what, line, headers, status in cases:
            with self.subTest(what=what):
                head = b"%s HTTP/1.1\r\nHost: x\r\nX-Forwarded-For: %s\r\n%s" % (line, fresh_address().encode(),
                                                                                 headers)
                if not head.endswith(b"4000"):
                    head += b"\r\n"
                with socket.create_connection(("127.0.0.1", servers[0].port), timeout=5) as s:
                    s.sendall(head)
                    answer = read_to_end(s)
                top, _, body = answer.partition(b"\r\n\r\n")
                self.assertTrue(top.startswith(b"HTTP/1.1 %d " % status), answer)
                self.assertIn(b"\r\nConnection: close", top)
                self.assertIn(b'"error"', body)
        self.assertEqual(request("GET", "/api/results", server=servers[0]).status, 200)

    def test_a_stalled_client_is_let_go(self):
        server = servers[0]
        with socket.create_connection(("127.0.0.1", server.port), timeout=60) as s:
            s.sendall(b"POST /api/results HTTP/1.1\r\nHost: x\r\nContent-Length: 500\r\n")
            started = time.monotonic()
            answer = read_to_end(s)
            self.assertLess(time.monotonic() - started, 50)
            self.assertTrue(answer == b"" or answer.startswith(b"HTTP/1.1 400 "), answer)
        self.assertEqual(request("GET", "/api/results", server=server).status, 200)

    def test_hostile_files_never_take_the_server_down(self):
        files = sorted(p for p in CORPUS.rglob("*") if p.is_file())
        self.assertTrue(files)
        good = fixtures.score_file(fixtures.table_with((b"Ok", 90 * 3, 3)))
        for path in files:
            data = path.read_bytes()
            for parts in ([("data01.dat", "data01.dat", data)],
                          [("data01.dat", "data01.dat", good), ("kiru.dat", "kiru.dat", data)],
                          [("data01.dat", "data01.dat", good), ("data01.rpl", "data01.rpl", data)]):
                with self.subTest(file=path.name, field=parts[-1][0]):
                    answer = send(parts)
                    self.assertIn(answer.status, (200, 413, 422), answer.body)
                    answer.json()
            with self.subTest(file=path.name, field="shell"):
                answer = send([("shell", "hostile.pcx", data)], path="/api/shells")
                self.assertIn(answer.status, (200, 201, 409, 413, 422), answer.body)
        for s in servers:
            self.assertEqual(request("GET", "/api/results", server=s).status, 200)


def closed_within(sock, seconds, trickle=None):
    """Seconds until the server closes sock, sending a byte of trickle every half second; None if it stays."""
    started = time.monotonic()
    for n in range(int(seconds * 2)):
        if trickle:
            try:
                sock.send(trickle[n % len(trickle):n % len(trickle) + 1])
            except OSError:
                return time.monotonic() - started
        readable, _, _ = select.select([sock], [], [], 0.5)
        if readable:
            try:
                if not sock.recv(4096):
                    return time.monotonic() - started
            except OSError:
                return time.monotonic() - started
    return None


def closed_at_once(sockets):
    """The sockets the server closes within a second of their connecting."""
    deadline = time.monotonic() + 1
    open_ones, closed = list(sockets), []
    while open_ones and (left := deadline - time.monotonic()) > 0:
        readable, _, _ = select.select(open_ones, [], [], left)
        for s in readable:
            open_ones.remove(s)
            try:
                if not s.recv(4096):
                    closed.append(s)
            except ConnectionResetError:
                closed.append(s)
    return closed


def connect_from(source, port):
    return socket.create_connection(("127.0.0.1", port), timeout=10, source_address=(source, 0))


class Slow(unittest.TestCase):
    """Slow and idle clients hold nobody up."""

    def test_one_address_holds_at_most_eight_connections(self):
        port = servers[0].port
        held = [connect_from("127.0.7.1", port) for _ in range(12)]
        try:
            self.assertEqual(len(closed_at_once(held)), 4)
            self.assertEqual(netserver.request(port, "GET", "/api/results", source="127.0.7.2", timeout=5).status,
                             200)
        finally:
            for s in held:
                s.close()

    def test_slow_heads_and_bodies_are_let_go_and_hold_nobody_up(self):
        port = servers[0].port
        heads = [connect_from("127.0.8.%d" % (1 + n % 5), port) for n in range(40)]
        bodies = [connect_from("127.0.9.1", port) for _ in range(4)]
        times = {}
        try:
            for s in bodies:
                s.sendall(b"POST /api/results HTTP/1.1\r\nHost: x\r\nX-Forwarded-For: %s\r\n"
                          b"Content-Type: multipart/form-data; boundary=x\r\nContent-Length: 10000\r\n\r\n"
                          % fresh_address().encode())
            trickles = [threading.Thread(target=lambda s=s, k=k, t=trickle: times.setdefault(k, closed_within(s, 20, t)))
                        for k, (s, trickle) in enumerate([(s, b"GET / HTTP/1.1\r\nX-Slow: aaaaaaaaaa") for s in heads] +
                                                        [(s, b"--x\r\n") for s in bodies])]
            for t in trickles:
                t.start()
            time.sleep(1)
            # Every other client is answered at once, while they trickle.
            for _ in range(20):
                answer = netserver.request(port, "GET", "/api/results", source="127.0.8.99", timeout=3)
                self.assertEqual(answer.status, 200)
            for t in trickles:
                t.join()
        finally:
            for s in heads + bodies:
                s.close()
        head_times = [times[k] for k in range(40)]
        body_times = [times[k] for k in range(40, 44)]
        self.assertNotIn(None, head_times + body_times)
        self.assertTrue(all(9 <= t <= 13 for t in head_times), head_times)
        self.assertTrue(all(t <= 6 for t in body_times), body_times)


class Proxy(unittest.TestCase):
    """Whose address a request is counted under, as the access log says."""

    def client_of(self, server, source, *forwarded):
        path = "/nothing-%d" % next(addresses)
        with connect_from(source, server.port) as s:
            s.sendall(b"GET %s HTTP/1.1\r\nHost: x\r\n%sConnection: close\r\n\r\n"
                      % (path.encode(), b"".join(b"X-Forwarded-For: %s\r\n" % f.encode() for f in forwarded)))
            read_to_end(s)
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline:
            for line in server.said().splitlines():
                fields = line.split()
                if len(fields) == 7 and fields[3] == path:
                    self.assertEqual(fields[2], "GET")
                    return fields[1]
            time.sleep(0.05)
        self.fail("no access log line for " + path)

    def test_the_proxys_last_address_counts_and_only_from_the_proxy(self):
        loopback = servers[0]
        cases = [(loopback, "127.0.0.1", ("198.51.100.7", "203.0.113.9"), "203.0.113.9"),
                 (loopback, "127.0.0.1", ("198.51.100.7, 192.0.2.1", "203.0.113.9, 192.0.2.44"), "192.0.2.44"),
                 (loopback, "127.3.0.1", ("192.0.2.5",), "127.3.0.1"),
                 (loopback, "127.0.0.1", (), "127.0.0.1")]
        own = Running("--trust-proxy=127.0.0.9", database="sqlite:" + os.path.join(WORK, "proxy.db"))
        try:
            cases += [(own, "127.0.0.9", ("192.0.2.6", "192.0.2.7"), "192.0.2.7"),
                      (own, "127.0.0.1", ("192.0.2.8",), "127.0.0.1")]
            for server, source, forwarded, client in cases:
                with self.subTest(source=source, forwarded=forwarded):
                    self.assertEqual(self.client_of(server, source, *forwarded), client)
            # The proxy's own connections are not counted per address.
            held = [connect_from("127.0.0.9", own.port) for _ in range(12)]
            try:
                self.assertEqual(closed_at_once(held), [])
            finally:
                for s in held:
                    s.close()
        finally:
            own.stop()


class Told(unittest.TestCase):
    """What the server tells its keeper: the access log, its health and its counters."""

    def test_each_request_is_logged_and_counted(self):
        server = servers[0]
        self.assertEqual(request("GET", "/healthz", server=server).json(), {"status": "ok"})
        path = "/api/results/%d" % (900000000 + next(addresses))
        self.assertEqual(request("GET", path, server=server).status, 404)
        deadline = time.monotonic() + 5
        while not any((" %s " % path) in line for line in server.said().splitlines()) and time.monotonic() < deadline:
            time.sleep(0.05)
        line = next(line for line in server.said().splitlines() if (" %s " % path) in line)
        self.assertRegex(line, r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d+)?Z 127\.0\.0\.1 GET %s 404 \d+ \d+(\.\d+)?$"
                         % path)
        metrics = request("GET", "/metrics", server=server)
        self.assertEqual((metrics.status, metrics.headers["Content-Type"]), (200, "text/plain; version=0.0.4"))
        text = metrics.body.decode()
        self.assertRegex(text, r'(?m)^dodiruda_requests_total\{route="/healthz",status="200"\} [1-9]\d*$')
        self.assertRegex(text, r'(?m)^dodiruda_requests_total\{route="/api/results/ID",status="404"\} [1-9]\d*$')
        for name in ("dodiruda_database_errors_total", "dodiruda_sends_refused_by_rate_total"):
            self.assertRegex(text, r"(?m)^%s \d+$" % name)
        # Behind the proxy, a client elsewhere is not the host.
        self.assertEqual(request("GET", "/metrics", headers={"X-Forwarded-For": "192.0.2.1"}, server=server).status,
                         403)
        self.assertEqual(netserver.request(server.port, "GET", "/metrics", source="127.0.4.4").status, 403)


class Rate(unittest.TestCase):
    def test_sends_over_the_rate_get_429_with_retry_after_per_address(self):
        server = servers[0]
        address = fresh_address()
        table = fixtures.score_file(fixtures.table_with((b"Rate", 90, 1)))
        statuses = [send_table(table, address=address, server=server).status for _ in range(20)]
        self.assertEqual(statuses, [200] * 20)
        over = send_table(table, address=address, server=server)
        self.assertEqual(over.status, 429)
        self.assertGreaterEqual(int(over.headers["Retry-After"]), 1)
        self.assertLessEqual(int(over.headers["Retry-After"]), 60)
        self.assertIn("error", over.json())
        self.assertEqual(send([("shell", "a.pcx", b"")], address=address, path="/api/shells", server=server).status,
                         429)
        # Reading is never limited, and another address sends on.
        self.assertEqual(request("GET", "/api/results", server=server).status, 200)
        self.assertEqual(send_table(table, server=server).status, 200)

    def test_without_trust_proxy_the_forwarded_address_is_not_believed(self):
        # A database of its own: sends are counted in the database, and an earlier run's stay a minute.
        own = Running(database="sqlite:" + os.path.join(WORK, "untrusting-%d.db" % os.getpid()))
        try:
            table = fixtures.score_file(fixtures.table_with((b"Rate", 90, 1)))
            statuses = [send_table(table, server=own).status for _ in range(21)]
            self.assertEqual(statuses, [200] * 20 + [429])
        finally:
            own.stop()

    def test_sends_per_minute_sets_the_limit_and_zero_lifts_it(self):
        table = fixtures.score_file(fixtures.table_with((b"Rate", 90, 1)))
        for per_minute, statuses in (("2", [200, 200, 429]), ("0", [200] * 25)):
            with self.subTest(per_minute=per_minute):
                own = Running("--sends-per-minute", per_minute,
                              database="sqlite:" + os.path.join(WORK, "per-minute-%s-%d.db" % (per_minute, os.getpid())))
                try:
                    self.assertEqual([send_table(table, server=own).status for _ in statuses], statuses)
                finally:
                    own.stop()


class Shells(unittest.TestCase):
    def test_a_shell_is_kept_once_under_its_name_in_any_letter_case(self):
        name = "Sh%05d" % (next(addresses) % 100000)
        picture = fixtures.pcx(colour=next(addresses) % 256)
        colours = b"1\r\n10\r\n20\r\n30\r\n40\r\n"
        added = send([("shell", name + ".pcx", picture), ("colours", name + ".pal", colours)], path="/api/shells")
        self.assertEqual(added.status, 201, added.body)
        self.assertEqual(added.json()["name"], name)
        import hashlib
        self.assertEqual(added.json()["sha256"], hashlib.sha256(picture).hexdigest())
        same = send([("shell", name.upper() + ".PCX", picture)], path="/api/shells")
        self.assertEqual((same.status, same.json()), (200, added.json()))
        other = send([("shell", name.lower() + ".pcx", fixtures.pcx(colour=(picture[129] + 1) % 256))],
                     path="/api/shells")
        self.assertEqual(other.status, 409)
        self.assertEqual(request("GET", "/shells/%s.pcx" % name.lower()).body, picture)
        self.assertEqual(request("GET", "/shells/%s.pal" % name).body, colours)
        preview = request("GET", "/shells/%s.png" % name)
        self.assertEqual((preview.status, preview.headers["Content-Type"]), (200, "image/png"))
        self.assertTrue(preview.body.startswith(b"\x89PNG\r\n\x1a\n"))
        gallery = request("GET", "/api/shells").json()["shells"]
        listed = [s for s in gallery if s["name"] == name]
        self.assertEqual(len(listed), 1)
        self.assertEqual(listed[0]["bytes"], len(picture))
        self.assertEqual(listed[0]["sha256"], added.json()["sha256"])
        self.assertTrue(listed[0]["colours"])
        self.assertIn(name, request("GET", "/shells").body.decode())
        done = hide("shell", name.lower())
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(request("GET", "/shells/%s.pcx" % name).status, 404)
        self.assertNotIn(name, [s["name"] for s in request("GET", "/api/shells").json()["shells"]])
        self.assertEqual(hide("shell", "nosuch").returncode, 1)

    def test_hostile_shells_are_refused(self):
        big = fixtures.pcx()[:128] + bytes([0x07]) * (130 * 1024) + fixtures.pcx()[-769:]
        cases = [
            ("manufacturer", bytes([11]) + fixtures.pcx()[1:], 422),
            ("4 bits", fixtures.pcx(bits=4), 422),
            ("2 planes", fixtures.pcx(planes=2), 422),
            ("319 wide", fixtures.pcx(width=319), 422),
            ("201 high", fixtures.pcx(height=201), 422),
            ("no palette marker", fixtures.pcx(marker=13), 422),
            ("63,999 pixels", fixtures.pcx(pixels=63999), 422),
            ("64,001 pixels", fixtures.pcx(pixels=64001), 422),
            ("cut short", fixtures.pcx()[:500], 422),
            ("empty", b"", 422),
            ("over 128 KiB", big, 413),
        ]
        for what, data, status in cases:
            with self.subTest(what=what):
                answer = send([("shell", "hostile.pcx", data)], path="/api/shells")
                self.assertEqual(answer.status, status, answer.body)
                self.assertIn("error", answer.json())
        for filename in ("toolongname.pcx", "a.b.pcx", "shell.png", ".pcx", "sp ace.pcx", "../up.pcx"):
            with self.subTest(filename=filename):
                self.assertEqual(send([("shell", filename, fixtures.pcx())], path="/api/shells").status, 400)
        self.assertEqual(send([("colours", "a.pal", b"1\r\n")], path="/api/shells").status, 400)
        self.assertEqual(send([("shell", "okname.pcx", fixtures.pcx()), ("colours", "other.pal", b"1\r\n")],
                              path="/api/shells").status, 400)
        self.assertEqual(send([("shell", "okname2.pcx", fixtures.pcx()), ("colours", "okname2.pal", b"x\r\n")],
                              path="/api/shells").status, 422)
        # No player's game would fetch colours over 16 KiB.
        self.assertEqual(send([("shell", "okname3.pcx", fixtures.pcx()),
                               ("colours", "okname3.pal", b"1\r\n" * 5500)], path="/api/shells").status, 413)


class Pages(unittest.TestCase):
    def test_the_lists_show_one_view_one_level_and_pages_by_key(self):
        level = 1 + next(addresses) % 9
        names = [unique_name("View") for _ in range(3)]
        for n, name in enumerate(names):
            send_table(fixtures.score_file(fixtures.table_with((name, level * (3000 + n), level))))
        proven = request("GET", "/api/results?limit=100").json()
        self.assertTrue(all(r["verified"] for r in proven["results"]))
        self.assertNotIn(names[0].decode(), [r["name"] for r in proven["results"]])
        # The unproven ones of one level, a row a page, each page linking the next by key.
        path, seen = "/api/results?verified=0&limit=1&level=%d" % level, []
        while path and len(seen) < 200:
            page = request("GET", path).json()
            self.assertTrue(all(not r["verified"] and r["level"] == level for r in page["results"]))
            seen += [r["name"] for r in page["results"]]
            path = page["next"]
        self.assertEqual([n for n in seen if n in {x.decode() for x in names}], [x.decode() for x in reversed(names)])
        for query in ("level=10", "level=x", "after=nonsense", "after="):
            with self.subTest(query=query):
                self.assertEqual(request("GET", "/api/results?" + query).status, 400)
        html = request("GET", "/?verified=0&level=%d&lang=en" % level).body.decode()
        self.assertIn(names[0].decode(), html)
        self.assertIn('href="/?lang=en&amp;level=%d">Verified results</a>' % level, html)
        self.assertNotIn(names[0].decode(), request("GET", "/?lang=en").body.decode())
        self.assertRegex(html, r"<time datetime=\"[^\"]+\">\d{4}-\d\d-\d\d \d\d:\d\d UTC</time>")

    def test_a_page_is_in_one_language(self):
        cases = [({}, {}, "fi"), ({"lang": "en"}, {}, "en"), ({"lang": "fi"}, {"Accept-Language": "en"}, "fi"),
                 ({}, {"Accept-Language": "en-GB,en;q=0.8"}, "en"), ({}, {"Accept-Language": "de, en;q=0.5"}, "en"),
                 ({}, {"Accept-Language": "sv-FI, fi;q=0.5, en;q=0.4"}, "fi"), ({}, {"Accept-Language": "sv"}, "fi")]
        words = {"fi": ("Netti-Highscore", "Kuoret", "In English"), "en": ("Net high scores", "Shells", "Suomeksi")}
        for path in ("/", "/shells"):
            for query, headers, language in cases:
                with self.subTest(path=path, query=query, headers=headers):
                    answer = request("GET", path + ("?lang=" + query["lang"] if query else ""), headers=headers)
                    text = answer.body.decode()
                    self.assertIn('<html lang="%s">' % language, text)
                    self.assertIn("Accept-Language", answer.headers["Vary"])
                    for word in words[language]:
                        self.assertIn(word, text)
                    other = "en" if language == "fi" else "fi"
                    self.assertNotIn(words[other][0], text)
                    self.assertIn('hreflang="%s"' % other, text)

    def test_hidden_things_stay_quiet(self):
        name = unique_name("Hush")
        table = fixtures.score_file(fixtures.table_with((name, 6000 + next(addresses) % 900 * 3, 3)))
        row = send_table(table).json()["results"][0]
        self.assertEqual(hide("result", str(row["id"])).returncode, 0)
        again = send_table(table).json()["results"][0]
        self.assertEqual((again["id"], again["why"]), (None, "hidden by the keeper"))
        shell = "Hs%05d" % (next(addresses) % 100000)
        self.assertEqual(send([("shell", shell + ".pcx", fixtures.pcx())], path="/api/shells").status, 201)
        self.assertEqual(hide("shell", shell).returncode, 0)
        taken = send([("shell", shell + ".pcx", fixtures.pcx())], path="/api/shells")
        self.assertEqual((taken.status, taken.json()), (409, {"error": "That name is taken."}))

    def test_the_pages_escape_what_players_typed(self):
        name = b"<b>&\"x'"
        sent = send_table(fixtures.score_file(fixtures.table_with((name, 8000 + next(addresses) % 900, 1))))
        self.assertEqual(sent.status, 200, sent.body)
        page = request("GET", "/?offset=0&verified=0")
        self.assertEqual(page.status, 200)
        self.assertTrue(page.headers["Content-Type"].startswith("text/html"))
        text = page.body.decode()
        self.assertIn("&lt;b&gt;&amp;&quot;x&#39;", text)
        self.assertNotIn("<b>&", text)
        self.assertEqual(request("GET", "/shells").status, 200)
        self.assertEqual(request("GET", "/?offset=x").status, 400)

    def test_cross_origin_pages_are_answered(self):
        answer = request("GET", "/api/results", headers={"Origin": "https://page.example"})
        self.assertEqual(answer.headers["Access-Control-Allow-Origin"], "https://page.example")
        preflight = request("OPTIONS", "/api/results", headers={"Origin": "https://page.example",
                                                                "Access-Control-Request-Method": "POST"})
        self.assertEqual(preflight.status, 204)
        self.assertIn("POST", preflight.headers["Access-Control-Allow-Methods"])

    def test_the_site_is_served_at_play(self):
        site = pathlib.Path(WORK) / "site"
        site.mkdir(exist_ok=True)
        (site / "index.html").write_text("<title>page</title>")
        (pathlib.Path(WORK) / "secret.txt").write_text("secret")
        own = Running("--site", str(site), database="sqlite:" + os.path.join(WORK, "site.db"))
        try:
            self.assertEqual(request("GET", "/play/", server=own).body, b"<title>page</title>")
            self.assertEqual(request("GET", "/play/index.html", server=own).status, 200)
            self.assertIn(request("GET", "/play", server=own).status, (301, 302, 303, 307, 308))
            self.assertEqual(request("GET", "/play/../secret.txt", server=own).status, 404)
            self.assertEqual(request("GET", "/play/%2e%2e/secret.txt", server=own).status, 404)
        finally:
            own.stop()


class Programs(unittest.TestCase):
    def test_help_version_and_wrong_command_lines(self):
        for args, status, out in [(["--help"], 0, "Usage: dodiruda-net serve"), (["--version"], 0, "dodiruda-net "),
                                  (["fly"], 2, ""), (["serve", "--listen", "nowhere"], 2, ""),
                                  (["serve", "again"], 2, ""), (["hide", "result", "x"], 2, ""),
                                  (["hide", "result"], 2, ""), (["--unknown"], 2, ""),
                                  (["serve", "--sends-per-minute", "many"], 2, ""),
                                  (["serve", "--sends-per-minute", "-1"], 2, ""),
                                  (["serve", "--keep-unverified", "0"], 2, ""),
                                  (["serve", "--keep-unverified", "a month"], 2, "")]:
            with self.subTest(args=args):
                # Where the default database would be made.
                folder = tempfile.mkdtemp(dir=WORK)
                done = subprocess.run([SERVER, *args], capture_output=True, text=True, cwd=folder)
                self.assertEqual(done.returncode, status, done.stderr)
                self.assertIn(out, done.stdout)
                self.assertEqual(os.listdir(folder), [], "nothing made")


    def test_the_server_stops_at_once_while_requests_come(self):
        for round in range(3):
            own = Running(database="sqlite:" + os.path.join(WORK, "stopping.db"))
            stop = threading.Event()

            def ask(n):
                while not stop.is_set():
                    try:
                        netserver.request(own.port, "GET", "/api/results", timeout=5, source="127.0.30.%d" % n)
                    except OSError:
                        pass
            askers = [threading.Thread(target=ask, args=(n + 1,)) for n in range(4)]
            for t in askers:
                t.start()
            time.sleep(0.3)
            started = time.monotonic()
            try:
                own.stop()
            finally:
                stop.set()
                for t in askers:
                    t.join()
            self.assertLess(time.monotonic() - started, 10)

    def test_the_keepers_commands_name_their_database_and_make_none(self):
        folder = tempfile.mkdtemp(dir=WORK)
        for words in (["hide", "result", "1"], ["hide", "shell", "x"], ["backup", "copy.db"]):
            with self.subTest(words=words):
                done = subprocess.run([SERVER, *words], capture_output=True, text=True, cwd=folder)
                self.assertEqual(done.returncode, 1, done.stderr)
                self.assertIn(os.path.join(os.path.realpath(folder), "dodiruda-net.db"), done.stderr)
                self.assertEqual(os.listdir(folder), [])
        if not DATABASE.startswith("sqlite:"):
            return
        done = subprocess.run([SERVER, "backup", "copy.db", "--db", DATABASE], capture_output=True, text=True,
                              cwd=folder)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn(os.path.abspath(DATABASE[len("sqlite:"):]), done.stdout)
        with sqlite3.connect(os.path.join(folder, "copy.db")) as copy:
            self.assertGreater(copy.execute("SELECT count(*) FROM sqlite_master").fetchone()[0], 0)
        self.assertIn(os.path.abspath(DATABASE[len("sqlite:"):]), hide("result", "999999999").stdout)


class TwoProcesses(unittest.TestCase):
    def test_sends_at_once_to_both_lose_and_double_nothing(self):
        tables = [fixtures.score_file(fixtures.table_with((("Two%04d" % n).encode(), 10 * (n + 1), 1),
                                                          (b"Shared", 5000, 5)))
                  for n in range(40)]
        ids = {}
        failures = []

        def sender(k):
            for n in range(k, len(tables), 8):
                answer = send_table(tables[n], server=servers[n % 2])
                if answer.status != 200:
                    failures.append(answer.status)
                    continue
                for r in answer.json()["results"]:
                    ids.setdefault(r["name"], set()).add(r["id"])
        threads = [threading.Thread(target=sender, args=(k,)) for k in range(8)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        self.assertEqual(failures, [])
        self.assertEqual(len(ids["Shared"]), 1)
        self.assertEqual(len([n for n in ids if n.startswith("Two")]), 40)
        everything = []
        offset = 0
        while True:
            page = request("GET", "/api/results?verified=0&limit=100&offset=%d" % offset).json()
            everything += page["results"]
            offset += 100
            if offset >= page["total"]:
                break
        names = [r["name"] for r in everything]
        self.assertEqual(names.count("Shared"), 1)
        self.assertEqual(len([n for n in names if n.startswith("Two")]), 40)


if not TWO:
    del TwoProcesses
# The front and the judges are the same code on every store, and each file
# they let through is stored as Results shows on every database: they run
# with the first database only.
if not DATABASE.startswith("sqlite:"):
    del Hostile, Slow, Proxy

if __name__ == "__main__":
    result = unittest.main(argv=[sys.argv[0], "-v"], exit=False).result
    sys.exit(0 if result.wasSuccessful() else 1)
