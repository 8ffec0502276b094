#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Dodiruda developers
# SPDX-License-Identifier: MIT

"""The net server's figures: sends by many clients at once on SQLite and
PostgreSQL, the list's first page under that load, two processes beside one,
and the send of a long game. Writes a Markdown section to --out.

    net_measure.py --server BIN --work DIR --postgres URL URL URL --out FILE"""

import argparse
import http.client
import json
import multiprocessing
import os
import statistics
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "net"))
import fixtures  # noqa: E402
import netserver  # noqa: E402
from netserver import Server  # noqa: E402

CLIENTS = 50
SENDS = 1000


def post(port, parts, source):
    body, kind = netserver.form([(field, field, data) for field, data in parts])
    answer = netserver.request(port, "POST", "/api/results", body, {"Content-Type": kind}, timeout=60, source=source)
    return answer.status, answer.body


def table(n):
    # One result of its own per send, its score a multiple of its level so the tamper check passes.
    return fixtures.score_file(fixtures.table_with((("B%06d" % n).encode(), 9 * (n + 11), 9)))


def page_times(port, path, stop, answer):
    """Runs in a process of its own, so the senders' threads never hold it up."""
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=60)
    times = []
    while not stop.is_set():
        started = time.perf_counter()
        connection.request("GET", path)
        connection.getresponse().read()
        times.append((time.perf_counter() - started) * 1000)
    answer.send(times)


def idle_first_page(port, count=200):
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=60)
    times = []
    for _ in range(count):
        started = time.perf_counter()
        connection.request("GET", "/api/results?verified=0&limit=50&offset=0")
        connection.getresponse().read()
        times.append((time.perf_counter() - started) * 1000)
    connection.close()
    return statistics.median(times)


