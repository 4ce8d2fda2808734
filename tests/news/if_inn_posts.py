#!/usr/bin/env python3
"""Runs a posting test against a private INN (server.py's inn2 kind, started with
--probe). The test is skipped (exit 77), and says why, only for the stall once seen in a
bare chroot: the probe's post got no answer in time. Any other failed probe, or none, fails
the test.

Usage: if_inn_posts.py STATE -- PROGRAM [ARGS...]"""
import subprocess
import sys
from pathlib import Path


def verdict(state):
    """None when posting works, else (exit code, why)."""
    try:
        posting = (Path(state) / "posting").read_text().strip()
    except OSError:
        posting = "failed: the server did not probe posting"
    if posting == "ok":
        return None
    if posting.startswith("stalled: "):
        return 77, "if_inn_posts.py: innd took no post here (%s); the test is skipped" % posting
    return 1, "if_inn_posts.py: posting to the private INN does not work (%s); the test fails" % posting


def main(argv):
    found = verdict(argv[0])
    if found:
        print(found[1])
        return found[0]
    return subprocess.run(argv[argv.index("--") + 1:]).returncode


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
