#!/usr/bin/env python3
"""Starts and stops a real server for protocol tests, on a free loopback port, with its
configuration rendered from a template in the test tree.

Usage: server.py start --name NAME --state DIR --kind KIND [--config FILE] [--root DIR] [--port N] [-- ARGS...]
       server.py stop --state DIR
tests/README.md describes the placeholders, DIR/server.env and how to add a kind.
TARNWELL_BREAK_SERVERS=KIND,... makes those kinds fail to start, for the harness's own tests.
"""

import argparse
import os
import random
import signal
import socket
import subprocess
import sys
import time
from dataclasses import dataclass, field
from pathlib import Path
from typing import Callable, Optional, Tuple

HOST = "127.0.0.1"
FIXTURES = Path(__file__).resolve().parent.parent / "fixtures"
READY_TIMEOUT = 20.0
STOP_WAIT = 5.0


def tcp_accepts(host, port, state):
    try:
        with socket.create_connection((host, port), timeout=1):
            return True
    except OSError:
        return False


def marker_then_tcp(name):
    # For servers that fill themselves with data after they listen: ready once the
    # launcher has written the marker NAME-PORT into the state directory.
    def ready(host, port, state):
        return (state / ("%s-%d" % (name, port))).exists() and tcp_accepts(host, port, state)
    return ready


def udp_answers(query, same):
    # Ready once a reply to the query comes back that same(query, reply) accepts.
    def ready(host, port, state):
        with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
            s.settimeout(0.5)
            try:
                s.sendto(query, (host, port))
                return same(query, s.recv(2048))
            except OSError:
                return False
    return ready


# A query for the root's NS records; any answer with our id will do.
dns_answers = udp_answers(b"\x7a\x01\x01\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x01",
                          lambda q, r: r[:2] == q[:2])


# One ARDP request datagram (a 9-octet header, packet 1 of 1); any packet with its
# connection identifier is an answer.
ardp_answers = udp_answers(b"\x09\x7a\x02\x00\x01\x00\x01\x00\x00VERSION 5\nDIRECTORY ASCII ready\n",
                           lambda q, r: r[1:3] == q[1:3])


@dataclass(frozen=True)
class Kind:
    # Server argv; every word may hold {port} {state} {root} {fixtures} {config}. The
    # server must stay in the foreground: stop signals the process group it was started in.
    command: Tuple[str, ...]
    proto: str = "tcp"
    # Template under tests/fixtures/servers/<kind>/ used when --config is not given.
    config: Optional[str] = None
    # Readiness check, called with (host, port, state dir) until it returns true. UDP
    # kinds must give their own (a query the server answers).
    ready: Callable[[str, int, Path], bool] = tcp_accepts
    # Extra argv when we run as root, e.g. the unprivileged user a daemon is to drop to.
    as_root: Tuple[str, ...] = ()
    env: dict = field(default_factory=dict)
    # Where the port is chosen, when the client can only take some ports (first, last).
    ports: Optional[Tuple[int, int]] = None
    # The loopback address the server listens on ({host} in the command).
    host: str = HOST
    # For a server whose port cannot move: every start takes a loopback address of its
    # own in 127.53.0.0/16 instead, so that test runs side by side do not meet there.
    own_address: bool = False


