#!/usr/bin/env python3
"""A scripted DNS server on ADDRESS:53 (UDP and TCP) for answers a real server does not
give: addresses in a fixed order, chosen response codes, truncation, replies from the
wrong port, a TCP answer that is cut. Needs root for port 53.

Usage: dns_responder.py [--address A] --zone FILE [--log FILE] -- COMMAND ARGS...
   or, from Python: DnsResponder(address, zone_text, log_path).start() ... .stop()
Without an address it takes a free one in 127.53.0.0/16 (.address, and DNS_ADDRESS for
COMMAND), so that test runs side by side do not meet on port 53. client_etc() makes a DOS
ETC directory whose resolv names a server.

Zone lines ('#' comments; names without a trailing dot, compared regardless of case):
  a NAME ADDRESS...      A records in this order (over UDP and TCP)
  rcode NAME N           an answer with response code N and no records
  tc NAME ADDRESS...     over UDP an empty answer with TC set; over TCP the A records
  tcp-cut NAME           over UDP TC set; over TCP a length of 65535, 100 bytes, the close
  foreign NAME ADDRESS   first the answer from another port of ADDRESS, then the real one
  cname NAME TARGET ADDRESS   a CNAME to TARGET (\\xHH escapes allowed) and TARGET's A record
  unrelated NAME OTHER ADDRESS OWN   first an A record of OTHER, then NAME's own
  tcp-stall NAME         over UDP TC set; over TCP a length of 65535, 100 bytes, then silence
  tcp-drip NAME          over UDP TC set; over TCP a length of 65535, then a byte every 0.5 s
  tcp-empty NAME         over UDP TC set; over TCP zero-length answers without end
  tcp-wrong-id NAME      over UDP TC set; over TCP answers with another id without end
Any other name: NXDOMAIN (3). The log has one line per query: "udp NAME TYPE" or "tcp ...".
A TCP connection gets a thread of its own; the endless kinds stop when the client goes, or
after 30 s.
"""

import argparse
import os
import random
import shutil
import socket
import struct
import subprocess
import sys
import threading
import time


def parse_zone(text):
    zone = {}
    for line in text.splitlines():
        words = line.split("#", 1)[0].split()
        if len(words) >= 2:
            zone[words[1].lower()] = (words[0], words[2:])
    return zone


def read_question(query):
    """(name, type, end offset) of the first question."""
    labels, at = [], 12
    while at < len(query) and query[at]:
        n = query[at]
        labels.append(query[at + 1:at + 1 + n].decode("latin-1"))
        at += 1 + n
    qtype = struct.unpack(">H", query[at + 1:at + 3])[0] if at + 3 <= len(query) else 0
    return ".".join(labels), qtype, at + 5


def labels(name):
    """A name as length-prefixed labels; \\xHH escapes give any byte."""
    raw = name.encode("latin-1").decode("unicode_escape").encode("latin-1")
    return b"".join(bytes([len(l)]) + l for l in raw.split(b".") if l) + b"\0"


def a_record(owner, address):
    return owner + struct.pack(">HHIH", 1, 1, 60, 4) + socket.inet_aton(address)


def build(query, rcode=0, addresses=(), tc=False, records=None):
    name, qtype, end = read_question(query)
    flags = 0x8180 | rcode | (0x0200 if tc else 0)
    if records is None:
        records = [a_record(b"\xc0\x0c", a) for a in addresses] if qtype == 1 else []
    return query[:2] + struct.pack(">HHHHH", flags, 1, len(records), 0, 0) + query[12:end] + b"".join(records)


def client_etc(work, base, nameserver, hosts=""):
    """A copy of the ETC directory `base` in work/etc whose resolv names `nameserver`."""
    etc = work / "etc"
    if etc.exists():
        shutil.rmtree(etc)
    shutil.copytree(base, etc)
    (etc / "resolv").write_text("domain tarnwell.test\nnameserver %s\n" % nameserver)
    if hosts:
        (etc / "hosts").write_text(hosts)
    return etc


