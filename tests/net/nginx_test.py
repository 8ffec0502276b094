#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2027 The Dodiruda developers
# SPDX-License-Identifier: MIT

"""The shipped nginx configuration in front of a real dodiruda-net, with TLS.

    nginx_test.py SERVER WORKDIR

Only the host's own values are changed in the configuration: the ports, the
certificate, the page's folder and the server's address."""

import concurrent.futures
import gzip
import http.client
import os
import pathlib
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import netserver  # noqa: E402
import proxy  # noqa: E402

SERVER, WORK = sys.argv[1:3]
folder = pathlib.Path(tempfile.mkdtemp(dir=WORK, prefix="nginx."))
server = None
nginx = None
ports = {}


def setUpModule():
    global server, nginx
    # nginx's workers read the page as another user when started as root.
    folder.chmod(0o755)
    site = folder / "site"
    site.mkdir()
    (site / "index.html").write_bytes(b"<title>page</title>" * 50)
    (site / "index.html.gz").write_bytes(gzip.compress((site / "index.html").read_bytes()))
    server = netserver.Server(SERVER, "sqlite:" + str(folder / "net.db"), str(folder), "--trust-proxy")
    nginx = proxy.Nginx(folder, server.port, site)
    ports.update(nginx.ports)


def tearDownModule():
    if nginx is not None:
        nginx.stop()
    if server is not None:
        server.stop()


def https(method, path, body=None, headers=None, source="127.0.0.1"):
    connection = http.client.HTTPSConnection("127.0.0.1", ports["https"], timeout=30, context=proxy.unchecked(),
                                             source_address=(source, 0))
    try:
        connection.request(method, path, body=body, headers=headers or {})
        return netserver.Answer(connection.getresponse())
    finally:
        connection.close()


class Proxied(unittest.TestCase):
    def test_the_routes_are_answered_through_tls(self):
        answer = https("GET", "/api/results")
        self.assertEqual(answer.status, 200)
        self.assertEqual(answer.json()["results"], [])
        plain = http.client.HTTPConnection("127.0.0.1", ports["http"], timeout=10)
        plain.request("GET", "/api/results")
        moved = plain.getresponse()
        self.assertEqual(moved.status, 301)
        self.assertTrue(moved.headers["Location"].startswith("https://"))
        plain.close()

    def test_the_page_is_served_precompressed(self):
        packed = https("GET", "/play/", headers={"Accept-Encoding": "gzip"})
        self.assertEqual((packed.status, packed.headers["Content-Encoding"]), (200, "gzip"))
        self.assertEqual(gzip.decompress(packed.body), b"<title>page</title>" * 50)
        self.assertEqual(https("GET", "/play/index.html").body, b"<title>page</title>" * 50)

    def test_the_server_counts_the_address_the_proxy_saw(self):
        path = "/nothing-proxied"
        self.assertEqual(https("GET", path, headers={"X-Forwarded-For": "198.51.100.1"}, source="127.0.5.5").status,
                         404)
        deadline = time.monotonic() + 5
        while not any(path in line for line in server.said().splitlines()) and time.monotonic() < deadline:
            time.sleep(0.05)
        line = next(line for line in server.said().splitlines() if path in line)
        self.assertEqual(line.split()[1], "127.0.5.5")

    def test_bodies_are_bounded_before_the_server(self):
        big = https("POST", "/api/results", b"x" * (300 * 1024), {"Content-Type": "multipart/form-data; boundary=x"})
        self.assertEqual(big.status, 413)
        packed = https("POST", "/api/results", gzip.compress(b"x" * 1000),
                       {"Content-Type": "multipart/form-data; boundary=x", "Content-Encoding": "gzip"})
        self.assertEqual(packed.status, 415)
        self.assertIn("error", packed.json())

    def test_the_proxys_connections_are_not_capped_as_one_address(self):
        sources = ["127.0.6.%d" % (1 + n % 4) for n in range(32)]
        with concurrent.futures.ThreadPoolExecutor(32) as pool:
            statuses = list(pool.map(lambda s: https("GET", "/api/results", source=s).status, sources))
        self.assertEqual(statuses, [200] * 32)


if __name__ == "__main__":
    result = unittest.main(argv=[sys.argv[0], "-v"], exit=False).result
    sys.exit(0 if result.wasSuccessful() else 1)
