#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Dodiruda developers
# SPDX-License-Identifier: MIT

"""The net server's figures, each beside its ceiling measured in the same run:
verified sends of distinct ten-minute level 9 games at 1, 8 and 50 clients on
SQLite and PostgreSQL (fsync on) beside the judge alone run as processes at
the same concurrency, raw inserts with the server's own schema and settings,
and the server's HTTP layer alone; the HTML and JSON list pages at 1k, 100k
and 1M stored results; --verify's growth with a game's length; peak memory of
the server and of a judgement. Writes a Markdown section to --out.

    net_measure.py --server BIN --judge BIN --replay BIN --games DIR --long DIR
                   --work DIR --postgres URL --psql BIN --root DIR --out FILE"""

import argparse
import concurrent.futures
import json
import os
import re
import sqlite3
import statistics
import subprocess
import sys
import threading
import time
import urllib.parse

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "net"))
import netserver  # noqa: E402
from netserver import Server  # noqa: E402

CLIENTS = (1, 8, 50)
SIZES = (1000, 100000, 1000000)
FILES = ("data01.dat", "kiru.dat", "data01.rpl")
HERE = os.path.dirname(os.path.abspath(__file__))


def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(p / 100 * (len(ordered) - 1))))]


def figures(times, seconds, count):
    return {"rate": count / seconds, "p50": percentile(times, 50), "p99": percentile(times, 99)}


def games_in(folder):
    return [{name: open(os.path.join(folder, g, name), "rb").read() for name in FILES}
            for g in sorted(os.listdir(folder))]


def concurrently(clients, items, work):
    """work(item, client) for every item, by that many clients at once; the times in ms and the seconds."""
    times, lock = [], threading.Lock()

    def run(k):
        for item in items[k::clients]:
            started = time.perf_counter()
            work(item, k)
            with lock:
                times.append((time.perf_counter() - started) * 1000)
    threads = [threading.Thread(target=run, args=(k,)) for k in range(clients)]
    started = time.perf_counter()
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    return times, time.perf_counter() - started


def framed(game):
    return b"".join(name.encode() + b"\n" + str(len(game[name])).encode() + b"\n" + game[name] for name in FILES)


def judge_alone(judge, games, clients, work):
    """dodiruda-judge as the server starts it, its input on a file, by that many at once; its peak memory too."""
    inputs = []
    for n, game in enumerate(games):
        inputs.append(os.path.join(work, "judge-input-%d" % n))
        with open(inputs[-1], "wb") as f:
            f.write(framed(game))
    check = subprocess.run([judge, "results"], stdin=open(inputs[0], "rb"), stdout=subprocess.PIPE, check=True)
    if b'"verified":true' not in check.stdout:
        raise RuntimeError("the judge did not verify a game")
    environment = dict(os.environ, TMPDIR=work)
    peak = [0]

    def one(path, _):
        pid = os.posix_spawn(judge, [judge, "results"], environment, file_actions=[
            (os.POSIX_SPAWN_OPEN, 0, path, os.O_RDONLY, 0), (os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0)])
        _, status, usage = os.wait4(pid, 0)
        if os.waitstatus_to_exitcode(status) != 0:
            raise RuntimeError("the judge ended with %d" % os.waitstatus_to_exitcode(status))
        peak[0] = max(peak[0], usage.ru_maxrss)
    times, seconds = concurrently(clients, inputs, one)
    for path in inputs:
        os.remove(path)
    result = figures(times, seconds, len(games))
    result["peak"] = peak[0]
    return result


def peak_kib(pid):
    with open("/proc/%d/status" % pid) as status:
        return int(re.search(r"VmHWM:\s+(\d+)", status.read()).group(1))


def sends(binary, database, work, games, clients):
    server = Server(binary, database, work, "--sends-per-minute", "0")
    verified = []
    try:
        def one(game, k):
            body, kind = netserver.form([(name, name, game[name]) for name in FILES])
            answer = netserver.request(server.port, "POST", "/api/results", body, {"Content-Type": kind}, timeout=120,
                                       source="127.0.0.%d" % (k + 2))
            if answer.status != 200:
                raise RuntimeError("a send was answered %d: %s" % (answer.status, answer.body))
            verified.extend(r["verified"] for r in json.loads(answer.body)["results"])
        times, seconds = concurrently(clients, games, one)
        result = figures(times, seconds, len(games))
        result["verified"] = sum(verified)
        result["peak"] = peak_kib(server.process.pid)
    finally:
        server.stop()
    return result


