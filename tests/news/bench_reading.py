#!/usr/bin/env python3
"""Benchmark, not a test: the reading sessions against the scripted peer, under Wine.

    bench_reading.py BUILD_DIR      (e.g. build/win32; Xvfb and DISPLAY are needed)

Prints the records per second of a 10,000-article list (RetrieveSize 100) and the bytes
per second of a 2 MiB article with its byte count shown on every line."""
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "win32"))
    work = os.path.join(build, "tests", "news")
    program = os.path.join(work, "bench_reading.exe")
    wine = [os.path.join(ROOT, "tools", "wine-run"), "--prefix", os.path.join(build, "wineprefix")]
    make = [sys.executable, os.path.join(HERE, "make_peer_script.py")]
    peer = [sys.executable, os.path.join(ROOT, "tests", "harness", "peer.py"), "--timeout", "600"]
    runs = (("bench_list.script", ["list", "bench_list.script", "10000", "100"], ["list", "10000"]),
            ("bench_article.script", ["article", "bench_article.script", str(2 * 1024 * 1024)], ["article"]))
    for script, made, args in runs:
        subprocess.run(make + made, cwd=work, check=True)
        subprocess.run(peer + ["--script", script, "--log", script + ".log", "--"] + wine + [program] + args,
                       cwd=work, check=True)


if __name__ == "__main__":
    main()
