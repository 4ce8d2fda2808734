#!/usr/bin/env python3
"""Scripted Prospero/ARDP server for the client's loopback tests: it answers ARDP requests
on 127.0.0.1 as a scenario file says, with replies cut into packets and sent in any order,
with duplicates, drops, wait and queue packets, redirects and malformed datagrams, and logs
every datagram in hex. In serve mode it answers every request by its DIRECTORY name from a
table, until it is stopped.

Usage: prospero_server.py --scenario FILE [--log FILE] [--timeout S] [--port-file FILE]
                          [-- COMMAND ARGS...]
       prospero_server.py --serve TABLE [--port N] [--log FILE] [--port-file FILE]
tests/README.md describes the scenario language, the table, the log and the exit codes.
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

# After the wrapped command exits, how long a pending wait goes on (Wine closes a Windows
# program's sockets a little after the process is gone).
EXIT_GRACE = 2.0
RECV_LIMIT = 65535


class ScenarioError(Exception):
    pass


def unescape(text):
    out = bytearray()
    i = 0
    table = {"r": b"\r", "n": b"\n", "t": b"\t", "0": b"\0", "\\": b"\\"}
    while i < len(text):
        c = text[i]
        if c == "\\" and i + 1 < len(text):
            n = text[i + 1]
            if n in table:
                out += table[n]
                i += 2
                continue
            hh = text[i + 2:i + 4]
            if n == "x" and len(hh) == 2 and all(h in "0123456789abcdefABCDEF" for h in hh):
                out.append(int(hh, 16))
                i += 4
                continue
        out += c.encode("latin-1")
        i += 1
    return bytes(out)


def quoted(data):
    parts = []
    for b in data:
        if b == 0x0A:
            parts.append("\\n")
        elif b == 0x0D:
            parts.append("\\r")
        elif b == 0x09:
            parts.append("\\t")
        elif b == 0x5C:
            parts.append("\\\\")
        elif 0x20 <= b < 0x7F and b != 0x22:
            parts.append(chr(b))
        else:
            parts.append("\\x%02x" % b)
    return '"' + "".join(parts) + '"'


def unquote_word(text):
    """The first blank-separated word of Prospero text, its quoting removed: a quote
    toggles quoting, two quotes inside quotes stand for one."""
    out = []
    quoted = False
    i = 0
    while i < len(text):
        c = text[i]
        if c == "'":
            if quoted and text[i + 1:i + 2] == "'":
                out.append("'")
                i += 2
                continue
            quoted = not quoted
        elif not quoted and c in " \t\r\n":
            break
        else:
            out.append(c)
        i += 1
    return "".join(out)


def own_address(text, port):
    """Reply files name this server as {server}, so that a client can list what it found."""
    return text.replace(b"{server}", b"127.0.0.1(%d)" % port)


def directory_name(text):
    """The unquoted name of a request's DIRECTORY line, or None."""
    for line in text.decode("latin-1").split("\n"):
        if line.startswith("DIRECTORY "):
            words = line.split(None, 2)
            if len(words) == 3:
                return unquote_word(words[2])
    return None


def parse_header(data):
    """The ARDP header fields, as far as the header length covers them."""
    h = {"len": len(data)}
    if not data:
        return h
    hl = data[0]
    h["hl"] = hl
    if hl > 31 or len(data) < hl:
        return h

    def u16(at):
        return struct.unpack(">H", data[at:at + 2])[0]

    if hl >= 3:
        h["id"] = data[1:3]
    h["seq"] = u16(3) if hl >= 5 else 1
    if hl >= 7:
        h["total"] = u16(5)
    if hl >= 9:
        h["rt"] = u16(7)
    if hl >= 11:
        h["wait"] = u16(9)
    if hl >= 12:
        h["flags"] = data[11]
    if hl >= 13:
        h["option"] = data[12]
    h["text"] = data[hl:]
    return h


