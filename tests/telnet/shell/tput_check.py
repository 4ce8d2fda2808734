#!/usr/bin/env python3
"""A screen drawn with tput through telnetd in the engine harness: the host's script
(tests/fixtures/telnet/shell/tput-screen.py) draws a frame, bold, reverse and colours
for the terminal type of the choice; the grid dump must equal the golden one in
tests/fixtures/telnet/shell/tput/CHOICE.grid, a person having checked it against the
script. A screenshot is kept in the working directory for review.

Usage: tput_check.py CHOICE GOLDEN_DIR [--update] -- HARNESS-RUNNER...
"""
import difflib
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "support"))
import screen  # noqa: E402


def main(argv):
    split = argv.index("--")
    options, runner = argv[:split], argv[split + 1:]
    choice, golden = options[0], options[1]
    update = "--update" in options
    work = os.path.abspath(f"tput-{choice}")
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    grid = os.path.join(work, f"{choice}.grid")
    command = runner + ["--choice1", choice, "--dump", os.path.join(work, "harness.dump"), "--timeout", "60",
                        "--screen", "READY", "--grid", screen.wine_path(grid),
                        "--shot", screen.wine_path(f"{work}/shot"), "--send", "done\\r\\n", "--wait", "bye done"]
    proc = subprocess.Popen(command, stdout=subprocess.PIPE, text=True)
    for line in proc.stdout:
        line = line.strip()
        if line.startswith("SHOT "):
            name = line[5:]
            unix = name[2:] if name.startswith("Z:") else name
            screen.grab_until(os.path.join(os.getcwd(), f"tput-{choice}.png"), lambda path: [], timeout=2)
            open(unix + ".done", "w").close()
    code = proc.wait()
    if code != 0:
        print(f"the harness failed ({code})")
        return 1
    wanted = os.path.join(golden, f"{choice}.grid")
    if update:
        shutil.copy(grid, wanted)
        print(f"{wanted} written")
        return 0
    got = open(grid, encoding="latin-1").read().splitlines()
    want = open(wanted, encoding="latin-1").read().splitlines()
    if got != want:
        print(f"the {choice} screen differs from the golden dump:")
        print("\n".join(difflib.unified_diff(want, got, "golden", "now", lineterm="", n=1)))
        return 1
    print(f"the {choice} screen equals the golden dump")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
