#!/usr/bin/env python3
"""HTTP peers that a script cannot play, for the web library's loopback tests.

Usage: http_peer.py MODE [--log FILE] [--timeout S] -- COMMAND ARGS...
Runs COMMAND with {port} in ARGS and PEER_PORT in its environment set to the peer's
127.0.0.1 port, and exits with the command's code (1 when the peer itself failed).

Modes:
  stall      listen with backlog 0 and fill the queue with connections of our own, so
             that a further connect waits; nothing is ever accepted.
  slow-post  accept one request, read its head, then its Content-length bytes in small
             pieces with pauses; answer "len=N crc=HHHHHHHH trailer=crlf|none" (the body's
             length and CRC-32, and whether CR LF followed it).
  flood:N    accept one request and answer a 200 of application/octet-stream with N
             bytes, byte i being (i * 7 + i // 4096) & 255.
  cut:N      the same answer, but the client may close before its end (logged as "client
             closed after K", no failure); requests are answered one after another until
             the command exits.
  trickle:N  as cut:N, the body one byte at a time, 1 ms apart.
  pause:N    as cut:N, only the first N bytes of the body, then nothing more: the
             connection stays open until the client closes it.
"""

import os
import select
import signal
import socket
import subprocess
import sys
import time
import zlib


def log_line(args, text):
    if args["log"]:
        with open(args["log"], "a") as f:
            f.write(text + "\n")


def fill_queue(listener, port):
    """Connects to ourselves until a connect no longer completes: the queue is full."""
    held = []
    for _ in range(64):
        s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        s.setblocking(False)
        try:
            s.connect(("127.0.0.1", port))
        except BlockingIOError:
            pass
        held.append(s)
        _, writable, _ = select.select([], [s], [], 0.3)
        if not writable or s.getsockopt(socket.SOL_SOCKET, socket.SO_ERROR) != 0:
            break
    return held


def read_head(conn, deadline):
    data = b""
    while b"\r\n\r\n" not in data:
        conn.settimeout(max(0.1, deadline - time.monotonic()))
        chunk = conn.recv(65536)
        if not chunk:
            raise OSError("closed before the end of the head")
        data += chunk
    head, _, rest = data.partition(b"\r\n\r\n")
    return head.decode("latin-1"), rest


