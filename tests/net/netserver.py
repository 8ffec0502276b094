# SPDX-FileCopyrightText: 2026 The Dodiruda developers
# SPDX-License-Identifier: MIT

"""The net server as the tests and benchmarks run it, and HTTP to it."""

import http.client
import json
import subprocess
import threading


class Server:
    """dodiruda-net on a free port of 127.0.0.1 until stop()."""

    def __init__(self, binary, database, work, *options):
        self.process = subprocess.Popen([binary, "serve", "--listen", "127.0.0.1:0", "--db", database, *options],
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, cwd=work)
        line = self.process.stdout.readline()
        if "listening on" not in line:
            self.process.kill()
            self.process.wait()
            raise RuntimeError("the server did not start: " + line + self.process.stderr.read())
        self.port = int(line.rsplit(":", 1)[1].strip(" /\n"))
        # The access log is read as it comes, so that a full pipe never stops the server.
        self.log = []
        self.reader = threading.Thread(target=lambda: self.log.extend(self.process.stderr), daemon=True)
        self.reader.start()

    def said(self):
        """What the server has written to standard error so far."""
        return "".join(self.log)

    def stop(self):
        """Ends the server, once; raises when it ended badly or said an error."""
        if self.process.stdout.closed:
            return
        self.process.terminate()
        try:
            self.process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            raise
        self.reader.join()
        stderr = self.said()
        self.process.stdout.close()
        self.process.stderr.close()
        if self.process.returncode != 0 or "ERROR" in stderr:
            raise RuntimeError("the server ended badly (%s): %s" % (self.process.returncode, stderr))


class Answer:
    """A whole answer: its status, headers and body."""

    def __init__(self, response):
        self.status = response.status
        self.headers = response.headers
        self.body = response.read()

    def json(self):
        assert self.headers["Content-Type"] == "application/json", self.headers["Content-Type"]
        return json.loads(self.body)


def request(port, method, path, body=None, headers=None, timeout=30, source=None):
    """One request on a connection of its own, from the source address when given."""
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=timeout,
                                            source_address=None if source is None else (source, 0))
    try:
        connection.request(method, path, body=body, headers=headers or {})
        return Answer(connection.getresponse())
    finally:
        connection.close()


def form(parts):
    """multipart/form-data of (field, filename, bytes) parts, and its Content-Type."""
    boundary = "dodirudaTestBoundary7MA4YWxkTrZu0gW"
    body = b""
    for field, filename, data in parts:
        body += (b"--%s\r\nContent-Disposition: form-data; name=\"%s\"; filename=\"%s\"\r\n"
                 b"Content-Type: application/octet-stream\r\n\r\n" % (boundary.encode(), field.encode(),
                                                                      filename.encode())) + data + b"\r\n"
    body += b"--%s--\r\n" % boundary.encode()
    return body, "multipart/form-data; boundary=" + boundary
