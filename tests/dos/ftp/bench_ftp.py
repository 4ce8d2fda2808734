#!/usr/bin/env python3
"""Benchmark, not a test: ftp gets and puts a random 64 MiB file from a vsftpd on
127.0.0.1 (started here with the shipped configuration, as root) and prints MiB/s for
each direction, from ftp's own statistics, and the CPU seconds ftp used.

Usage: bench_ftp.py FTP-PROGRAM [MiB]   (the host build's ftp runs under the sanitizers;
a build without them shows the program's own speed)
"""
import os
import re
import subprocess
import sys
import tempfile
from pathlib import Path

HERE = Path(__file__).resolve().parent
SERVER = HERE.parents[1] / "harness" / "server.py"
ETC = HERE.parents[1] / "fixtures" / "dos" / "ftp" / "etc"


def main(argv):
    if not argv:
        print(__doc__)
        return 2
    ftp = str(Path(argv[0]).resolve())
    mib = int(argv[1]) if len(argv) > 1 else 64
    work = Path(tempfile.mkdtemp(prefix="bench_ftp_"))
    state = work / "server"
    if subprocess.run([sys.executable, str(SERVER), "start", "--name", "bench", "--state", str(state),
                       "--kind", "vsftpd"]).returncode != 0:
        return 1
    try:
        port = re.search(r"PORT=(\d+)", (state / "server.env").read_text()).group(1)
        data = os.urandom(mib << 20)
        (state / "root" / "bench.dat").write_bytes(data)
        (state / "root" / "bench.dat").chmod(0o644)
        (work / "cmds").write_text("user anonymous\nbinary\nget bench.dat\nput bench.dat upload/bench.dat\nquit\n")
        proc = subprocess.Popen([ftp, "-v", "-p", "-o", "-b", "-f", str(work / "cmds"), "127.0.0.1", port],
                                cwd=work, env=dict(os.environ, ETC=str(ETC)), stdout=subprocess.PIPE)
        out = proc.stdout.read().decode("latin-1")
        _, status, usage = os.wait4(proc.pid, 0)
        if status != 0:
            print(out)
            return 1
        same = (work / "bench.dat").read_bytes() == data and (state / "root" / "upload" / "bench.dat").read_bytes() == data
        for label, verb in (("Received", "get"), ("Sent", "put")):
            m = re.search(r"%s (\d+) bytes in ([\d.]+) seconds" % label, out)
            seconds = float(m.group(2))
            speed = int(m.group(1)) / (1 << 20) / seconds if seconds else float("inf")
            print("%s %d MiB: %.1f MiB/s (%.3f s)" % (verb, mib, speed, seconds))
        print("ftp CPU: %.2f s user, %.2f s system" % (usage.ru_utime, usage.ru_stime))
        print("files arrived whole" if same else "FILES DIFFER")
        return 0 if same else 1
    finally:
        subprocess.run([sys.executable, str(SERVER), "stop", "--state", str(state)])
        subprocess.run(["rm", "-rf", str(work)])


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
