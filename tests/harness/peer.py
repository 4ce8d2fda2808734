#!/usr/bin/env python3
"""Scripted loopback peer for protocol tests: plays the other end of a TCP or UDP dialog
from a script of expect/send lines and logs what the client sent.

Usage: peer.py --script FILE [--udp] [--port N] [--port-file FILE] [--log FILE]
               [--raw FILE] [--timeout S] [--allow-incomplete] [-- COMMAND ARGS...]
tests/README.md describes the script language, the log and the exit codes.
"""

import argparse
import os
import select
import signal
import socket
import struct
import subprocess
import sys
import time

# How long a wait goes on after the wrapped command exited: sockets of a Windows program
# under Wine are closed by wineserver, a little after the process is gone.
EXIT_GRACE = 2.0
# After input stops matching, how long to wait for the rest of it, so the log shows the
# client's whole line rather than the first differing byte.
SETTLE = 0.3

_UNESCAPE = {ord("r"): b"\r", ord("n"): b"\n", ord("t"): b"\t", ord("0"): b"\0", ord("\\"): b"\\"}
_ESCAPE = {0x0D: "\\r", 0x0A: "\\n", 0x09: "\\t", 0x00: "\\0", 0x5C: "\\\\"}
_HEX = b"0123456789abcdefABCDEF"


def unescape(text: bytes) -> bytes:
    out = bytearray()
    i = 0
    while i < len(text):
        c = text[i]
        if c == 0x5C and i + 1 < len(text):
            n = text[i + 1]
            if n in _UNESCAPE:
                out += _UNESCAPE[n]
                i += 2
                continue
            hh = text[i + 2:i + 4]
            if n == ord("x") and len(hh) == 2 and all(h in _HEX for h in hh):
                out.append(int(hh, 16))
                i += 4
                continue
        out.append(c)
        i += 1
    return bytes(out)


def escape(data: bytes) -> str:
    """The log's quoted form: the script's escapes, with '"' and other bytes as \\xHH."""
    parts = []
    for b in data:
        if b in _ESCAPE:
            parts.append(_ESCAPE[b])
        elif 0x20 <= b < 0x7F and b != 0x22:
            parts.append(chr(b))
        else:
            parts.append("\\x%02x" % b)
    return '"' + "".join(parts) + '"'


# Command name -> (needs TEXT, allowed over TCP, allowed over UDP).
COMMANDS = {
    "accept": (False, True, False),
    "expect": (True, True, True),
    "expect-line": (False, True, False),
    "skip-until": (True, True, False),
    "send": (True, True, True),
    "delay": (True, True, True),
    "close": (False, True, False),
    "reset": (False, True, False),
    "shutdown": (False, True, False),
    "expect-eof": (False, True, False),
}


class ScriptError(Exception):
    pass


def parse_script(data: bytes, udp: bool):
    steps = []
    for number, line in enumerate(data.split(b"\n"), 1):
        if line.endswith(b"\r"):
            line = line[:-1]
        if not line.strip() or line.lstrip().startswith(b"#"):
            continue
        name, sep, text = line.partition(b" ")
        name = name.decode("ascii", "replace")
        if name not in COMMANDS:
            raise ScriptError("line %d: unknown command %r" % (number, name))
        needs_text, tcp_ok, udp_ok = COMMANDS[name]
        if not (udp_ok if udp else tcp_ok):
            raise ScriptError("line %d: %s is not a %s command" % (number, name, "UDP" if udp else "TCP"))
        if needs_text and not sep:
            raise ScriptError("line %d: %s needs an argument" % (number, name))
        if name == "delay":
            try:
                text = int(text)
            except ValueError:
                raise ScriptError("line %d: delay needs milliseconds" % number)
        else:
            text = unescape(text)
        steps.append((number, name, text))
    return steps


class Stop(Exception):
    """The script cannot go on. `incomplete` means the client went away while what it had
    sent still agreed with the script; --allow-incomplete accepts that."""

    def __init__(self, message, incomplete=False):
        super().__init__(message)
        self.incomplete = incomplete


class Connection:
    def __init__(self, sock):
        self.sock = sock
        self.pending = bytearray()
        self.eof = False

    def take(self, n):
        data = bytes(self.pending[:n])
        del self.pending[:n]
        return data


