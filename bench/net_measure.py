#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Dodiruda developers
# SPDX-License-Identifier: MIT

"""The net server's figures, each beside its ceiling measured in the same run:
verified sends of real recorded games at 1, 8 and 50 clients on SQLite and
PostgreSQL beside the judge alone (the replay runner's --verify as processes
at the same concurrency), raw inserts of the same rows and a bare server of
the same HTTP library; the list's pages at 1k, 100k and 1M results inserted
directly; --verify's growth with a game's length; peak memory. Writes a
Markdown section to --out.

    net_measure.py --server BIN --replay BIN --bare BIN --library NAME --games DIR
                   --long-games DIR --work DIR --pg-socket DIR --out FILE"""

import argparse
import http.client
import json
import math
import multiprocessing
import os
import re
import sqlite3
import statistics
import subprocess
import sys
import time
import urllib.parse

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "net"))
import netserver  # noqa: E402
from netserver import Server  # noqa: E402

# Sends at each number of clients; every send is a game of its own.
SENDS = {1: 200, 8: 600, 50: 1200}
CLIENTS = tuple(SENDS)
RAW_INSERTS = 2000
LIST_SIZES = (1000, 100_000, 1_000_000)
# A page's fetches: at most this many, or as many as fit in the seconds.
PAGE_FETCHES = 200
PAGE_SECONDS = 6.0
VERIFY_RUNS = 11
# The sends, the judge alone and the bare server are measured in turn, round
# after round, and each figure's median round is given: a burst of other work
# on the machine then moves one round, not one column.
ROUNDS = 5
PGBIN = "/usr/lib/postgresql/15/bin"
FILES = ("data01.dat", "kiru.dat", "data01.rpl")


def percentile(values, share):
    ordered = sorted(values)
    return ordered[max(0, math.ceil(share * len(ordered)) - 1)] if ordered else float("nan")


def p50(values):
    return percentile(values, 0.5)


def p99(values):
    return percentile(values, 0.99)


def listen_overflows():
    """Connections the system dropped because a listening socket's queue was full, all sockets together."""
    with open("/proc/net/netstat") as netstat:
        lines = [line.split() for line in netstat if line.startswith("TcpExt:")]
    return int(dict(zip(lines[0], lines[1])).get("ListenOverflows", 0))


def combined(rounds):
    """Rounds of one figure: the median rate, the latencies and fetches of all, the counts summed."""
    figure = {"rate": statistics.median(r["rate"] for r in rounds), "rates": [r["rate"] for r in rounds],
              "latencies": [x for r in rounds for x in r["latencies"]]}
    for key in ("refused", "ids", "unique", "verified", "stored", "overflows", "failed"):
        if key in rounds[0]:
            figure[key] = sum(r[key] for r in rounds)
    if "hwm_kib" in rounds[0]:
        figure["hwm_kib"] = max(r["hwm_kib"] for r in rounds)
    if rounds[0].get("page"):
        figure["page"] = ([x for r in rounds for x in r["page"][0]], sorted({x for r in rounds for x in r["page"][1]}))
    return figure


def hwm_kib(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


class Games:
    """The recorded games' folders, each as the form a send carries."""

    def __init__(self, folder):
        self.folders = sorted(os.path.join(folder, name) for name in os.listdir(folder))
        self.forms = []
        for path in self.folders:
            body, kind = netserver.form([(name, name, open(os.path.join(path, name), "rb").read()) for name in FILES])
            self.forms.append((body, kind))


# The clients run as processes of their own, forked once the games are read,
# so that no client's Python holds up another's.
def client_sends(port, forms, numbers, source_of, start, answers):
    start.wait()
    records = []
    for n in numbers:
        body, kind = forms[n]
        started = time.perf_counter()
        try:
            answer = netserver.request(port, "POST", "/api/results", body, {"Content-Type": kind}, timeout=120,
                                       source=source_of(n))
            status, text = answer.status, answer.body
        except OSError as error:
            status, text = 0, str(error).encode()
        elapsed = (time.perf_counter() - started) * 1000
        ids, verified = [], 0
        if status == 200:
            results = json.loads(text).get("results", [])
            ids = [r["id"] for r in results]
            verified = sum(1 for r in results if r["verified"])
        records.append((elapsed, status, ids, verified, time.perf_counter()))
    answers.put(records)


def page_reader(port, path, start, stop, answers):
    start.wait()
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=60)
    times, statuses = [], set()
    while not stop.is_set():
        started = time.perf_counter()
        try:
            connection.request("GET", path)
            response = connection.getresponse()
            response.read()
            statuses.add(response.status)
        except (OSError, http.client.HTTPException):
            connection.close()
            connection = http.client.HTTPConnection("127.0.0.1", port, timeout=60)
            statuses.add(0)
        times.append((time.perf_counter() - started) * 1000)
    answers.put((times, sorted(statuses)))