def bare(binary, database, work, clients, count):
    """The server answering a path it has no route for: its HTTP layer alone, at the same concurrency."""
    server = Server(binary, database, work)
    try:
        def one(_, k):
            netserver.request(server.port, "GET", "/nothing-here", timeout=60, source="127.0.0.%d" % (k + 2))
        times, seconds = concurrently(clients, list(range(count)), one)
        return figures(times, seconds, count)
    finally:
        server.stop()


def sqlite_settings(root):
    """The pragmas the server sets on its SQLite connections, read from its source."""
    return re.findall(r'"(PRAGMA [a-z_]+=[A-Za-z0-9]+)"', open(os.path.join(root, "src", "net", "db.cpp")).read())


def template_columns(columns, n):
    """A stored row's columns, the unique ones made unique by n."""
    return ", ".join("%s || '-%s'" % (c, n) if c == "identity" else c for c in columns)


def raw_sqlite(path, settings, clients, count):
    """One row an insert, one transaction each, with the server's schema and settings."""
    first = sqlite3.connect(path)
    columns = [r[1] for r in first.execute("PRAGMA table_info(results)") if r[1] != "id"]
    template = first.execute("SELECT min(id) FROM results WHERE verified = 1").fetchone()[0]
    first.close()

    local = threading.local()

    def one(n, _):
        if not hasattr(local, "db"):
            local.db = sqlite3.connect(path, timeout=60, isolation_level=None)
            for pragma in settings:
                local.db.execute(pragma)
        local.db.execute("BEGIN IMMEDIATE")
        local.db.execute("INSERT INTO results (%s) SELECT %s FROM results WHERE id = ?" %
                         (", ".join(columns), template_columns(columns, "r%d" % n)), (template,))
        local.db.execute("COMMIT")
    times, seconds = concurrently(clients, list(range(count)), one)
    return figures(times, seconds, count)


def psql(binary, url, sql):
    return subprocess.run([binary, "-X", "-q", "-t", "-A", "-v", "ON_ERROR_STOP=1", url], input=sql.encode(),
                          stdout=subprocess.PIPE, check=True).stdout.decode()


def pg_columns(binary, url):
    return psql(binary, url, "SELECT column_name FROM information_schema.columns WHERE table_name = 'results' "
                             "AND column_name <> 'id' ORDER BY ordinal_position;").split()


def raw_postgres(binary, url, clients, count):
    """One row an insert, each its own transaction, by that many psql sessions at once."""
    columns = pg_columns(binary, url)
    template = psql(binary, url, "SELECT min(id) FROM results WHERE verified = 1;").strip()

    def session(k):
        sql = "".join("INSERT INTO results (%s) SELECT %s FROM results WHERE id = %s;\n" %
                      (", ".join(columns), template_columns(columns, "p%d" % n), template)
                      for n in range(k, count, clients))
        psql(binary, url, sql)
    started = time.perf_counter()
    with concurrent.futures.ThreadPoolExecutor(clients) as pool:
        list(pool.map(session, range(clients)))
    seconds = time.perf_counter() - started
    return {"rate": count / seconds}


def fill_sqlite(path, size):
    db = sqlite3.connect(path)
    columns = [r[1] for r in db.execute("PRAGMA table_info(results)") if r[1] != "id"]
    have = db.execute("SELECT count(*) FROM results").fetchone()[0]
    template = db.execute("SELECT min(id) FROM results WHERE verified = 1").fetchone()[0]
    chosen = ", ".join("identity || '-f' || n" if c == "identity" else "((n % 100000) * 7919) % 100000 * 9" if c == "score"
                       else c for c in columns)
    db.execute("WITH RECURSIVE k(n) AS (SELECT ? UNION ALL SELECT n + 1 FROM k WHERE n < ?) "
               "INSERT INTO results (%s) SELECT %s FROM k, results WHERE id = ?" % (", ".join(columns), chosen),
               (have, size - 1, template))
    db.commit()
    db.close()


