#!/usr/bin/env python3
"""Client for the peer's wrapper-mode self-tests: says hello on the port it is given.

Usage: line_client.py PORT MODE; MODE is ok (exit 0), fails (the dialog, then exit 3),
early (connect and close at once) or none (never connect)."""

import os
import socket
import sys


def main(port, mode):
    if os.environ.get("PEER_PORT") != port:
        print("line_client.py: PEER_PORT %r, argument %r" % (os.environ.get("PEER_PORT"), port), file=sys.stderr)
        return 4
    if mode == "none":
        return 0
    with socket.create_connection(("127.0.0.1", int(port)), timeout=20) as s:
        if mode == "early":
            return 0
        s.sendall(b"hello\r\n")
        reply = s.makefile("rb").readline()
        if reply != b"welcome\r\n":
            print("line_client.py: reply %r" % reply, file=sys.stderr)
            return 5
    return 3 if mode == "fails" else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:3]))
