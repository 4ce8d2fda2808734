#!/usr/bin/env python3
"""Runs a posting test against a private INN (server.py's inn2 kind, started with
--probe): where the launcher found that innd cannot file posts on this machine (as in a
bare chroot, cause unknown), the test is skipped (exit 77) and says why.

Usage: if_inn_posts.py STATE -- PROGRAM [ARGS...]"""
import subprocess
import sys
from pathlib import Path

state = Path(sys.argv[1])
program = sys.argv[sys.argv.index("--") + 1:]
try:
    posting = (state / "posting").read_text().strip()
except OSError:
    posting = "failed: the server did not probe posting"
if posting != "ok":
    print("if_inn_posts.py: innd cannot file posts here (%s); the test is skipped" % posting)
    sys.exit(77)
sys.exit(subprocess.run(program).returncode)
