#!/usr/bin/env python3
"""Runs a test program against a private INN started for it alone (server.py's inn2-innd
kind). Where INN does not come up and fill its groups on this machine (it was seen to
stall while posting in a bare chroot), the test is skipped (exit 77) and says why.

Usage: with_inn.py SERVER.PY STATE WINE-STATE -- PROGRAM [ARGS...]"""
import os
import subprocess
import sys

server, state, shown = sys.argv[1], sys.argv[2], sys.argv[3]
program = sys.argv[sys.argv.index("--") + 1:]
start = subprocess.run([sys.executable, server, "start", "--name", "reader_inn", "--state", state,
                        "--kind", "inn2-innd"])
if start.returncode != 0:
    print("with_inn.py: the private INN did not come up here; the test is skipped")
    sys.exit(77)
try:
    env = dict(os.environ, TARNWELL_SERVER_READER_INN=shown)
    sys.exit(subprocess.run(program, env=env).returncode)
finally:
    subprocess.run([sys.executable, server, "stop", "--state", state])
