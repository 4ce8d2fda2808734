#!/usr/bin/env python3
"""The scripted tn5250 host: writes tests/harness/peer.py scripts in which every byte
either way is exact, through the tn3270 host's script writer and telnet layer, and
explains what a client sent from peer.py's --raw file.

As a module:
  Host(names, accept=None).negotiate(...)   the tn3270 host's negotiation taking a 5250
                               name ("ORV-3179-2", "ORV-3180-2", any case) or `accept`
  .host_record(opcode, data, cuts=(), delay=0)   a 5250 record (header, data) as a
                               telnet record, cut into sends
  .expect_record(opcode, data, flags=0)   the client's record byte for byte: the last host
                               header echoed with its length and flags
  builders: gds (a record: header and data), commands (clear_unit, clear_unit_alternate,
            wtd, read_*, QUERY, SAVE_SCREEN, roll, write_error_code), orders (sba, ic, mc,
            ra, ea, soh, td, sf with its FCWs), ebcdic; Screen (fields and text: its WTD
            and the exact answers to Read Immediate, Read Immediate Alternate and Read
            Screen); faults (records with bad lengths, types, prefixes, cut anywhere)
  text assist: wsf (a Write Structured Field of structures), text_format (0x34), host_table
            (0x30, 0x31, 0x39, 0x3A) with its items, read_text (0x32), pending (0x33),
            descriptor and descriptors (0x35), text_row (a row header and data, also as the
            terminal sends it), code, highlight, HIGHLIGHT_START (0x10 and 0x1D escapes),
            write_text (0x36), return_code (0x37), key_bitmaps (0x3B); text_record (the
            inbound record a text screen sends) and text_save_reply (its Save Screen reply);
            the tables' items (command_key with PROMPT ... MESSAGE, control_name,
            error_message, label); TextScreen (descriptors, tables and rows: its WSF and
            the exact record once the operator changed rows); scale_row and message_row (the
            status rows as the terminal draws them)
  decoders: decode_record (header, flags, opcode, data), describe (cursor, AID, SBA fields,
            sense codes, the query reply, a Save Screen reply, a text record), save_commands
            (a Save Screen reply as the record to send back), decode_text_record (an inbound
            text record: rows, their escapes, the trailer), split_structures (the
            structures of a text-mode Save Screen reply)

As a program:
  tn5250_host.py decode RAW    the records a client sent, one a line, decoded
  tn5250_host.py peer NAME [--log F] [--raw F] -- COMMAND...
                               four_digit_peer.py around COMMAND ({port} in it), playing a
                               host for a client whose terminal type is NAME: the sign-on
                               dialog (sign_on_dialog) and the client's close
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tn3270_host as t3  # noqa: E402

IAC, EOR = t3.IAC, t3.EOR
NAMES = ["ORV-3179-2", "ORV-3180-2"]
ebcdic, from_ebcdic, escape, record, split_records = t3.ebcdic, t3.from_ebcdic, t3.escape, t3.record, t3.split_records
HEADER_SIZE = 10
RECORD_TYPE = b"\x12\xa0"
ERR = 0x80   # first flag byte: a negative response


def gds(opcode, data=b"", flags=0, flags2=0, length=None, kind=RECORD_TYPE):
    """A 5250 record: length (data + 10 unless given), type, variable length 4, the two
    flag bytes and the opcode, then the data."""
    n = len(data) + HEADER_SIZE if length is None else length
    return bytes([(n >> 8) & 255, n & 255]) + kind + bytes([0, 0, 4, flags, flags2, opcode]) + bytes(data)


# Commands (each after its escape 0x04).
CLEAR_UNIT = b"\x04\x40"
CLEAR_FORMAT_TABLE = b"\x04\x50"
READ_IMMEDIATE = b"\x04\x72"
READ_IMMEDIATE_ALTERNATE = b"\x04\x83"
READ_SCREEN = b"\x04\x62"
SAVE_SCREEN = b"\x04\x02"
QUERY = b"\x04\xf3\x00\x05\xd9\x70\x00"
# Opcodes of the record header.
PUT_GET, SAVE_SCREEN_OP, READ_IMMEDIATE_OP, READ_SCREEN_OP = 3, 4, 6, 8


def clear_unit_alternate(parameter=0x00):
    return bytes([0x04, 0x20, parameter])


def wtd(orders=b"", cc1=0x00, cc2=0x00):
    return bytes([0x04, 0x11, cc1, cc2]) + bytes(orders)


def read_command(command, cc1=0x00, cc2=0x00):
    """Read Input Fields (0x42), Read MDT Fields (0x52) or Read MDT Alternate (0x82)."""
    return bytes([0x04, command, cc1, cc2])


def roll(lines, top, bottom, down=False):
    return bytes([0x04, 0x23, (0x80 if down else 0) | (lines & 0x1F), top, bottom])


def write_error_code(text):
    return b"\x04\x21" + (ebcdic(text) if isinstance(text, str) else bytes(text))


# Orders inside Write To Display; rows and columns count from 1.
def sba(row, column):
    return bytes([0x11, row, column])


def ic(row, column):
    return bytes([0x13, row, column])


def mc(row, column):
    return bytes([0x14, row, column])


def ra(row, column, char):
    return bytes([0x02, row, column, char])


def ea(row, column, *types):
    return bytes([0x03, row, column, len(types) + 1]) + bytes(types)


def soh(*header):
    return bytes([0x01, len(header)]) + bytes(header)


def td(data):
    return bytes([0x10, len(data) >> 8, len(data) & 255]) + bytes(data)


def sf(length, attribute=0x20, ffw=None, fcws=()):
    """Start Field: the FFW's two bytes (none for an output-only field), its FCWs (two
    bytes each), the attribute and the length."""
    out = b"\x1d"
    if ffw is not None:
        out += bytes(ffw) + b"".join(bytes(f) for f in fcws)
    return out + bytes([attribute, length >> 8, length & 255])


# FFW first bytes: an input field, with the modified data tag, signed numeric; second: 0.
FFW_INPUT, FFW_MDT, FFW_SIGNED = b"\x40\x00", b"\x48\x00", b"\x47\x00"


class Screen:
    """A host's model of a 5250 screen it wrote: fields (their attribute position, length,
    FFW, text) and text outside them. It gives the WTD that writes it and the exact
    answers to the immediate reads and Read Screen."""

    def __init__(self, columns=80, rows=24):
        self.columns, self.rows = columns, rows
        self.plane = [0] * (columns * rows)
        self.fields = []   # (start: the first data position, length, ffw bytes or None, attribute)
        self.orders = b""
        self.cursor = 0
        self.home = None   # the IC order's address

    def address(self, row, column):
        return (row - 1) * self.columns + column - 1

    def text(self, row, column, text):
        data = ebcdic(text)
        self.orders += sba(row, column) + data
        at = self.address(row, column)
        self.plane[at:at + len(data)] = list(data)
        return self

    def field(self, row, column, length, ffw=FFW_INPUT, text="", attribute=0x20):
        """A field whose attribute is at (row, column): its data starts one after it, and
        a normal attribute follows it unless it ends the screen."""
        at = self.address(row, column)
        self.orders += sba(row, column) + sf(length, attribute, ffw) + ebcdic(text)
        self.plane[at] = attribute
        if at + 1 + length < len(self.plane):
            self.plane[at + 1 + length] = 0x20
        data = ebcdic(text)
        self.plane[at + 1:at + 1 + len(data)] = list(data)
        self.fields.append((at + 1, length, ffw, attribute))
        return self

    def insert_cursor(self, row, column):
        self.home = self.address(row, column)
        self.orders += ic(row, column)
        return self

    def write(self, cc1=0x00, cc2=0x08, clear=CLEAR_UNIT):
        """Clear Unit (or `clear`), then the WTD; CC2 0x08 unlocks the keyboard, which puts
        the cursor home (the IC's address, else the first input field's start) unless
        0x40 keeps it."""
        if cc2 & 0x08 and not cc2 & 0x40:
            inputs = [start for start, _, ffw, _ in self.fields if ffw is not None]
            self.cursor = self.home if self.home is not None else inputs[0] if inputs else 0
        return bytes(clear) + wtd(self.orders, cc1, cc2)

    def _cursor(self):
        return bytes([self.cursor // self.columns + 1, self.cursor % self.columns + 1])

    def _modified(self):
        return [f for f in self.fields if f[2] is not None and f[2][0] & 0x08]

    def _fold_sign(self, start, length, ffw):
        """A signed numeric field ending in a minus gives its last digit the D zone."""
        last = start + length - 1
        if ffw is not None and ffw[0] & 0x07 == 0x07 and self.plane[last] == 0x60:
            self.plane[last - 1] = (self.plane[last - 1] & 0x0F) | 0xD0
            return length - 1
        return length

    def read_immediate(self):
        """Read Immediate: cursor, AID 00, then every input field without SBA, nulls sent
        as blanks (which stay blanks) - when some field is modified."""
        out = self._cursor() + b"\x00"
        if not self._modified():
            return out
        for start, length, ffw, _ in self.fields:
            if ffw is None:
                continue
            n = self._fold_sign(start, length, ffw)
            for p in range(start, start + n):
                self.plane[p] = self.plane[p] or 0x40
            out += bytes(self.plane[start:start + n])
        return out

    def read_immediate_alternate(self):
        """Read Immediate Alternate: cursor, AID 00, each modified field by SBA and whole."""
        out = self._cursor() + b"\x00"
        for start, length, ffw, _ in self._modified():
            self._fold_sign(start, length, ffw)
            out += sba(start // self.columns + 1, start % self.columns + 1) + bytes(self.plane[start:start + length])
        return out

    def read_screen(self):
        return bytes(self.plane)


def faults(good):
    """Faulty records, each with what the client must do, then `good` must work: (name,
    bytes for one telnet record, "box" for box 332 or the sense code it sends back)."""
    cut = record(gds(PUT_GET, wtd(sba(1, 1) + ebcdic("cut"))))
    out = [(f"length {n}", record(gds(PUT_GET, CLEAR_UNIT, length=n)), "box") for n in range(10)]
    out += [("wrong type", record(gds(PUT_GET, CLEAR_UNIT, kind=b"\x12\xa1")), "box"),
            ("cut by the record end", cut[:14] + bytes([IAC, EOR]), "box"),
            ("header cut", cut[:7] + bytes([IAC, EOR]), "box"),
            ("prefix 0", record(gds(PUT_GET, b"\x00" + CLEAR_UNIT, flags2=0x80)), 0x10050121),
            ("prefix past the data", record(gds(PUT_GET, b"\x09" + CLEAR_UNIT, flags2=0x80)), 0x10050121),
            ("unknown command", record(gds(PUT_GET, b"\x04\x99")), 0x10050121),
            ("not an escape", record(gds(PUT_GET, b"\x05")), 0x10050121)]
    return [(name, data, outcome, good) for name, data, outcome in out]


def sense_bytes(code):
    return bytes([(code >> 24) & 255, (code >> 16) & 255, (code >> 8) & 255, code & 255])


def sense_box_text(code):
    return f"Data stream processing error, sense code {code:X} sent to Kestrion"


# Text assist: minor structures of class 0xD9 after one Write Structured Field command.
def structure(kind, body=b""):
    n = len(body) + 4
    return bytes([(n >> 8) & 255, n & 255, 0xD9, kind]) + bytes(body)


def wsf(*structures):
    return b"\x04\xf3" + b"".join(structures)


def text_format(flags5=0x00, flags6=0xC6, *optional):
    """0x34: byte 5 b0-b5, byte 6 b6, b7 or 0x40, b8 and the level; then the optional text
    row count, message and scale rows, left columns, label column and first text row."""
    count = bytes([0, optional[0]]) if optional else b""
    return structure(0x34, bytes([0, flags5, flags6]) + count + bytes(optional[1:]))


def host_table(kind, ident, *items):
    return structure(kind, bytes([ident]) + b"".join(bytes(i) for i in items))


def item(*parts):
    """A table item: its length byte, then its parts (ints or bytes)."""
    body = b"".join(bytes([p]) if isinstance(p, int) else bytes(p) for p in parts)
    return bytes([len(body) + 1]) + body


def read_text():
    return structure(0x32, b"\x00\x80\x00\x00")


def pending(flags5=0x80, flags6=0x00, mark=None):
    """0x33; mark is (the three saved bytes, row, column)."""
    body = bytes([0, flags5, flags6])
    if mark is not None:
        saved, row, column = mark
        body += bytes(saved) + bytes([0, row, 0, column])
    return structure(0x33, body)


def descriptor(ident, *pairs, flags=0):
    body = b"".join(bytes([column, kind]) for column, kind in pairs)
    return bytes([len(body) + 3, flags, ident]) + body


def descriptors(*items, origin=0):
    return structure(0x35, bytes([0, 0, 0, origin]) + b"".join(items))


def text_row(row, data=b"", flags2=0, flags3=0, line=0, inserted=0, descriptor=1, flags6=0, word1=0, shift=(0, 0)):
    """A row header and its data, as the host writes it and the terminal sends it back."""
    n = 15 + len(data)
    return bytes([n >> 8, n & 255, flags2, flags3, 0, row, flags6, word1 >> 8, word1 & 255, line >> 8, line & 255,
                  inserted, shift[0], shift[1], descriptor]) + bytes(data)


def code(attribute):
    return bytes([0x10, 0x01, (attribute + 0x60) & 255])


def highlight(value):
    return bytes([0x10, 0x02, value])


HIGHLIGHT_START = b"\x1d"


def write_text(cursor=None, rows=(), flags5=0x80, flags6=0x00, control=0x00):
    """0x36; rows start after the cursor bytes, so rows need a cursor."""
    if rows and cursor is None:
        raise ValueError("text rows without the cursor bytes")
    body = bytes([0, flags5, flags6, control])
    if cursor is not None:
        body += bytes([0, cursor[0], 0, cursor[1]])
    return structure(0x36, body + b"".join(rows))


def return_code(value=None):
    return structure(0x37, b"\x00\x00\x00" + (bytes([1, value]) if value is not None else b""))


def key_bitmaps(*items):
    return structure(0x3B, b"\x00\x00\x00" + b"".join(bytes(i) for i in items))


def text_record(cursor, aid, host_cursor, rows=(), flags=0x80, mark=(b"\x00\x00\x00", 0, 0), locate=0,
                prompt_aid=0):
    """The inbound record of a text screen: cursor, AID, the 0x32 structure with the host
    cursor and the row parts, and the trailer (whose length field reads 16 for 18 bytes)."""
    parts = b"".join(rows)
    n = 12 + len(parts)
    head = bytes([cursor[0], cursor[1], aid, n >> 8, n & 255, 0xD9, 0x32, 0x00, 0xD0, 0, 0, 0, host_cursor[0], 0,
                  host_cursor[1]])
    saved, row, column = mark
    trailer = bytes([0x00, 0x10, 0xD9, 0x38, 0x00, flags, 0x00]) + bytes(saved) + bytes([0, row, 0, column, locate,
                                                                                        prompt_aid, 0, 0])
    return head + parts + trailer


def text_save_reply(format14, cursor, rows, pending7, rows_list, return_value=0x06, half_line=False, unlock=True,
                    origin=0, partial=False, alternate=False):
    """The Save Screen reply of a text screen: restore and clear commands, 04 F3, then 0x34
    (its 14 bytes), 0x36 with every row part, 0x33, 0x35, 0x37 and, unless an error is
    shown, the unlocking 0x36."""
    out = b"\x04" + (b"\x13" if partial else b"\x12") + (b"\x04\x20\x00" if alternate else CLEAR_UNIT) + b"\x04\xf3"
    text_head = bytes([0xD9, 0x36, 0x00, 0x80 | (0x40 if half_line else 0), 0x20, 0x00, 0, cursor[0], 0, cursor[1]])
    body = text_head + b"".join(rows)
    first = bytes([(len(body) + 2) >> 8, (len(body) + 2) & 255]) + body
    return (out + bytes(format14) + first + bytes(pending7) + descriptors(rows_list, origin=origin) +
            return_code(return_value) +
            (bytes([0, 12]) + text_head[:4] + b"\x00\x08" + text_head[6:] if unlock else b""))


# Host tables (0x30 control names, 0x31 command keys, 0x39 error messages, 0x3A labels) and
# their items; a command key's function: the prompt, locate, the marks of functions 3-5,
# the hyphen and a message in the end row.
CONTROL_NAMES, COMMAND_KEYS, ERROR_MESSAGES, LABELS = 0x30, 0x31, 0x39, 0x3A
PROMPT, LOCATE, MARK3, MARK4, MARK5, HYPHEN, MESSAGE = range(1, 8)


def command_key(key, function, text=""):
    return item(key, function, ebcdic(text))


def control_name(control, name):
    return item(control, ebcdic(name))


def error_message(code, text):
    """An operator error's text by its code, the two decimal digits packed in one byte."""
    return item(0, int(f"{code:02d}", 16), ebcdic(text))


