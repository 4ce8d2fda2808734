#!/usr/bin/env python3
"""Self-test of the scripted tn5250 host: its records, orders and read answers against the
emulator's own examples, its faulty records, the raw-file decoder, the text-assist
structures, inbound record and Save reply, and a dialog (both
names, a record cut in pieces, a read answered byte for byte, a negative response) played
by peer.py against the tn3270 host's small client."""
import os
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import tn5250_host as host  # noqa: E402
from test_tn3270_host import play_dialog  # noqa: E402


def sample():
    """Row 2: an input field with MDT holding "AB", a signed numeric one with MDT holding
    "12-"; row 3: an input field without MDT; the cursor in the last column of row 1."""
    s = host.Screen().field(2, 1, 5, host.FFW_MDT, "AB").field(2, 20, 3, b"\x4f\x00", "12-")
    return s.field(3, 1, 3).insert_cursor(1, 80)


class Coding(unittest.TestCase):
    def test_records_and_orders(self):
        self.assertEqual(host.gds(3, b"\x04\x40"), b"\x00\x0c\x12\xa0\x00\x00\x04\x00\x00\x03\x04\x40")
        self.assertEqual(host.gds(6, length=5, kind=b"\x12\xa1")[:4], b"\x00\x05\x12\xa1")
        self.assertEqual(host.sf(5, 0x20, host.FFW_MDT), b"\x1d\x48\x00\x20\x00\x05")
        self.assertEqual(host.sf(3, fcws=[b"\x80\x00"]), b"\x1d\x20\x00\x03", "no FCWs without an FFW")
        self.assertEqual(host.sf(3, 0x22, host.FFW_INPUT, [b"\x88\x00"]), b"\x1d\x40\x00\x88\x00\x22\x00\x03")
        self.assertEqual(host.ea(1, 2) + host.td(b"ab") + host.soh(0, 0, 0),
                         b"\x03\x01\x02\x01\x10\x00\x02ab\x01\x03\x00\x00\x00")
        self.assertEqual(host.roll(5, 2, 10, down=True), b"\x04\x23\x85\x02\x0a")
        self.assertEqual(sample().write()[:12], b"\x04\x40\x04\x11\x00\x08\x11\x02\x01\x1d\x48\x00")

    def test_read_answers(self):
        # The emulator's answers to this screen (test_Tn5250Records' ReadAnswers), once
        # written with the keyboard unlocked: the cursor goes home.
        def written(s, cc2=0x08):
            s.write(cc2=cc2)
            return s
        self.assertEqual(written(sample()).read_immediate(), bytes.fromhex("015000c1c2404040f1d2404040"))
        self.assertEqual(written(sample()).read_immediate_alternate(),
                         bytes.fromhex("015000 110202 c1c2000000 110215 f1d260"))
        self.assertEqual(written(sample(), cc2=0x48).read_immediate()[:3], b"\x01\x01\x00", "the cursor stays")
        self.assertEqual(len(sample().read_screen()), 1920)
        self.assertEqual(sample().read_screen()[80:87], b"\x20\xc1\xc2\x00\x00\x00\x20", "a trailing attribute")
        plain = written(host.Screen().field(2, 1, 4))
        self.assertEqual(plain.read_immediate(), b"\x02\x02\x00", "no data without a modified field; the "
                                                                   "cursor in the first input field")

    def test_host_records_and_echoes(self):
        h = host.Host(["VT220", "orv-3180-2"]).negotiate(binary=False)
        self.assertIn("expect \\xff\\xfa\\x18\\x00" + host.escape(b"orv-3180-2") + "\\xff\\xf0", h.lines)
        with self.assertRaises(ValueError):
            host.Host(["ORV-3278-2"]).negotiate()
        h = host.Host()
        h.expect_record(b"\x01\x01\x00")   # before any host record: Open's header, opcode 0
        h.host_record(6, cuts=[4])
        h.expect_sense(0x10050121)
        self.assertEqual(h.script(end=None).split("\n"), [
            "expect " + host.escape(bytes.fromhex("000d12a0000004000000010100ffef")),
            "send " + host.escape(bytes.fromhex("000a12a0")),
            "send " + host.escape(bytes.fromhex("000004000006ffef")),
            "expect " + host.escape(bytes.fromhex("000e12a0000004800006") + b"\x10\x05\x01\x21\xff\xef"), ""])
        self.assertEqual(host.sense_box_text(0x10050121),
                         "Data stream processing error, sense code 10050121 sent to Kestrion")

    def test_faults(self):
        found = {name: (data, outcome) for name, data, outcome, _ in host.faults(b"")}
        self.assertEqual(len(found), 17)
        self.assertEqual(found["length 3"][0][:2], b"\x00\x03")
        self.assertTrue(all(data.endswith(b"\xff\xef") for data, _ in found.values()))
        self.assertEqual(found["cut by the record end"][0], host.record(host.gds(3, host.wtd(host.sba(1, 1) +
                                                                                         host.ebcdic("cut"))))[:14] +
                         b"\xff\xef")

    def test_decoder(self):
        reply = host.gds(3, bytes.fromhex("015000") + host.sba(2, 2) + host.ebcdic("AB"))
        save = host.gds(4, b"\x04\x12\x04\x40" + b"\x04\x11\x00\x48")
        raw = (b"\xff\xfb\x18" + host.record(reply) + host.record(host.gds(3, b"\x10\x05\x01\x21", flags=0x80)) +
               host.record(host.gds(3, b"\x00\x00\x88\x00\x39")) + host.record(save) + b"\x00\x05")
        self.assertEqual(host.decode_raw(raw), [
            "command: \\xff\\xfb\\x18",
            "record: opcode 3 cursor 1,80 AID 00 SBA 2,2 'AB'",
            "record: opcode 3 sense 10050121",
            "record: opcode 3 query reply of 5 bytes",
            "record: opcode 4 save screen reply of 8 bytes",
            "unended: \\x00\\x05",
        ])
        self.assertEqual(host.save_commands(raw), host.gds(3, save[10:]))
        self.assertTrue(host.describe(b"\x00\x0b\x12\xa0").startswith("bad:"))
        with self.assertRaises(ValueError):
            host.save_commands(host.record(reply))