def sends(ports, games, clients, count, unlimited, read_path=None):
    """count distinct games sent by clients at once, spread over the ports; the
    list's page fetched meanwhile when read_path is given."""
    if unlimited:
        def source_of(n):
            return "127.0.0.%d" % (2 + n % clients)
    else:
        # A server without the option limits each address: a send of its own for each.
        def source_of(n):
            return "127.1.%d.%d" % (n // 250, 2 + n % 250)
    context = multiprocessing.get_context("fork")
    start, stop, answers, pages = context.Event(), context.Event(), context.Queue(), context.Queue()
    workers = []
    for k in range(clients):
        numbers = list(range(k, count, clients))
        workers.append(context.Process(target=client_sends, args=(ports[k % len(ports)], games.forms, numbers,
                                                                  source_of, start, answers)))
    reader = None
    if read_path:
        reader = context.Process(target=page_reader, args=(ports[0], read_path, start, stop, pages))
        reader.start()
    for w in workers:
        w.start()
    time.sleep(0.3)
    overflows = listen_overflows()
    began = time.perf_counter()
    start.set()
    records = []
    for _ in workers:
        records.extend(answers.get())
    ended = max(r[4] for r in records)
    overflows = listen_overflows() - overflows
    stop.set()
    page = pages.get() if reader else None
    for w in workers + ([reader] if reader else []):
        w.join()
    ids = [i for r in records for i in r[2]]
    return {"seconds": ended - began, "latencies": [r[0] for r in records],
            "refused": sum(1 for r in records if r[1] != 200), "statuses": sorted({r[1] for r in records}),
            "ids": len(ids), "unique": len(set(ids)), "verified": sum(r[3] for r in records),
            "rate": count / (ended - began), "page": page, "overflows": overflows}


def judge_alone(replay, games, clients, count):
    """--verify of the same games as processes, clients at a time: the ceiling of verified sends."""
    context = multiprocessing.get_context("fork")
    answers = context.Queue()
    start = context.Event()

    def worker(numbers):
        start.wait()
        records = []
        for n in numbers:
            folder = games.folders[n]
            started = time.perf_counter()
            status = subprocess.run([replay, "--verify", os.path.join(folder, "data01.rpl"), "--table",
                                     os.path.join(folder, "data01.dat")], stdout=subprocess.DEVNULL).returncode
            records.append(((time.perf_counter() - started) * 1000, status, time.perf_counter()))
        answers.put(records)

    workers = [context.Process(target=worker, args=(list(range(k, count, clients)),)) for k in range(clients)]
    for w in workers:
        w.start()
    time.sleep(0.3)
    began = time.perf_counter()
    start.set()
    records = []
    for _ in workers:
        records.extend(answers.get())
    for w in workers:
        w.join()
    ended = max(r[2] for r in records)
    return {"rate": count / (ended - began), "latencies": [r[0] for r in records],
            "failed": sum(1 for r in records if r[1] != 0)}


def verify_cost(replay, folder, runs=VERIFY_RUNS):
    """--verify of one game, run after run: wall time, processor time and peak memory of the process."""
    walls, cpus, peaks = [], [], []
    for _ in range(runs):
        started = time.perf_counter()
        process = subprocess.Popen([replay, "--verify", os.path.join(folder, "data01.rpl")], stdout=subprocess.DEVNULL)
        _, status, usage = os.wait4(process.pid, 0)
        process.returncode = os.waitstatus_to_exitcode(status)
        walls.append((time.perf_counter() - started) * 1000)
        cpus.append((usage.ru_utime + usage.ru_stime) * 1000)
        peaks.append(usage.ru_maxrss)
        if process.returncode != 0:
            raise RuntimeError("--verify did not prove " + folder)
    return {"wall": p50(walls), "cpu": p50(cpus), "hwm_kib": max(peaks)}


def fetch_times(port, path, fetches=PAGE_FETCHES, seconds=PAGE_SECONDS):
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=120)
    times, body, status = [], b"", 0
    deadline = time.perf_counter() + seconds
    while len(times) < fetches and (len(times) < 20 or time.perf_counter() < deadline):
        started = time.perf_counter()
        connection.request("GET", path)
        response = connection.getresponse()
        body = response.read()
        status = response.status
        times.append((time.perf_counter() - started) * 1000)
    connection.close()
    return {"p50": p50(times), "p99": p99(times), "n": len(times), "status": status, "body": body}


