#!/usr/bin/env python3
"""A small ph (CSO phone book) server for the gopher client's tests.

    ph_server.py --port N --root DIR --log FILE

Entries come from DIR/entries: blocks of "field: value" lines, a blank line between
them. Each connection is read line by line: a "query" line's field="value" pairs all
have to be in an entry (substring, any case); the entries that match are answered with
"-200:n:field: value" lines and "200:Ok.", none with "501:No matches to your query.".
"quit" gets "200:Bye!" and the close. Every byte received is appended to the log.
"""
import argparse
import re
import socket
import socketserver
import threading

PAIR = re.compile(r'(\w+)="([^"]*)"')
LOCK = threading.Lock()


def read_entries(root):
    entries, current = [], []
    for line in open(f"{root}/entries", encoding="utf-8").read().splitlines() + [""]:
        if not line.strip():
            if current:
                entries.append(current)
            current = []
            continue
        field, _, value = line.partition(":")
        current.append((field.strip(), value.strip()))
    return entries


def answer(entries, line):
    words = line.strip()
    if words == "quit":
        return b"200:Bye!\n", True
    if not words.startswith("query"):
        return b"598:Command unknown.\n", False
    pairs = PAIR.findall(words)
    found = [e for e in entries
             if pairs and all(any(f == field and value.lower() in v.lower() for f, v in e) for field, value in pairs)]
    if not found:
        return b"501:No matches to your query.\n", False
    out = []
    for n, entry in enumerate(found, 1):
        out += [f"-200:{n}:{f}: {v}\n" for f, v in entry]
    out.append("200:Ok.\n")
    return "".join(out).encode(), False


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--root", required=True)
    parser.add_argument("--log", required=True)
    args = parser.parse_args()
    entries = read_entries(args.root)

    class Handler(socketserver.BaseRequestHandler):
        def handle(self):
            pending = b""
            done = False
            self.request.settimeout(30)
            while True:
                try:
                    data = self.request.recv(4096)
                except OSError:
                    return
                if not data:
                    return
                with LOCK, open(args.log, "ab") as log:
                    log.write(data)
                if done:
                    continue
                pending += data
                while b"\n" in pending:
                    line, pending = pending.split(b"\n", 1)
                    reply, done = answer(entries, line.decode("latin-1"))
                    self.request.sendall(reply)
                    if done:
                        # The close is ours; what the client still sends is logged.
                        self.request.shutdown(socket.SHUT_WR)
                        self.request.settimeout(5)
                        pending = b""
                        break

    socketserver.ThreadingTCPServer.allow_reuse_address = True
    with socketserver.ThreadingTCPServer(("127.0.0.1", args.port), Handler) as server:
        server.daemon_threads = True
        server.serve_forever()


if __name__ == "__main__":
    main()
