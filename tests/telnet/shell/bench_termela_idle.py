#!/usr/bin/env python3
"""Benchmark, not a test: the telnet program's CPU seconds over ten idle seconds with one
session open, first alone, then while it watches a settings program that waits (the
message loop must wait on the program's handle, not poll for it).

    bench_termela_idle.py BUILD_DIR      (e.g. build/win32; Xvfb and DISPLAY are needed)
"""
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..", "..")
sys.path.insert(0, HERE)
import termela_check  # noqa: E402
from bench_termela import start_telnetd, stop_telnetd, termela_run  # noqa: E402


def program_cpu(marker):
    """User and system seconds of the processes whose environment holds the marker."""
    total, found = 0.0, 0
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            if marker.encode() not in open(f"/proc/{pid}/environ", "rb").read():
                continue
            if b"Termela.exe" not in open(f"/proc/{pid}/cmdline", "rb").read():
                continue
            fields = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
            total += (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
            found += 1
        except OSError:
            continue
    if not found:
        sys.exit("bench_termela_idle: the telnet program's process is not there")
    return total


def idle_cpu(marker, seconds=10):
    before = program_cpu(marker)
    time.sleep(seconds)
    return program_cpu(marker) - before


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "win32"))
    work = os.path.join(build, "bench_termela_idle")
    os.makedirs(work, exist_ok=True)
    os.chdir(work)
    state = os.path.join(work, "telnetd")
    port = start_telnetd(state, "bench_idle", "echo-lines.sh")
    _, run = termela_run(build, "session", port)
    go = os.path.join(run.work, "haldrive.go")
    script = os.path.join(run.work, "haldrive.script")
    open(script, "w").write("")
    run.env.update(HALDRIVE_SCRIPT="Z:" + script.replace("/", "\\"), HALDRIVE_WAIT="Z:" + go.replace("/", "\\"))
    try:
        run.proc = run.start()
        run.probe("wait", *termela_check.MAIN, 30, "wait", *termela_check.SESSION, 30)
        run.wait_grid(r"TERM=", seconds=60)
        time.sleep(2)
        marker = run.env["TARNWELL_TERMELA_LOG"]
        alone = idle_cpu(marker)
        run.probe("command", *termela_check.SESSION, 64, "sleep", 2000)
        watching = idle_cpu(marker)
        open(go, "w").close()
        run.probe("command", *termela_check.MAIN, 54)
        if run.probe("box", "Exit", 5, check=False).startswith("box:"):
            run.probe("press", "Exit", 327)
        run.proc.wait(timeout=60)
    finally:
        if run.proc and run.proc.poll() is None:
            run.proc.kill()
            run.proc.wait()
        stop_telnetd(state)
    print(f"the telnet program's CPU over 10 idle seconds: {alone:.2f} s alone, {watching:.2f} s while it "
          f"watches the settings program")


if __name__ == "__main__":
    main()