class Database:
    """The server's database, reached without the server: SQLite by its file,
    PostgreSQL through psql, both with the settings the server uses."""

    def __init__(self, address, synchronous, work):
        self.address = address
        self.sqlite = address.startswith("sqlite:")
        self.synchronous = synchronous
        self.work = work
        self._columns = None

    def sql(self, statement):
        if self.sqlite:
            connection = sqlite3.connect(self.address[len("sqlite:"):], isolation_level=None, timeout=60)
            try:
                return connection.execute(statement).fetchall()
            finally:
                connection.close()
        out = subprocess.run(["psql", "-X", "-q", "-A", "-t", "-v", "ON_ERROR_STOP=1", "-d", self.address, "-c",
                              statement], capture_output=True, text=True, check=True).stdout
        return [tuple(line.split("|")) for line in out.splitlines() if line]

    def columns(self):
        if self._columns is None:
            if self.sqlite:
                self._columns = [row[1] for row in self.sql("PRAGMA table_info(results)")]
            else:
                self._columns = [row[0] for row in self.sql(
                    "SELECT column_name FROM information_schema.columns WHERE table_name = 'results' "
                    "ORDER BY ordinal_position")]
        return self._columns

    def copy_of(self, number, blobs=True):
        """A SELECT of the template row as a new result whose keys and score come from `number`."""
        names, values = [], []
        for name in self.columns():
            if name == "id":
                continue
            if name in ("identity", "entry_key", "entry_claim"):
                value = "CASE WHEN t.%s IS NULL THEN NULL ELSE t.%s || ':' || (%s) END" % (name, name, number)
            elif name == "score":
                value = "(CAST((%s) AS BIGINT) * 7919 %% 99991 + 1) * t.level" % number
            elif name in ("replay", "worm") and not blobs:
                value = "NULL"
            else:
                value = "t." + name
            names.append(name)
            values.append(value)
        return "(%s) SELECT %s FROM results t" % (", ".join(names), ", ".join(values))

    def recount(self):
        """Where the schema keeps totals, they are made again from the rows."""
        tables = self.sql("SELECT name FROM sqlite_master WHERE type = 'table'" if self.sqlite else
                          "SELECT table_name FROM information_schema.tables WHERE table_schema = 'public'")
        if ("result_counts",) in tables:
            self.sql("DELETE FROM result_counts")
            self.sql("INSERT INTO result_counts (verified, level, stripe, total) SELECT verified, level, 0, COUNT(*) "
                     "FROM results WHERE hidden = 0 GROUP BY verified, level")
        if ("score_counts",) in tables:
            self.sql("DELETE FROM score_counts")
            self.sql("INSERT INTO score_counts (score, total) SELECT score, COUNT(*) "
                     "FROM results WHERE hidden = 0 AND verified = 1 GROUP BY score")

    def fill(self, template, first, last):
        """Results first..last (inclusive) as copies of the template, without replays, in one transaction."""
        columns = self.copy_of("s.n", blobs=False)
        if self.sqlite:
            self.sql("WITH RECURSIVE s(n) AS (SELECT %d UNION ALL SELECT n + 1 FROM s WHERE n < %d) "
                     "INSERT INTO results %s, s WHERE t.id = %d" % (first, last, columns, template))
        else:
            self.sql("INSERT INTO results %s, generate_series(%d, %d) AS s(n) WHERE t.id = %d" % (
                columns, first, last, template))
        self.recount()
        if not self.sqlite:
            self.sql("VACUUM ANALYZE results")
        else:
            self.sql("ANALYZE")

    def raw_inserts(self, template, count):
        """count copies of the template row, replays and all, one transaction each, from one thread."""
        statements = ["INSERT INTO results %s WHERE t.id = %d" % (self.copy_of(str(1_000_000 + i)), template)
                      for i in range(count)]
        if self.sqlite:
            connection = sqlite3.connect(self.address[len("sqlite:"):], isolation_level=None, timeout=60)
            connection.execute("PRAGMA journal_mode=WAL")
            connection.execute("PRAGMA synchronous=%s" % self.synchronous)
            times = []
            began = time.perf_counter()
            for statement in statements:
                started = time.perf_counter()
                connection.execute("BEGIN IMMEDIATE")
                connection.execute(statement)
                connection.execute("COMMIT")
                times.append((time.perf_counter() - started) * 1000)
            seconds = time.perf_counter() - began
            connection.close()
            return {"rate": count / seconds, "p50": p50(times), "p99": p99(times)}
        # psql in autocommit: each statement its own transaction.
        script = os.path.join(self.work, "inserts.sql")
        with open(script, "w") as out:
            out.write("\\timing on\n" + ";\n".join(statements) + ";\n")
        began = time.perf_counter()
        out = subprocess.run(["psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", "-d", self.address, "-f", script],
                             capture_output=True, text=True, check=True).stdout
        seconds = time.perf_counter() - began
        times = [float(t) for t in re.findall(r"^Time: ([0-9.]+) ms", out, re.M)]
        return {"rate": count / seconds, "p50": p50(times), "p99": p99(times)}


