#!/usr/bin/env python3
"""Runs the engine harness (real emulators) against the scripted tn5250 host, one case
of the table below, and holds what the harness dumped to the case's expectations; the
running and the grid files are harness_tn3270.py's.

    harness_tn5250.py CASE --peer four_digit_peer.py -- HARNESS-COMMAND...

The host holds every byte either way: the name (ORV-3179-2, with TN5250Col132Em1
ORV-3180-2), the screen in pieces, Clear Unit Alternate and Clear Unit (the window
refitted each time the size changes), each read and the query answered, faulty records
(box 332, a negative response and its box), WONT BINARY leaving the 5250 row running, and
the keys: each AID key with the read pending before it, an operator error, Help, SysReq,
Attention and Test Request, byte for byte; a text-assist screen: Enter held until 0x32 and
then its exact record, Read Screen, Save Screen sent back and read again, and a refused
structure's negative response; typing into a text screen with the host's tables: the
changed rows and trailer of Enter and of the prompt that PF5 opens, and the status rows.
"""
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness_tn3270 as harness  # noqa: E402
import tn5250_host as host  # noqa: E402

CHOICE = ["--choice1", "ORV-5250"]
EM_5250 = "4"


def sample():
    """A title, an input field with MDT holding "AB", a signed numeric one holding "12-",
    an input field without MDT; the cursor in the last column of row 1."""
    s = host.Screen().text(1, 2, "Tarnwell 5250 host").field(2, 1, 5, host.FFW_MDT, "AB")
    return s.field(2, 20, 3, b"\x4f\x00", "12-").field(3, 1, 3).insert_cursor(1, 80)


SCREEN_FACTS = {"grid": "80x25", "5250": "yes", "geometry": "80x24", "count": "3", "cursor": "79", "problem": "",
                "boxes": "", "text": "Tarnwell 5250 host"}


def screen_host():
    h = host.Host(["ORV-3179-2"]).negotiate()
    return h.host_record(host.PUT_GET, sample().write(), cuts=range(3, 60, 7), delay=30).expect_line("dumped")


def col132_host():
    h = host.Host(["ORV-3180-2"]).negotiate()
    h.host_record(host.PUT_GET, host.clear_unit_alternate() + host.wtd(host.sba(27, 132) + host.ebcdic("A")))
    h.expect_line("next")
    h.host_record(host.PUT_GET, host.CLEAR_UNIT + host.wtd(host.sba(24, 80) + host.ebcdic("D")))
    return h.expect_line("done")


# The 59-byte query reply: the terminal's template with the 0x20 flag of a fresh session.
QUERY_REPLY = (bytes.fromhex("0000880039d970800600010200") + bytes(16) + bytes.fromhex("01f3f1f7f9f0f0f2") +
               bytes.fromhex("0101000070120001f40000000031c8") + bytes(7))


def reads_host():
    s, h = sample(), host.Host(["ORV-3179-2"]).negotiate()
    h.host_record(host.PUT_GET, s.write())
    h.host_record(host.PUT_GET, host.READ_IMMEDIATE).expect_record(s.read_immediate())
    h.host_record(host.PUT_GET, host.READ_IMMEDIATE_ALTERNATE).expect_record(s.read_immediate_alternate())
    h.host_record(host.PUT_GET, host.READ_SCREEN).expect_record(s.read_screen())
    h.host_record(host.READ_IMMEDIATE_OP).expect_record(s.read_immediate())
    h.host_record(host.READ_SCREEN_OP).expect_record(s.read_screen())
    h.host_record(host.PUT_GET, host.QUERY).expect_record(QUERY_REPLY)
    return h.expect_line("done")


def fault_host():
    h = host.Host(["ORV-3179-2"]).negotiate()
    h.record(host.gds(host.PUT_GET, host.CLEAR_UNIT, length=5))   # box 332, no answer
    h.host_record(host.PUT_GET, b"\x04\x99").expect_sense(0x10050121)
    h.host_record(host.PUT_GET, host.CLEAR_UNIT + host.wtd(host.sba(1, 1) + host.ebcdic("after")))
    return h.expect_line("done")