def label(text):
    return item(ebcdic(text.ljust(4)[:4]))


# Byte 2 of a row header as the terminal sends a row the operator changed between its
# margins; byte 5 of the trailer: insert mode, locate mode, the prompt open.
CHANGED = 0x18
INSERT_MODE, LOCATE_MODE, PROMPT_OPEN = 0x80, 0x40, 0x01


class TextScreen:
    """A host's model of a text-assist screen it writes: the format, its descriptors, host
    tables and rows. It gives the Write Structured Field that sets it up (unlocked, the read
    asked for) and the exact inbound record once the operator changed rows."""

    def __init__(self, descriptor_list, tables=(), fmt=None, cursor=(3, 2), origin=0):
        self.descriptors = b"".join(descriptor_list)
        self.tables, self.format, self.cursor, self.origin = list(tables), fmt or text_format(), cursor, origin
        self.rows = {}      # row: (data, header arguments)
        self.changed = {}   # row: its part as the terminal sends it

    def row(self, row, data=b"", **header):
        self.rows[row] = (bytes(data), header)
        return self

    def write(self, read=True):
        rows = [text_row(r, data, **header) for r, (data, header) in sorted(self.rows.items())]
        out = [self.format, *self.tables, descriptors(self.descriptors, origin=self.origin),
               write_text(self.cursor, rows, control=0x08)]
        return wsf(*(out + [read_text()] if read else out))

    def change(self, row, data, flags2=CHANGED, **header):
        """The row as the operator left it: its header as the host wrote it (or as given),
        flags2 added."""
        header = dict(self.rows.get(row, (b"", {}))[1], **header)
        self.rows[row] = (bytes(data), header)
        self.changed[row] = text_row(row, data, **dict(header, flags2=header.get("flags2", 0) | flags2))
        return self

    def record(self, cursor, aid, flags=INSERT_MODE, host_cursor=None, **trailer):
        """What the terminal sends: the changed rows top to bottom, which it then forgets."""
        rows = [part for _, part in sorted(self.changed.items())]
        self.changed = {}
        return text_record(cursor, aid, host_cursor or self.cursor, rows, flags=flags, **trailer)