class DnsResponder:
    def __init__(self, address, zone_text, log_path=None):
        self.address = address
        self.zone = parse_zone(zone_text)
        self.log_path = log_path
        self.log = []
        self.stopping = False

    def note(self, line):
        self.log.append(line)
        if self.log_path:
            with open(self.log_path, "a") as f:
                f.write(line + "\n")

    def answer(self, query, tcp):
        name, qtype, _ = read_question(query)
        self.note("%s %s %d" % ("tcp" if tcp else "udp", name, qtype))
        kind, args = self.zone.get(name.lower(), ("nxdomain", []))
        if kind == "a":
            return [build(query, addresses=args)]
        if kind == "rcode":
            return [build(query, rcode=int(args[0]))]
        if kind == "tc":
            return [build(query, addresses=args)] if tcp else [build(query, tc=True)]
        if kind == "tcp-cut":
            return [None] if tcp else [build(query, tc=True)]
        if kind == "foreign":
            return [("foreign", build(query, addresses=args)), build(query, addresses=args)]
        if kind == "cname":
            target = labels(args[0])
            cname = b"\xc0\x0c" + struct.pack(">HHIH", 5, 1, 60, len(target)) + target
            return [build(query, records=[cname, a_record(target, args[1])])]
        if kind == "unrelated":
            return [build(query, records=[a_record(labels(args[0]), args[1]), a_record(b"\xc0\x0c", args[2])])]
        if kind.startswith("tcp-"):
            return [kind] if tcp else [build(query, tc=True)]
        return [build(query, rcode=3)]

    def bind(self, address):
        # No SO_REUSEADDR on the UDP socket: with it two servers could share the port.
        udp = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        tcp = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        tcp.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        try:
            udp.bind((address, 53))
            tcp.bind((address, 53))
            tcp.listen(8)
        except OSError:
            udp.close()
            tcp.close()
            raise
        self.address, self.udp, self.tcp = address, udp, tcp

    def start(self):
        if self.address:
            self.bind(self.address)
        else:
            for attempt in range(200):
                try:
                    self.bind("127.53.%d.%d" % (random.randint(0, 255), random.randint(1, 254)))
                    break
                except PermissionError:
                    raise
                except OSError:
                    if attempt == 199:
                        raise
        self.other = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.other.bind((self.address, 0))
        for target in (self.serve_udp, self.serve_tcp):
            threading.Thread(target=target, daemon=True).start()
        return self

    def stop(self):
        self.stopping = True
        for s in (self.udp, self.tcp, self.other):
            s.close()

    def serve_udp(self):
        while not self.stopping:
            try:
                query, peer = self.udp.recvfrom(4096)
            except OSError:
                return
            for reply in self.answer(query, False):
                if isinstance(reply, tuple):
                    self.other.sendto(reply[1], peer)
                else:
                    self.udp.sendto(reply, peer)

    def serve_tcp(self):
        while not self.stopping:
            try:
                conn, _ = self.tcp.accept()
            except OSError:
                return
            threading.Thread(target=self.serve_connection, args=(conn,), daemon=True).start()

    def serve_connection(self, conn):
        with conn:
            try:
                length = struct.unpack(">H", self.read(conn, 2))[0]
                query = self.read(conn, length)
                for reply in self.answer(query, True):
                    if reply is None:
                        conn.sendall(b"\xff\xff" + b"x" * 100)
                        break
                    if isinstance(reply, str):
                        self.endless(conn, reply, query)
                        break
                    if isinstance(reply, tuple):
                        reply = reply[1]
                    conn.sendall(struct.pack(">H", len(reply)) + reply)
            except (OSError, ValueError, struct.error):
                pass

    @staticmethod
    def endless(conn, kind, query):
        """What a hostile server keeps sending, until the client goes or 30 s pass."""
        deadline = time.monotonic() + 30
        conn.settimeout(0.5)
        if kind == "tcp-stall":
            conn.sendall(b"\xff\xff" + b"x" * 100)
        elif kind == "tcp-drip":
            conn.sendall(b"\xff\xff")
        wrong = build(bytes([query[0] ^ 0x55, query[1]]) + query[2:], addresses=["10.6.6.6"])
        while time.monotonic() < deadline:
            if kind == "tcp-empty":
                conn.sendall(b"\0\0" * 512)
            elif kind == "tcp-wrong-id":
                conn.sendall(struct.pack(">H", len(wrong)) + wrong)
            elif kind == "tcp-drip":
                conn.sendall(b"x")
            try:
                if kind in ("tcp-stall", "tcp-drip") and conn.recv(1) == b"":
                    return   # the client closed
            except socket.timeout:
                pass

    @staticmethod
    def read(conn, n):
        data = b""
        while len(data) < n:
            chunk = conn.recv(n - len(data))
            if not chunk:
                raise ValueError("closed")
            data += chunk
        return data


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("--address")
    parser.add_argument("--zone", required=True)
    parser.add_argument("--log")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args(argv)
    command = args.command[1:] if args.command[:1] == ["--"] else args.command
    with open(args.zone) as f:
        responder = DnsResponder(args.address, f.read(), args.log).start()
    print("dns_responder.py: on %s:53" % responder.address, flush=True)
    try:
        return (subprocess.call(command, env=dict(os.environ, DNS_ADDRESS=responder.address)) if command
                else threading.Event().wait())
    finally:
        responder.stop()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