KINDS = {
    "python-http": Kind(
        command=(sys.executable, "-m", "http.server", "--bind", HOST, "{port}", "--directory", "{root}"),
    ),
    # lighttpd in the foreground (-D) with the kind's template; its access log is in the state dir.
    "lighttpd": Kind(
        command=("/usr/sbin/lighttpd", "-D", "-f", "{config}"),
        config="lighttpd.conf",
    ),
    # telnetd serves one connection on its standard input; the launcher runs one per
    # connection. The telnet program keeps its port in four characters.
    "inetutils-telnetd": Kind(
        command=(sys.executable, str(Path(__file__).resolve().parent / "telnetd_launcher.py"), "{port}", "--",
                 "/usr/sbin/telnetd", "-h"),
        ports=(2000, 9999),
    ),
    # FTP servers for the ftp program. ARGS add pyftpdlib's user: -u NAME -P PASSWORD.
    "pyftpdlib": Kind(
        command=("/usr/bin/python3", "-m", "pyftpdlib", "-i", HOST, "-p", "{port}", "-w", "-d", "{root}"),
    ),
    # pyftpdlib sending no faster than --rate bytes a second (64 KiB by default); ARGS add
    # its user (-u NAME -P PASSWORD) or --anonymous.
    "pyftpdlib-throttled": Kind(
        command=("/usr/bin/python3", str(Path(__file__).resolve().parent / "pyftpdlib_throttled.py"), "{port}",
                 "{root}"),
    ),
    # pyftpdlib on the other loopback addresses, for clients that tell servers apart.
    **{"pyftpdlib-" + host: Kind(
        command=("/usr/bin/python3", "-m", "pyftpdlib", "-i", "{host}", "-p", "{port}", "-w", "-d", "{root}"),
        host=host,
    ) for host in ("127.0.0.2", "127.0.0.3")},
    # gophernicus serves one connection on its standard input, through the same launcher;
    # it refuses to run as root, so root runs it as nobody.
    "gophernicus": Kind(
        command=("/bin/sh", "-c", 'if [ "$(id -u)" = 0 ]; then set -- setpriv --reuid=nobody --regid=nogroup '
                 '--clear-groups "$@"; fi; exec "$@"', "gophernicus",
                 sys.executable, str(Path(__file__).resolve().parent / "telnetd_launcher.py"), "{port}", "--",
                 "/usr/sbin/gophernicus", "-h", HOST, "-p", "{port}", "-r", "{root}", "-nd", "-nf"),
    ),
    # The scripted ph (CSO) server on the entries in {root}; what it receives is logged.
    "ph": Kind(
        command=(sys.executable, str(FIXTURES.parent / "gopher" / "ph_server.py"), "--port", "{port}",
                 "--root", "{root}", "--log", "{state}/ph.log"),
    ),
    # vsftpd runs as root (it drops to ftp for anonymous sessions) and wants its empty
    # chroot directory and, for uploads, a directory the ftp user owns.
    "vsftpd": Kind(
        command=("/bin/sh", "-c", 'mkdir -p "$1/empty" "$2/upload" && chown ftp "$2/upload" && exec /usr/sbin/vsftpd "$3"',
                 "vsftpd", "{state}", "{root}", "{config}"),
        config="vsftpd.conf",
    ),
    # A private INN over a spool built from the articles in {root}: innd files posts,
    # nnrpd reads on the port (see inn2_launcher.py; ARGS "--probe GROUP" checks that
    # posts are filed and says so in {state}/posting).
    "inn2": Kind(
        command=(sys.executable, str(Path(__file__).resolve().parent / "inn2_launcher.py"), "{state}", "{root}",
                 "{config}", "{fixtures}/servers/inn2", "{port}"),
        config="inn.conf",
        ready=marker_then_tcp("ready"),
    ),
    # The DOS resolver asks port 53 only, so dnsmasq (run as root) has port 53 of an
    # address of its own; it answers from the test tree's hosts file and the template's lines.
    "dnsmasq": Kind(
        command=("/usr/sbin/dnsmasq", "--keep-in-foreground", "--no-resolv", "--no-hosts",
                 "--addn-hosts={fixtures}/dos/netlib/dns/hosts", "--bind-interfaces", "--listen-address={host}",
                 "--port={port}", "--conf-file={config}", "--pid-file=", "--log-facility=-"),
        proto="udp",
        config="dnsmasq.conf",
        ready=dns_answers,
        as_root=("--user=root",),
        ports=(53, 53),
        own_address=True,
    ),
    # The scripted Prospero server answering every request by its DIRECTORY name from the
    # table (the kind's template names replies under {fixtures}); each request is logged.
    "prospero": Kind(
        command=(sys.executable, str(FIXTURES.parent / "archie" / "lib" / "pfs" / "prospero_server.py"),
                 "--serve", "{config}", "--port", "{port}", "--log", "{state}/prospero.log"),
        proto="udp",
        config="serve.table",
        ready=ardp_answers,
    ),
}


