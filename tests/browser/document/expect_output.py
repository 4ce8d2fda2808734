#!/usr/bin/python3
"""Runs a command and requires each TEXT among the lines of its standard output.

usage: expect_output.py TEXT... -- COMMAND...
"""

import subprocess
import sys


def main(argv):
    split = argv.index("--")
    wanted, command = argv[:split], argv[split + 1:]
    result = subprocess.run(command, capture_output=True, timeout=120)
    out = result.stdout.decode(errors="replace").replace("\r\n", "\n")
    sys.stdout.write(out)
    sys.stderr.write(result.stderr.decode(errors="replace"))
    missing = [text for text in wanted if not any(text in line for line in out.splitlines())]
    for text in missing:
        print("FAIL no line with %r" % text)
    return 1 if missing or result.returncode != 0 else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