# The status rows as the terminal draws them (EBCDIC, as Read Screen and Save Screen give
# them): the ruler's 256 characters and the marks of descriptor kinds 1-11.
RULER = "".join(f"....:....{t}"[-10:] if t < 10 else f"....:...{t}" for t in range(1, 26)) + "....:."
RULER_MARKS = "<>TRCDMNXv|"


def scale_row(pairs, columns=80, left_columns=0, origin=0):
    """The scale row of a descriptor's (column, kind) pairs: blanks before the start
    column, the ruler from `origin` (blanks past its end), the marks at their columns."""
    start = left_columns + 2
    row = [" "] * (start - 1) + [RULER[i] if i < len(RULER) else " " for i in range(origin, origin + columns - start + 1)]
    for column, kind in pairs:
        if 1 <= kind <= 11 and 1 <= column <= columns:
            row[column - 1] = RULER_MARKS[kind - 1]
    return ebcdic("".join(row))


def message_row(counter, label="    ", name="", columns=80, label_column=15):
    """The message row: zeros but for the label, the control name at 41 and the counter at
    76 (four characters)."""
    row = bytearray(columns)
    row[label_column - 1:label_column + 3] = ebcdic(label)
    row[40:40 + len(name)] = ebcdic(name)
    row[75:79] = ebcdic(counter.ljust(4))
    return bytes(row)


