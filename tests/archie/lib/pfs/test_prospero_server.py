#!/usr/bin/env python3
"""Self-test of the scripted Prospero server: a small ARDP client in Python checks what the
server puts on the wire, what it logs, and its exit codes."""

import os
import socket
import struct
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SERVER = os.path.join(HERE, "prospero_server.py")


def header(data):
    hl = data[0]
    fields = {"hl": hl, "id": data[1:3]}
    if hl > len(data):
        return fields
    if hl >= 9:
        fields["seq"], fields["total"], fields["rt"] = struct.unpack(">hhH", data[3:9])
    if hl >= 11:
        fields["wait"] = struct.unpack(">H", data[9:11])[0]
    if hl >= 12:
        fields["flags"] = data[11]
    if hl >= 13:
        fields["option"] = data[12]
    fields["text"] = data[hl:]
    return fields


class Run:
    """The server in standalone mode on a scenario; the test is the client."""

    def __init__(self, scenario):
        self.dir = tempfile.mkdtemp()
        self.scenario = os.path.join(self.dir, "s.scenario")
        with open(self.scenario, "w") as f:
            f.write(scenario)
        with open(os.path.join(self.dir, "reply.txt"), "wb") as f:
            f.write(b"0123456789")
        self.log = os.path.join(self.dir, "log")
        port_file = os.path.join(self.dir, "port")
        self.proc = subprocess.Popen([sys.executable, SERVER, "--scenario", self.scenario, "--log", self.log,
                                      "--timeout", "10", "--port-file", port_file])
        for _ in range(200):
            if os.path.exists(port_file):
                break
            time.sleep(0.02)
        with open(port_file) as f:
            self.port, self.port2 = (int(x) for x in f.read().split())
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.sock.bind(("127.0.0.1", 0))
        self.sock.settimeout(5)

    def request(self, text=b"hello", conn_id=b"\x12\x34", port=None):
        self.sock.sendto(bytes([9]) + conn_id + struct.pack(">hhH", 1, 1, 0) + text,
                         ("127.0.0.1", port or self.port))

    def replies(self, n):
        return [header(self.sock.recvfrom(70000)[0]) for _ in range(n)]

    def finish(self):
        code = self.proc.wait(10)
        self.sock.close()
        with open(self.log) as f:
            return code, f.read()