def build(conn_id, seq, total, text=b"", hl=9, rt=0, wait=0, flags=0, option=0, optdata=b"", extra=b""):
    """One ARDP datagram; extra octets lengthen the header without meaning anything."""
    head = bytearray(max(hl, 0))
    fields = bytes([hl]) + conn_id + struct.pack(">hhHH", seq, total, rt, wait) + bytes([flags, option]) + optdata
    head[:] = fields[:hl] + bytes(max(0, hl - len(fields)))
    head = bytes(head) + extra
    if extra:
        head = bytes([len(head)]) + head[1:]
    return head + text


class Server:
    def __init__(self, scenario_path, steps, log, timeout):
        self.scenario_path = scenario_path
        self.steps = steps
        self.log_file = log
        self.deadline = time.monotonic() + timeout
        self.socks = {}
        for n in (1, 2):
            s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            s.bind(("127.0.0.1", 0))
            self.socks[n] = s
        self.foreign = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.foreign.bind(("127.0.0.1", 0))
        self.port = 1
        self.packets = []       # the reply, cut into packet texts
        self.client = None      # where the last datagram came from
        self.conn_id = b"\0\0"
        self.client_total = 1   # the client's sent total, from its last request
        self.client_rt = 0      # the client's received-through, from its last datagram
        self.last = None
        self.proc = None
        self.failed = None

    def ports(self):
        return self.socks[1].getsockname()[1], self.socks[2].getsockname()[1]

    def log(self, line):
        if self.log_file:
            self.log_file.write(line + "\n")
            self.log_file.flush()

    def log_datagram(self, what, port, data):
        h = parse_header(data)
        fields = []
        for k in ("hl", "seq", "total", "rt", "wait", "flags", "option"):
            if k in h:
                fields.append("%s=%d" % (k, h[k]))
        if "id" in h:
            fields.append("id=%s" % h["id"].hex())
        hl = h.get("hl", 0) if h.get("hl", 0) <= len(data) else len(data)
        self.log("%s port%d len=%d %s hex=%s text=%s" % (what, port, len(data), " ".join(fields),
                                                         data[:hl].hex(), quoted(data[hl:])))

    # ---- waiting ----

    def command_gone(self):
        return self.proc is not None and self.proc.poll() is not None

    def receive(self, timeout_s=None, until_exit=True):
        """Next datagram on the current port, or None at the limit."""
        sock = self.socks[self.port]
        limit = self.deadline if timeout_s is None else min(self.deadline, time.monotonic() + timeout_s)
        gone_at = None
        while True:
            now = time.monotonic()
            if self.command_gone() and until_exit:
                gone_at = gone_at or now
                if now - gone_at > EXIT_GRACE:
                    return None
            if now >= limit:
                return None
            r, _, _ = select.select([sock], [], [], min(0.05, limit - now))
            if r:
                data, addr = sock.recvfrom(RECV_LIMIT)
                return data, addr

    def take_request(self, data, addr):
        h = parse_header(data)
        self.client = addr
        self.last = h
        if "id" in h and h["id"] != b"\0\0":
            self.conn_id = h["id"]
        if h.get("seq", 1) != 0 and h.get("total"):
            self.client_total = h["total"]
        self.client_rt = h.get("rt", 0)
        return h

    # ---- scenario commands ----

    def do_reply(self, args):
        words = args.split()
        path = os.path.join(os.path.dirname(self.scenario_path), words[0])
        with open(path, "rb") as f:
            text = own_address(f.read(), self.ports()[0])
        cuts = [0] + [int(w) for w in words[1:]] + [len(text)]
        self.packets = [text[a:b] for a, b in zip(cuts, cuts[1:])]

    def do_reply_inline(self, args):
        self.packets = [unescape(args)]

    def do_on(self, args):
        self.port = int(args)

    def do_recv(self, args):
        got = self.receive()
        if got is None:
            raise ScenarioError("no datagram arrived")
        data, addr = got
        h = self.take_request(data, addr)
        self.log_datagram("recv", self.port, data)
        if args.strip() == "request" and h.get("seq", 1) == 0:
            raise ScenarioError("expected a request, got an acknowledgement")

    def do_expect_ack(self, args):
        got = self.receive()
        if got is None:
            raise ScenarioError("no acknowledgement arrived")
        data, addr = got
        h = self.take_request(data, addr)
        self.log_datagram("ack" if h.get("seq") == 0 else "recv", self.port, data)
        if h.get("seq") != 0:
            raise ScenarioError("expected an acknowledgement (packet number 0)")

    def do_expect_text(self, args):
        want = unescape(args)
        got = (self.last or {}).get("text", b"")
        if got != want:
            raise ScenarioError("expected text %s, got %s" % (quoted(want), quoted(got)))

    def do_expect_silence(self, args):
        got = self.receive(int(args) / 1000.0)
        if got is not None:
            self.log_datagram("recv", self.port, got[0])
            raise ScenarioError("a datagram arrived during the silence")

    def do_expect_directory(self, args):
        want = unescape(args).decode("latin-1")
        got = directory_name((self.last or {}).get("text", b""))
        if got != want:
            raise ScenarioError("expected directory %s, got %s" % (want, got))

    def do_wait_file(self, args):
        # The test says when to go on: no guess at how long a loaded client needs.
        while not os.path.exists(args.strip()):
            time.sleep(0.05)

    def do_delay(self, args):
        end = time.monotonic() + int(args) / 1000.0
        while time.monotonic() < end:
            time.sleep(min(0.02, max(0.0, end - time.monotonic())))

    def options(self, words):
        opts = {}
        for w in words:
            k, _, v = w.partition("=")
            opts[k] = v
        return opts

    def numbers(self, which):
        """Packet numbers: '20-1', '1,3,5', 'all', 'above' (above the client's received-through)."""
        k = len(self.packets)
        if which == "all":
            return list(range(1, k + 1))
        if which == "above":
            return list(range(self.client_rt + 1, k + 1))
        out = []
        for part in which.split(","):
            if "-" in part:
                a, b = (int(x) for x in part.split("-"))
                step = 1 if b >= a else -1
                out += list(range(a, b + step, step))
            elif part:
                out.append(int(part))
        return out

    def packet(self, seq, opts, text):
        k = len(self.packets)
        hl = int(opts.get("hdr", "9"))
        flags = int(opts.get("flags", "0"), 0)
        if "ack-last" in opts and seq == k:
            flags |= 0x80
            hl = max(hl, 12)
        conn_id = bytes.fromhex(opts["id"]) if "id" in opts else self.conn_id
        return build(conn_id, int(opts.get("seq", seq)), int(opts.get("total", k)), text, hl,
                     int(opts.get("rt", self.client_total)), int(opts.get("wait", "0")), flags,
                     int(opts.get("opt", "0")), bytes.fromhex(opts.get("optdata", "")),
                     bytes.fromhex(opts.get("extra", "")))

    def send(self, data, sock=None):
        if self.client is None:
            raise ScenarioError("nothing to answer yet")
        (sock or self.socks[self.port]).sendto(data, self.client)
        self.log_datagram("send" if sock is None else "send-foreign", self.port, data)

    def do_send(self, args):
        words = args.split()
        opts = self.options(words[1:])
        for n in self.numbers(words[0]):
            if not 1 <= n <= len(self.packets):
                raise ScenarioError("no packet %d in the reply" % n)
            self.send(self.packet(n, opts, self.packets[n - 1]))

    def do_send_foreign(self, args):
        words = args.split()
        opts = self.options(words[1:])
        for n in self.numbers(words[0]):
            self.send(self.packet(n, opts, self.packets[n - 1]), self.foreign)

    def do_send_packet(self, args):
        words = args.split()
        text = b""
        rest = []
        for w in words:
            if w.startswith("text="):
                text = unescape(w[5:])
            else:
                rest.append(w)
        opts = self.options(rest)
        self.send(self.packet(int(opts.get("seq", "0")), opts, text))

    def do_status(self, args):
        """A packet without data: the expected wait, and option 254 with queue position and
        expected service time."""
        opts = self.options(args.split())
        flag = 0
        data = b""
        if "queue" in opts:
            flag |= 1
            data += struct.pack(">H", int(opts["queue"]))
        if "service" in opts:
            flag |= 2
            data += struct.pack(">I", int(opts["service"]))
        optdata = bytes([flag]) + data
        self.send(build(self.conn_id, 0, 0, b"", 13 + len(optdata), int(opts.get("rt", self.client_total)),
                        int(opts.get("wait", "0")), 0, 254, optdata))

    def do_redirect(self, args):
        """Option 4: the request moves to this server's second port."""
        port2 = self.socks[2].getsockname()[1]
        optdata = socket.inet_aton("127.0.0.1") + struct.pack(">H", port2)
        self.send(build(self.conn_id, 0, 0, b"", 19, 0, 0, 0, 4, optdata))

    def do_send_raw(self, args):
        hexdata = args.replace(" ", "").replace("{id}", self.conn_id.hex())
        self.send(bytes.fromhex(hexdata))

    def do_oversize(self, args):
        self.send(self.packet(1, {}, b"x" * (int(args) - 9)))

    COMMANDS = {
        "reply": do_reply, "reply-inline": do_reply_inline, "on": do_on, "recv": do_recv,
        "expect-ack": do_expect_ack, "expect-text": do_expect_text,
        "expect-directory": do_expect_directory, "expect-silence": do_expect_silence,
        "delay": do_delay, "wait-file": do_wait_file,
        "send": do_send, "send-foreign": do_send_foreign, "send-packet": do_send_packet,
        "status": do_status, "redirect": do_redirect, "send-raw": do_send_raw, "oversize": do_oversize,
    }

    def run(self):
        for lineno, name, args in self.steps:
            try:
                Server.COMMANDS[name](self, args)
            except ScenarioError as e:
                self.failed = "FAIL line %d: %s" % (lineno, e)
                self.log(self.failed)
                return False
        self.log("done")
        return True

    def listen_until_exit(self):
        """Listening, never answering: what still comes is logged."""
        while self.proc is not None and not self.command_gone() and time.monotonic() < self.deadline:
            for n, s in self.socks.items():
                r, _, _ = select.select([s], [], [], 0.02)
                if r:
                    data, _ = s.recvfrom(RECV_LIMIT)
                    self.log_datagram("late", n, data)


