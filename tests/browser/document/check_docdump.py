#!/usr/bin/env python3
"""Holds docdump to golden dumps written by hand.

usage: check_docdump.py DOCDUMP EXPECTED...

Each EXPECTED file starts with a line "# ARGS... FILE": docdump's options and the
fixture beside it. The rest is what docdump must print, with "{dir}" standing for
the fixture folder's file: address (the document's own address, so the hrefs that
resolve against it read the same on every machine).
"""
import difflib
import os
import subprocess
import sys


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    docdump, failures = argv[1], 0
    for expected_path in argv[2:]:
        with open(expected_path, "rb") as f:
            header, _, expected = f.read().partition(b"\n")
        args = header.decode().lstrip("#").split()
        folder = os.path.dirname(os.path.abspath(expected_path))
        page = os.path.join(folder, args[-1])
        run = subprocess.run([docdump] + args[:-1] + [page], capture_output=True, timeout=60)
        address = ("file:///" + folder.lstrip("/")).encode()
        got = run.stdout.replace(address, b"{dir}")
        name = os.path.basename(expected_path)
        if run.returncode != 0 or got != expected:
            failures += 1
            print(f"FAIL {name}: exit {run.returncode}")
            diff = difflib.unified_diff(expected.decode("latin-1").splitlines(), got.decode("latin-1").splitlines(),
                                        "expected", "docdump", lineterm="")
            print("\n".join(diff))
            sys.stderr.write(run.stderr.decode("latin-1"))
        else:
            print(f"ok   {name}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
