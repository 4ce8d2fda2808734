#!/usr/bin/env python3
"""Runs a test program against a private INN started for it alone (server.py's inn2-innd
kind). The test fails when INN does not start, and when INN ends before the program does.
It is skipped (exit 77) only for the stall once seen in a bare chroot: innd and nnrpd up,
the fixture articles not all taken in within the time.

Usage: with_inn.py SERVER.PY STATE WINE-STATE -- PROGRAM [ARGS...]"""
import os
import subprocess
import sys
from pathlib import Path


def failed_start(stderr, state):
    """(exit code, why) for a start that failed: 77 for the stall, else 1."""
    posting = sorted(Path(state).glob("posting-*"))
    if "did not come up (timeout)" in stderr and posting and not list(Path(state).glob("filled-*")):
        return 77, ("with_inn.py: skipped: innd and nnrpd came up but took in only %s of the fixture "
                    "articles in the time (the stall while posting)" % posting[-1].read_text().strip())
    return 1, "with_inn.py: the private INN did not start (see above); the test fails"


def main(argv):
    server, state, shown = argv[0], argv[1], argv[2]
    program = argv[argv.index("--") + 1:]
    start = subprocess.run([sys.executable, server, "start", "--name", "reader_inn", "--state", state,
                            "--kind", "inn2-innd"], stderr=subprocess.PIPE, text=True)
    if start.returncode != 0:
        sys.stderr.write(start.stderr)
        code, why = failed_start(start.stderr, state)
        print(why)
        return code
    status = 1
    try:
        env = dict(os.environ, TARNWELL_SERVER_READER_INN=shown)
        status = subprocess.run(program, env=env).returncode
    finally:
        # A server that ended under the program fails the test even when the program passed.
        if subprocess.run([sys.executable, server, "stop", "--state", state]).returncode != 0 and status == 0:
            status = 1
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