def decode_row_data(data):
    """A row's data as (code or None, highlight byte or None, byte) per position."""
    out, at = [], 0
    attribute = mark = None
    while at < len(data):
        if data[at] == 0x10 and at + 2 < len(data):
            if data[at + 1] == 0x01:
                attribute = (data[at + 2] - 0x60) & 255
            else:
                mark = data[at + 2]
            at += 3
            continue
        out.append((attribute, mark, data[at]))
        attribute = mark = None
        at += 1
    return out


def decode_text_record(body):
    """An inbound text record: cursor, AID, host cursor, rows (row, line, header bytes,
    positions) and the trailer's fields; ValueError when it does not add up."""
    if len(body) < 33 or body[5:7] != b"\xd9\x32":
        raise ValueError(f"no text record: {escape(body[:16])}")
    n = body[3] << 8 | body[4]
    rows, at = [], 15
    while at < 3 + n:
        length = body[at] << 8 | body[at + 1]
        if length < 15 or at + length > 3 + n:
            raise ValueError(f"a row part of {length} bytes at {at}")
        header = body[at:at + 15]
        rows.append({"row": header[5], "line": header[9] << 8 | header[10], "header": bytes(header),
                     "positions": decode_row_data(body[at + 15:at + length])})
        at += length
    trailer = body[at:]
    if len(trailer) != 18 or trailer[:4] != b"\x00\x10\xd9\x38":
        raise ValueError(f"trailer {escape(trailer)}")
    return {"cursor": (body[0], body[1]), "aid": body[2], "host_cursor": (body[12], body[14]), "rows": rows,
            "flags": trailer[5], "mark": (bytes(trailer[7:10]), trailer[11], trailer[13]), "locate": trailer[14],
            "prompt_aid": trailer[15]}


