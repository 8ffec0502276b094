# SPDX-FileCopyrightText: 2027 The Dodiruda developers
# SPDX-License-Identifier: MIT

"""nginx with the shipped configuration in front of a net server, as the
tests and benchmarks run it: only the host's own values are changed (the
ports, a certificate made here, the page's folder and the server's address)."""

import pathlib
import socket
import ssl
import subprocess
import time

CONF = pathlib.Path(__file__).resolve().parents[2] / "packaging" / "nginx" / "dodiruda.conf"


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


def unchecked():
    """TLS to the certificate made here."""
    context = ssl.create_default_context()
    context.check_hostname = False
    context.verify_mode = ssl.CERT_NONE
    return context


class Nginx:
    """nginx on two free ports of 127.0.0.1 (ports["http"], ports["https"]) until stop()."""

    def __init__(self, folder, server_port, site, connections=4096):
        folder = pathlib.Path(folder)
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj",
                        "/CN=localhost", "-keyout", str(folder / "key.pem"), "-out", str(folder / "cert.pem")],
                       check=True, capture_output=True)
        self.ports = {"http": free_port(), "https": free_port()}
        site_conf = configured(CONF.read_text(), [
            ("    listen [::]:80;\n", ""), ("    listen [::]:443 ssl http2;\n", ""),
            ("listen 80;", "listen 127.0.0.1:%d;" % self.ports["http"]),
            ("listen 443 ssl http2;", "listen 127.0.0.1:%d ssl http2;" % self.ports["https"]),
            ("server 127.0.0.1:8090;", "server 127.0.0.1:%d;" % server_port),
            ("/etc/letsencrypt/live/dodiruda.example.org/fullchain.pem", str(folder / "cert.pem")),
            ("/etc/letsencrypt/live/dodiruda.example.org/privkey.pem", str(folder / "key.pem")),
            ("/usr/share/dodiruda/site/", str(site) + "/"),
        ])
        (folder / "dodiruda.conf").write_text(site_conf)
        temp = folder / "temp"
        temp.mkdir(exist_ok=True)
        (folder / "nginx.conf").write_text(
            "daemon off;\npid %(f)s/nginx.pid;\nerror_log stderr warn;\nevents { worker_connections %(c)d; }\n"
            "http {\n  include /etc/nginx/mime.types;\n  default_type application/octet-stream;\n  access_log off;\n"
            "  client_body_temp_path %(t)s/body;\n  proxy_temp_path %(t)s/proxy;\n  fastcgi_temp_path %(t)s/fastcgi;\n"
            "  uwsgi_temp_path %(t)s/uwsgi;\n  scgi_temp_path %(t)s/scgi;\n  include %(f)s/dodiruda.conf;\n}\n"
            % {"f": folder, "t": temp, "c": connections})
        self.process = subprocess.Popen(["nginx", "-e", "stderr", "-p", str(folder), "-c", str(folder / "nginx.conf")],
                                        stderr=subprocess.PIPE, text=True)
        deadline = time.monotonic() + 20
        while True:
            try:
                socket.create_connection(("127.0.0.1", self.ports["https"]), timeout=1).close()
                return
            except OSError:
                if self.process.poll() is not None or time.monotonic() > deadline:
                    self.stop()
                    raise RuntimeError("nginx did not start: " + self.process.stderr.read())
                time.sleep(0.1)

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(timeout=20)
