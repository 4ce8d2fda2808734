#!/usr/bin/env python3
"""Runs the scripted peer (tests/harness/peer.py) on a free port of at most four digits,
which is all that the telnet program's port field holds. Arguments go to peer.py as
they are; a port another test took between the probe and the peer's bind is retried."""
import os
import random
import socket
import subprocess
import sys
import time

PEER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "harness", "peer.py")


def free_port():
    while True:
        port = random.randint(2000, 9999)
        with socket.socket() as s:
            try:
                s.bind(("127.0.0.1", port))
                return port
            except OSError:
                continue


def main(argv):
    for attempt in range(5):
        port = free_port()
        started = time.monotonic()
        run = subprocess.run([sys.executable, PEER, "--port", str(port)] + argv, stderr=subprocess.PIPE)
        sys.stderr.buffer.write(run.stderr)
        if not (run.returncode != 0 and b"Address already in use" in run.stderr and time.monotonic() - started < 5):
            return run.returncode
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