def split_structures(reply):
    """The minor structures of a text-mode Save Screen reply, as (type, bytes)."""
    at = reply.find(b"\x04\xf3")
    if at < 0:
        raise ValueError("no Write Structured Field in the reply")
    out, at = [], at + 2
    while at + 4 <= len(reply):
        n = reply[at] << 8 | reply[at + 1]
        if n < 4 or at + n > len(reply):
            raise ValueError(f"a structure of {n} bytes at {at}")
        out.append((reply[at + 3], bytes(reply[at:at + n])))
        at += n
    return out


class Host(t3.Host):
    """One dialog with a 5250 client whose terminal-type choices are names."""

    def __init__(self, names=("ORV-3179-2",), columns=80, rows=24):
        super().__init__(names, size=columns * rows)
        self.last = gds(0)   # the header the client echoes; before any record, Open's own

    def negotiate(self, refuse=None, binary=True, accept=None):
        return super().negotiate(refuse=refuse, binary=binary, accept=accept, wanted=NAMES)

    def host_record(self, opcode, data=b"", cuts=(), delay=0, flags=0, flags2=0):
        self.last = gds(opcode, data, flags, flags2)
        return self.record(self.last, cuts=cuts, delay=delay)

    def expect_record(self, data, flags=0):
        """The client's record: the last host header with its own length, flags | ours,
        the second flag byte's bit 0x80 cleared, then data."""
        header = bytearray(self.last[:HEADER_SIZE])
        n = len(data) + HEADER_SIZE
        header[0], header[1] = n >> 8, n & 255
        header[7] |= flags
        header[8] &= 0x7F
        return self.expect(record(bytes(header) + bytes(data)))

    def expect_sense(self, code):
        return self.expect_record(sense_bytes(code), flags=ERR)