def check_fault(work):
    facts = harness.read_grid(os.path.join(work, "fault.grid"))
    boxes = facts.get("boxes", "").split("|")
    wanted = ["Receive data failure", host.sense_box_text(0x10050121)]
    if len(boxes) != 2 or any(w not in b for w, b in zip(wanted, boxes)):
        return [f"the boxes are {boxes}, not {wanted}"]
    return []


def check_fits(work):
    """Clear Unit Alternate and the Clear Unit after it each refit the window once."""
    fits = [int(harness.read_grid(os.path.join(work, g)).get("fits", -9)) for g in ("alternate.grid", "default.grid")]
    return [] if fits[0] >= 1 and fits[1] == fits[0] + 1 else [f"window fits {fits}"]


def wont_binary_host():
    h = host.Host(["ORV-3179-2"]).negotiate().host_record(host.PUT_GET, sample().write()).expect_line("5250")
    h.wont_binary()
    h.host_record(host.PUT_GET, host.CLEAR_UNIT + host.wtd(host.sba(1, 1) + host.ebcdic("still 5250")))
    return h.expect_line("done")


# The operator's screen: an input field at row 2 column 10 and a numeric-only one below
# it, rewritten with a read after every record the keys send; the cursor goes home (2, 11).
def key_screen():
    return host.Screen().text(1, 2, "Keys").field(2, 10, 5).field(3, 10, 3, b"\x43\x00")


def restore(read=0x52):
    return key_screen().write() + host.read_command(read)


def aid(cursor, key, fields=b""):
    return bytes(cursor) + bytes([key]) + fields


TYPED = host.sba(2, 11) + host.ebcdic("AB")

# (harness steps, (the record the host expects, its header flags), the read it asks next)
# in order: virtual keys with Shift 2 and Alt 8; the right Ctrl, key number 64, is Enter
# and the left one Reset.
KEYS = [
    (["--type", "AB", "--key", "17,0,64"], (aid((2, 13), 0xF1, TYPED), 0), 0x52),
    (["--key", "112"], (aid((2, 11), 0x31), 0), 0x52),
    (["--key", "123"], (aid((2, 11), 0x3C), 0), 0x52),
    (["--key", "112,2"], (aid((2, 11), 0xB1), 0), 0x52),
    (["--key", "34"], (aid((2, 11), 0xF5), 0), 0x52),
    (["--key", "33"], (aid((2, 11), 0xF4), 0), 0x42),
    (["--type", "AB", "--key", "17,0,64"], (aid((2, 13), 0xF1, host.ebcdic("AB") + b"\x40" * 6), 0), 0x82),
    (["--type", "AB", "--key", "17,0,64"], (aid((2, 13), 0xF1, TYPED + b"\x00" * 3), 0), 0x52),
    (["--key", "9", "--type", "x"], (b"\x00\x09", 0x01), 0x52),
    (["--key", "17", "--key", "36,2"], (aid((2, 11), 0xF3), 0), 0x52),
    (["--key", "19"], (b"", 0x04), 0x52),
    (["--key", "27"], (b"", 0x40), 0x52),
    (["--key", "19,8"], (b"", 0x02), 0x52),
]


def keys_host():
    h = host.Host(["ORV-3179-2"]).negotiate()
    h.host_record(host.PUT_GET, restore())
    for _, (expected, flags), read in KEYS:
        h.expect_record(expected, flags=flags)
        h.host_record(host.PUT_GET, restore(read))
    return h.expect_line("done")


KEY_STEPS = [a for k, (steps, _, _) in enumerate(KEYS) for a in ["--eor", str(k + 1)] + steps] + [
    "--eor", str(len(KEYS) + 1), "--grid", "keys.grid", "--send", "done\\r\\n"]


# The text-assist screen: rows 3-5 text rows under descriptors 1 and 3, row 4 with
# underscore and intensify runs and marked changed, row 5 with a host highlight; the
# cursor at row 3 column 2, the keyboard unlocked.
TEXT_DESCRIPTORS = host.descriptor(1, (2, 1), (70, 2)) + host.descriptor(3, (2, 1), (20, 3), (40, 5), (65, 2))
TEXT_ROW4 = b"\x24" + host.ebcdic("under") + b"\x20\x22" + host.ebcdic("bold") + b"\x20"
TEXT_SCREEN = host.wsf(host.text_format(), host.descriptors(TEXT_DESCRIPTORS),
                       host.write_text((3, 2), [host.text_row(3, host.ebcdic("Tarnwell text"), line=1),
                                                host.text_row(4, TEXT_ROW4, flags2=0x10, line=2, descriptor=3),
                                                host.text_row(5, host.highlight(0x81) + host.ebcdic("hl"), line=3)],
                                       control=0x08))
