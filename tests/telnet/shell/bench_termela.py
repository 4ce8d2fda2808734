#!/usr/bin/env python3
"""Benchmark, not a test: 1 MiB through telnetd into the telnet program's session window.

    bench_termela.py BUILD_DIR      (e.g. build/win32; Xvfb and DISPLAY are needed)

Prints the seconds from the session window's appearance to the end of the flood on its
screen, the receive buffers the idle drain handed to the parser, and the time a
WM_COMMAND to the main window took while the flood ran.
"""
import argparse
import os
import re
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..", "..")
sys.path.insert(0, HERE)
import termela_check  # noqa: E402


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "win32"))
    work = os.path.join(build, "bench_termela")
    os.makedirs(work, exist_ok=True)
    os.chdir(work)
    state = os.path.join(work, "telnetd")
    server = [sys.executable, os.path.join(ROOT, "tests", "harness", "server.py")]
    subprocess.run(server + ["start", "--name", "bench", "--state", state, "--kind", "inetutils-telnetd", "--",
                             "-E", os.path.join(ROOT, "tests", "fixtures", "telnet", "shell", "flood.sh")],
                   check=True)
    port = int(re.search(r"PORT=(\d+)", open(os.path.join(state, "server.env")).read()).group(1))
    shell = os.path.join(build, "telnet", "shell")
    args = argparse.Namespace(
        case="bench", termela=os.path.join(shell, "Termela.exe"),
        probe=os.path.join(build, "tests", "telnet", "shell", "tnprobe.exe"),
        vkp=next(os.path.join(dp, f) for dp, _, fs in os.walk(os.path.join(build, "telnet")) for f in fs
                 if f == "termela.vkp"),
        etc=os.path.join(ROOT, "tests", "fixtures", "telnet", "shell", "etc"), port=port, recvbuff="0",
        emulator=[os.path.join(ROOT, "tools", "wine-run"), "--prefix", os.path.join(build, "wineprefix")])
    run = termela_check.Run(args)
    try:
        run.proc = run.start()
        run.probe("wait", *termela_check.MAIN, 30, "move", *termela_check.MAIN, 880, 640,
                  "wait", *termela_check.SESSION, 30)
        started = time.monotonic()
        trip = run.probe("sleep", 300, "roundtrip", *termela_check.MAIN)
        text = run.wait_grid(r"END-OF-FLOOD", seconds=300)
        seconds = time.monotonic() - started
        drained = re.search(r"drained (\d+)", text).group(1)
        print(f"1 MiB through telnetd: {seconds:.2f} s (probe calls included), {drained} buffers drained, "
              f"WM_COMMAND round trip during the flood {trip.split()[-1]} ms")
    finally:
        if run.proc and run.proc.poll() is None:
            run.proc.kill()
            run.proc.wait()
        subprocess.run(server + ["stop", "--state", state])


if __name__ == "__main__":
    main()