def decode_record(data):
    """A 5250 record's header as a dict and its data; ValueError when it does not add up."""
    if len(data) < HEADER_SIZE:
        raise ValueError(f"a record of {len(data)} bytes")
    n = data[0] << 8 | data[1]
    if n != len(data) or data[2:4] != RECORD_TYPE or data[6] != 4:
        raise ValueError(f"header {escape(data[:HEADER_SIZE])} for {len(data)} bytes")
    return {"flags": data[7], "flags2": data[8], "opcode": data[9]}, bytes(data[HEADER_SIZE:])


def describe(data):
    """An inbound record in words."""
    try:
        head, body = decode_record(data)
    except ValueError as e:
        return f"bad: {e}"
    out = [f"opcode {head['opcode']}"]
    if head["flags"] & ERR:
        return " ".join(out + [f"sense {body.hex()}"])
    if body[:3] == b"\x00\x00\x88":
        return " ".join(out + [f"query reply of {len(body)} bytes"])
    if body[:2] in (b"\x04\x12", b"\x04\x13"):
        return " ".join(out + [f"save screen reply of {len(body)} bytes"])
    if len(body) < 3:
        return " ".join(out + [f"data {escape(body)}"])
    if body[5:7] == b"\xd9\x32":
        try:
            text = decode_text_record(body)
        except ValueError as e:
            return " ".join(out + [f"bad text record: {e}"])
        rows = ", ".join(f"row {r['row']} line {r['line']}" for r in text["rows"])
        return " ".join(out + [f"text cursor {text['cursor'][0]},{text['cursor'][1]} AID {text['aid']:02x}",
                               f"rows [{rows}] trailer flags {text['flags']:02x}"])
    out.append(f"cursor {body[0]},{body[1]} AID {body[2]:02x}")
    return " ".join(out + t3.describe_fields(body, 3, lambda row, column: f"{row},{column}"))


def decode_raw(raw):
    return t3.decode_raw(raw, describe)


def save_commands(raw):
    """The last Save Screen reply in a client's bytes, as the record that restores it."""
    replies = [d for kind, d in split_records(raw) if kind == "record" and d[HEADER_SIZE:HEADER_SIZE + 1] == b"\x04" and
               d[HEADER_SIZE + 1:HEADER_SIZE + 2] in (b"\x12", b"\x13")]
    if not replies:
        raise ValueError("no Save Screen reply")
    return gds(PUT_GET, replies[-1][HEADER_SIZE:])


def sign_on_screen(name):
    """The sign-on screen: a title, a modified user field holding "guest", a
    non-display password field; at 27 x 132 for ORV-3180-2 (after Clear Unit Alternate)."""
    wide = name.upper() == "ORV-3180-2"
    s = Screen(132, 27) if wide else Screen()
    s.text(1, 30, "Tarnwell 5250 sign on").text(6, 17, "User").field(6, 30, 10, FFW_MDT, "guest")
    s.text(7, 17, "Password").field(7, 30, 10, FFW_INPUT, attribute=0x27).insert_cursor(6, 31)
    return s, (clear_unit_alternate() if wide else CLEAR_UNIT)


# The typing screen: an empty user field, a non-display password field and a right-adjust
# zero-fill field; Read MDT Fields waits for the operator's Enter.
def typing_screen(columns=80, rows=24):
    s = Screen(columns, rows).text(1, 30, "Tarnwell 5250 typing").text(6, 17, "User").field(6, 30, 10)
    s.text(7, 17, "Password").field(7, 30, 10, attribute=0x27).text(8, 17, "Amount").field(8, 30, 5, b"\x40\x05")
    return s.insert_cursor(6, 31)