class Cluster:
    def __init__(self, socket):
        self.socket = socket

    def database(self, name):
        subprocess.run([PGBIN + "/createdb", "-h", self.socket, "-U", "dodiruda", name], check=True)
        return "postgresql:///%s?host=%s&user=dodiruda" % (name, self.socket)


def server_synchronous(binary):
    """The synchronous setting the server gives SQLite, read from the program itself."""
    text = open(binary, "rb").read()
    found = re.search(rb"PRAGMA synchronous\s*=\s*(\w+)", text)
    return found.group(1).decode() if found else "FULL"


def server_options(binary):
    return subprocess.run([binary, "--help"], capture_output=True, text=True).stdout


def template_row(args, database, games):
    """A database the server made, holding one result the server stored: the row the inserts copy."""
    server = Server(args.server, database.address, args.work, *args.unlimited)
    try:
        body, kind = games.forms[-1]
        answer = netserver.request(server.port, "POST", "/api/results", body, {"Content-Type": kind},
                                   source="127.0.9.9")
        if answer.status != 200:
            raise RuntimeError("the template send was answered %d: %s" % (answer.status, answer.body))
    finally:
        server.stop()
    return int(database.sql("SELECT MIN(id) FROM results")[0][0])


def list_pages(args, database, games, log):
    template = template_row(args, database, games)
    have = 1
    figures = {}
    for size in LIST_SIZES:
        started = time.perf_counter()
        database.fill(template, have + 1, size)
        have = size
        log("  %d results inserted in %.1f s" % (size, time.perf_counter() - started))
        server = Server(args.server, database.address, args.work, *args.unlimited)
        try:
            port = server.port
            row = {"html": fetch_times(port, "/"), "first": fetch_times(port, "/api/results?limit=50")}
            row["second_row"] = fetch_times(port, "/api/results?limit=50&offset=1")
            if size > 50000:
                row["offset"] = fetch_times(port, "/api/results?limit=50&offset=50000")
            try:
                answer = json.loads(row["first"]["body"])
                row["total"] = answer.get("total")
                link = answer.get("next")
            except ValueError:
                link = None
            if link:
                parsed = urllib.parse.urlsplit(link)
                row["keyset"] = fetch_times(port, parsed.path + ("?" + parsed.query if parsed.query else ""))
            row["hwm_kib"] = hwm_kib(server.process.pid)
        finally:
            server.stop()
        figures[size] = row
    return figures


