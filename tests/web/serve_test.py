#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Dodiruda developers
# SPDX-License-Identifier: MIT

"""web/serve.py, the site's local server: which browsers get the gzip'd
copies, and which copies it sends."""
import gzip
import http.client
import os
import sys
import tempfile
import threading
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "web"))
import serve  # noqa: E402


class TakesGzip(unittest.TestCase):
    def test_accept_encoding(self):
        for header, takes in [(None, False), ("", False), ("gzip", True), ("deflate, gzip;q=0.5", True),
                              ("br", False), ("*", True), ("gzip;q=0", False), ("GZIP ; q=1", True),
                              ("*;q=0, gzip", True), ("gzip;q=0, *", False), ("*;q=0", False),
                              ("gzip;q=x", False)]:
            with self.subTest(header=header):
                self.assertEqual(serve.takes_gzip(header), takes)


class Copies(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="dodiruda-serve-test-")
        for name, text in (("index.html", b"<p>page</p>"), ("page.js", b"var x;")):
            with open(os.path.join(self.folder, name), "wb") as file:
                file.write(text)
            with gzip.open(os.path.join(self.folder, name + ".gz"), "wb") as file:
                file.write(text)
        # A file changed after its copy was made.
        os.utime(os.path.join(self.folder, "page.js.gz"), ns=(0, 0))
        self.site = serve.server(self.folder, 0)
        threading.Thread(target=self.site.serve_forever, daemon=True).start()

    def tearDown(self):
        self.site.shutdown()
        self.site.server_close()
        for name in os.listdir(self.folder):
            os.unlink(os.path.join(self.folder, name))
        os.rmdir(self.folder)

    def get(self, path):
        connection = http.client.HTTPConnection("127.0.0.1", self.site.server_address[1], timeout=10)
        try:
            connection.request("GET", path, headers={"Accept-Encoding": "gzip"})
            response = connection.getresponse()
            return response.status, response.getheader("Content-Encoding"), response.read()
        finally:
            connection.close()

    def test_fresh_copies_are_sent_gzipd_the_folder_as_its_index(self):
        for path, encoding in [("/index.html", "gzip"), ("/", "gzip"), ("/?lang=en", "gzip"), ("/page.js", None)]:
            with self.subTest(path=path):
                status, sent, body = self.get(path)
                self.assertEqual(status, 200)
                self.assertEqual(sent, encoding)
                self.assertIn(gzip.decompress(body) if sent else body, (b"<p>page</p>", b"var x;"))


if __name__ == "__main__":
    unittest.main()
