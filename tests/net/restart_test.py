#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Dodiruda developers
# SPDX-License-Identifier: MIT

"""A server on PostgreSQL goes on answering after the database restarts, and
says it has no database while the database is down.

    restart_test.py SERVER DATABASE WORKDIR PG_CTL    (PG_CTL: pg_ctl and its options, without the action)"""

import shlex
import subprocess
import sys
import unittest
from concurrent.futures import ThreadPoolExecutor

import server_test

SERVER, DATABASE, WORK, PG_CTL = sys.argv[1:5]


def pg_ctl(action):
    subprocess.run(shlex.split(PG_CTL) + [action], check=True, stdout=subprocess.DEVNULL)


class Restart(unittest.TestCase):
    def test_every_connection_is_made_again_after_a_restart(self):
        server = server_test.Running(database=DATABASE)
        try:
            def statuses():
                # Many requests at once, so that the server holds many connections; from
                # addresses of their own, as one address holds at most 8.
                with ThreadPoolExecutor(40) as pool:
                    return set(pool.map(lambda n: server_test.netserver.request(
                        server.port, "GET", "/api/results?verified=0&offset=%d" % (n + 1),
                        source="127.0.20.%d" % (1 + n % 40)).status, range(200)))
            self.assertEqual(statuses(), {200})
            pg_ctl("restart")
            self.assertEqual(statuses(), {200})
            table = server_test.fixtures.score_file(server_test.fixtures.table_with((b"Again", 42, 1)))
            self.assertEqual(server_test.send_table(table, server=server).status, 200)
        finally:
            server.stop()

    def test_health_says_when_the_database_does_not_answer(self):
        server = server_test.Running(database=DATABASE)
        try:
            health = lambda: server_test.netserver.request(server.port, "GET", "/healthz").status
            self.assertEqual(health(), 200)
            pg_ctl("stop")
            try:
                self.assertEqual(health(), 503)
            finally:
                # Started as it was last, with the options the cluster was made with.
                pg_ctl("restart")
            self.assertEqual(health(), 200)
        finally:
            server.stop()


if __name__ == "__main__":
    result = unittest.main(argv=[sys.argv[0], "-v"], exit=False).result
    sys.exit(0 if result.wasSuccessful() else 1)