class Table:
    """Serve mode's table: "NAME FILE [PACKET-SIZE]" a line; FILE relative to the table."""

    def __init__(self, path):
        self.rows = {}
        base = os.path.dirname(os.path.abspath(path))
        with open(path, encoding="latin-1") as f:
            for lineno, line in enumerate(f, 1):
                words = line.split()
                if not words or words[0].startswith("#"):
                    continue
                size = 1000
                if len(words) >= 3 and words[-1].isdigit():
                    size = int(words.pop())
                if len(words) < 2 or not 1 <= size <= 1400:
                    raise ScenarioError("table line %d: NAME FILE [PACKET-SIZE]" % lineno)
                name, reply = " ".join(words[:-1]), os.path.join(base, words[-1])
                with open(reply, "rb") as r:
                    self.rows[name] = (os.path.basename(reply), r.read(), size)

    def answer(self, name, port):
        """The reply's name and its packets."""
        reply, text, size = self.rows.get(name, ("NONE-FOUND", b"NONE-FOUND\n", 1000))
        text = own_address(text, port)
        return reply, [text[i:i + size] for i in range(0, len(text), size)] or [b""]


def serve(table, sock, log):
    """Answers every request, in as many packets as its reply takes, until stopped."""
    def write(line):
        if log:
            log.write(line + "\n")
            log.flush()

    while True:
        data, addr = sock.recvfrom(RECV_LIMIT)
        h = parse_header(data)
        if "text" not in h or h.get("seq", 1) == 0:
            continue  # acknowledgements, and what is not ARDP
        name = directory_name(h["text"])
        reply, packets = table.answer(name, sock.getsockname()[1])
        conn_id = h.get("id", b"\0\0")
        # Logged first: a client that has its answer finds the request in the log.
        write("serve id=%s directory=%s reply=%s packets=%d" % (conn_id.hex(), quoted((name or "").encode("latin-1")),
                                                               reply, len(packets)))
        for n, text in enumerate(packets, 1):
            sock.sendto(build(conn_id, n, len(packets), text, rt=h.get("total") or 1), addr)


