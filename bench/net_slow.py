#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2027 The Dodiruda developers
# SPDX-License-Identifier: MIT

"""The net server against bodies it must not read and clients that crawl,
beside another build of it (the peer, such as the last release's), in one
run. Prints a Markdown section.

    net_slow.py --server BIN --peer BIN --work DIR

Memory: VmHWM of a fresh server, idle and after each attack of 12 requests
at once. Latency: GET /api/results from an address of its own, one
connection per request, while slow connections trickle their heads a byte a
second: 200 from one address, 200 from 50 addresses, and 1,000 through
nginx with the shipped configuration. Loopback only; every attack stops by
itself."""

import argparse
import gzip
import multiprocessing
import os
import pathlib
import select
import socket
import statistics
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "net"))
import netserver  # noqa: E402
import proxy  # noqa: E402

ATTACKERS = 12
PROBES = 300
GIVE_UP = 10
INFLATED = 200 * 1024 * 1024


def peak_kib(pid):
    for line in open("/proc/%d/status" % pid):
        if line.startswith("VmHWM:"):
            return int(line.split()[1])
    return 0


def attack(port, head, body, seconds=20):
    """Sends head and as much of body as the server takes; what came back (its status line) or 'closed'."""
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=seconds) as s:
            s.sendall(head)
            deadline = time.monotonic() + seconds
            sent = 0
            while sent < len(body) and time.monotonic() < deadline:
                _, writable, _ = select.select([], [s], [], 1)
                if writable:
                    sent += s.send(body[sent:sent + 65536])
                readable, _, _ = select.select([s], [], [], 0)
                if readable:
                    break
            answer = s.recv(200)
            return answer.split(b"\r\n", 1)[0].decode() or "closed"
    except OSError:
        return "closed"