def pattern_bytes():
    """Byte i of a flood is (i * 7 + i // 4096) & 255; the pattern repeats every MiB."""
    return bytes(((i * 7 + i // 4096) & 255) for i in range(1 << 20))


def answer(mode, conn, args):
    """One request of cut, trickle or pause; a client that closes early ends it."""
    kind, total = mode.split(":", 1)
    total = int(total)
    pattern = pattern_bytes()
    sent = 0
    try:
        head, _ = read_head(conn, time.monotonic() + args["timeout"])
        log_line(args, "head " + head.splitlines()[0])
        conn.sendall(b"HTTP/1.0 200 OK\r\nContent-type: application/octet-stream\r\n\r\n")
        if kind == "trickle":
            conn.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        while sent < total:
            n = 1 if kind == "trickle" else min(len(pattern), total - sent)
            at = sent % len(pattern)
            conn.sendall(pattern[at:at + n])
            sent += n
            if kind == "trickle":
                time.sleep(0.001)
        if kind == "pause":
            conn.settimeout(args["timeout"])
            while conn.recv(4096):
                pass
            log_line(args, "sent %d, held until the client closed" % sent)
        else:
            log_line(args, "sent %d" % sent)
    except OSError:
        log_line(args, "client closed after %d" % sent)
    finally:
        conn.close()


def serve_until_exit(mode, listener, proc, deadline, args):
    """Answers requests one after another until the command exits."""
    listener.settimeout(0.1)
    while proc.poll() is None and time.monotonic() < deadline:
        try:
            conn, _ = listener.accept()
        except socket.timeout:
            continue
        log_line(args, "accept")
        conn.settimeout(None)
        answer(mode, conn, args)


def serve(mode, listener, deadline, args):
    conn, _ = listener.accept()
    log_line(args, "accept")
    try:
        head, rest = read_head(conn, deadline)
        log_line(args, "head " + head.splitlines()[0])
        if mode == "slow-post":
            length = 0
            for line in head.split("\r\n"):
                if line.lower().startswith("content-length:"):
                    length = int(line.split(":", 1)[1])
            body = bytearray(rest)
            # Small reads with pauses keep the client's send waiting for room.
            while len(body) < length + 2:
                conn.settimeout(max(0.1, deadline - time.monotonic()))
                chunk = conn.recv(min(16384, length + 2 - len(body)))
                if not chunk:
                    break
                body += chunk
                if len(body) < 512 * 1024:
                    time.sleep(0.005)
            got = min(len(body), length)
            trailer = bytes(body[length:length + 2])
            log_line(args, "body %d trailer %r" % (got, trailer))
            reply = "len=%d crc=%08x trailer=%s" % (got, zlib.crc32(bytes(body[:length])),
                                                     "crlf" if trailer == b"\r\n" else "none")
            conn.sendall(b"HTTP/1.0 200 OK\r\nContent-type: text/plain\r\n\r\n" + reply.encode())
        else:
            total = int(mode.split(":", 1)[1])
            conn.sendall(b"HTTP/1.0 200 OK\r\nContent-type: application/octet-stream\r\n\r\n")
            pattern = pattern_bytes()
            sent = 0
            while sent < total:
                n = min(len(pattern), total - sent)
                conn.sendall(pattern[:n])
                sent += n
            log_line(args, "sent %d" % sent)
    finally:
        conn.close()


def main(argv):
    if "--" not in argv or not argv:
        print(__doc__, file=sys.stderr)
        return 2
    at = argv.index("--")
    options, command = argv[:at], argv[at + 1:]
    mode = options[0]
    args = {"log": None, "timeout": 60.0}
    i = 1
    while i < len(options):
        if options[i] == "--log":
            args["log"] = options[i + 1]
            i += 2
        elif options[i] == "--timeout":
            args["timeout"] = float(options[i + 1])
            i += 2
        else:
            print("http_peer.py: unknown option %s" % options[i], file=sys.stderr)
            return 2
    if args["log"]:
        open(args["log"], "w").close()

    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    port = listener.getsockname()[1]
    held = []
    if mode == "stall":
        listener.listen(0)
        held = fill_queue(listener, port)
        log_line(args, "stalled with %d connections" % len(held))
    else:
        listener.listen(8)

    command = [a.replace("{port}", str(port)) for a in command]
    proc = subprocess.Popen(command, env=dict(os.environ, PEER_PORT=str(port)), start_new_session=True)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(128 + signal.SIGTERM))
    status = 0
    deadline = time.monotonic() + args["timeout"]
    try:
        if mode.split(":")[0] in ("cut", "trickle", "pause"):
            serve_until_exit(mode, listener, proc, deadline, args)
        elif mode != "stall":
            listener.settimeout(args["timeout"])
            try:
                serve(mode, listener, deadline, args)
            except OSError as e:
                log_line(args, "FAIL %s" % e)
                print("http_peer.py: FAIL %s" % e, file=sys.stderr)
                status = 1
        rc = proc.wait(timeout=max(1.0, deadline - time.monotonic()))
        log_line(args, "exit %d" % rc)
        return status or (rc if rc >= 0 else 128 - rc)
    except subprocess.TimeoutExpired:
        print("http_peer.py: FAIL command still running at the timeout", file=sys.stderr)
        return 1
    finally:
        if proc.poll() is None:
            try:
                os.killpg(proc.pid, signal.SIGKILL)
            except OSError:
                pass
        for s in held:
            s.close()
        listener.close()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
