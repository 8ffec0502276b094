#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Dodiruda developers
# SPDX-License-Identifier: MIT

"""A server on PostgreSQL goes on answering after the database restarts.

    restart_test.py SERVER DATABASE WORKDIR RESTART_COMMAND"""

import shlex
import subprocess
import sys
import unittest
from concurrent.futures import ThreadPoolExecutor

import server_test

SERVER, DATABASE, WORK, RESTART = sys.argv[1:5]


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
            subprocess.run(shlex.split(RESTART), check=True, stdout=subprocess.DEVNULL)
            self.assertEqual(statuses(), {200})
            table = server_test.fixtures.score_file(server_test.fixtures.table_with((b"Again", 42, 1)))
            self.assertEqual(server_test.send_table(table, server=server).status, 200)
        finally:
            server.stop()


if __name__ == "__main__":
    result = unittest.main(argv=[sys.argv[0], "-v"], exit=False).result
    sys.exit(0 if result.wasSuccessful() else 1)
