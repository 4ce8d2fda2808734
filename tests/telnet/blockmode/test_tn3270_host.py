#!/usr/bin/env python3
"""Self-test of the scripted tn3270 host: its address coding against the data stream's
examples, its records and inbound expectations, the raw-file decoder, and a whole dialog
(negotiation with a refused option, a record cut in pieces, an inbound record, the
probe) played by peer.py against a small client that answers as the telnet program does."""
import os
import socket
import subprocess
import sys
import shutil
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import tn3270_host as host  # noqa: E402

PEER = os.path.join(HERE, "..", "..", "harness", "peer.py")


class Coding(unittest.TestCase):
    def test_addresses(self):
        cases = [(bytes([0x40, 0x40]), 0), (bytes([0x00, 0x50]), 80), (bytes([0x5D, 0x7F]), 1919),
                 (bytes([0xC1, 0xD1]), 81), (bytes([0x0D, 0xEB]), 3563)]
        for coded, a in cases:
            self.assertEqual(host.decode_address(*coded), a, coded)
        for a in range(4096):
            self.assertEqual(host.decode_address(*host.address(a)), a)
        self.assertEqual(host.address(81), bytes([0xC1, 0xD1]))
        self.assertEqual(host.address(1919), bytes([0x5D, 0x7F]))
        self.assertEqual(host.address(3563, size=3564), bytes([0xF7, 0x6B]), "3,564 positions keep 12 bits")
        self.assertEqual(host.address(4100, size=4200), bytes([0x10, 0x04]), "above 4,095: 14 bits")

    def test_records(self):
        self.assertEqual(host.record(b"\x41\xff\x42"), b"\x41\xff\xff\x42\xff\xef")
        self.assertEqual(host.field(b"\x09\x00\x01"), b"\x00\x05\x09\x00\x01")
        self.assertEqual(host.sfe((0xC0, 0x60), (0x42, 0xF2)), b"\x29\x02\xc0\x60\x42\xf2")
        self.assertEqual(host.ebcdic("Az9 "), b"\xc1\xa9\xf9\x40")
        self.assertEqual(host.from_ebcdic(host.ebcdic("Hello, World!")), "Hello, World!")
        # Enter with the cursor at 81 on a 24 x 80 buffer, one modified field "AB".
        self.assertEqual(host.inbound(0x7D, 81, [(82, "AB")]), b"\x7d\xc1\xd1\x11\xc1\xd2\xc1\xc2\xff\xef")
        self.assertEqual(host.inbound(0x6C), b"\x6c\xff\xef")

    def test_read_replies(self):
        # The fixture: a blue protected label with GE and 0xFF in it, an underlined
        # modified input field, a protected field to the end.
        s = (host.Screen().field(0, 0x60, colour=0xF1).text(1, "Na").graphic(3, 0xAD).text(4, b"\xff")
             .field(10, 0xC1, highlight=0xF4).text(11, "a").text(13, "b").field(30, 0x60))
        written = s.write(11)
        self.assertEqual(s.read_modified(), [("sba", 11), ("data", host.ebcdic("a b"))])
        self.assertEqual(s.chars[12], 0x40, "the inner null stays a blank")
        self.assertIsNone(s.read_modified(aid=0x6C), "PA1 reads short")
        self.assertEqual(s.read_modified(all_fields=True, aid=0x6C), s.read_modified())
        rb = s.read_buffer(mode=0)
        self.assertEqual(rb[:5], [("sf", 0x60), ("data", host.ebcdic("Na")), ("ge", 0xAD),
                                  ("data", b"\xff" + bytes(5)), ("sf", 0xC1)])
        self.assertEqual(s.read_buffer(mode=1)[0], ("sfe", ((0xC0, 0x60), (0x42, 0xF1))))
        self.assertEqual(s.read_buffer(mode=1)[4], ("sfe", ((0xC0, 0xC1), (0x41, 0xF4))))
        self.assertEqual(sum(len(v) if k == "data" else 1 for k, v in rb), 1920)
        for mode in (0, 1):
            body = host.reply(0x60, 11, s.read_buffer(mode=mode))
            self.assertEqual(host.decode_reply(body), (0x60, 11, s.read_buffer(mode=mode)))
        self.assertEqual(host.reply(0x7D, 81), b"\x7d\xc1\xd1")
        self.assertEqual(host.decode_reply(b"\x6d"), (0x6D, None, []))
        # The write that makes the fixture takes SFE only where there are pairs.
        self.assertIn(host.sfe((0xC0, 0xC1), (0x41, 0xF4)) + host.ebcdic("a") + host.sba(13), written)
        self.assertIn(host.sba(30) + host.sf(0x60), written)
        for cut in (b"\x7d\xc1", b"\x60\x40\x40\x29\x02\xc0\x60\x42", b"\x60\x40\x40\x11\x40"):
            with self.assertRaises(ValueError):
                host.decode_reply(cut)
        # Leading nulls are skipped to the last row start they pass; one field wraps.
        wrapped = host.Screen().field(1900, 0xC1).text(85, "x")
        self.assertEqual(wrapped.read_modified(), [("sba", 1901), ("data", b"\x40" * 5 + host.ebcdic("x"))])

    def test_query(self):
        q = host.query_reply(80, 24, 80, 25, 8, 16, 1920)
        found = host.decode_query(q)
        self.assertEqual(sorted(found), [0x81, 0x85, 0x86, 0x87, 0x88])
        self.assertEqual(len(found[0x86]["pairs"]), 8)
        self.assertEqual(found[0x87]["pairs"], [(0x00, 0xF0), (0xF1, 0xF1), (0xF2, 0xF2), (0xF4, 0xF4)])
        self.assertEqual(found[0x81], {"width": 80, "height": 24, "units": 1, "xr": (640, 640), "yr": (400, 400),
                                       "aw": 8, "ah": 16, "buffsz": 1920})
        self.assertEqual(q[1:7], b"\x00\x16\x81\x86\x00\x08")
        # The Color structure without its pair count does not add up by its own length.
        broken = q[:6] + q[7:]
        broken = broken[:1] + b"\x00\x15" + broken[3:]
        with self.assertRaises(ValueError):
            host.decode_query(broken)
        with self.assertRaises(ValueError):
            host.decode_query(q[:-1])

    def test_decoder(self):
        raw = (b"\xff\xfb\x18\xff\xfa\x18\x00ORV-3278-2\xff\xf0" + host.inbound(0x7D, 81, [(82, "A")])[:-2] +
               b"\xff\xff\xff\xef\x6c\xff\xef\x60\x40")
        self.assertEqual(host.decode_raw(raw), [
            "command: \\xff\\xfb\\x18",
            "command: \\xff\\xfa\\x18\\x00\\x4f\\x52\\x56\\x2d\\x33\\x32\\x37\\x38\\x2d\\x32\\xff\\xf0",
            "record: AID 7d cursor 81 SBA 82 'A\\\\xff'",
            "record: AID 6c",
            "unended: \\x60\\x40",
        ])

    def test_scripts(self):
        h = host.Host(["VT220", "orv-3278-5"]).negotiate(refuse=40, binary=False)
        h.record(b"\xf5\xc3", cuts=[1], delay=50)
        self.assertEqual(h.script().split("\n"), [
            "send \\xff\\xfd\\x28", "expect \\xff\\xfc\\x28",
            "send \\xff\\xfd\\x18", "expect \\xff\\xfb\\x18",
            "send \\xff\\xfa\\x18\\x01\\xff\\xf0", "expect \\xff\\xfa\\x18\\x00" + host.escape(b"VT220") + "\\xff\\xf0",
            "send \\xff\\xfa\\x18\\x01\\xff\\xf0",
            "expect \\xff\\xfa\\x18\\x00" + host.escape(b"orv-3278-5") + "\\xff\\xf0",
            "send \\xff\\xfd\\x19\\xff\\xfb\\x19", "expect \\xff\\xfb\\x19\\xff\\xfd\\x19",
            "send \\xf5", "delay 50", "send \\xc3\\xff\\xef", "expect-eof", ""])
        with self.assertRaises(ValueError):
            host.Host(["VT220"]).negotiate()

    def test_read_and_key_scripts(self):
        h = host.Host().read(b"\xf6", host.reply(0x60, 0)).read(b"\xf3\x00\x05\x01\xff\x02", None)
        h.key_steps(b"\xf5\xc3", [(host.inbound(0x6D), b"\xf1\xc2")])
        self.assertEqual(h.script(end=None).split("\n"), [
            "send \\xf6\\xff\\xef", "expect \\x60\\x40\\x40\\xff\\xef",
            "send \\xf3\\x00\\x05\\x01\\xff\\xff\\x02\\xff\\xef",
            "send \\xf5\\xc3\\xff\\xef", "expect \\x6d\\xff\\xef", "send \\xf1\\xc2\\xff\\xef", ""])


