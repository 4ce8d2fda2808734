#!/usr/bin/env python3
"""Sets the Windows programs' socket paths beside a plain blocking recv loop, in one run:
lighttpd and pyftpdlib each serve one file (50 MB by default); every round downloads it
by HTTP with bench_plain_recv, the web library (bench_http) and, in the win32 tree, the
framework's data mode (bench_netapp), and by FTP with bench_plain_recv and the web
library (bench_access), one after the other. Prints each figure (the best of the rounds)
with its ratio to the plain loop against the same server, and the machine's load.
Not a test: figures only.

Usage: bench_sockets.py BUILD_DIR [MEGABYTES] [ROUNDS]   e.g. build/win32 or build/host
"""
import os
import re
import subprocess
import sys
from pathlib import Path

here = Path(__file__).resolve().parent
root = here.parent.parent.parent
build = Path(sys.argv[1]).resolve()
megabytes = int(sys.argv[2]) if len(sys.argv) > 2 else 50
rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 3
windows = (build / "tests/generic/shared/bench_http.exe").exists()
server = [sys.executable, str(root / "tests/harness/server.py")]
states = {kind: build / "servers" / ("bench_sockets_" + kind) for kind in ("lighttpd", "pyftpdlib")}


def start(kind):
    subprocess.run(server + ["start", "--name", "bench", "--state", str(states[kind]), "--kind", kind], check=True)
    env = (states[kind] / "server.env").read_text().splitlines()
    return [l[5:] for l in env if l.startswith("PORT=")][0]


def write_files(first, second):
    """The file, and the same file linked under the second name."""
    for path in (first, second):
        path.parent.mkdir(parents=True, exist_ok=True)
        if path.exists():
            path.unlink()
    block = bytes(range(256)) * 4096
    with open(first, "wb") as f:
        for _ in range(megabytes):
            f.write(block)
    os.link(first, second)


def run(program, *args):
    """The MB/s the program printed last and its line, or None when it failed."""
    command = [str(build / program)] + list(args)
    if windows:
        command = [str(root / "tools/wine-run"), "--prefix", str(build / "wineprefix"),
                   str(build / program) + ".exe"] + list(args)
    done = subprocess.run(command, capture_output=True, text=True, timeout=600)
    figures = re.findall(r"([0-9.]+) MB/s", done.stdout)
    if done.returncode != 0 or not figures:
        sys.stderr.write("%s failed (%d): %s%s\n" % (program, done.returncode, done.stdout, done.stderr))
        return None
    return float(figures[-1]), [l for l in done.stdout.splitlines() if "MB/s" in l][-1]


def start_display():
    """An Xvfb of our own for the framework's window when no display is set; its process."""
    if not windows or os.environ.get("DISPLAY"):
        return None
    read, write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as f:
        os.environ["DISPLAY"] = ":" + f.readline().strip()
    return xvfb


def load():
    return "load average %.1f %.1f %.1f on %d cores" % (os.getloadavg() + (os.cpu_count(),))


xvfb = start_display()
try:
    http_port = start("lighttpd")
    ftp_port = start("pyftpdlib")
    write_files(states["lighttpd"] / "gen" / "big.bin", states["pyftpdlib"] / "root" / "big.bin")
    rows = [
        ("plain recv, HTTP", None, "tests/generic/shared/bench_plain_recv", ["http", http_port, "/gen/big.bin"]),
        ("web library, HTTP", 0, "tests/generic/shared/bench_http", [http_port, "/gen/big.bin"]),
    ]
    if windows:
        rows.append(("framework data mode, HTTP", 0, "tests/suite/framework/bench_netapp",
                     ["http", http_port, "/gen/big.bin"]))
    rows += [
        ("plain recv, FTP", None, "tests/generic/shared/bench_plain_recv", ["ftp", ftp_port, "big.bin"]),
        ("web library, FTP", len(rows), "tests/generic/shared/bench_access",
         ["ftp://127.0.0.1:%s/big.bin" % ftp_port]),
    ]
    print("%d MB, best of %d rounds, %s; at the start: %s" % (megabytes, rounds, "Wine" if windows else "native",
                                                             load()))
    best = [None] * len(rows)
    lines = [None] * len(rows)
    for _ in range(rounds):
        for i, (_, _, program, args) in enumerate(rows):
            got = run(program, *args)
            if got is not None and (best[i] is None or got[0] > best[i]):
                best[i], lines[i] = got
    for line in lines:
        if line:
            print("  " + line)
    for i, (name, plain, _, _) in enumerate(rows):
        figure = "%8.1f MB/s" % best[i] if best[i] is not None else "  failed"
        ratio = ""
        if plain is not None:
            ratio = "  %.2f x plain" % (best[i] / best[plain]) if best[i] and best[plain] else "  no ratio"
        print("%-28s %s%s" % (name, figure, ratio))
    print("at the end: %s" % load())
finally:
    for state in states.values():
        subprocess.run(server + ["stop", "--state", str(state)])
    for path in (states["lighttpd"] / "gen" / "big.bin", states["pyftpdlib"] / "root" / "big.bin"):
        if path.exists():
            path.unlink()
    if xvfb:
        xvfb.terminate()
        xvfb.wait()
