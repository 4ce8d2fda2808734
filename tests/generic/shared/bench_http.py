#!/usr/bin/env python3
"""Runs the HTTP benchmark: lighttpd on a free port with a 50 MB file, then bench_http
(under Wine when given a .exe) downloads it once. Prints only figures.

Usage: bench_http.py BUILD_DIR [MEGABYTES]   e.g. build/host or build/win32
"""
import os
import subprocess
import sys
from pathlib import Path

here = Path(__file__).resolve().parent
root = here.parent.parent.parent
build = Path(sys.argv[1]).resolve()
megabytes = int(sys.argv[2]) if len(sys.argv) > 2 else 50
state = build / "servers" / "bench_http"
server = [sys.executable, str(root / "tests/harness/server.py")]
subprocess.run(server + ["start", "--name", "bench", "--state", str(state), "--kind", "lighttpd"], check=True)
try:
    port = [l[5:] for l in (state / "server.env").read_text().splitlines() if l.startswith("PORT=")][0]
    (state / "gen").mkdir(exist_ok=True)
    with open(state / "gen" / "big.bin", "wb") as f:
        block = bytes(range(256)) * 4096
        for _ in range(megabytes):
            f.write(block)
    program = build / "tests/generic/shared/bench_http"
    command = [str(program), port, "/gen/big.bin"]
    if (build / "tests/generic/shared/bench_http.exe").exists():
        command = [str(root / "tools/wine-run"), "--prefix", str(build / "wineprefix"),
                   str(program) + ".exe", port, "/gen/big.bin"]
    sys.exit(subprocess.run(command).returncode)
finally:
    subprocess.run(server + ["stop", "--state", str(state)])
