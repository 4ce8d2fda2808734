#!/usr/bin/env python3
"""Fetches a file from the server of a CMake server fixture and compares it with the
file served. Usage: fetch_fixture.py ENV_VAR PATH FILE"""

import os
import sys
import urllib.request
from pathlib import Path


def main(var, path, file):
    state = Path(os.environ[var])
    env = dict(line.split("=", 1) for line in (state / "server.env").read_text().splitlines())
    url = "http://%s:%s%s" % (env["HOST"], env["PORT"], path)
    with urllib.request.urlopen(url, timeout=20) as reply:
        got = reply.read()
    want = Path(file).read_bytes()
    if got != want:
        print("FAIL %s: got %r, wanted %r" % (url, got, want))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:4]))
