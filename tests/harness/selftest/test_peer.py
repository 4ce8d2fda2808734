#!/usr/bin/env python3
"""Self-test of peer.py: each case runs a script against a client and compares the exit
code and the log with tests/fixtures/harness/peer/<case>.log."""

import os
import socket
import subprocess
import sys
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
PEER = HERE.parent / "peer.py"
LINE_CLIENT = HERE / "line_client.py"
FIXTURES = HERE.parent.parent / "fixtures" / "harness" / "peer"
WORK = Path.cwd() / "harness_peer"


def read_until_eof(s):
    data = b""
    while True:
        chunk = s.recv(4096)
        if not chunk:
            return data
        data += chunk


def dialog(port):
    """The client's side of dialog.script; returns the bytes it sent."""
    sent = b""
    with socket.create_connection(("127.0.0.1", port), timeout=10) as s:
        f = s.makefile("rb")

        def say(data):
            nonlocal sent
            s.sendall(data)
            sent += data

        def hear(want):
            got = f.readline()
            assert got == want, "heard %r, wanted %r" % (got, want)

        hear(b"220 C:\\q ready\r\n")
        say(b"HELO  spaced \r\n")
        hear(b"250 ok\r\n")
        # One write for three commands: the peer must split what it buffered.
        say(b"BIN\0\x01\xff\t\\x\r\n" + b'junk "junk"\r\n.\r\n' + b"QUIT\r\n")
        hear(b"221 bye\r\n")
        rest = f.read()
        assert rest == b"", "after the half-close: %r" % rest
    return sent


def mismatch(port):
    with socket.create_connection(("127.0.0.1", port), timeout=10) as s:
        s.sendall(b"HELP me\r\n")
        rest = read_until_eof(s)
        assert rest == b"", "the peer went on after the mismatch: %r" % rest


def cut_off(port):
    """close.script: the reply ends early with a clean end of stream, not a reset."""
    with socket.create_connection(("127.0.0.1", port), timeout=10) as s:
        # The request's blank line is still unread when the peer closes.
        s.sendall(b"GET / HTTP/1.0\r\n\r\n")
        got = read_until_eof(s)
        assert got == b"HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\nabc", "got %r" % got
    with socket.create_connection(("127.0.0.1", port), timeout=10) as s:
        s.sendall(b"again\n")
        assert read_until_eof(s) == b""


def reset(port):
    """reset.script: the client sees a reset, not an orderly end."""
    with socket.create_connection(("127.0.0.1", port), timeout=10) as s:
        s.sendall(b"hi\n" + b"unread")
        try:
            while s.recv(100):
                pass
        except ConnectionResetError:
            return
        raise AssertionError("no reset")


def udp(port):
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        s.settimeout(10)
        s.sendto(b"PING 1", ("127.0.0.1", port))
        reply, _ = s.recvfrom(100)
        assert reply == b"PONG 1", "reply %r" % reply
        s.sendto(b"PING 2\0", ("127.0.0.1", port))


def udp_whole(port):
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        s.sendto(b"abc", ("127.0.0.1", port))


def line_client(mode):
    return ["--", sys.executable, str(LINE_CLIENT), "{port}", mode]


# (case, script, peer options, client in this process or None, expected exit code).
# The case names the expected log.
CASES = [
    ("dialog", "dialog", [], dialog, 0),
    ("mismatch", "mismatch", [], mismatch, 1),
    ("close", "close", [], cut_off, 0),
    ("reset", "reset", [], reset, 0),
    ("udp", "udp", ["--udp"], udp, 0),
    ("udp_whole", "udp_whole", ["--udp"], udp_whole, 1),
    ("timeout", "wrapper", ["--timeout", "1"], None, 1),
    ("wrapper_ok", "wrapper", line_client("ok"), None, 0),
    ("wrapper_command_fails", "wrapper", line_client("fails"), None, 3),
    ("wrapper_incomplete", "wrapper", line_client("early"), None, 1),
    ("wrapper_allow_incomplete", "wrapper", ["--allow-incomplete"] + line_client("early"), None, 0),
    ("wrapper_no_connection", "wrapper", line_client("none"), None, 1),
]


def run_case(case, script, options, client, want_rc):
    work = WORK / case
    work.mkdir(parents=True, exist_ok=True)
    port_file, log, raw = work / "port", work / "peer.log", work / "peer.raw"
    port_file.unlink(missing_ok=True)
    argv = [sys.executable, str(PEER), "--script", str(FIXTURES / (script + ".script")),
            "--port-file", str(port_file), "--log", str(log), "--raw", str(raw)]
    if "--timeout" not in options:
        argv += ["--timeout", "20"]
    peer = subprocess.Popen(argv + options, stderr=subprocess.PIPE)
    try:
        sent = None
        if client is not None:
            until = time.monotonic() + 10
            while not port_file.exists():
                assert time.monotonic() < until and peer.poll() is None, "no port file"
                time.sleep(0.02)
            sent = client(int(port_file.read_text()))
        _, stderr = peer.communicate(timeout=30)
    finally:
        if peer.poll() is None:
            peer.kill()
            peer.wait()
    assert peer.returncode == want_rc, "exit %d, wanted %d; stderr: %s" % (
        peer.returncode, want_rc, stderr.decode(errors="replace"))
    want_log = (FIXTURES / (case + ".log")).read_text()
    assert log.read_text() == want_log, "log:\n%s\nwanted:\n%s" % (log.read_text(), want_log)
    if sent is not None:
        assert raw.read_bytes() == sent, "raw copy %r, sent %r" % (raw.read_bytes(), sent)


def main():
    failures = 0
    for case in CASES:
        try:
            run_case(*case)
            print("ok   %s" % case[0])
        except AssertionError as e:
            failures += 1
            print("FAIL %s: %s" % (case[0], e))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
