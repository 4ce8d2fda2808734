#!/usr/bin/env python3
"""A scripted DNS server on ADDRESS:53 (UDP and TCP) for answers a real server does not
give: addresses in a fixed order, chosen response codes, truncation, replies from the
wrong port, a TCP answer that is cut. Needs root for port 53.

Usage: dns_responder.py --address 127.0.0.3 --zone FILE [--log FILE] -- COMMAND ARGS...
   or, from Python: DnsResponder(address, zone_text, log_path).start() ... .stop()

Zone lines ('#' comments; names without a trailing dot, compared regardless of case):
  a NAME ADDRESS...      A records in this order (over UDP and TCP)
  rcode NAME N           an answer with response code N and no records
  tc NAME ADDRESS...     over UDP an empty answer with TC set; over TCP the A records
  tcp-cut NAME           over UDP TC set; over TCP a length of 65535, 100 bytes, the close
  foreign NAME ADDRESS   first the answer from another port of ADDRESS, then the real one
Any other name: NXDOMAIN (3). The log has one line per query: "udp NAME TYPE" or "tcp ...".
"""

import argparse
import socket
import struct
import subprocess
import sys
import threading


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


def build(query, rcode=0, addresses=(), tc=False):
    name, qtype, end = read_question(query)
    flags = 0x8180 | rcode | (0x0200 if tc else 0)
    records = b""
    for a in addresses if qtype == 1 else ():
        records += b"\xc0\x0c" + struct.pack(">HHIH", 1, 1, 60, 4) + socket.inet_aton(a)
    count = len(addresses) if qtype == 1 else 0
    return query[:2] + struct.pack(">HHHHH", flags, 1, count, 0, 0) + query[12:end] + records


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
        return [build(query, rcode=3)]

    def start(self):
        self.udp = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.udp.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.udp.bind((self.address, 53))
        self.tcp = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.tcp.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.tcp.bind((self.address, 53))
        self.tcp.listen(8)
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
            with conn:
                try:
                    length = struct.unpack(">H", self.read(conn, 2))[0]
                    query = self.read(conn, length)
                except (OSError, ValueError, struct.error):
                    continue
                for reply in self.answer(query, True):
                    if reply is None:
                        conn.sendall(b"\xff\xff" + b"x" * 100)
                        break
                    if isinstance(reply, tuple):
                        reply = reply[1]
                    conn.sendall(struct.pack(">H", len(reply)) + reply)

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
    parser.add_argument("--address", required=True)
    parser.add_argument("--zone", required=True)
    parser.add_argument("--log")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args(argv)
    command = args.command[1:] if args.command[:1] == ["--"] else args.command
    with open(args.zone) as f:
        responder = DnsResponder(args.address, f.read(), args.log).start()
    try:
        return subprocess.call(command) if command else threading.Event().wait()
    finally:
        responder.stop()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