# Row 4 as the terminal sends it: each attribute byte after the escape of its code.
SENT_ROW4 = (host.code(0x24) + b"\x24" + host.ebcdic("under") + host.code(0x20) + b"\x20" + host.code(0x22) +
             b"\x22" + host.ebcdic("bold") + host.code(0x20) + b"\x20")


# The status rows of the text screen: the counter of line 1, row 3's descriptor 1 on the scale.
TEXT_MESSAGE, TEXT_SCALE = host.message_row("1"), host.scale_row([(2, 1), (70, 2)])


def text_plane():
    plane = bytearray(1920)
    for at, data in ((0, TEXT_MESSAGE), (80, TEXT_SCALE), (160, host.ebcdic("Tarnwell text")), (240, TEXT_ROW4),
                     (320, host.ebcdic("hl"))):
        plane[at:at + len(data)] = data
    return bytes(plane)


def text_save_reply():
    rows = [host.text_row(1, host.code(0x20) + TEXT_MESSAGE.rstrip(b"\x00"), flags2=0x20, descriptor=0)]
    for r in range(2, 25):
        rows.append({2: host.text_row(2, TEXT_SCALE, flags2=0x20, descriptor=0),
                     3: host.text_row(3, host.ebcdic("Tarnwell text"), line=1),
                     4: host.text_row(4, SENT_ROW4, line=2, descriptor=3),
                     5: host.text_row(5, host.highlight(0x81) + host.ebcdic("hl"), line=3)}.get(
                         r, host.text_row(r, flags2=0x20, descriptor=0)))
    return host.text_save_reply(bytes([0, 14, 0xD9, 0x34, 0, 0x00, 0xC6, 0, 21, 1, 2, 0, 15, 3]), (3, 2), rows,
                                bytes.fromhex("0007d933008102"), TEXT_DESCRIPTORS)


def check_text(work):
    """Only the refused structure showed a box."""
    boxes = harness.read_grid(os.path.join(work, "text.grid")).get("boxes", "").split("|")
    wanted = host.sense_box_text(0x10050112)
    return [] if len(boxes) == 1 and wanted in boxes[0] else [f"the boxes are {boxes}, not [{wanted!r}]"]


def text_host():
    h = host.Host(["ORV-3179-2"]).negotiate()
    h.host_record(host.PUT_GET, TEXT_SCREEN).expect_line("held")
    h.host_record(host.PUT_GET, host.wsf(host.read_text()))
    h.expect_record(host.text_record((3, 2), 0xF1, (3, 2), [host.text_row(4, SENT_ROW4, flags2=0x10, line=2,
                                                                          descriptor=3)]))
    h.host_record(host.PUT_GET, host.READ_SCREEN).expect_record(text_plane())
    reply = text_save_reply()
    h.host_record(host.SAVE_SCREEN_OP).expect_record(reply)
    h.host_record(host.PUT_GET, reply)
    h.host_record(host.PUT_GET, host.READ_SCREEN).expect_record(text_plane())
    h.host_record(host.PUT_GET, host.wsf(host.return_code(0x40))).expect_sense(0x10050112)
    return h.expect_line("done")


# Typing into a text screen of two descriptors with the host's tables: "hello world" on
# row 3 and Enter; then PF5 opens the host's prompt "Command:", "go" and Enter send the
# prompt's AID with the end row.
def typing_screen():
    tables = [host.host_table(host.LABELS, 0x01, host.label("Body"), host.label("Note")),
              host.host_table(host.COMMAND_KEYS, 0x01, host.command_key(5, host.PROMPT, "Command:")),
              host.host_table(host.CONTROL_NAMES, 0x01, host.control_name(0x05, "Tab")),
              host.host_table(host.ERROR_MESSAGES, 0x01, host.error_message(72, "Not here"))]
    s = host.TextScreen([host.descriptor(1, (2, 1), (70, 2), (1, 12)),
                         host.descriptor(2, (2, 1), (20, 3), (60, 2), (2, 12))], tables)
    return s.row(3, line=1).row(4, host.ebcdic("second"), line=2, descriptor=2)


