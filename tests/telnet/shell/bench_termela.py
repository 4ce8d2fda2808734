#!/usr/bin/env python3
"""Benchmark, not a test: 1 MiB through telnetd into xterm running telnet and into the
telnet program's session window, one after the other in one run.

    bench_termela.py BUILD_DIR      (e.g. build/win32; Xvfb and DISPLAY are needed,
                                     and xterm and telnet: tools/packages/termela-bench.list)

Both figures count from the moment the host's flood starts (telnetd's script writes it)
to the moment the flood's last line is on the screen: for xterm when its log has it (xterm
logs what it has taken in to show), for the telnet program when a dump of its grid shows
it. Prints both, their ratio, the receive buffers the idle drain handed to the parser, and
the longest WM_COMMAND round trip to the main window while the flood ran.
"""
import argparse
import os
import re
import signal
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..", "..")
sys.path.insert(0, HERE)
import termela_check  # noqa: E402

MARK = "END-OF-FLOOD"


def forget(path):
    if os.path.exists(path):
        os.remove(path)


def flood_started(state):
    path = os.path.join(state, "flood.started")
    until = time.time() + 60
    while not os.path.exists(path) or not open(path).read().strip():
        if time.time() > until:
            sys.exit("bench_termela: the host's flood never started")
        time.sleep(0.01)
    return float(open(path).read())


def xterm_seconds(work, state, port):
    forget(os.path.join(state, "flood.started"))
    log = os.path.join(work, "xterm.log")
    forget(log)
    term = subprocess.Popen(["xterm", "-geometry", "80x24+640+620", "-l", "-lf", log, "-e", "telnet", "127.0.0.1",
                             str(port)], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
    try:
        started = flood_started(state)
        until = time.time() + 120
        while True:
            if os.path.exists(log) and MARK in open(log, errors="replace").read()[-4096:]:
                return time.time() - started
            if time.time() > until or term.poll() is not None:
                sys.exit("bench_termela: xterm never showed the end of the flood")
            time.sleep(0.005)
    finally:
        os.killpg(term.pid, signal.SIGTERM)
        term.wait()


def termela_run(build, case, port):
    """A termela_check run of the case in the build tree, its session on the port."""
    shell = os.path.join(build, "telnet", "shell")
    args = argparse.Namespace(
        case=case, termela=os.path.join(shell, "Termela.exe"),
        probe=os.path.join(build, "tests", "telnet", "shell", "tnprobe.exe"),
        vkp=next(os.path.join(dp, f) for dp, _, fs in os.walk(os.path.join(build, "telnet")) for f in fs
                 if f == "termela.vkp"),
        etc=os.path.join(ROOT, "tests", "fixtures", "telnet", "shell", "etc"), port=port, recvbuff="0",
        emulator=[os.path.join(ROOT, "tools", "wine-run"), "--prefix", os.path.join(build, "wineprefix")])
    return args, termela_check.Run(args)


SERVER = [sys.executable, os.path.join(ROOT, "tests", "harness", "server.py")]


def start_telnetd(state, name, script):
    """telnetd running the fixture script; gives its port (stop it with stop_telnetd)."""
    subprocess.run(SERVER + ["start", "--name", name, "--state", state, "--kind", "inetutils-telnetd", "--",
                             "-E", os.path.join(ROOT, "tests", "fixtures", "telnet", "shell", script)], check=True)
    return int(re.search(r"PORT=(\d+)", open(os.path.join(state, "server.env")).read()).group(1))


def stop_telnetd(state):
    subprocess.run(SERVER + ["stop", "--state", state])


def termela_seconds(build, work, state, port):
    forget(os.path.join(state, "flood.started"))
    args, run = termela_run(build, "bench", port)
    wine_log = "Z:" + run.log.replace("/", "\\")
    try:
        run.proc = run.start()
        run.probe("wait", *termela_check.MAIN, 30, "move", *termela_check.MAIN, 880, 640,
                  "wait", *termela_check.SESSION, 30)
        # Round trips to the main window while the flood comes in, from a probe of their own.
        trips = subprocess.Popen(args.emulator + [args.probe] + ["sleep", "20", "roundtrip", *termela_check.MAIN] * 40,
                                 stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        out = run.probe("until", *termela_check.SESSION, wine_log, MARK, 300)
        shown = float(re.search(r"until: ([\d.]+)", out).group(1))
        seconds = shown - flood_started(state)
        trip_times = [float(t) for t in re.findall(r"roundtrip: ([\d.]+)", trips.communicate(timeout=120)[0])]
        drained = re.findall(r"drained (\d+)", open(run.log, errors="replace").read())[-1]
        return seconds, drained, max(trip_times) if trip_times else float("nan")
    finally:
        if run.proc and run.proc.poll() is None:
            run.proc.kill()
            run.proc.wait()


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "win32"))
    work = os.path.join(build, "bench_termela")
    os.makedirs(work, exist_ok=True)
    os.chdir(work)
    state = os.path.join(work, "telnetd")
    port = start_telnetd(state, "bench", "flood.sh")
    try:
        xterm = xterm_seconds(work, state, port)
        termela, drained, trip = termela_seconds(build, work, state, port)
    finally:
        stop_telnetd(state)
    print(f"1 MiB through telnetd: xterm with telnet {xterm:.2f} s, the telnet program {termela:.2f} s, "
          f"ratio {termela / xterm:.1f}; {drained} buffers drained, "
          f"longest WM_COMMAND round trip during the flood {trip:.1f} ms")


if __name__ == "__main__":
    main()
