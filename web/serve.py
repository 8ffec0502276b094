#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 The Dodiruda developers
# SPDX-License-Identifier: MIT

"""Serves the site (the folder given, or this one) on http://127.0.0.1:PORT/ until Ctrl+C."""
import errno
import functools
import http.server
import os
import sys


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    # Browsers compile WebAssembly while it downloads only when it comes with its own type.
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm",
                      ".js": "text/javascript", ".data": "application/octet-stream"}

    def send_head(self):
        # A gzip'd copy beside the file goes to a browser that takes gzip,
        # unless the file has changed since the copy was made.
        path = self.translate_path(self.path)
        # The folder's own address is its index page.
        if os.path.isdir(path) and self.path.split("?", 1)[0].endswith("/"):
            path = os.path.join(path, "index.html")
        if fresh_copy(path, path + ".gz") and takes_gzip(self.headers.get("Accept-Encoding")):
            try:
                file = open(path + ".gz", "rb")
            except OSError:
                return super().send_head()
            self.send_response(200)
            self.send_header("Content-Type", self.guess_type(path))
            self.send_header("Content-Encoding", "gzip")
            self.send_header("Content-Length", str(os.fstat(file.fileno()).st_size))
            self.send_header("Vary", "Accept-Encoding")
            self.end_headers()
            return file
        return super().send_head()

    def end_headers(self):
        # A rebuilt site shows on the next reload.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):
        pass


def fresh_copy(path, copy):
    """Whether copy stands beside the file path and is no older than it."""
    try:
        return os.path.isfile(path) and os.stat(copy).st_mtime_ns >= os.stat(path).st_mtime_ns
    except OSError:
        return False


def takes_gzip(accepted):
    """Whether an Accept-Encoding header takes gzip: by its own name, else by
    *, with a quality above 0."""
    qualities = {}
    for part in (accepted or "").split(","):
        name, _, parameters = part.strip().partition(";")
        quality = parameters.strip().lower().replace(" ", "")
        try:
            value = float(quality[2:]) if quality.startswith("q=") else 1.0
        except ValueError:
            value = 0.0
        qualities.setdefault(name.strip().lower(), value)
    return qualities.get("gzip", qualities.get("*", 0.0)) > 0


def server(folder, port):
    handler = functools.partial(SiteHandler, directory=folder)
    return http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 8080
    try:
        site = server(folder, port)
    except OSError as error:
        if error.errno == errno.EADDRINUSE:
            sys.exit(f"dodiruda: port {port} is in use; choose another with ./play --web --port N")
        sys.exit(f"dodiruda: cannot serve on port {port}: {error.strerror}")
    with site:
        print(f"Dodiruda is served on http://127.0.0.1:{site.server_address[1]}/ (Ctrl+C ends)", flush=True)
        try:
            site.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()