class Client:
    """Answers as the telnet program does: refuses what it does not know, takes BINARY,
    EOR and TERMINAL-TYPE, gives its choices in turn, and keeps the records it gets."""

    def __init__(self, port, names):
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=10)
        self.names = list(names)
        self.buffer = b""
        self.records = []

    def read(self):
        data = self.sock.recv(4096)
        if not data:
            raise EOFError
        self.buffer += data

    def pump(self, until_records):
        while len(self.records) < until_records:
            self.read()
            out, at = b"", 0
            while True:
                i = self.buffer.find(b"\xff", at)
                if i < 0 or i + 1 >= len(self.buffer):
                    break
                verb = self.buffer[i + 1]
                if verb in (host.DO, host.WILL):
                    if i + 2 >= len(self.buffer):
                        break
                    option = self.buffer[i + 2]
                    known = option in (host.BINARY, host.OPT_EOR, host.TTYPE)
                    if verb == host.DO:
                        out += bytes([host.IAC, host.WILL if known else host.WONT, option])
                    else:
                        out += bytes([host.IAC, host.DO if known else host.DONT, option])
                    self.buffer = self.buffer[:i] + self.buffer[i + 3:]
                elif verb == host.SB:
                    end = self.buffer.find(b"\xff\xf0", i)
                    if end < 0:
                        break
                    out += b"\xff\xfa\x18\x00" + self.names.pop(0).encode() + b"\xff\xf0"
                    self.buffer = self.buffer[:i] + self.buffer[end + 2:]
                elif verb == host.EOR:
                    self.records.append(self.buffer[:i].replace(b"\xff\xff", b"\xff"))
                    self.buffer = self.buffer[i + 2:]
                    at = 0
                else:   # a doubled IAC in the data
                    at = i + 2
            if out:
                self.sock.sendall(out)