def memory_under(binary, work, name, head, body):
    server = netserver.Server(binary, "sqlite:" + os.path.join(work, name + ".db"), work)
    try:
        time.sleep(0.5)
        idle = peak_kib(server.process.pid)
        answers = []
        threads = [threading.Thread(target=lambda: answers.append(attack(server.port, head, body)))
                   for _ in range(ATTACKERS)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        return idle, peak_kib(server.process.pid), answers
    finally:
        server.stop()


class Trickle:
    """count connections from sources that send their head a byte a second, reconnecting when let go;
    in a process of its own, so that the GETs measured do not wait for it."""

    def __init__(self, port, sources, count, tls=False):
        self.port, self.sources, self.tls = port, sources, tls
        self.sockets = [None] * count
        self.stopping = multiprocessing.Event()
        self.process = multiprocessing.Process(target=self.run)
        self.process.start()

    def connect(self, n):
        try:
            s = socket.create_connection(("127.0.0.1", self.port), timeout=5,
                                         source_address=(self.sources[n % len(self.sources)], 0))
            if self.tls:
                s = self.context.wrap_socket(s)
            return s
        except OSError:
            return None

    def run(self):
        self.context = proxy.unchecked()
        head = b"GET /api/results HTTP/1.1\r\nHost: x\r\nX-Slow: " + b"a" * 4000
        sent = [0] * len(self.sockets)
        while not self.stopping.wait(1):
            for n, s in enumerate(self.sockets):
                if s is None:
                    self.sockets[n] = self.connect(n)
                    sent[n] = 0
                    continue
                try:
                    s.send(head[sent[n] % len(head):sent[n] % len(head) + 1])
                    sent[n] += 1
                except OSError:
                    s.close()
                    self.sockets[n] = None
        for s in self.sockets:
            if s is not None:
                s.close()

    def stop(self):
        self.stopping.set()
        self.process.join()


def get(port, tls, context=proxy.unchecked()):
    """One GET /api/results on a connection of its own; True when answered 200. (The TLS context is
    made once: making one reads the system's certificates.)"""
    raw = socket.create_connection(("127.0.0.1", port), timeout=5, source_address=("127.0.99.1", 0))
    with context.wrap_socket(raw) if tls else raw as s:
        s.sendall(b"GET /api/results HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")
        answer = b""
        while True:
            got = s.recv(65536)
            if not got:
                return answer.startswith(b"HTTP/1.1 200 ")
            answer += got


def probe(port, tls=False):
    """p50, p99 in ms of the GETs answered, how many failed and how many were tried: PROBES, or fewer
    where GIVE_UP failed first."""
    times, failed = [], 0
    for _ in range(PROBES):
        if failed >= GIVE_UP:
            break
        started = time.monotonic()
        try:
            ok = get(port, tls)
        except OSError:
            ok = False
        if ok:
            times.append((time.monotonic() - started) * 1000)
        else:
            failed += 1
        time.sleep(0.01)
    tried = len(times) + failed
    if not times:
        return None, None, failed, tried
    times.sort()
    return statistics.median(times), times[min(len(times) - 1, int(len(times) * 0.99))], failed, tried


def latency_under(binary, work, name, count, sources, through_nginx):
    folder = pathlib.Path(work) / name
    folder.mkdir(exist_ok=True)
    folder.chmod(0o755)
    options = ["--trust-proxy"] if through_nginx else []
    server = netserver.Server(binary, "sqlite:" + str(folder / "net.db"), str(folder), *options)
    nginx = proxy.Nginx(folder, server.port, folder, connections=8192) if through_nginx else None
    port = nginx.ports["https"] if nginx else server.port
    try:
        trickle = Trickle(port, sources, count, tls=through_nginx)
        time.sleep(3)
        figures = probe(port, tls=through_nginx)
        trickle.stop()
        return figures
    finally:
        if nginx:
            nginx.stop()
        server.stop()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--server", required=True)
    parser.add_argument("--peer", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--only", choices=("memory", "latency"), help="one half of the figures")
    args = parser.parse_args()
    args.server, args.peer = os.path.abspath(args.server), os.path.abspath(args.peer)
    form = b"Content-Type: multipart/form-data; boundary=x\r\n"
    # A form whose one file, once inflated, is 200 MiB: a reader that inflates reads on and on.
    packed = gzip.compress(b'--x\r\nContent-Disposition: form-data; name="data01.dat"; filename="data01.dat"\r\n\r\n'
                           + b"0" * INFLATED, 9)
    attacks = [
        ("gzip POST /api/results, %d KB inflating to 200 MiB" % (len(packed) // 1000),
         b"POST /api/results HTTP/1.1\r\nHost: x\r\n%sContent-Encoding: gzip\r\nContent-Length: %d\r\n\r\n"
         % (form, len(packed)), packed),
        ("chunked PUT /nothing, up to 128 MiB in 20 s",
         b"PUT /nothing HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n",
         (b"10000\r\n" + b"\0" * 65536 + b"\r\n") * 2048),
    ]
    print("## Bodies not read and clients that crawl\n")
    print("Goal: each attack's peak (`VmHWM`) at most 64 MB above idle, every request answered 4xx or closed; "
          "the GETs' p99 at most 20 ms with none failed.\n")
    print("| attack, %d at once | server | idle MB | peak MB | answers |" % ATTACKERS)
    print("|---|---|---|---|---|")
    for what, head, body in attacks if args.only != "latency" else []:
        for label, binary in (("this", args.server), ("peer", args.peer)):
            idle, peak, answers = memory_under(binary, args.work, label + str(len(what)), head, body)
            kinds = sorted(set(answers))
            print("| %s | %s | %.0f | %.0f | %s |" % (what, label, idle / 1024, peak / 1024, ", ".join(
                "%d x %s" % (answers.count(k), k) for k in kinds)))
    print("\n| slow connections | server | GET p50 ms | GET p99 ms | GETs failed (5 s) of tried |")
    print("|---|---|---|---|---|")
    cases = [("none, direct", 0, ["127.0.10.1"], False), ("none, through nginx", 0, ["127.0.10.1"], True),
             ("200 from one address, direct", 200, ["127.0.10.1"], False),
             ("200 from 50 addresses, direct", 200, ["127.0.11.%d" % (1 + n) for n in range(50)], False),
             ("1,000 from 125 addresses, through nginx", 1000, ["127.0.12.%d" % (1 + n) for n in range(125)], True)]
    for what, count, sources, through in cases if args.only != "memory" else []:
        for label, binary in (("this", args.server), ("peer", args.peer)):
            p50, p99, failed, tried = latency_under(binary, args.work, "%s-%d-%s" % (label, count, through), count, sources,
                                             through)
            show = (lambda v: "-" if v is None else "%.1f" % v)
            print("| %s | %s | %s | %s | %d of %d |" % (what, label, show(p50), show(p99), failed, tried))
            sys.stdout.flush()


if __name__ == "__main__":
    main()
