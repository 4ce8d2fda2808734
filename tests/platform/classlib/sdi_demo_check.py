#!/usr/bin/env python3
"""Runs the single-document demo under Wine on the test display and compares the
life-cycle it prints with the order the news reader relies on: start, a second File
New on the same document, frame and views, then close. A screenshot shows the views
in their colours and is left as sdi_demo.png to look at."""

import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "support"))
import screen  # noqa: E402

VIEWS = ["group view", "article view", "text view"]
INITIAL = [f"OnInitialUpdate {v}" for v in VIEWS]

EXPECTED = (
    # Start: the document, then the frame makes its client and the views; the first
    # DeleteContents runs inside the first OnNewDocument, after the views exist.
    ["document", "frame", "frame OnCreate", "OnCreateClient"] + VIEWS
    + ["DeleteContents", "OnNewDocument"] + INITIAL
    # File New again: same document, frame and views.
    + ["--- File New", "SaveModified", "DeleteContents", "OnNewDocument"] + INITIAL
    # Close: the frame and its views go first, then the contents, then the document.
    + ["--- close", "OnClose", "SaveModified", "~group view", "~article view", "~text view", "~frame",
       "DeleteContents", "~document", "ExitInstance"]
)

ARTICLE = (20, 60, 200)
TEXT = (30, 170, 80)


def main():
    runner = sys.argv[1:]
    work = tempfile.mkdtemp(prefix="sdi-", dir=os.getcwd())
    done = os.path.join(work, "done")
    proc = subprocess.Popen(runner + [screen.wine_path(done)], stdout=subprocess.PIPE, text=True)
    trace, bad = [], 0
    try:
        for line in proc.stdout:
            line = line.strip()
            if line.startswith("READY"):
                nums = list(map(int, line.split()[1:]))
                shot = screen.grab(os.path.join(os.getcwd(), "sdi_demo.png"))
                for name, (x, y), want in (("article view", nums[0:2], ARTICLE),
                                           ("text view", nums[2:4], TEXT)):
                    got = screen.pixel(shot, x, y)
                    if got != want:
                        print(f"{name} at ({x},{y}): got {got}, want {want}")
                        bad += 1
                print(f"screenshot {shot}")
                open(done, "w").close()
            elif line:
                trace.append(line)
    finally:
        open(done, "w").close()
        try:
            rc = proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            proc.kill()
            rc = None
        shutil.rmtree(work, ignore_errors=True)
    for i in range(max(len(trace), len(EXPECTED))):
        got = trace[i] if i < len(trace) else "(nothing)"
        want = EXPECTED[i] if i < len(EXPECTED) else "(nothing)"
        if got != want:
            print(f"trace line {i + 1}: got {got!r}, want {want!r}")
            print("whole trace:\n  " + "\n  ".join(trace))
            bad += 1
            break
    if rc != 7:
        print(f"demo ended with {rc}, want 7")
        bad += 1
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