def play_dialog(test, h, name, names, steps):
    """Host h's script played by peer.py in NAME/ of the test's binary directory against
    a Client with names; steps(client) plays the client's side, then the client closes
    and the peer must have run its script to the end."""
    work = os.path.abspath(name)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    script = os.path.join(work, "host.script")
    with open(script, "w") as f:
        f.write(h.script())
    port_file, log = os.path.join(work, "port"), os.path.join(work, "host.log")
    peer = subprocess.Popen([sys.executable, PEER, "--script", script, "--port-file", port_file,
                             "--log", log, "--timeout", "20"])
    try:
        until = time.time() + 10
        while not os.path.exists(port_file) and time.time() < until:
            time.sleep(0.05)
        with open(port_file) as f:
            client = Client(int(f.read()), names)
        steps(client)
        client.sock.shutdown(socket.SHUT_WR)
        code = peer.wait(timeout=20)
        client.sock.close()
        with open(log) as f:
            test.assertEqual(code, 0, f.read())
    finally:
        if peer.poll() is None:
            peer.kill()


class Dialog(unittest.TestCase):
    def test_against_a_small_client(self):
        screen = b"\xf5\xc3" + host.sf(0x60) + host.ebcdic("Name:") + host.sf(0xC1) + b"\xff"
        h = host.Host(["VT220", "ORV-3278-2-E"]).negotiate(refuse=40)
        h.record(screen, cuts=[3, 9], delay=30)
        h.expect_inbound(0x7D, 81, [(7, "me")])
        h.expect_nothing(cursor=81)

        def steps(client):
            client.pump(1)
            self.assertEqual(client.records[0], screen)
            client.sock.sendall(host.inbound(0x7D, 81, [(7, "me")]))
            client.pump(2)
            self.assertEqual(client.records[1], b"\xf2")
            client.sock.sendall(b"\x60" + host.address(81) + b"\x00" * 20 + b"\xff\xef")
        play_dialog(self, h, "tn3270_host_dialog", ["VT220", "ORV-3278-2-E"], steps)


if __name__ == "__main__":
    unittest.main()
