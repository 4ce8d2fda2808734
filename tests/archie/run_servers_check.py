#!/usr/bin/env python3
"""The servers of `./tarnwell run Seekmer` (tools/run-servers), started into a run
directory of a temporary folder: the Prospero server is first in [ServerHistory] (an
earlier run's entry dropped, the person's kept), the download directory is set, a demo
search through the request layer names files that the FTP server (its port in the
run directory's services file) serves as the reply's SIZE says; a second start refills;
stop ends both servers.

Usage: run_servers_check.py ARCHIE_SEARCH"""
import ftplib
import os
import re
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
RUN_SERVERS = ROOT / "tools" / "run-servers"
DEMO = ROOT / "tests" / "fixtures" / "archie" / "demo"


class Failed(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failed(message)


def run_servers(verb, run_dir):
    done = subprocess.run([sys.executable, str(RUN_SERVERS), "Seekmer", verb, str(run_dir)], capture_output=True,
                          text=True, timeout=120)
    check(done.returncode == 0, "run-servers %s: exit %d\n%s" % (verb, done.returncode, done.stderr))


def env_of(run_dir, name):
    text = (run_dir / "servers" / name / "server.env").read_text()
    return dict(line.split("=", 1) for line in text.splitlines() if "=" in line)


def section(ini, name):
    """The key=value lines of one section, in order."""
    out, current = [], None
    for line in ini.read_text().splitlines():
        line = line.strip()
        if line.startswith("["):
            current = line[1:line.find("]")]
        elif current == name and "=" in line:
            out.append(line)
    return out


def group_alive(pid):
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                fields = Path("/proc", entry, "stat").read_text().rsplit(")", 1)[1].split()
            except OSError:
                continue
            if int(fields[2]) == pid and fields[0] != "Z":
                return True
    return False


def sizes_in_reply():
    """path -> SIZE of the demo search's FILE links."""
    sizes, path = {}, None
    for line in (DEMO / "demo.reply").read_text().splitlines():
        link = re.match(r"LINK L FILE \S+ INTERNET-D \S+ ASCII (\S+) ", line)
        if link:
            path = link.group(1)
        size = re.match(r"ATTRIBUTE LINK FIELD SIZE SEQUENCE (\d+)", line)
        if size and path:
            sizes[path] = int(size.group(1))
    return sizes


def started(run_dir, search):
    prospero, ftp = env_of(run_dir, "prospero"), env_of(run_dir, "ftp")
    ini = run_dir / "Seekmer.INI"
    server = "127.0.0.1(%s)" % prospero["PORT"]
    check(section(ini, "ServerHistory") == ["Server01=" + server, "Server02=archie.example"],
          "ServerHistory: %r" % section(ini, "ServerHistory"))
    check(section(ini, "QueryHistory") == ["Query01=SubNoCase,NoExactFirst,15,archie.example,x"], "QueryHistory lost")
    download = "DownloadDirectory=Z:" + str(run_dir / "download").replace("/", "\\")
    check(section(ini, "FTP") == ["TransferMode=ASCII", download], "FTP: %r" % section(ini, "FTP"))
    check((run_dir / "download").is_dir(), "no download directory")
    check((run_dir / "services").read_text() == "ftp %s/tcp\n" % ftp["PORT"], "services file")

    found = subprocess.run([search, server, "S", "15", "demo"], capture_output=True, text=True, timeout=60)
    check(found.returncode == 0, "archie-search: %s%s" % (found.stdout, found.stderr))
    links = [line.split() for line in found.stdout.splitlines()]
    sizes = sizes_in_reply()
    files = [path for host, path in links if path in sizes]
    check(len(links) == 4 and len(files) == 3 and all(host == "127.0.0.1" for host, _ in links),
          "search: %r" % found.stdout)
    with ftplib.FTP() as client:
        client.connect("127.0.0.1", int(ftp["PORT"]), timeout=30)
        client.login()
        for path in files:
            chunks = []
            client.retrbinary("RETR " + path, chunks.append)
            got = b"".join(chunks)
            check(got == (DEMO / "ftp" / path.lstrip("/")).read_bytes(), "%s differs from the tree" % path)
            check(len(got) == sizes[path], "%s: %d octets, the reply says %d" % (path, len(got), sizes[path]))
    return [int(prospero["PID"]), int(ftp["PID"])]


def main(argv):
    if len(argv) != 1:
        print(__doc__, file=sys.stderr)
        return 2
    with tempfile.TemporaryDirectory(prefix="seekmer-run-") as tmp:
        run_dir = Path(tmp)
        (run_dir / "Seekmer.INI").write_text("[FTP]\r\nTransferMode=ASCII\r\n[ServerHistory]\r\n"
                                            "Server01=127.0.0.1(9)\r\nServer02=archie.example\r\n"
                                            "[QueryHistory]\r\nQuery01=SubNoCase,NoExactFirst,15,archie.example,x\r\n")
        pids = []
        try:
            run_servers("start", run_dir)
            pids += started(run_dir, argv[0])
            run_servers("start", run_dir)   # a second run: the first's servers go, the INI is refilled
            check(not any(group_alive(pid) for pid in pids), "the first start's servers still run")
            pids += started(run_dir, argv[0])
        except Failed as e:
            print("FAIL: %s" % e, file=sys.stderr)
            return 1
        finally:
            run_servers("stop", run_dir)
        alive = [pid for pid in pids if group_alive(pid)]
        if alive:
            print("FAIL: still running after stop: %r" % alive, file=sys.stderr)
            return 1
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