def many_sends(ports, offset):
    """SENDS results by CLIENTS clients at once, each from its own 127.0.0.x; the ports in turn."""
    ids, failures = [], []
    lock = threading.Lock()

    def client(k):
        for i in range(SENDS // CLIENTS):
            n = offset + k * (SENDS // CLIENTS) + i
            status, body = post(ports[n % len(ports)], [("data01.dat", table(n))], "127.0.0.%d" % (k + 2))
            with lock:
                if status == 200:
                    ids.extend(r["id"] for r in json.loads(body)["results"])
                else:
                    failures.append(status)
    threads = [threading.Thread(target=client, args=(k,)) for k in range(CLIENTS)]
    started = time.perf_counter()
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    return ids, failures, time.perf_counter() - started


def total(port):
    return netserver.request(port, "GET", "/api/results?verified=0&limit=1", timeout=60).json()["total"]


FIRST_PAGE = "/api/results?verified=0&limit=50&offset=0"
# The page from its second row: as costly to read, and never kept in memory.
UNCACHED_PAGE = "/api/results?verified=0&limit=50&offset=1"


def under_load(binary, database, work, offset, path=FIRST_PAGE):
    server = Server(binary, database, work)
    try:
        idle = idle_first_page(server.port)
        stop = multiprocessing.Event()
        receiving, sending = multiprocessing.Pipe(duplex=False)
        reader = multiprocessing.Process(target=page_times, args=(server.port, path, stop, sending))
        reader.start()
        ids, failures, seconds = many_sends([server.port], offset)
        stop.set()
        times = receiving.recv()
        reader.join()
        return {"ids": len(ids), "unique": len(set(ids)), "failures": len(failures), "stored": total(server.port),
                "seconds": seconds, "loaded": statistics.median(times), "idle": idle, "pages": len(times)}
    finally:
        server.stop()


def processes(binary, databases, work, offset):
    servers = [Server(binary, d, work) for d in databases]
    try:
        ids, failures, seconds = many_sends([s.port for s in servers], offset)
        return {"ids": len(ids), "unique": len(set(ids)), "failures": len(failures),
                "stored": total(servers[0].port), "rate": SENDS / seconds}
    finally:
        for s in servers:
            s.stop()


def long_game(binary, work, folder):
    """A game folder's data01.dat, kiru.dat and data01.rpl (a real ten-minute game, where one is
    given), else a table with a replay-sized file beside it."""
    if folder:
        files = [(name, open(os.path.join(folder, name), "rb").read()) for name in ("data01.dat", "kiru.dat",
                                                                                    "data01.rpl")
                 if os.path.exists(os.path.join(folder, name))]
    else:
        # A ten-minute level 9 game's replay is at most 12 KiB; kiru.dat as the game writes it.
        replay = (b"1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\r\n" * 200)[:12 * 1024]
        worm = fixtures.best_worm([(100 + i % 50, 50) for i in range(220)])
        files = [("data01.dat", table(0)), ("kiru.dat", worm), ("data01.rpl", replay)]
    results = {}
    server = Server(binary, "sqlite:" + os.path.join(work, "long.db"), work)
    try:
        for name, parts in (("with", files), ("without", [files[0]])):
            times, statuses = [], set()
            for i in range(20):
                started = time.perf_counter()
                status, body = post(server.port, parts, "127.0.1.%d" % (i + 2 + (30 if name == "with" else 0)))
                times.append((time.perf_counter() - started) * 1000)
                statuses.add(status)
                if status == 200 and name == "with":
                    results["verified"] = any(r["verified"] for r in json.loads(body)["results"])
            results[name] = statistics.median(times)
            results[name + "_status"] = "/".join(str(s) for s in sorted(statuses))
    finally:
        server.stop()
    return results


def main():
    load = os.getloadavg()[0]
    parser = argparse.ArgumentParser()
    parser.add_argument("--server", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--postgres", nargs=3, required=True, help="three empty databases")
    parser.add_argument("--out", required=True)
    parser.add_argument("--long-game", help="a game folder holding a ten-minute game's files")
    args = parser.parse_args()

    sqlite = under_load(args.server, "sqlite:" + os.path.join(args.work, "load.db"), args.work, 0)
    postgres = under_load(args.server, args.postgres[0], args.work, 0)
    sqlite["uncached"] = under_load(args.server, "sqlite:" + os.path.join(args.work, "load.db"), args.work, SENDS,
                                    UNCACHED_PAGE)["loaded"]
    postgres["uncached"] = under_load(args.server, args.postgres[0], args.work, SENDS, UNCACHED_PAGE)["loaded"]
    one = processes(args.server, [args.postgres[1]], args.work, 0)
    two = processes(args.server, [args.postgres[2]] * 2, args.work, 0)
    long = long_game(args.server, args.work, args.long_game)

    def verdict(ok):
        return "met" if ok else "**not met**"

    def kept(r):
        return r["stored"] == SENDS and r["unique"] == SENDS and r["failures"] == 0

    lines = ["## The net server", "",
             "`bench/net_report.sh` measures `dodiruda-net` built optimised, on this machine, with %d clients "
             "sending at once from their own 127.0.0.x addresses (so that the rate limit does not stop them), "
             "each send a `data01.dat` with one result of its own. The list's first page "
             "(`GET /api/results?verified=0&limit=50`) is fetched again and again while they send; beside it, "
             "the same page with nothing else going on. The machine's load average when the run began: %.1f on "
             "%d cores." % (CLIENTS, load, os.cpu_count()), "",
             "| what | goal | SQLite | PostgreSQL |", "|---|---|---|---|",
             "| %d sends: stored once each, none lost | all | %d stored, %d ids, %d unique, %d refused (%s) | "
             "%d stored, %d ids, %d unique, %d refused (%s) |" % (
                 SENDS, sqlite["stored"], sqlite["ids"], sqlite["unique"], sqlite["failures"], verdict(kept(sqlite)),
                 postgres["stored"], postgres["ids"], postgres["unique"], postgres["failures"],
                 verdict(kept(postgres))),
             "| sends a second | | %.0f | %.0f |" % (SENDS / sqlite["seconds"], SENDS / postgres["seconds"]),
             "| first page under that load, median | at most 5 ms | %.2f ms (%s, %d fetches) | %.2f ms (%s, %d fetches) |"
             % (sqlite["loaded"], verdict(sqlite["loaded"] <= 5), sqlite["pages"], postgres["loaded"],
                verdict(postgres["loaded"] <= 5), postgres["pages"]),
             "| first page with no load, median (the peer) | | %.2f ms | %.2f ms |" % (sqlite["idle"], postgres["idle"]),
             "| the page from its second row under the same load (1000 more sends), which no cache keeps, median | | %.2f ms | %.2f ms |"
             % (sqlite["uncached"], postgres["uncached"]),
             "", "A server keeps the list's first pages for a second, or until it stores a result itself, so "
             "most fetches under load are answered from memory; the page from its second row is read from the "
             "database every time.",
             "", "Two processes on one PostgreSQL, the clients sending to each in turn, beside one process:", "",
             "| what | goal | one process | two processes |", "|---|---|---|---|",
             "| %d sends: stored once each, none lost | all | %d stored, %d unique (%s) | %d stored, %d unique (%s) |" % (
                 SENDS, one["stored"], one["unique"], verdict(kept(one)), two["stored"], two["unique"],
                 verdict(kept(two))),
             "| sends a second | two not below one | %.0f | %.0f (%s) |" % (one["rate"], two["rate"],
                                                                          verdict(two["rate"] >= one["rate"] * 0.97)),
             "", "A send of %s (`data01.dat`, `kiru.dat` and `data01.rpl`), median of 20, beside a send of its "
             "`data01.dat` alone:" % ("a ten-minute level 9 game from " + os.path.basename(args.long_game.rstrip("/"))
                                      if args.long_game else "a table with a 12 KiB file in `data01.rpl`'s place"), "",
             "| what | goal | with its replay | data01.dat alone (the peer) |", "|---|---|---|---|",
             "| the answer | at most 100 ms | %.1f ms, status %s%s (%s) | %.1f ms, status %s |" % (
                 long["with"], long["with_status"], ", verified" if long.get("verified") else ", not verified",
                 verdict(long["with"] <= 100), long["without"], long["without_status"]),
             ""]
    if not long.get("verified"):
        lines += ["No replay was verified in this run, so the figure holds the child process, the tamper check "
                  "and the storage, not a replay's playing: give `bench/net_report.sh` a folder with a ten-minute "
                  "game's files in `DODIRUDA_NET_LONG_GAME`, with a judge that verifies.", ""]
    with open(args.out, "w") as out:
        out.write("\n".join(lines))


if __name__ == "__main__":
    main()