class ServerTest(unittest.TestCase):
    def test_reply_cut_reordered_and_duplicated(self):
        run = Run("reply reply.txt 4 7\nrecv request\nexpect-text hello\nsend 3,1,1 ack-last\nsend-packet seq=2 text=x\n")
        run.request()
        got = run.replies(4)
        self.assertEqual([(p["seq"], p["total"], p["text"]) for p in got],
                         [(3, 3, b"789"), (1, 3, b"0123"), (1, 3, b"0123"), (2, 3, b"x")])
        self.assertEqual(got[0]["id"], b"\x12\x34")
        self.assertEqual(got[0]["rt"], 1)  # the server has the client's one packet
        self.assertEqual(got[0]["hl"], 12)
        self.assertEqual(got[0]["flags"], 0x80)  # packet 3 is the last
        self.assertEqual(got[1]["hl"], 9)
        code, log = run.finish()
        self.assertEqual(code, 0)
        self.assertIn("recv port1 len=14 hl=9 seq=1 total=1 rt=0 id=1234 hex=091234000100010000 text=\"hello\"", log)
        self.assertIn("send port1 len=15 hl=12 seq=3 total=3 rt=1 wait=0 flags=128 id=1234", log)
        self.assertTrue(log.rstrip().endswith("done"))

    def test_status_redirect_and_raw(self):
        run = Run("reply-inline R\\n\nrecv\nstatus wait=30 queue=3 service=45\nredirect\nsend-raw 20 {id}\n"
                  "on 2\nrecv\nsend above\n")
        run.request()
        status, redirect, raw = run.replies(3)
        self.assertEqual((status["seq"], status["wait"], status["option"]), (0, 30, 254))
        self.assertEqual(status["hl"], 20)
        self.assertEqual(status["text"], b"")
        self.assertEqual(redirect["option"], 4)
        self.assertEqual(redirect["hl"], 19)
        self.assertEqual(raw["hl"], 0x20)
        self.assertEqual(raw["id"], b"\x12\x34")
        run.request(port=run.port2)
        (reply,) = run.replies(1)
        self.assertEqual(reply["text"], b"R\n")
        self.assertEqual(run.finish()[0], 0)

    def test_failures(self):
        run = Run("recv\nexpect-text other\n")
        run.request()
        code, log = run.finish()
        self.assertEqual(code, 1)
        self.assertIn('FAIL line 2: expected text "other", got "hello"', log)
        bad = subprocess.run([sys.executable, SERVER, "--scenario", os.devnull + "x"], capture_output=True)
        self.assertEqual(bad.returncode, 2)
        d = tempfile.mkdtemp()
        p = os.path.join(d, "s")
        with open(p, "w") as f:
            f.write("dance now\n")
        self.assertEqual(subprocess.run([sys.executable, SERVER, "--scenario", p], capture_output=True).returncode, 2)

    def test_wrapper_mode(self):
        d = tempfile.mkdtemp()
        p = os.path.join(d, "s")
        with open(p, "w") as f:
            f.write("recv\nreply-inline ok\nsend all\n")
        client = ("import os,socket,struct,sys;s=socket.socket(socket.AF_INET,socket.SOCK_DGRAM);"
                  "s.sendto(bytes([9])+b'ab'+struct.pack('>hhH',1,1,0)+b'q',('127.0.0.1',int(sys.argv[1])));"
                  "s.settimeout(5);d=s.recv(100);sys.exit(0 if d[9:]==b'ok' and os.environ['PROSPERO_PORT']==sys.argv[1] else 3)")
        r = subprocess.run([sys.executable, SERVER, "--scenario", p, "--", sys.executable, "-c", client, "{port}"])
        self.assertEqual(r.returncode, 0)

    def test_serve_mode(self):
        d = tempfile.mkdtemp()
        with open(os.path.join(d, "r.txt"), "wb") as f:
            f.write(b"0123456789 at {server}\n")
        table = os.path.join(d, "t.table")
        with open(table, "w") as f:
            f.write("# a comment\nA/it's x r.txt 4\n")
        port_file, log = os.path.join(d, "port"), os.path.join(d, "log")
        proc = subprocess.Popen([sys.executable, SERVER, "--serve", table, "--log", log, "--port-file", port_file])
        sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        try:
            for _ in range(200):
                if os.path.exists(port_file):
                    break
                time.sleep(0.02)
            with open(port_file) as f:
                port = int(f.read())
            sock.settimeout(5)
            ask = lambda text, cid: sock.sendto(bytes([9]) + cid + struct.pack(">hhH", 1, 1, 0) + text,
                                                ("127.0.0.1", port))
            name = b"VERSION 5\nDIRECTORY ASCII A'/it''s x'\nLIST '' COMPONENTS\n"
            for cid in (b"\x00\x01", b"\x00\x01", b"\x00\x02"):
                ask(name, cid)
                want = b"0123456789 at 127.0.0.1(%d)\n" % port
                got = [header(sock.recvfrom(2000)[0]) for _ in range((len(want) + 3) // 4)]
                self.assertEqual(b"".join(p["text"] for p in got), want)
                self.assertEqual([(p["seq"], p["total"], p["id"]) for p in got],
                                 [(n + 1, len(got), cid) for n in range(len(got))])
            packets = len(got)
            ask(b"VERSION 5\nDIRECTORY ASCII other\n", b"\x00\x03")
            self.assertEqual(header(sock.recvfrom(2000)[0])["text"], b"NONE-FOUND\n")
        finally:
            proc.terminate()
            proc.wait(10)
            sock.close()
        with open(log) as f:
            served = [line for line in f.read().splitlines() if line.startswith("serve ")]
        self.assertEqual(served[0], 'serve id=0001 directory="A/it\'s x" reply=r.txt packets=%d' % packets)
        self.assertEqual(len(served), 4)
        self.assertIn('directory="other" reply=NONE-FOUND', served[3])


if __name__ == "__main__":
    unittest.main()