# What Enter sends after "me", Tab, "pw", Tab, "12", Field Exit: the cursor back on the
# first field, each modified field by SBA, the amount right adjusted with zeros.
TYPED_RECORD = (b"\x06\x1f\xf1" + sba(6, 31) + ebcdic("me") + sba(7, 31) + ebcdic("pw") + sba(8, 31) +
                ebcdic("00012"))


def numeric_screen(columns=80, rows=24):
    return Screen(columns, rows).text(1, 30, "Tarnwell 5250 numbers").field(6, 30, 5, b"\x43\x00")


# A window with a title at row 5 column 20 and a vertical scroll bar of length 4 beside a
# column-separator field, for the wide screen.
def window_orders():
    title = bytes([10, 0x10, 0, 0, 0x22, 0]) + ebcdic("Menu")
    window = bytes([0x15, 0, 9 + len(title), 0xD9, 0x51, 0, 0, 0, 4, 20]) + title
    bar = bytes([0x15, 0, 15, 0xD9, 0x53, 0, 0, 0, 0, 0, 10, 0, 0, 0, 2, 4])
    return (sba(5, 20) + window + sba(6, 60) + bar + sba(12, 10) + sf(8, 0x30, FFW_INPUT) + ebcdic("sep"))


# The text-assist screen of the sign-on dialog: margins at 2 and 70 with tab stops at 20 and
# 40, a title row, a row of underscore and intensify runs marked changed, and a row with a
# highlighted word; the cursor at row 3 column 2, the keyboard unlocked, the read asked for.
TEXT_DESCRIPTOR = descriptor(1, (2, 1), (20, 3), (40, 5), (70, 2))
TEXT_RUNS = b"\x24" + ebcdic("underscored") + b"\x20\x40\x22" + ebcdic("intense") + b"\x20"
TEXT_RUNS_SENT = (code(0x24) + b"\x24" + ebcdic("underscored") + code(0x20) + b"\x20\x40" + code(0x22) + b"\x22" +
                  ebcdic("intense") + code(0x20) + b"\x20")
TEXT_FORMAT_SAVED = bytes([0, 14, 0xD9, 0x34, 0, 0x00, 0xC6, 0, 21, 1, 2, 0, 15, 3])


def text_assist_screen():
    rows = [text_row(3, ebcdic("Tarnwell text assist"), line=1), text_row(4, TEXT_RUNS, flags2=0x10, line=2),
            text_row(5, ebcdic("a ") + HIGHLIGHT_START + ebcdic("highlighted word"), line=3)]
    return wsf(text_format(), descriptors(TEXT_DESCRIPTOR), write_text((3, 2), rows, control=0x08), read_text())


def text_assist_save_reply():
    """What Save Screen gives for the text screen once Enter sent row 4 and row 10 shows
    "ready"."""
    rows = []
    for r in range(1, 25):
        rows.append({1: text_row(1, code(0x20) + message_row("1").rstrip(b"\x00"), flags2=0x20, descriptor=0),
                     2: text_row(2, scale_row([(2, 1), (20, 3), (40, 5), (70, 2)]), flags2=0x20, descriptor=0),
                     3: text_row(3, ebcdic("Tarnwell text assist"), line=1),
                     4: text_row(4, TEXT_RUNS_SENT, line=2),
                     5: text_row(5, ebcdic("a ") + highlight(0x00) + ebcdic("highlighted word"), line=3),
                     10: text_row(10, ebcdic("ready"), flags2=0x20)}.get(r, text_row(r, flags2=0x20, descriptor=0)))
    return text_save_reply(TEXT_FORMAT_SAVED, (3, 2), rows, bytes.fromhex("0007d933008102"), TEXT_DESCRIPTOR)


def text_assist_dialog(h):
    """Enter sends row 4 with its runs; the host writes "ready" and asks again; PF3 sends
    no rows; Save Screen, its reply sent back, and "restored" written in row 11; at the
    next AYT the typing screen (text_typing_dialog)."""
    h.host_record(PUT_GET, CLEAR_UNIT + text_assist_screen())
    h.expect_record(text_record((3, 2), 0xF1, (3, 2), [text_row(4, TEXT_RUNS_SENT, flags2=0x10, line=2)]))
    ready = write_text((3, 2), [text_row(10, ebcdic("ready"), flags2=0x20)], control=0x08)
    h.host_record(PUT_GET, wsf(ready, read_text()))
    h.expect_record(text_record((3, 2), 0x33, (3, 2)))
    reply = text_assist_save_reply()
    h.host_record(SAVE_SCREEN_OP).expect_record(reply)
    h.host_record(PUT_GET, reply)
    h.host_record(PUT_GET, wsf(write_text((3, 2), [text_row(11, ebcdic("restored"), flags2=0x20)], control=0x08)))
    h.expect(bytes([IAC, 0xF6]))
    text_typing_dialog(h)