def typing_host():
    s, h = typing_screen(), host.Host(["ORV-3179-2"]).negotiate()
    h.host_record(host.PUT_GET, s.write())
    h.expect_record(s.change(3, b"\x00" + host.ebcdic("hello world")).record((3, 13), 0xF1))
    h.host_record(host.PUT_GET, host.wsf(host.write_text((3, 13), control=0x08), host.read_text()))
    prompt = s.change(24, host.ebcdic("Command:go"), flags2=0x20 | host.CHANGED, descriptor=0)
    h.expect_record(prompt.record((24, 11), 0x35, flags=host.INSERT_MODE | host.PROMPT_OPEN, host_cursor=(3, 13),
                                  prompt_aid=0x35))
    h.host_record(host.PUT_GET, host.wsf(host.write_text(control=0x08)))
    return h.expect_line("done")


# The status rows over it: the label of row 3's descriptor and the counter of line 1 in the
# message row, the ruler with the margins at 2 and 70 in the scale row.
TYPING_STATUS = {"row0": " " * 14 + "Body" + " " * 57 + "1",
                 "row1": " <" + host.RULER[1:68] + ">" + host.RULER[69:79]}
TYPING_STEPS = ["--eor", "1", "--type", "hello world", "--key", "17,0,64", "--eor", "2", "--grid", "typed.grid",
                "--key", "116", "--type", "go", "--key", "17,0,64", "--eor", "3", "--grid", "prompt.grid", "--send",
                "done\\r\\n"]


CASES = {
    "keys": (keys_host, CHOICE, KEY_STEPS, {"keys.grid": {"locked": "0", "problem": ""}}),
    "name3179": (screen_host, CHOICE, ["--eor", "1", "--index", EM_5250, "--grid", "screen.grid", "--send",
                                       "dumped\\r\\n"], {"screen.grid": SCREEN_FACTS}),
    "col132": (col132_host, CHOICE,
               ["--eor", "1", "--index", EM_5250, "--grid", "alternate.grid", "--send", "next\\r\\n", "--eor", "2",
                "--grid", "default.grid", "--send", "done\\r\\n"],
               {"alternate.grid": {"grid": "132x28", "geometry": "132x27", "alternate": "1",
                                   "row26": " " * 131 + "A", "problem": ""},
                "default.grid": {"grid": "80x25", "geometry": "80x24", "alternate": "0",
                                 "row23": " " * 79 + "D", "problem": ""}},
               check_fits, ["--col132"]),
    "reads": (reads_host, CHOICE, ["--eor", "7", "--grid", "reads.grid", "--send", "done\\r\\n"],
              {"reads.grid": {"cursor": "79", "boxes": "", "problem": ""}}),
    "fault": (fault_host, CHOICE, ["--eor", "3", "--grid", "fault.grid", "--send", "done\\r\\n"],
              {"fault.grid": {"row0": "after", "problem": ""}}, check_fault, ["--boxes"]),
    "text": (text_host, CHOICE,
             ["--eor", "1", "--key", "17,0,64", "--send", "held\\r\\n", "--eor", "7", "--grid", "text.grid",
              "--send", "done\\r\\n"],
             {"text.grid": {"row2": "Tarnwell text", "row3": " under  bold", "row4": "hl", "problem": ""}},
             check_text, ["--boxes"]),
    "typing": (typing_host, CHOICE, TYPING_STEPS,
               {"typed.grid": dict(TYPING_STATUS, row2=" hello world", row3="second", problem=""),
                "prompt.grid": dict(TYPING_STATUS, row23="Command:go", problem="")}),
    "wontbinary": (wont_binary_host, CHOICE,
                   ["--eor", "1", "--index", EM_5250, "--send", "5250\\r\\n", "--eor", "2", "--index", EM_5250,
                    "--grid", "after.grid", "--send", "done\\r\\n"],
                   {"after.grid": {"5250": "yes", "row0": "still 5250", "grid": "80x25"}}),
}


def main():
    args = harness.parse_arguments(CASES)
    work = os.path.abspath(args.case)
    shutil.rmtree(work, ignore_errors=True)
    problems, raw = harness.run_case(args.case, args, work, CASES)
    return harness.report(problems, raw, host.decode_raw)


if __name__ == "__main__":
    sys.exit(main())
