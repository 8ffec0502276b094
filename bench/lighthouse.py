#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Dodiruda developers
# SPDX-License-Identifier: MIT

"""Lighthouse on the page as a player's phone would load it: each site
served by `dodiruda-net serve --site` on loopback, `npx lighthouse@12.8`
with its default mobile settings (slow 4G, 4x processor) in Debian's
Chromium, RUNS runs each, taken in turn so that both sites meet the same
machine; the median of each category, CLS, and the audits that cost points
in the median run.

    bench/lighthouse.py [--runs 5] [--slow-3g] [--server build-test/src/net/dodiruda-net] SITE [BEFORE_SITE]

--slow-3g throttles as DevTools' "Slow 3G" does (400 Kbit/s, 2,000 ms round
trips, --throttling-method=devtools), where the layout's shifts show most.

The command each run is:
    CHROME_PATH=/usr/bin/chromium npx --yes lighthouse@12.8 URL --output=json --quiet
        --chrome-flags="--headless=new --no-sandbox"
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
sys.path.insert(0, os.path.join(ROOT, "tests", "net"))
import netserver  # noqa: E402

CATEGORIES = ["performance", "accessibility", "best-practices", "seo"]


SLOW_3G = ["--throttling-method=devtools", "--throttling.requestLatencyMs=2000",
           "--throttling.downloadThroughputKbps=400", "--throttling.uploadThroughputKbps=400"]


def lighthouse(url, throttling):
    flags = "--headless=new --no-sandbox" if os.geteuid() == 0 else "--headless=new"
    result = subprocess.run(["npx", "--yes", "lighthouse@12.8", url, "--output=json", "--quiet",
                             "--chrome-flags=" + flags, *throttling],
                            env={**os.environ, "CHROME_PATH": "/usr/bin/chromium"}, capture_output=True, text=True,
                            timeout=300)
    if result.returncode != 0:
        raise RuntimeError(f"lighthouse failed: {result.stderr[-2000:]}")
    report = json.loads(result.stdout)
    scores = {name: round(100 * (report["categories"][name]["score"] or 0)) for name in CATEGORIES}
    scores["cls"] = report["audits"]["cumulative-layout-shift"]["numericValue"]
    lost = {}
    for name in CATEGORIES:
        for reference in report["categories"][name]["auditRefs"]:
            audit = report["audits"][reference["id"]]
            if reference["weight"] > 0 and audit["score"] is not None and audit["score"] < 1:
                lost.setdefault(name, []).append(f"{audit['id']} ({audit['score']:.2f})")
    return scores, lost


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--slow-3g", action="store_true")
    parser.add_argument("--server", default=os.path.join(ROOT, "build-test", "src", "net", "dodiruda-net"))
    parser.add_argument("site")
    parser.add_argument("before", nargs="?")
    arguments = parser.parse_args()
    sites = [("this build", arguments.site)] + ([("before", arguments.before)] if arguments.before else [])
    work = tempfile.mkdtemp(prefix="dodiruda-lighthouse-")
    servers = {name: netserver.Server(arguments.server, "sqlite:" + os.path.join(work, name + ".db"), work,
                                      "--site", os.path.abspath(site)) for name, site in sites}
    runs = {name: [] for name, _ in sites}
    try:
        for _ in range(arguments.runs):
            for name, _site in sites:
                runs[name].append(lighthouse(f"http://127.0.0.1:{servers[name].port}/play/",
                                             SLOW_3G if arguments.slow_3g else []))
    finally:
        for server in servers.values():
            server.stop()
    print("| site | " + " | ".join(CATEGORIES) + " | CLS | audits below 1 in the median run |")
    print("|---" * (len(CATEGORIES) + 3) + "|")
    for name, _site in sites:
        results = runs[name]
        medians = {key: statistics.median(scores[key] for scores, _ in results) for key in CATEGORIES + ["cls"]}
        middle = sorted(results, key=lambda run: run[0]["performance"])[len(results) // 2]
        lost = "; ".join(f"{category}: {', '.join(audits)}" for category, audits in middle[1].items())
        print(f"| {name} | " + " | ".join(f"{medians[key]:g}" for key in CATEGORIES) +
              f" | {medians['cls']:.3f} | {lost or '—'} |")


if __name__ == "__main__":
    main()