# The typing screen of the text dialog: rows 3-5 empty text rows and a fixed row 6 holding
# a tab code, all double spaced under one labelled descriptor; the host's tables name the
# tab and the underscore run and give the message of operator error 72.
TYPING_DESCRIPTOR = descriptor(1, (2, 1), (20, 3), (40, 5), (70, 2), (1, 12))
# The paragraph as it lies once typed: "full," does not fit before the right margin at 70.
TYPING_ROW3, TYPING_ROW4 = "Text assist keeps the words of a paragraph together when a row is ", "full, so this one wraps"
TYPING_PARAGRAPH, TYPING_WORD = TYPING_ROW3 + TYPING_ROW4, "word"


def text_typing_screen():
    tables = [host_table(LABELS, 0x01, label("Body")),
              host_table(CONTROL_NAMES, 0x01, control_name(0x05, "Tab"), control_name(0x24, "Underscore")),
              host_table(ERROR_MESSAGES, 0x01, error_message(72, "Not a text position"))]
    s = TextScreen([TYPING_DESCRIPTOR], tables)
    for row in (3, 4, 5):
        s.row(row, line=row - 2, flags3=2)
    # The fixed row keeps a line number of its own: the text rows' renumbering after a row
    # opened above it passes it over.
    return s.row(6, ebcdic(" Total") + b"\x05" + ebcdic("12.50"), flags2=0x40, flags3=2, line=9)


def text_typing_dialog(h):
    """The paragraph typed into row 3 wraps into row 4 (row 3 gets its carrier return);
    Tab, the word typed over an underscore start (its run ended after the right margin,
    row 4 marked as continuing it) centred on the stop at 40, and the carrier return after
    it, which opens row 5 (keyed between lines 2 and 3) with its own carrier return; Enter
    sends rows 3, 4 and 5. The host puts the cursor on the fixed row's tab code (moved
    down to row 7 with the rows below the new one), where typing is refused with its
    message."""
    s = text_typing_screen()
    h.host_record(PUT_GET, s.write())
    s.change(3, b"\x00" + ebcdic(TYPING_ROW3) + b"\x03")
    tab = 2 + len(TYPING_ROW4)
    word = 40 - len(TYPING_WORD) // 2
    row4 = b"\x00" + ebcdic(TYPING_ROW4) + b"\x05" + bytes(word - tab - 1) + code(0x24) + ebcdic(TYPING_WORD) + b"\x03"
    s.change(4, row4 + bytes(70 - word - len(TYPING_WORD)) + code(0x20) + b"\x00", flags6=0x04)
    s.change(5, b"\x00\x03", line=2, inserted=0x80)
    h.expect_record(s.record((5, 2), 0xF1))
    h.host_record(PUT_GET, wsf(write_text((7, 7), control=0x08), read_text()))


def sign_on_dialog(name):
    """The telnet program's sign-on as the tn5250 test plays it: the screen, Read
    Immediate answered with its fields; after the client's AYT (the screen was checked)
    an unknown command, answered by its negative response. Then, at each AYT: the typing
    screen and the operator's Enter record; the numbers screen and the HLP record of a
    letter; Write Error Code and the Help record with the packed code; on the wide screen
    the window screen, on the other the text-assist dialog; then the client's close."""
    s, clear = sign_on_screen(name)
    h = Host([name], columns=s.columns, rows=s.rows).negotiate()
    h.host_record(PUT_GET, s.write(clear=clear))
    h.host_record(PUT_GET, READ_IMMEDIATE).expect_record(s.read_immediate())
    h.expect(bytes([IAC, 0xF6]))
    h.host_record(PUT_GET, b"\x04\x99").expect_sense(0x10050121)
    h.expect(bytes([IAC, 0xF6]))
    typing = typing_screen(s.columns, s.rows)
    h.host_record(PUT_GET, typing.write(clear=clear) + read_command(0x52)).expect_record(TYPED_RECORD)
    numbers = numeric_screen(s.columns, s.rows)
    h.host_record(PUT_GET, numbers.write(clear=clear) + read_command(0x52)).expect_record(b"\x00\x09", flags=0x01)
    h.expect(bytes([IAC, 0xF6]))
    h.host_record(PUT_GET, write_error_code("0123 error"))
    h.expect_record(b"\x01\x23\x06\x1f\xf3")
    h.expect(bytes([IAC, 0xF6]))
    if s.columns == 132:
        h.host_record(PUT_GET, clear + wtd(window_orders(), cc2=0x08))
    else:
        text_assist_dialog(h)
    return h


if __name__ == "__main__":
    sys.exit(t3.main(sys.argv, decode_raw, sign_on_dialog, __doc__))
