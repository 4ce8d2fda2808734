#!/usr/bin/env python3
"""vttest through telnetd in the engine harness: walks the menus for cursor movement,
screen features, character sets, terminal reports and insert/delete, dumps every screen
that waits for RETURN, and compares the dumps with the golden ones a person checked
against vttest's instructions (tests/fixtures/telnet/shell/vttest/CHOICE/). Screenshots
of the 80- and 132-column box screens are kept in the working directory for review.

Usage: vttest_check.py CHOICE GOLDEN_DIR [--update] -- HARNESS-RUNNER...
"""
import difflib
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "support"))
import screen  # noqa: E402

WALKS = {
    "vt220": ["1", "2", "3:8,9,10,11", "6:3,4,5", "8"],
    "vt100": ["1", "2", "6:3,4", "8"],
}


def main(argv):
    split = argv.index("--")
    options, runner = argv[:split], argv[split + 1:]
    choice, golden = options[0], options[1]
    update = "--update" in options
    work = os.path.abspath(f"vttest-{choice}")
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    steps = ["--screen", "Choose test type", "--type", "1\\r", "--screen", "RETURN",
             "--shot", screen.wine_path(f"{work}/box80"), "--type", "\\r", "--screen", "RETURN", "--shot", screen.wine_path(f"{work}/box132")]
    # The rest of that item, then the walks.
    steps += ["--type", "\\r", "--screen", "RETURN"] * 4 + ["--type", "\\r", "--screen", "Choose test type"]
    for walk in WALKS[choice]:
        steps += ["--walk", walk]
    command = runner + ["--choice1", choice, "--grid-dir", screen.wine_path(work),
                        "--dump", os.path.join(work, "harness.dump"), "--timeout", "240"] + steps
    proc = subprocess.Popen(command, stdout=subprocess.PIPE, text=True)
    for line in proc.stdout:
        line = line.strip()
        if line.startswith("SHOT "):
            name = line[5:]
            unix = name[2:] if name.startswith("Z:") else name
            shot = os.path.join(os.getcwd(), f"vttest-{choice}-{os.path.basename(unix)}.png")
            screen.grab_until(shot, lambda path: [], timeout=2)
            open(unix + ".done", "w").close()
    code = proc.wait()
    if code != 0:
        print(f"the harness failed ({code})")
        return 1
    dumps = sorted(f for f in os.listdir(work) if f.endswith(".grid"))
    if update:
        shutil.rmtree(golden, ignore_errors=True)
        os.makedirs(golden)
        for f in dumps:
            shutil.copy(os.path.join(work, f), golden)
        print(f"{len(dumps)} dumps written to {golden}")
        return 0
    wanted = sorted(f for f in os.listdir(golden) if f.endswith(".grid"))
    bad = 0
    if dumps != wanted:
        print(f"screens differ: got {dumps}, golden {wanted}")
        bad += 1
    for f in sorted(set(dumps) & set(wanted)):
        got = open(os.path.join(work, f), encoding="latin-1").read().splitlines()
        want = open(os.path.join(golden, f), encoding="latin-1").read().splitlines()
        if got != want:
            bad += 1
            print(f"{f} differs from the golden dump:")
            print("\n".join(difflib.unified_diff(want, got, "golden", "now", lineterm="", n=1)))
    print(f"{len(dumps)} screens compared, {bad} differences")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