class TextAssist(unittest.TestCase):
    """The text-assist builders and decoders against the emulator's own bytes
    (test_TextAssist's cases)."""

    def test_structures(self):
        self.assertEqual(host.text_format(), bytes.fromhex("0007d9340000c6"))
        self.assertEqual(host.text_format(0x90, 0xC6, 20, 1, 2, 3, 20, 4),
                         bytes.fromhex("000ed93400" "90c6" "0014" "0102" "03" "14" "04"))
        self.assertEqual(host.host_table(0x31, 0x81, host.item(24, 2), host.item(252, 7, host.ebcdic("A"))),
                         bytes.fromhex("000cd93181" "031802" "04fc07c1"))
        self.assertEqual(host.read_text(), bytes.fromhex("0008d93200800000"))
        self.assertEqual(host.pending(0x40, 0x42, (b"\x24\xc1\x20", 3, 80)),
                         bytes.fromhex("000ed933004042" "24c120" "0003" "0050"))
        self.assertEqual(host.descriptors(host.descriptor(1, (2, 1), (70, 2)), origin=4),
                         bytes.fromhex("000fd935000000" "04" "07000102014602"))
        self.assertEqual(host.write_text((3, 2), [host.text_row(5, host.code(0x24) + b"\xc1", flags2=0x10, line=5)],
                                         control=0x08),
                         bytes.fromhex("001fd9360080" "0008" "00030002" "0013100000050000000005000000011001" "84c1"))
        self.assertEqual(host.return_code(0x41), bytes.fromhex("0009d93700000001" "41"))
        self.assertEqual(host.key_bitmaps(b"\x02\x80\xaa\xbb"), bytes.fromhex("000bd93b000000" "0280aabb"))

    def test_table_items_and_text_screen(self):
        self.assertEqual(host.command_key(5, host.PROMPT, "A"), bytes.fromhex("040501c1"))
        self.assertEqual(host.control_name(0x05, "Tab"), bytes.fromhex("0505e38182"))
        self.assertEqual(host.error_message(72, "X"), bytes.fromhex("040072e7"))
        self.assertEqual(host.label("ab"), bytes.fromhex("0581824040"))
        self.assertEqual(host.RULER[:20] + host.RULER[90:100] + host.RULER[-16:],
                         "....:....1....:....2" "....:...10" "....:...25....:.")
        self.assertEqual(host.scale_row([(2, 1), (12, 3), (70, 2)], left_columns=3)[:12], host.ebcdic(" <  ....:..T"))
        self.assertEqual(host.message_row("12", "Body")[14:18] + host.message_row("12")[75:80],
                         host.ebcdic("Body12  ") + b"\x00")
        s = host.TextScreen([host.descriptor(1, (2, 1), (70, 2)), host.descriptor(2, (2, 1), (60, 2))],
                            [host.host_table(host.LABELS, 1, host.label("Body"))]).row(3, line=1).row(4, line=2,
                                                                                             descriptor=2)
        self.assertEqual([kind for kind, _ in host.split_structures(s.write())], [0x34, 0x3A, 0x35, 0x36, 0x32])
        # The changed rows top to bottom with the changed flags, once; the end row as given.
        s.change(4, b"\xc2").change(3, b"\xc1").change(24, b"\xc3", flags2=0x38, descriptor=0)
        self.assertEqual(s.record((3, 3), 0xF1),
                         host.text_record((3, 3), 0xF1, (3, 2), [host.text_row(3, b"\xc1", flags2=0x18, line=1),
                                                                 host.text_row(4, b"\xc2", flags2=0x18, line=2,
                                                                               descriptor=2),
                                                                 host.text_row(24, b"\xc3", flags2=0x38,
                                                                               descriptor=0)]))
        self.assertEqual(s.record((3, 3), 0x33), host.text_record((3, 3), 0x33, (3, 2)))

    def test_inbound_record(self):
        # A code and a highlight on one position: the code's escape first.
        row = host.text_row(5, host.code(0x24) + host.highlight(0x82) + b"\xc1", flags2=0x10, flags3=0x05, line=5,
                            descriptor=3)
        record = host.text_record((3, 2), 0xF1, (3, 2), [row])
        self.assertEqual(record, bytes.fromhex("0302f1" "0022d93200d0000000030002" "00161005000500000000050000"
                                               "0003" "100184100282c1" "0010d9380080" + "00" * 12))
        text = host.decode_text_record(record)
        self.assertEqual((text["cursor"], text["aid"], text["flags"]), ((3, 2), 0xF1, 0x80))
        self.assertEqual([(r["row"], r["line"]) for r in text["rows"]], [(5, 5)])
        self.assertEqual(text["rows"][0]["positions"], [(0x24, 0x82, 0xC1)])
        self.assertEqual(host.describe(host.gds(3, record)),
                         "opcode 3 text cursor 3,2 AID f1 rows [row 5 line 5] trailer flags 80")
        with self.assertRaises(ValueError):
            host.decode_text_record(record[:-1])

    def test_save_reply(self):
        format14 = bytes.fromhex("000ed9340000c600150102000f03")
        reply = host.text_save_reply(format14, (3, 2), [host.text_row(1, flags2=0x20)], bytes.fromhex("0007d933008102"),
                                     host.descriptor(1, (2, 1), (70, 2)), return_value=0x41)
        self.assertEqual(reply[:6], b"\x04\x12\x04\x40\x04\xf3")
        found = host.split_structures(reply)
        self.assertEqual([(kind, len(data)) for kind, data in found],
                         [(0x34, 14), (0x36, 27), (0x33, 7), (0x35, 15), (0x37, 9), (0x36, 12)])
        self.assertEqual(found[1][1][:12], bytes.fromhex("001bd936008020000003" "0002"))
        self.assertEqual(found[5][1], bytes.fromhex("000cd9360080000800030002"))
        self.assertEqual(host.save_commands(host.record(host.gds(4, reply))), host.gds(3, reply))


class Dialog(unittest.TestCase):
    def test_against_a_small_client(self):
        screen = sample()
        written = screen.write()
        expected = screen.read_immediate()
        h = host.Host(["VT220", "ORV-3179-2"]).negotiate()
        h.host_record(3, written, cuts=[3, 11, 20], delay=30)
        h.host_record(3, host.READ_IMMEDIATE)
        h.expect_record(expected)
        h.host_record(3, b"\x04\x99")
        h.expect_sense(0x10050121)

        def steps(client):
            client.pump(2)
            self.assertEqual(client.records[0], host.gds(3, written))
            header = client.records[1][:10]
            client.sock.sendall(host.record(bytes([0, 10 + len(expected)]) + header[2:] + expected))
            client.pump(3)
            client.sock.sendall(host.record(bytes([0, 14]) + client.records[2][2:7] + b"\x80\x00\x03" +
                                            host.sense_bytes(0x10050121)))
        play_dialog(self, h, "tn5250_host_dialog", ["VT220", "ORV-3179-2"], steps)


if __name__ == "__main__":
    unittest.main()
