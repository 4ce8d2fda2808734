#!/usr/bin/env python3
"""Runs a command and holds its standard output to a file, byte for byte.

Usage: search_check.py EXPECTED -- COMMAND ARGS...   (exit 0 only when the command
exited 0 and printed exactly EXPECTED's bytes, CR LF read as LF for Windows programs)
"""
import subprocess
import sys


def main(argv):
    if len(argv) < 3 or argv[1] != "--":
        print(__doc__, file=sys.stderr)
        return 2
    with open(argv[0], "rb") as f:
        want = f.read()
    run = subprocess.run(argv[2:], stdout=subprocess.PIPE)
    got = run.stdout.replace(b"\r\n", b"\n")
    if run.returncode != 0 or got != want:
        sys.stderr.write("exit %d; expected:\n%s\ngot:\n%s\n" % (run.returncode, want.decode("latin-1"),
                                                                 got.decode("latin-1")))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
