#!/usr/bin/env python3
"""A scripted FTP server on 127.0.0.1 for the ftp program's fault tests: it plays one
control connection from a script and opens the data connections the script asks for,
active (to the client's PORT address, or to its control port) or passive (a listener
named in a 227 reply that may name any host).

Script: one command per line, '#' lines and blank lines ignored; TEXT takes the
scripted peer's escapes (\\r \\n \\t \\0 \\\\ \\xHH).

  send TEXT             bytes on the control connection
  send-forever TEXT     TEXT again and again on the control connection, until the client
                        closes it (at most 64 MiB or 30 s)
  reply TEXT            TEXT and CR LF on the control connection
  expect TEXT           the next control line (without CR LF) equals TEXT
  expect-prefix TEXT    the next control line begins with TEXT (a PORT line is kept)
  expect-urgent TEXT    the next len(TEXT) control bytes equal TEXT, and the urgent
                        mark was at the last of them (SO_OOBINLINE)
  expect-eof            the client closes the control connection
  close                 close the control connection
  accept                take the client's next control connection (the last one is
                        dropped)
  delay MS
  interrupt             SIGINT to the client program
  pasv [H1,H2,H3,H4]    listen on a new port; reply 227 naming it (and that host)
  data-accept           accept the client's passive connection
  data-connect          connect to the address of the last PORT line
  data-connect-control  connect to the client's control port (no PORT was sent)
  data-connect-from IP  connect to the PORT address from IP; the client must close it
  data-refused          a connection to the PORT address must be refused
  data-send TEXT        bytes on the data connection
  data-send-size N      N bytes of a fixed pattern; stops quietly when the client closes
  data-expect TEXT      read the data connection to its end; it must equal TEXT
  data-expect-file F    the same, against the bytes of file F (relative to the script)
  data-drain            read the data connection to its end
  data-read N           read N bytes of the data connection
  data-wait-close       send nothing on the data connection until the client closes it
  data-close            close the data connection
  data-reset            close the data connection with a reset (SO_LINGER 0)

Usage as a module: ScriptedFtpServer(text, base_dir).start() gives the port; after the
client ran, .finish(timeout) gives (ok, log lines). From the command line:
  ftp_script_server.py --script FILE [--log FILE] -- COMMAND ARGS... ({port} replaced)
"""

import os
import signal
import socket
import struct
import subprocess
import sys
import threading
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "harness"))
from peer import escape, unescape  # noqa: E402

HOST = "127.0.0.1"


class Failure(Exception):
    pass


def pattern(n):
    block = bytes(range(256)) * 32
    out = bytearray()
    while len(out) < n:
        out += block[: n - len(out)]
    return bytes(out)


