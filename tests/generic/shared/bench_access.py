#!/usr/bin/env python3
"""Runs the FTP, gopher and news benchmarks: a 50 MB download from pyftpdlib, a gopher
menu of 10,000 lines and a news page of 40 articles from small servers of this script,
each loaded once by bench_access (under Wine when the build has the .exe). Prints only
figures.

Usage: bench_access.py BUILD_DIR   e.g. build/host or build/win32
"""
import socket
import subprocess
import sys
import threading
from pathlib import Path

here = Path(__file__).resolve().parent
root = here.parent.parent.parent
build = Path(sys.argv[1]).resolve()
state = build / "servers" / "bench_access"


def serve(handle):
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(4)

    def run():
        while True:
            conn, _ = listener.accept()
            with conn:
                handle(conn, conn.makefile("rb"))
    threading.Thread(target=run, daemon=True).start()
    return listener.getsockname()[1]


def gopher(conn, reader):
    reader.readline()
    lines = ["0Item %d of the menu\t/items/%d.txt\tgopher.example\t70\r\n" % (n, n) for n in range(10000)]
    conn.sendall(("".join(lines) + ".\r\n").encode())


def news(conn, reader):
    conn.sendall(b"200 bench ready\r\n")
    for line in reader:
        words = line.decode().split()
        if not words or words[0] == "QUIT":
            return
        if words[0] == "GROUP":
            conn.sendall(b"211 40 1 40 bench.group\r\n")
        elif words[0] == "HEAD":
            n = int(words[1])
            conn.sendall(("221 %d <b%d@bench>\r\nSubject: Article number %d\r\nFrom: Writer %d <w%d@bench>\r\n"
                          "Message-ID: <b%d@bench>\r\n.\r\n" % (n, n, n, n, n, n)).encode())
        else:
            conn.sendall(b"500 what\r\n")


def run(args):
    program = build / "tests/generic/shared/bench_access"
    command = [str(program)] + args
    if (build / "tests/generic/shared/bench_access.exe").exists():
        command = [str(root / "tools/wine-run"), "--prefix", str(build / "wineprefix"), str(program) + ".exe"] + args
    subprocess.run(command)


server = [sys.executable, str(root / "tests/harness/server.py")]
subprocess.run(server + ["start", "--name", "bench", "--state", str(state), "--kind", "pyftpdlib"], check=True)
try:
    port = [l[5:] for l in (state / "server.env").read_text().splitlines() if l.startswith("PORT=")][0]
    with open(state / "root" / "big.bin", "wb") as f:
        block = bytes(range(256)) * 4096
        for _ in range(50):
            f.write(block)
    run(["ftp://127.0.0.1:%s/big.bin" % port])
    run(["gopher://127.0.0.1:%d/1menu" % serve(gopher)])
    run(["news:bench.group", str(serve(news))])
finally:
    subprocess.run(server + ["stop", "--state", str(state)])