def fill_postgres(binary, url, size):
    columns = pg_columns(binary, url)
    have = int(psql(binary, url, "SELECT count(*) FROM results;").strip())
    chosen = ", ".join("identity || '-f' || n" if c == "identity" else "((n % 100000) * 7919) % 100000 * 9" if c == "score"
                       else c for c in columns)
    psql(binary, url, "INSERT INTO results (%s) SELECT %s FROM generate_series(%d, %d) AS n, results "
                      "WHERE id = (SELECT min(id) FROM results WHERE verified = 1); ANALYZE results;" %
         (", ".join(columns), chosen, have, size - 1))


def pages(binary, database, work, count=200):
    server = Server(binary, database, work)
    result = {}
    try:
        for what, path in (("html", "/"), ("json", "/api/results?limit=50&offset=1"),
                           ("far", "/api/results?limit=50&offset=50000")):
            times = []
            for _ in range(count):
                started = time.perf_counter()
                answer = netserver.request(server.port, "GET", path, timeout=120)
                times.append((time.perf_counter() - started) * 1000)
                if answer.status != 200:
                    raise RuntimeError("%s answered %d" % (path, answer.status))
            result[what] = (percentile(times, 50), percentile(times, 99))
    finally:
        server.stop()
    return result


def verify_growth(replay, folders, count=20):
    growth = {}
    for minutes, folder in folders:
        times = []
        for _ in range(count):
            started = time.perf_counter()
            subprocess.run([replay, "--verify", "data01.rpl", "--table", "data01.dat"], cwd=folder, check=True,
                           stdout=subprocess.DEVNULL)
            times.append((time.perf_counter() - started) * 1000)
        growth[minutes] = statistics.median(times)
    return growth