def parse_scenario(path):
    steps = []
    with open(path, encoding="latin-1") as f:
        for lineno, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            name, _, args = line.partition(" ")
            if name not in Server.COMMANDS:
                raise ScenarioError("line %d: unknown command %s" % (lineno, name))
            steps.append((lineno, name, args))
    return steps


def kill_group(proc):
    for sig in (signal.SIGTERM, signal.SIGKILL):
        try:
            os.killpg(proc.pid, sig)
        except ProcessLookupError:
            return
        try:
            proc.wait(5)
            return
        except subprocess.TimeoutExpired:
            pass


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--scenario")
    ap.add_argument("--serve")
    ap.add_argument("--port", type=int, default=0)
    ap.add_argument("--log")
    ap.add_argument("--timeout", type=float, default=30.0)
    ap.add_argument("--port-file")
    ap.add_argument("command", nargs=argparse.REMAINDER)
    a = ap.parse_args(argv)
    command = a.command[1:] if a.command[:1] == ["--"] else a.command
    if a.serve:
        return serve_main(a)
    if not a.scenario:
        ap.error("--scenario or --serve is required")
    try:
        steps = parse_scenario(a.scenario)
    except (OSError, ScenarioError) as e:
        print("prospero_server: %s" % e, file=sys.stderr)
        return 2
    log = open(a.log, "w") if a.log else None
    server = Server(a.scenario, steps, log, a.timeout)
    port1, port2 = server.ports()
    server.log("listening port1=%d port2=%d" % (port1, port2))
    if a.port_file:
        tmp = a.port_file + ".tmp"
        with open(tmp, "w") as f:
            f.write("%d %d\n" % (port1, port2))
        os.replace(tmp, a.port_file)
    if command:
        env = dict(os.environ, PROSPERO_PORT=str(port1), PROSPERO_PORT2=str(port2))
        args = [w.replace("{port}", str(port1)).replace("{port2}", str(port2)) for w in command]
        try:
            server.proc = subprocess.Popen(args, env=env, start_new_session=True)
        except OSError as e:
            print("prospero_server: cannot run %s: %s" % (args[0], e), file=sys.stderr)
            return 127
    ok = server.run()
    if not command:
        return 0 if ok else 1
    server.listen_until_exit()
    try:
        code = server.proc.wait(max(0.1, server.deadline - time.monotonic()))
    except subprocess.TimeoutExpired:
        server.log("FAIL timeout: the command did not end")
        kill_group(server.proc)
        return 1
    server.log("exit %d" % code)
    if not ok:
        print("prospero_server: %s" % server.failed, file=sys.stderr)
        return 1
    return code if code >= 0 else 128 - code


def serve_main(a):
    try:
        table = Table(a.serve)
    except (OSError, ScenarioError) as e:
        print("prospero_server: %s" % e, file=sys.stderr)
        return 2
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.bind(("127.0.0.1", a.port))
    log = open(a.log, "a") if a.log else None
    port = sock.getsockname()[1]
    if log:
        log.write("serving port=%d\n" % port)
        log.flush()
    if a.port_file:
        tmp = a.port_file + ".tmp"
        with open(tmp, "w") as f:
            f.write("%d\n" % port)
        os.replace(tmp, a.port_file)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    try:
        serve(table, sock, log)
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