def render(text, values):
    # Plain replacement: configuration files are full of braces of their own.
    for key, value in values.items():
        text = text.replace("{" + key + "}", value)
    return text


def free_port(proto, ports=None, host=HOST, wanted=None):
    kind = socket.SOCK_DGRAM if proto == "udp" else socket.SOCK_STREAM
    if wanted:
        with socket.socket(socket.AF_INET, kind) as s:
            try:
                s.bind((host, wanted))
                return wanted
            except OSError:
                pass
    for _ in range(200):
        with socket.socket(socket.AF_INET, kind) as s:
            try:
                s.bind((host, random.randint(*ports) if ports else 0))
            except PermissionError:
                raise OSError("port %d of %s needs root" % (ports[0] if ports else 0, host))
            except OSError:
                continue
            return s.getsockname()[1]
    raise OSError("no free port in %r" % (ports,))


def free_loopback(port):
    """A loopback address whose PORT nobody holds, over UDP or TCP."""
    for _ in range(200):
        host = "127.53.%d.%d" % (random.randint(0, 255), random.randint(1, 254))
        try:
            for kind in (socket.SOCK_DGRAM, socket.SOCK_STREAM):
                with socket.socket(socket.AF_INET, kind) as s:
                    s.bind((host, port))
        except PermissionError:
            raise OSError("port %d needs root" % port)
        except OSError:
            continue
        return host
    raise OSError("no loopback address with port %d free" % port)


def read_env(state):
    values = {}
    try:
        text = (state / "server.env").read_text()
    except OSError:
        return None
    for line in text.splitlines():
        key, sep, value = line.partition("=")
        if sep:
            values[key] = value
    return values


def group_alive(pgid):
    try:
        os.killpg(pgid, 0)
    except ProcessLookupError:
        return False
    except PermissionError:
        return True
    # Our servers outlive server.py and are reparented; where nobody reaps them they stay
    # as zombies, which count as gone.
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            stat = Path("/proc", entry, "stat").read_text()
        except OSError:
            continue
        fields = stat.rsplit(")", 1)[1].split()
        if int(fields[2]) == pgid and fields[0] != "Z":
            return True
    return False


def kill_group(pgid):
    for sig, wait in ((signal.SIGTERM, STOP_WAIT), (signal.SIGKILL, 2.0)):
        try:
            os.killpg(pgid, sig)
        except OSError:
            return
        until = time.monotonic() + wait
        while time.monotonic() < until:
            if not group_alive(pgid):
                return
            time.sleep(0.05)


def log_tail(state, lines=20):
    try:
        text = (state / "server.log").read_text(errors="replace")
    except OSError:
        return "(no server.log)\n"
    return "".join(text.splitlines(keepends=True)[-lines:])


def stop(state, report=True):
    """0; 1 when the server had already ended, which its tests did not expect."""
    values = read_env(state)
    if values is None:
        return 0
    try:
        pgid = int(values["PID"])
    except (KeyError, ValueError):
        pgid = None
    ended = pgid is not None and not group_alive(pgid)
    if pgid is not None:
        kill_group(pgid)
    (state / "server.env").unlink(missing_ok=True)
    if ended and report:
        sys.stderr.write("server.py: the server of %s (process %d) had ended before it was stopped; "
                         "its last log lines:\n%s" % (state, pgid, log_tail(state)))
        return 1
    return 0