def main():
    load = os.getloadavg()[0]
    parser = argparse.ArgumentParser()
    for option in ("--server", "--judge", "--replay", "--games", "--work", "--psql", "--out", "--root"):
        parser.add_argument(option, required=True)
    parser.add_argument("--long", nargs=3, required=True, help="folders of a 10, 20 and 40-minute game")
    parser.add_argument("--postgres", required=True, help="an empty database")
    parser.add_argument("--sizes", type=int, nargs="+", default=SIZES, help="results stored for the list pages")
    args = parser.parse_args()
    games = games_in(args.games)
    settings = sqlite_settings(args.root)
    rows = []
    peaks = []
    url = args.postgres
    sqlite_path = os.path.join(args.work, "sends-%d.db")
    for clients in CLIENTS:
        alone = judge_alone(args.judge, games, clients, args.work)
        peaks.append(alone["peak"])
        lite = sends(args.server, "sqlite:" + sqlite_path % clients, args.work, games, clients)
        psql(args.psql, url, "DO $$ BEGIN IF to_regclass('results') IS NOT NULL THEN TRUNCATE results; END IF; END $$;")
        pg = sends(args.server, url, args.work, games, clients)
        raw_lite = raw_sqlite(sqlite_path % clients, settings, clients, len(games))
        raw_pg = raw_postgres(args.psql, url, clients, len(games))
        http = bare(args.server, "sqlite:" + os.path.join(args.work, "bare.db"), args.work, clients, len(games))
        rows.append((clients, alone, lite, pg, raw_lite, raw_pg, http))

    lists = []
    for size in args.sizes:
        path = os.path.join(args.work, "sends-%d.db" % CLIENTS[0])
        fill_sqlite(path, size)
        fill_postgres(args.psql, url, size)
        lists.append((size, pages(args.server, "sqlite:" + path, args.work), pages(args.server, url, args.work)))
    empty = pages(args.server, "sqlite:" + os.path.join(args.work, "bare.db"), args.work)
    growth = verify_growth(args.replay, zip((10, 20, 40), args.long))

    def ms(x):
        return "%.2f" % x

    lines = ["## The net server", "",
             "`bench/net_report.sh` measures `dodiruda-net` and `dodiruda-judge` built optimised, on this machine "
             "(load average %.1f on %d cores when the run began). Every send is one of %d distinct ten-minute "
             "level 9 games made with the project's own recorder (`bench/judge_bench games`): `data01.dat`, "
             "`kiru.dat` and `data01.rpl`, each verified. SQLite runs with the server's own settings (%s); "
             "PostgreSQL with `fsync=on`. Each figure stands beside its ceiling from the same run: the judge alone "
             "(`dodiruda-judge` run as processes at the same concurrency), raw inserts of the same rows with the "
             "same schema and settings (one transaction each), and the server's HTTP layer alone (a path it has "
             "no route for)." % (load, os.cpu_count(), len(games), ", ".join("`%s`" % s for s in settings)), "",
             "| clients | verified sends/s SQLite | PostgreSQL | the judge alone | ratio SQLite / PostgreSQL "
             "| send p50 / p99 ms SQLite | PostgreSQL | judge alone p50 / p99 ms | raw inserts/s SQLite "
             "| PostgreSQL | HTTP layer alone/s, p50 / p99 ms |",
             "|---|---|---|---|---|---|---|---|---|---|---|"]
    for clients, alone, lite, pg, raw_lite, raw_pg, http in rows:
        lines.append("| %d | %.0f (%d verified) | %.0f (%d verified) | %.0f | %.2f / %.2f | %s / %s | %s / %s "
                     "| %s / %s | %.0f | %.0f | %.0f, %s / %s |" % (
                         clients, lite["rate"], lite["verified"], pg["rate"], pg["verified"], alone["rate"],
                         lite["rate"] / alone["rate"], pg["rate"] / alone["rate"], ms(lite["p50"]), ms(lite["p99"]),
                         ms(pg["p50"]), ms(pg["p99"]), ms(alone["p50"]), ms(alone["p99"]), raw_lite["rate"],
                         raw_pg["rate"], http["rate"], ms(http["p50"]), ms(http["p99"])))
    lines += ["", "The list pages with that many results stored (rows inserted directly), p50 / p99 ms of 200 "
              "fetches one at a time, beside the same pages of an empty list:", "",
              "| results | `/` SQLite | PostgreSQL | JSON from row 2 SQLite | PostgreSQL "
              "| JSON `offset=50000` SQLite | PostgreSQL |", "|---|---|---|---|---|---|---|"]
    for size, lite, pg in lists:
        lines.append("| %d | %s / %s | %s / %s | %s / %s | %s / %s | %s / %s | %s / %s |" % (
            size, ms(lite["html"][0]), ms(lite["html"][1]), ms(pg["html"][0]), ms(pg["html"][1]),
            ms(lite["json"][0]), ms(lite["json"][1]), ms(pg["json"][0]), ms(pg["json"][1]),
            ms(lite["far"][0]), ms(lite["far"][1]), ms(pg["far"][0]), ms(pg["far"][1])))
    lines.append("| none | %s / %s | | %s / %s | | %s / %s | |" % (
        ms(empty["html"][0]), ms(empty["html"][1]), ms(empty["json"][0]), ms(empty["json"][1]),
        ms(empty["far"][0]), ms(empty["far"][1])))
    lines += ["", "`dodiruda-replay --verify` of one game, as a process, median of 20, by the game's length "
              "(the goal: 40 minutes at most 4.5 x 10 minutes):", "",
              "| 10 minutes | 20 minutes | 40 minutes | 40 / 10 |", "|---|---|---|---|",
              "| %.1f ms | %.1f ms | %.1f ms | %.1f x |" % (growth[10], growth[20], growth[40],
                                                        growth[40] / growth[10]), "",
              "Peak resident memory: the server %.1f MiB after the sends of 50 clients on SQLite, %.1f MiB on "
              "PostgreSQL; a judgement %.1f MiB (the largest `dodiruda-judge` of the run)." % (
                  rows[-1][2]["peak"] / 1024, rows[-1][3]["peak"] / 1024, max(peaks) / 1024), ""]
    with open(args.out, "w") as out:
        out.write("\n".join(lines))


if __name__ == "__main__":
    main()