class ScriptedFtpServer:
    def __init__(self, text, base=".", timeout=30.0):
        self.lines = []
        for number, raw in enumerate(text.splitlines(), 1):
            line = raw.rstrip("\n")
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            command, _, arg = line.partition(" ")
            self.lines.append((number, command, arg))
        self.base = Path(base)
        self.timeout = timeout
        self.log = []
        self.ok = False
        self.client_pid = None
        self.listener = socket.socket()
        self.listener.bind((HOST, 0))
        self.listener.listen(4)
        self.port = self.listener.getsockname()[1]
        self.control = None
        self.buffer = b""
        self.data = None
        self.pasv = None
        self.port_address = None
        self.thread = None

    # The control connection, read line by line.
    def read_line(self):
        deadline = time.monotonic() + self.timeout
        while b"\n" not in self.buffer:
            self.control.settimeout(max(0.1, deadline - time.monotonic()))
            try:
                chunk = self.control.recv(4096)
            except socket.timeout:
                raise Failure("no line from the client")
            if not chunk:
                raise Failure("the client closed the control connection")
            self.buffer += chunk
        line, _, self.buffer = self.buffer.partition(b"\n")
        self.log.append("recv " + escape(line + b"\n"))
        return line[:-1] if line.endswith(b"\r") else line

    def send(self, data):
        self.log.append("send " + escape(data))
        self.control.sendall(data)

    def data_read_all(self):
        chunks = []
        self.data.settimeout(self.timeout)
        while True:
            chunk = self.data.recv(65536)
            if not chunk:
                return b"".join(chunks)
            chunks.append(chunk)

    def connect_data(self, address, source=None):
        s = socket.socket()
        if source:
            s.bind((source, 0))
        s.settimeout(self.timeout)
        s.connect(address)
        return s

    def step(self, command, arg):
        text = unescape(arg.encode("latin-1"))
        if command == "send":
            self.send(text)
        elif command == "send-forever":
            sent, deadline = 0, time.monotonic() + 30
            block = text * max(1, 65536 // len(text))
            self.control.settimeout(self.timeout)
            try:
                while sent < (64 << 20) and time.monotonic() < deadline:
                    self.control.sendall(block)
                    sent += len(block)
            except (BrokenPipeError, ConnectionResetError, socket.timeout):
                pass
            self.log.append("send-forever %s: %d bytes" % (escape(text), sent))
        elif command == "reply":
            self.send(text + b"\r\n")
        elif command in ("expect", "expect-prefix"):
            line = self.read_line()
            if command == "expect" and line != text:
                raise Failure("expected %s, got %s" % (escape(text), escape(line)))
            if command == "expect-prefix" and not line.startswith(text):
                raise Failure("expected %s..., got %s" % (escape(text), escape(line)))
            if line.startswith(b"PORT "):
                numbers = [int(n) for n in line[5:].split(b",")]
                self.port_address = ("%d.%d.%d.%d" % tuple(numbers[:4]), numbers[4] * 256 + numbers[5])
        elif command == "expect-urgent":
            got = b""
            marked = False
            self.control.settimeout(self.timeout)
            while len(got) < len(text):
                if self.buffer:
                    got += self.buffer[:1]
                    self.buffer = self.buffer[1:]
                    continue
                if len(got) == len(text) - 1:
                    marked = self.at_mark()
                chunk = self.control.recv(1)
                if not chunk:
                    raise Failure("the client closed before the urgent data")
                got += chunk
            self.log.append("recv " + escape(got) + (" (urgent)" if marked else ""))
            if got != text or not marked:
                raise Failure("expected urgent %s, got %s%s" % (escape(text), escape(got),
                                                                 "" if marked else " without the mark"))
        elif command == "expect-eof":
            self.control.settimeout(self.timeout)
            rest = self.buffer + self.control.recv(4096)
            if rest:
                raise Failure("expected the end, got %s" % escape(rest))
            self.log.append("eof")
        elif command == "accept":
            self.listener.settimeout(self.timeout)
            self.control, _ = self.listener.accept()
            self.buffer = b""
            self.log.append("accept")
        elif command == "close":
            self.control.close()
            self.log.append("close")
        elif command == "delay":
            time.sleep(int(arg) / 1000.0)
        elif command == "interrupt":
            os.kill(self.client_pid, signal.SIGINT)
            self.log.append("interrupt")
        elif command == "pasv":
            self.pasv = socket.socket()
            self.pasv.bind((HOST, 0))
            self.pasv.listen(2)
            port = self.pasv.getsockname()[1]
            host = arg.strip() or "127,0,0,1"
            self.send(b"227 Entering Passive Mode (%s,%d,%d).\r\n" % (host.encode(), port // 256, port % 256))
        elif command == "data-accept":
            self.pasv.settimeout(self.timeout)
            self.data, peer = self.pasv.accept()
            self.log.append("data-accept from %s" % peer[0])
        elif command == "data-connect":
            self.data = self.connect_data(self.port_address)
            self.log.append("data-connect %s:%d" % self.port_address)
        elif command == "data-connect-control":
            self.data = self.connect_data(self.control.getpeername())
            self.log.append("data-connect-control")
        elif command == "data-connect-from":
            foreign = self.connect_data(self.port_address, source=arg.strip())
            foreign.settimeout(self.timeout)
            try:
                leftover = foreign.recv(1)
            except ConnectionResetError:
                leftover = b""
            foreign.close()
            if leftover:
                raise Failure("the client kept a connection from %s" % arg)
            self.log.append("data-connect-from %s: closed by the client" % arg.strip())
        elif command == "data-refused":
            try:
                s = self.connect_data(self.port_address)
            except ConnectionRefusedError:
                self.log.append("data-refused")
                return
            s.close()
            raise Failure("a further data connection was accepted")
        elif command in ("data-send", "data-send-size"):
            payload = text if command == "data-send" else pattern(int(arg))
            try:
                self.data.sendall(payload)
                self.log.append("data-send %d bytes" % len(payload))
            except (BrokenPipeError, ConnectionResetError):
                self.log.append("data-send stopped: the client closed")
        elif command in ("data-expect", "data-expect-file"):
            want = text if command == "data-expect" else (self.base / arg).read_bytes()
            got = self.data_read_all()
            self.log.append("data-recv %d bytes" % len(got))
            if got != want:
                raise Failure("data: expected %d bytes, got %d (%s...)" % (len(want), len(got), escape(got[:40])))
        elif command == "data-drain":
            try:
                got = self.data_read_all()
            except (ConnectionResetError, socket.timeout):
                got = b""
            self.log.append("data-drain %d bytes" % len(got))
        elif command == "data-read":
            want, got = int(arg), b""
            self.data.settimeout(self.timeout)
            while len(got) < want:
                chunk = self.data.recv(want - len(got))
                if not chunk:
                    raise Failure("data: the client closed after %d bytes" % len(got))
                got += chunk
            self.log.append("data-recv %d bytes" % len(got))
        elif command == "data-wait-close":
            self.data.settimeout(self.timeout)
            try:
                while self.data.recv(65536):
                    pass
            except ConnectionResetError:
                pass
            except socket.timeout:
                raise Failure("the client kept the data connection open")
            self.log.append("data-wait-close: closed by the client")
        elif command == "data-close":
            self.data.close()
            self.data = None
            self.log.append("data-close")
        elif command == "data-reset":
            self.data.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            self.data.close()
            self.data = None
            self.log.append("data-reset")
        else:
            raise Failure("unknown command %s" % command)

    def at_mark(self):
        import fcntl
        import struct
        SIOCATMARK = 0x8905
        try:
            return struct.unpack("i", fcntl.ioctl(self.control.fileno(), SIOCATMARK, b"\0" * 4))[0] == 1
        except OSError:
            return False

    def run(self):
        try:
            self.listener.settimeout(self.timeout)
            self.control, _ = self.listener.accept()
            self.control.setsockopt(socket.SOL_SOCKET, socket.SO_OOBINLINE, 1)
            self.log.append("accept")
            for number, command, arg in self.lines:
                try:
                    self.step(command, arg)
                except Failure as e:
                    self.log.append("FAIL line %d: %s" % (number, e))
                    return
                except OSError as e:
                    self.log.append("FAIL line %d: %s" % (number, e))
                    return
            self.ok = True
            self.log.append("done")
        except socket.timeout:
            self.log.append("FAIL: no connection")
        finally:
            # What the client still says is read before closing, so that it sees an
            # orderly end rather than a reset.
            if self.control is not None:
                try:
                    self.control.settimeout(0.5)
                    while self.control.recv(4096):
                        pass
                except OSError:
                    pass
                self.control.close()
            for s in (self.data, self.pasv, self.listener):
                if s is not None:
                    s.close()

    def start(self):
        self.thread = threading.Thread(target=self.run, daemon=True)
        self.thread.start()
        return self.port

    def finish(self, timeout=10.0):
        self.thread.join(timeout)
        if self.thread.is_alive():
            self.log.append("FAIL: the script did not end")
            return False, self.log
        return self.ok, self.log


def main(argv):
    import argparse
    parser = argparse.ArgumentParser()
    parser.add_argument("--script", required=True)
    parser.add_argument("--log")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args(argv)
    command = args.command[1:] if args.command[:1] == ["--"] else args.command
    server = ScriptedFtpServer(Path(args.script).read_text(), Path(args.script).parent)
    port = server.start()
    proc = subprocess.Popen([word.replace("{port}", str(port)) for word in command])
    server.client_pid = proc.pid
    status = proc.wait()
    ok, log = server.finish()
    if args.log:
        Path(args.log).write_text("\n".join(log) + "\n")
    else:
        print("\n".join(log))
    return status if ok else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