def server_sends(args, games, address, clients):
    """One round of sends to a server on a fresh database, the list's first page fetched meanwhile."""
    server = Server(args.server, address, args.work, *args.unlimited)
    try:
        figure = sends([server.port], games, clients, SENDS[clients], bool(args.unlimited),
                       read_path="/api/results?limit=50")
        figure["hwm_kib"] = hwm_kib(server.process.pid)
        figure["stored"] = netserver.request(server.port, "GET", "/api/results?limit=1").json()["total"]
    finally:
        server.stop()
    return figure


def interleaved(args, games, cluster, log):
    """At each number of clients, ROUNDS rounds of: the judge alone, the sends on SQLite, on PostgreSQL,
    and to the bare server."""
    figures = {"judge": {}, "sqlite": {}, "postgres": {}, "bare": {}}
    bare_server = subprocess.Popen([args.bare, "4096"], stdout=subprocess.PIPE, text=True)
    try:
        bare_port = int(bare_server.stdout.readline().rsplit(":", 1)[1].strip(" /\n"))
        figures["bare"]["get"] = fetch_times(bare_port, "/api/results?limit=50", fetches=2000, seconds=10)
        for clients in CLIENTS:
            rounds = {key: [] for key in ("judge", "sqlite", "postgres", "bare")}
            for number in range(ROUNDS):
                name = "sends%d_%d" % (clients, number)
                rounds["judge"].append(judge_alone(args.replay, games, clients, SENDS[clients]))
                rounds["sqlite"].append(server_sends(args, games, "sqlite:" + os.path.join(args.work, name + ".db"),
                                                     clients))
                rounds["postgres"].append(server_sends(args, games, cluster.database(name), clients))
                rounds["bare"].append(sends([bare_port], games, clients, SENDS[clients], True))
                log("  %d clients, round %d: judge alone %.0f, SQLite %.0f, PostgreSQL %.0f, bare %.0f a second" % (
                    clients, number + 1, *(rounds[key][-1]["rate"] for key in ("judge", "sqlite", "postgres", "bare"))))
            for key, values in rounds.items():
                figures[key][clients] = combined(values)
    finally:
        bare_server.terminate()
        bare_server.wait()
    return figures


def engine(args, games, name, address_of, log):
    """Raw inserts and the list pages."""
    result = {}
    database = Database(address_of("raw"), args.synchronous, args.work)
    template = template_row(args, database, games)
    result["raw"] = database.raw_inserts(template, RAW_INSERTS)
    log("  %s raw inserts: %.0f a second" % (name, result["raw"]["rate"]))
    result["lists"] = list_pages(args, Database(address_of("lists"), args.synchronous, args.work), games, log)
    return result


def processes(args, games, cluster):
    """50 clients sending to one process, and to two on one PostgreSQL, in turn, ROUNDS rounds."""
    rounds = {1: [], 2: []}
    for number in range(ROUNDS):
        for count in (1, 2):
            address = cluster.database("processes%d_%d" % (count, number))
            servers = [Server(args.server, address, args.work, *args.unlimited) for _ in range(count)]
            try:
                rounds[count].append(sends([s.port for s in servers], games, 50, SENDS[50], bool(args.unlimited)))
            finally:
                for s in servers:
                    s.stop()
    return {count: combined(values) for count, values in rounds.items()}


def ms(value):
    return "%.2f ms" % value if value < 10 else "%.1f ms" % value


def lat(values):
    return "%s / %s" % (ms(p50(values)), ms(p99(values)))


def lat_dropped(figure):
    return "%s (%d dropped)" % (lat(figure["latencies"]), figure["overflows"])


def verdict(ok):
    return "met" if ok else "**not met**"