def broken_on_purpose(kind_name):
    # The harness's own tests break a kind to see that the tests needing it fail.
    broken = os.environ.get("TARNWELL_BREAK_SERVERS", "").split(",")
    if kind_name not in broken:
        return None
    return [sys.executable, "-c", "import sys; sys.exit('%s: broken on purpose by TARNWELL_BREAK_SERVERS')" % kind_name]


def start(args, extra):
    kind = KINDS.get(args.kind)
    if kind is None:
        print("server.py: unknown kind %r (known: %s)" % (args.kind, ", ".join(sorted(KINDS))), file=sys.stderr)
        return 2
    state = Path(args.state).resolve()
    state.mkdir(parents=True, exist_ok=True)
    stop(state, report=False)  # left over from an interrupted run
    root = Path(args.root).resolve() if args.root else state / "root"
    root.mkdir(parents=True, exist_ok=True)
    template = Path(args.config) if args.config else None
    if template is None and kind.config:
        template = FIXTURES / "servers" / args.kind / kind.config
    argv_template = list(kind.command) + (list(kind.as_root) if os.geteuid() == 0 else []) + extra
    argv_template = broken_on_purpose(args.kind) or argv_template
    log_path = state / "server.log"
    log_path.write_bytes(b"")

    # Another test may take the port between our probe and the server's bind; a server
    # that exits at once gets a fresh port.
    for attempt in range(3):
        try:
            if kind.own_address:
                port = kind.ports[0]
                host = free_loopback(port)
            else:
                host = kind.host
                port = free_port(kind.proto, kind.ports, host, args.port if attempt == 0 else None)
        except OSError as e:
            sys.stderr.write("server.py: %s (%s) cannot start: %s\n" % (args.name, args.kind, e))
            return 1
        values = {"port": str(port), "host": host, "state": str(state), "root": str(root),
                  "fixtures": str(FIXTURES)}
        if template is not None:
            config = state / template.name
            config.write_text(render(template.read_text(), values))
            values["config"] = str(config)
        argv = [render(word, values) for word in argv_template]
        with open(log_path, "ab") as log:
            log.write(("server.py: %s\n" % " ".join(argv)).encode())
            log.flush()
            proc = subprocess.Popen(argv, cwd=state, stdin=subprocess.DEVNULL, stdout=log,
                                    stderr=subprocess.STDOUT, start_new_session=True,
                                    env=dict(os.environ, **kind.env))
        outcome = wait_ready(kind, proc, host, port, state)
        if outcome == "ready":
            temp = state / "server.env.tmp"
            temp.write_text("PORT=%d\nPID=%d\nHOST=%s\n" % (port, proc.pid, host))
            temp.replace(state / "server.env")
            return 0
        if outcome != "exited":
            kill_group(proc.pid)
            break
    sys.stderr.write("server.py: %s (%s) did not come up (%s); its log:\n" % (args.name, args.kind, outcome))
    sys.stderr.write(log_path.read_text(errors="replace"))
    return 1


def wait_ready(kind, proc, host, port, state):
    until = time.monotonic() + READY_TIMEOUT
    while time.monotonic() < until:
        if proc.poll() is not None:
            return "exited"
        if kind.ready(host, port, state):
            return "ready"
        time.sleep(0.1)
    return "timeout"


def main(argv):
    parser = argparse.ArgumentParser(description="Real servers for protocol tests.")
    sub = parser.add_subparsers(dest="action", required=True)
    p = sub.add_parser("start")
    p.add_argument("--name", required=True)
    p.add_argument("--state", required=True)
    p.add_argument("--kind", required=True)
    p.add_argument("--config")
    p.add_argument("--root")
    p.add_argument("--port", type=int, help="the port to take when it is free (else a free one)")
    p = sub.add_parser("stop")
    p.add_argument("--state", required=True)
    args, extra = parser.parse_known_args(argv)
    if args.action == "stop":
        if extra:
            parser.error("unexpected arguments: %s" % " ".join(extra))
        return stop(Path(args.state).resolve())
    if extra[:1] == ["--"]:
        extra = extra[1:]
    return start(args, extra)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