class Peer:
    def __init__(self, args, steps, log, raw):
        self.udp = args.udp
        self.steps = steps
        self.log_file = log
        self.raw_file = raw
        self.deadline = time.monotonic() + args.timeout
        self.proc = None
        self.exited_at = None
        self.listener = socket.socket(socket.AF_INET, socket.SOCK_DGRAM if args.udp else socket.SOCK_STREAM)
        if not args.udp:
            self.listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.listener.bind(("127.0.0.1", args.port))
        if not args.udp:
            self.listener.listen(8)
        self.port = self.listener.getsockname()[1]
        self.connections = []
        self.current = None
        self.last_sender = None

    def log(self, line):
        if self.log_file:
            self.log_file.write(line + "\n")
            self.log_file.flush()

    def raw(self, data):
        if self.raw_file:
            self.raw_file.write(data)
            self.raw_file.flush()

    def remaining(self):
        return max(0.0, self.deadline - time.monotonic())

    def wait_readable(self, sock, until=None):
        """None once sock is readable, else why not: "timeout", "command exited" or, when
        `until` (a monotonic time) has passed, "quiet"."""
        while True:
            readable, _, _ = select.select([sock], [], [], 0.05)
            if readable:
                return None
            now = time.monotonic()
            if now >= self.deadline:
                return "timeout"
            if until is not None and now >= until:
                return "quiet"
            if self.proc is not None and self.proc.poll() is not None:
                if self.exited_at is None:
                    self.exited_at = now
                elif now - self.exited_at > EXIT_GRACE:
                    return "command exited"

    def read_more(self, conn, until=None):
        """Receive into conn.pending; None, or why nothing came: "eof" or as wait_readable."""
        if conn.eof:
            return "eof"
        why = self.wait_readable(conn.sock, until)
        if why:
            return why
        try:
            data = conn.sock.recv(65536)
        except OSError:
            data = b""
        if not data:
            conn.eof = True
            return "eof"
        self.raw(data)
        conn.pending += data
        return None

    def settle(self, conn, done):
        until = time.monotonic() + SETTLE
        while not done() and self.read_more(conn, until) is None:
            pass

    def connection(self):
        if self.current is None:
            if self.connections:
                raise Stop("no open connection (the script closed it)")
            self.do_accept(None)
        return self.current

    # TCP commands.

    def do_accept(self, _):
        why = self.wait_readable(self.listener)
        if why == "timeout":
            raise Stop("timeout waiting for a connection")
        if why:
            raise Stop("no connection before the command exited", incomplete=True)
        sock, _ = self.listener.accept()
        self.current = Connection(sock)
        self.connections.append(self.current)
        self.log("accept")

    def do_expect(self, text):
        conn = self.connection()
        while True:
            have = bytes(conn.pending[:len(text)])
            if not text.startswith(have):
                self.settle(conn, lambda: len(conn.pending) >= len(text))
                raise Stop("expected %s got %s" % (escape(text), escape(conn.take(len(text)))))
            if len(have) == len(text):
                self.log("recv " + escape(conn.take(len(text))))
                return
            why = self.read_more(conn)
            if why:
                raise Stop("expected %s got %s then %s" % (escape(text), escape(have), why),
                           incomplete=why != "timeout")

    def do_expect_line(self, text):
        conn = self.connection()
        forms = (text + b"\r\n", text + b"\n")
        while True:
            end = conn.pending.find(b"\n")
            if end >= 0:
                line = conn.take(end + 1)
                if line not in forms:
                    raise Stop("expected line %s got %s" % (escape(text), escape(line)))
                self.log("recv " + escape(line))
                return
            have = bytes(conn.pending)
            if not any(f.startswith(have) for f in forms):
                self.settle(conn, lambda: b"\n" in conn.pending)
                raise Stop("expected line %s got %s" % (escape(text), escape(bytes(conn.pending))))
            why = self.read_more(conn)
            if why:
                raise Stop("expected line %s got %s then %s" % (escape(text), escape(have), why),
                           incomplete=why != "timeout")

    def do_skip_until(self, text):
        conn = self.connection()
        while True:
            at = conn.pending.find(text)
            if at >= 0:
                self.log("recv " + escape(conn.take(at + len(text))))
                return
            why = self.read_more(conn)
            if why:
                raise Stop("expected %s somewhere in %s then %s" % (escape(text), escape(bytes(conn.pending)), why),
                           incomplete=why != "timeout")

    def do_send(self, text):
        if self.udp:
            if self.last_sender is None:
                raise Stop("send with no datagram received yet")
            self.log("send " + escape(text))
            self.listener.sendto(text, self.last_sender)
            return
        conn = self.connection()
        self.log("send " + escape(text))
        try:
            conn.sock.settimeout(max(self.remaining(), 0.01))
            conn.sock.sendall(text)
        except OSError as e:
            raise Stop("send %s failed: %s" % (escape(text), e.strerror or e), incomplete=True)
        finally:
            conn.sock.settimeout(None)

    def do_delay(self, ms):
        pause = ms / 1000.0
        if pause > self.remaining():
            time.sleep(self.remaining())
            raise Stop("timeout during delay %d" % ms)
        time.sleep(pause)

    def do_close(self, _):
        self.close(self.connection())
        self.current = None
        self.log("close")

    def do_reset(self, _):
        # A zero linger makes the close a reset, whatever is unread or unsent.
        conn = self.connection()
        conn.sock.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        conn.sock.close()
        self.current = None
        self.log("reset")

    def do_shutdown(self, _):
        conn = self.connection()
        try:
            conn.sock.shutdown(socket.SHUT_WR)
        except OSError:
            pass
        self.log("shutdown")

    def do_expect_eof(self, _):
        conn = self.connection()
        while not conn.pending:
            why = self.read_more(conn)
            if why == "eof":
                self.log("eof")
                return
            if why:
                raise Stop("expected eof then %s" % why)
        self.settle(conn, lambda: False)
        raise Stop("expected eof got %s" % escape(bytes(conn.pending)))

    # UDP: expect takes exactly one datagram.

    def do_expect_datagram(self, text):
        why = self.wait_readable(self.listener)
        if why:
            raise Stop("expected %s then %s" % (escape(text), why), incomplete=why != "timeout")
        data, self.last_sender = self.listener.recvfrom(65535)
        self.raw(data)
        if data != text:
            raise Stop("expected %s got %s" % (escape(text), escape(data)))
        self.log("recv " + escape(data))

    def close(self, conn):
        try:
            conn.sock.shutdown(socket.SHUT_WR)
        except OSError:
            pass
        # Unread input makes the kernel answer the close with a reset, and a reset can cost
        # the client the bytes it has not read yet.
        conn.sock.setblocking(False)
        try:
            while True:
                data = conn.sock.recv(65536)
                if not data:
                    break
                self.raw(data)
        except OSError:
            pass
        conn.sock.close()

    def close_all(self):
        for conn in self.connections:
            if conn.sock.fileno() >= 0:
                self.close(conn)
        self.current = None
        self.listener.close()

    def run(self):
        """None when the script ran to its end, else the Stop that ended it."""
        handlers = {
            "accept": self.do_accept,
            "expect": self.do_expect_datagram if self.udp else self.do_expect,
            "expect-line": self.do_expect_line,
            "skip-until": self.do_skip_until,
            "send": self.do_send,
            "delay": self.do_delay,
            "close": self.do_close,
            "reset": self.do_reset,
            "shutdown": self.do_shutdown,
            "expect-eof": self.do_expect_eof,
        }
        for number, name, text in self.steps:
            try:
                handlers[name](text)
            except Stop as stop:
                stop.line = number
                return stop
        return None