def write(args, figures, out):
    sqlite, postgres, judge, bare_figures = figures["sqlite"], figures["postgres"], figures["judge"], figures["bare"]
    lines = []
    add = lines.append
    add("## The net server")
    add("")
    add("`bench/net_report.sh` measures `dodiruda-net` built optimised (commit %s), on this machine (%d "
        "processors; load average %.1f when the run began, other work sharing it). Every send is a game of its "
        "own: %d distinct ten-minute level 9 games played round the field on the headless machine and recorded "
        "by the game's own recorder (`bench/net_games`), each sent as a player's folder sends it "
        "(`data01.dat`, `kiru.dat`, `data01.rpl`). Each client is a process of its own, sending one game after "
        "another on a new connection; each number of clients sends to a fresh database. PostgreSQL runs with "
        "`fsync=on`; SQLite as the server sets it (`synchronous=%s`, WAL). %s Beside each figure its ceiling, "
        "measured in the same run: the judge alone (`dodiruda-replay --verify` of the same games as processes, "
        "as many at once as there are clients), one thread of raw inserts of the same rows with the same "
        "schema and settings (one transaction each), and a bare %s server built by the benchmark "
        "(`bench/reference/bare_%s.cpp`) taking the same forms. At each number of clients the four are "
        "measured in turn, %d rounds, and the median round's rate is given; latencies are p50 / p99 of all "
        "rounds' sends together, and a count says how many connections the system dropped meanwhile because a "
        "listening socket's queue was full (`ListenOverflows`: the client sends its SYN again a second later)."
        % (
            args.commit, os.cpu_count(), args.load, len(figures["games"].folders), args.synchronous,
            "The server runs with `--sends-per-minute 0`." if args.unlimited else
            "This server has no `--sends-per-minute`: every send comes from an address of its own.",
            args.library, {"libmicrohttpd": "mhd"}.get(args.library, "httplib"), ROUNDS))
    add("")
    add("| figure | goal | SQLite | PostgreSQL | ceiling: judge alone | ceiling: bare %s |" % args.library)
    add("|---|---|---|---|---|---|")
    for clients in CLIENTS:
        s, p, j, b = sqlite["sends"][clients], postgres["sends"][clients], judge[clients], bare_figures[clients]
        goal = 0.87 * j["rate"]
        add("| verified sends a second, %d client%s (%d sends a round) | ≥ 0.87 × judge alone: %.0f | %.0f (%.2f ×, %s) | "
            "%.0f (%.2f ×, %s) | %.0f | %.0f |" % (
                clients, "" if clients == 1 else "s", SENDS[clients], goal, s["rate"], s["rate"] / j["rate"],
                verdict(s["rate"] >= goal), p["rate"], p["rate"] / j["rate"], verdict(p["rate"] >= goal),
                j["rate"], b["rate"]))
        add("| a send's answer, %d client%s, p50 / p99 | ≤ 100 ms at 1 client | %s | %s | %s (one --verify) | %s |"
            % (clients, "" if clients == 1 else "s", lat_dropped(s), lat_dropped(p), lat(j["latencies"]),
               lat_dropped(b)))
    for clients in CLIENTS:
        s, p = sqlite["sends"][clients], postgres["sends"][clients]

        def kept(r):
            return r["stored"] == SENDS[clients] * ROUNDS and r["unique"] == SENDS[clients] * ROUNDS and \
                r["refused"] == 0 and r["verified"] == SENDS[clients] * ROUNDS
        add("| %d client(s): stored once each, verified, none lost (all rounds) | all %d | %d stored, %d unique, %d verified, "
            "%d refused (%s) | %d stored, %d unique, %d verified, %d refused (%s) | %d not proved | — |" % (
                clients, SENDS[clients] * ROUNDS, s["stored"], s["unique"], s["verified"], s["refused"], verdict(kept(s)),
                p["stored"], p["unique"], p["verified"], p["refused"], verdict(kept(p)), judge[clients]["failed"]))
    s50, p50_ = sqlite["sends"][50], postgres["sends"][50]
    add("| 50 clients' stored sends a second beside one thread of raw inserts | ≥ 0.8 × raw | %.0f of %.0f (%.2f ×, %s) "
        "| %.0f of %.0f (%.2f ×) | — | — |" % (
            s50["rate"], sqlite["raw"]["rate"], s50["rate"] / sqlite["raw"]["rate"],
            verdict(s50["rate"] >= 0.8 * sqlite["raw"]["rate"]), p50_["rate"], postgres["raw"]["rate"],
            p50_["rate"] / postgres["raw"]["rate"]))
    add("| a raw insert, p50 / p99 | — | %s | %s | — | — |" % (
        "%s / %s" % (ms(sqlite["raw"]["p50"]), ms(sqlite["raw"]["p99"])),
        "%s / %s" % (ms(postgres["raw"]["p50"]), ms(postgres["raw"]["p99"]))))
    for clients in CLIENTS:
        s, p = sqlite["sends"][clients]["page"], postgres["sends"][clients]["page"]
        add("| list's first page (JSON) under %s sends, p50 / p99 | p99 ≤ 20 ms | %s (%d fetches) | "
            "%s (%d fetches) | — | %s idle |" % ("1 client's" if clients == 1 else "%d clients'" % clients,
                                                 lat(s[0]), len(s[0]),
                                                 lat(p[0]), len(p[0]),
                                                 "%s / %s" % (ms(bare_figures["get"]["p50"]),
                                                              ms(bare_figures["get"]["p99"]))))
    add("| server's peak memory (VmHWM) after 50 clients' sends | — | %.1f MiB | %.1f MiB | %.1f MiB (one --verify) "
        "| — |" % (s50["hwm_kib"] / 1024, p50_["hwm_kib"] / 1024, figures["verify"][10]["hwm_kib"] / 1024))
    add("")
    add("The rounds' rates, judge alone / SQLite / PostgreSQL / bare server: " + "; ".join(
        "%d clients: %s" % (clients, ", ".join("%.0f/%.0f/%.0f/%.0f" % rates for rates in zip(
            judge[clients]["rates"], sqlite["sends"][clients]["rates"], postgres["sends"][clients]["rates"],
            bare_figures[clients]["rates"]))) for clients in CLIENTS) + ".")
    add("")
    one, two = figures["processes"][1], figures["processes"][2]
    add("Two processes on one PostgreSQL, 50 clients sending to each in turn, beside one process, in %d rounds "
        "taken in turn: %.0f and %.0f verified sends a second, the median rounds (goal: two not below one, %s; "
        "the rounds %s and %s); %d and %d unique ids of %d sends each, %d and %d refused." % (
            ROUNDS, one["rate"], two["rate"], verdict(two["rate"] >= 0.97 * one["rate"]),
            ", ".join("%.0f" % r for r in one["rates"]), ", ".join("%.0f" % r for r in two["rates"]),
            one["unique"], two["unique"], SENDS[50] * ROUNDS, one["refused"], two["refused"]))
    add("")
    add("The lists with 1k, 100k and 1M results inserted directly into the database (copies of one result the "
        "server stored, each with keys and a score of its own, without replays; the totals made again where the "
        "schema keeps them), the server started afresh on each; p50 / p99 of up to %d fetches (at least 20, "
        "else those within %.0f s) on one keep-alive connection. The keyset page is the one the first page's "
        "`next` names, where the server gives one." % (PAGE_FETCHES, PAGE_SECONDS))
    add("")
    add("| page | goal at 1M | " + " | ".join("SQLite %s | PostgreSQL %s" % (size_name(n), size_name(n))
                                          for n in LIST_SIZES) + " |")
    add("|---|---|" + "---|---|" * len(LIST_SIZES))
    for key, name, goal in (("html", "HTML list `/`", "—"),
                            ("first", "JSON first page", "p50 ≤ 2 ms, p99 ≤ 10 ms"),
                            ("keyset", "JSON page by its `next` link", "p50 ≤ 2 ms, p99 ≤ 10 ms"),
                            ("second_row", "JSON from row 2 (`offset=1`)", "—"),
                            ("offset", "JSON `offset=50000`", "p50 ≤ 5 ms")):
        cells = []
        for size in LIST_SIZES:
            for lists in (sqlite["lists"], postgres["lists"]):
                page = lists[size].get(key)
                if page is None:
                    cells.append("—" if key == "offset" and size <= 50000 else "no `next`")
                    continue
                text = "%s / %s" % (ms(page["p50"]), ms(page["p99"]))
                if page["status"] != 200:
                    text += " (status %d)" % page["status"]
                if size == LIST_SIZES[-1] and key in ("first", "keyset"):
                    text += " (%s)" % verdict(page["p50"] <= 2 and page["p99"] <= 10)
                elif size == LIST_SIZES[-1] and key == "offset":
                    text += " (%s)" % verdict(page["p50"] <= 5)
                cells.append(text)
        add("| %s | %s | %s |" % (name, goal, " | ".join(cells)))
    add("| server's VmHWM after the pages | — | " + " | ".join(
        "%.1f MiB | %.1f MiB" % (sqlite["lists"][n]["hwm_kib"] / 1024, postgres["lists"][n]["hwm_kib"] / 1024)
        for n in LIST_SIZES) + " |")
    add("")
    verify = figures["verify"]
    ten = verify[10]["cpu"]
    add("`dodiruda-replay --verify` of one game of 10, 20 and 40 minutes at level 9, recorded the same way, "
        "median of %d runs: the process's processor time (what the server's 1 s limit counts), its wall time "
        "and its peak memory." % VERIFY_RUNS)
    add("")
    add("| game | steps | goal | processor time | × the 10-minute game's | wall time | VmHWM |")
    add("|---|---|---|---|---|---|---|")
    for minutes in sorted(verify):
        v = verify[minutes]
        goal = "≤ 4.5 ×" if minutes == 40 else ("≤ 7.8 ms (0.7 × 11.1 ms measured at 3485583)" if minutes == 10
                                                else "—")
        ok = "" if minutes == 20 else " (%s)" % verdict(v["cpu"] <= 4.5 * ten if minutes == 40 else v["cpu"] <= 7.8)
        add("| %d minutes | %d | %s | %s%s | %.2f | %s | %.1f MiB |" % (
            minutes, v["steps"], goal, ms(v["cpu"]), ok, v["cpu"] / ten, ms(v["wall"]), v["hwm_kib"] / 1024))
    add("")
    add("The whole run took %.1f minutes." % figures["minutes"])
    add("")
    with open(out, "w") as file:
        file.write("\n".join(lines))


