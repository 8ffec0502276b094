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
import socket
import ssl
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import netserver  # noqa: E402

SERVER, WORK = sys.argv[1:3]
CONF = pathlib.Path(__file__).resolve().parents[2] / "packaging" / "nginx" / "dodiruda.conf"
folder = pathlib.Path(tempfile.mkdtemp(dir=WORK, prefix="nginx."))
proxy = None
server = None
nginx = None
ports = {}


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def configured(text, replacements):
    for old, new in replacements:
        if old not in text:
            raise AssertionError("the shipped configuration has no %r" % old)
        text = text.replace(old, new)
    return text


def setUpModule():
    global server, nginx
    # nginx's workers read the page as another user when started as root.
    folder.chmod(0o755)
    site = folder / "site"
    site.mkdir()
    (site / "index.html").write_bytes(b"<title>page</title>" * 50)
    (site / "index.html.gz").write_bytes(gzip.compress((site / "index.html").read_bytes()))
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj", "/CN=localhost",
                    "-keyout", str(folder / "key.pem"), "-out", str(folder / "cert.pem")],
                   check=True, capture_output=True)
    server = netserver.Server(SERVER, "sqlite:" + str(folder / "net.db"), str(folder), "--trust-proxy")
    ports["http"], ports["https"] = free_port(), free_port()
    site_conf = configured(CONF.read_text(), [
        ("    listen [::]:80;\n", ""), ("    listen [::]:443 ssl http2;\n", ""),
        ("listen 80;", "listen 127.0.0.1:%d;" % ports["http"]),
        ("listen 443 ssl http2;", "listen 127.0.0.1:%d ssl http2;" % ports["https"]),
        ("server 127.0.0.1:8090;", "server 127.0.0.1:%d;" % server.port),
        ("/etc/letsencrypt/live/dodiruda.example.org/fullchain.pem", str(folder / "cert.pem")),
        ("/etc/letsencrypt/live/dodiruda.example.org/privkey.pem", str(folder / "key.pem")),
        ("/usr/share/dodiruda/site/", str(site) + "/"),
    ])
    (folder / "dodiruda.conf").write_text(site_conf)
    temp = folder / "temp"
    temp.mkdir()
    (folder / "nginx.conf").write_text(
        "daemon off;\npid %(f)s/nginx.pid;\nerror_log stderr warn;\nevents { worker_connections 4096; }\n"
        "http {\n  include /etc/nginx/mime.types;\n  default_type application/octet-stream;\n  access_log off;\n"
        "  client_body_temp_path %(t)s/body;\n  proxy_temp_path %(t)s/proxy;\n  fastcgi_temp_path %(t)s/fastcgi;\n"
        "  uwsgi_temp_path %(t)s/uwsgi;\n  scgi_temp_path %(t)s/scgi;\n  include %(f)s/dodiruda.conf;\n}\n"
        % {"f": folder, "t": temp})
    nginx = subprocess.Popen(["nginx", "-e", "stderr", "-p", str(folder), "-c", str(folder / "nginx.conf")],
                             stderr=subprocess.PIPE, text=True)
    deadline = time.monotonic() + 20
    while True:
        try:
            socket.create_connection(("127.0.0.1", ports["https"]), timeout=1).close()
            break
        except OSError:
            if nginx.poll() is not None or time.monotonic() > deadline:
                raise RuntimeError("nginx did not start: " + nginx.stderr.read())
            time.sleep(0.1)


def tearDownModule():
    if nginx is not None:
        nginx.terminate()
        nginx.wait(timeout=20)
    if server is not None:
        server.stop()


def https(method, path, body=None, headers=None, source="127.0.0.1"):
    context = ssl.create_default_context()
    context.check_hostname = False
    context.verify_mode = ssl.CERT_NONE
    connection = http.client.HTTPSConnection("127.0.0.1", ports["https"], timeout=30, context=context,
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