def main(argv):
    parser = argparse.ArgumentParser(description="Scripted loopback peer for protocol tests.")
    parser.add_argument("--script", required=True)
    parser.add_argument("--udp", action="store_true")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--port-file")
    parser.add_argument("--log")
    parser.add_argument("--raw")
    parser.add_argument("--timeout", type=float, default=30.0)
    parser.add_argument("--allow-incomplete", action="store_true")
    command = []
    if "--" in argv:
        at = argv.index("--")
        argv, command = argv[:at], argv[at + 1:]
    args = parser.parse_args(argv)

    try:
        with open(args.script, "rb") as f:
            steps = parse_script(f.read(), args.udp)
    except (OSError, ScriptError) as e:
        print("peer.py: %s: %s" % (args.script, e), file=sys.stderr)
        return 2

    log = open(args.log, "w", encoding="ascii") if args.log else None
    raw = open(args.raw, "wb") if args.raw else None
    peer = Peer(args, steps, log, raw)

    if args.port_file:
        # Written whole and renamed, so a test polling for it never reads half a number.
        temp = args.port_file + ".tmp"
        with open(temp, "w") as f:
            f.write("%d\n" % peer.port)
        os.replace(temp, args.port_file)

    # A test runner stopping us stops the command too (see the finally below).
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(128 + signal.SIGTERM))

    status = 0
    try:
        if command:
            command = [a.replace("{port}", str(peer.port)) for a in command]
            env = dict(os.environ, PEER_PORT=str(peer.port))
            try:
                peer.proc = subprocess.Popen(command, env=env, start_new_session=True)
            except OSError as e:
                print("peer.py: cannot run %s: %s" % (command[0], e), file=sys.stderr)
                return 127

        stop = peer.run()
        peer.close_all()
        if stop is not None:
            allowed = stop.incomplete and args.allow_incomplete
            peer.log("%s line %d: %s" % ("incomplete" if allowed else "FAIL", stop.line, stop))
            if not allowed:
                print("peer.py: FAIL %s line %d: %s" % (args.script, stop.line, stop), file=sys.stderr)
                status = 1

        if peer.proc is not None:
            # A failed script closed the client's connections, which should end it soon.
            wait = peer.remaining() if status == 0 else min(5.0, max(peer.remaining(), 1.0))
            try:
                rc = peer.proc.wait(timeout=wait)
            except subprocess.TimeoutExpired:
                peer.log("FAIL command still running at the timeout")
                print("peer.py: FAIL command still running at the timeout", file=sys.stderr)
                return 1
            if rc < 0:
                rc = 128 - rc
            peer.log("exit %d" % rc)
            if status == 0 and rc != 0:
                status = rc
        return status
    finally:
        if peer.proc is not None and peer.proc.poll() is None:
            kill_group(peer.proc)
        if log:
            log.close()
        if raw:
            raw.close()


def kill_group(proc):
    for sig in (signal.SIGTERM, signal.SIGKILL):
        try:
            os.killpg(proc.pid, sig)
        except OSError:
            return
        try:
            proc.wait(timeout=2)
            return
        except subprocess.TimeoutExpired:
            pass


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