def size_name(n):
    return "1M" if n == 1_000_000 else "%dk" % (n // 1000)


def steps_of(folder):
    out = subprocess.run([ARGS.replay, "--verify", os.path.join(folder, "data01.rpl")], capture_output=True,
                         text=True).stdout.split()
    return int(out[3]) if len(out) > 3 else 0


def main():
    global ARGS
    load = os.getloadavg()[0]
    parser = argparse.ArgumentParser()
    for option in ("--server", "--replay", "--bare", "--library", "--games", "--long-games", "--work", "--pg-socket",
                   "--out", "--commit"):
        parser.add_argument(option, required=True)
    parser.add_argument("--quick", action="store_true", help="few sends and small lists, to try the script")
    args = parser.parse_args()
    ARGS = args
    if args.quick:
        global LIST_SIZES, ROUNDS
        ROUNDS = 2
        SENDS.update({1: 20, 8: 40, 50: 100})
        LIST_SIZES = (1000, 5000, 60000)
    args.load = load
    args.synchronous = server_synchronous(args.server)
    args.unlimited = ["--sends-per-minute", "0"] if "--sends-per-minute" in server_options(args.server) else []
    began = time.monotonic()

    def log(text):
        print(text, flush=True)

    games = Games(args.games)
    if len(games.folders) < max(SENDS.values()):
        raise SystemExit("net_measure: %d games, %d needed" % (len(games.folders), max(SENDS.values())))
    figures = {"games": games, "judge": {}, "verify": {}}
    for minutes in (10, 20, 40):
        folder = os.path.join(args.long_games, "%d" % minutes, "0000")
        figures["verify"][minutes] = dict(verify_cost(args.replay, folder), steps=steps_of(folder))
    log("--verify: " + ", ".join("%d min %.1f ms" % (m, v["cpu"]) for m, v in figures["verify"].items()))
    cluster = Cluster(args.pg_socket)
    rounds = interleaved(args, games, cluster, log)
    figures["judge"], figures["bare"] = rounds["judge"], rounds["bare"]
    log("SQLite")
    figures["sqlite"] = dict(engine(args, games, "SQLite",
                                    lambda name: "sqlite:" + os.path.join(args.work, name + ".db"), log),
                             sends=rounds["sqlite"])
    log("PostgreSQL")
    figures["postgres"] = dict(engine(args, games, "PostgreSQL", cluster.database, log), sends=rounds["postgres"])
    figures["processes"] = processes(args, games, cluster)
    figures["minutes"] = (time.monotonic() - began) / 60
    write(args, figures, args.out)


if __name__ == "__main__":
    main()
