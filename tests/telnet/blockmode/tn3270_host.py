#!/usr/bin/env python3
"""The scripted tn3270 host: writes tests/harness/peer.py scripts (send and expect lines
with \\xHH escapes) in which every byte either way is exact, and explains what a client
sent from peer.py's --raw file.

As a module:
  Host(names).negotiate(...)   DO TERMINAL-TYPE, SEND until a 3270 name comes (the client's
                               choices in order), DO and WILL for BINARY and EOR, all four
                               answers awaited before data; variants: refuse=40 first (expects
                               WONT 40), binary=False (BINARY never offered)
  .record(body, cuts=(), delay=0)   a record (IAC doubled, IAC EOR), cut into sends
  .send(bytes) .wont_binary() .expect(bytes) .expect_line(text) .expect_inbound(...)
  .expect_nothing(size)        a probe (Read Buffer) whose answer must come next
  .read(command, answer)       a read command and its answer byte for byte
  .key_steps(screen, steps)    a screen, then (expected record, next screen) pairs
  .script()                    the peer script's text
  builders: ebcdic, address, sba, eua, ra, sf, sfe, mf, sa, field, record, inbound, reply,
            query_reply; Screen (fields, text, GE: its write and its read answers)
  decoders: decode_reply (fields, SFE pairs, GE), decode_query (each structure by its length)

As a program:
  tn3270_host.py decode RAW    the records a client sent, one a line, decoded
  tn3270_host.py peer MODEL [--log F] [--raw F] -- COMMAND...
                               four_digit_peer.py around COMMAND ({port} in it), playing a
                               host for a client whose first choice is MODEL: the
                               negotiation, the sample screen by Erase/Write Alternate, then
                               the logon dialog (logon_dialog) and the client's close
"""
import os
import subprocess
import sys

IAC, DONT, DO, WONT, WILL, SB, SE, EOR = 255, 254, 253, 252, 251, 250, 240, 239
BINARY, TTYPE, OPT_EOR = 0, 24, 25

# The terminal types a 3270 session may send (any case).
MODEL_NAMES = [f"ORV-3278-{m}{e}" for e in ("", "-E") for m in (2, 3, 4, 5)]

# The 64 code characters of 12-bit buffer addresses.
ADDRESS_CODES = bytes([0x40] + list(range(0xC1, 0xCA)) + list(range(0x4A, 0x50)) + [0x50] +
                      list(range(0xD1, 0xDA)) + list(range(0x5A, 0x60)) + [0x60, 0x61] +
                      list(range(0xE2, 0xEA)) + list(range(0x6A, 0x70)) + list(range(0xF0, 0xFA)) +
                      list(range(0x7A, 0x80)))
assert len(ADDRESS_CODES) == 64

# Printable ASCII towards EBCDIC as the terminal's built-in table has it.
_TO_EBCDIC = bytes.fromhex(
    "405A7F7B5B6C507D4D5D5C4E6B604B61F0F1F2F3F4F5F6F7F8F97A5E4C7E6E6F"
    "7CC1C2C3C4C5C6C7C8C9D1D2D3D4D5D6D7D8D9E2E3E4E5E6E7E8E9ADE0BD5F6D"
    "79818283848586878889919293949596979899A2A3A4A5A6A7A8A9C04FD0A140")
_FROM_EBCDIC = {e: chr(0x20 + i) for i, e in enumerate(_TO_EBCDIC) if 0x20 + i != 0x7F}
_FROM_EBCDIC[0x40] = " "


def ebcdic(text):
    return bytes(_TO_EBCDIC[ord(c) - 0x20] for c in text)


def from_ebcdic(data):
    return "".join(_FROM_EBCDIC.get(b, f"\\x{b:02x}") for b in data)


def address(a, size=1920):
    """Two address bytes: 12-bit code up to 4095 positions, 14-bit binary above."""
    if size > 4095:
        return bytes([(a >> 8) & 0x3F, a & 0xFF])
    return bytes([ADDRESS_CODES[(a >> 6) & 63], ADDRESS_CODES[a & 63]])


def decode_address(first, second):
    if first & 0xC0 == 0:
        return (first & 0x3F) << 8 | second
    return (first & 0x3F) << 6 | (second & 0x3F)


def sba(a, size=1920):
    return b"\x11" + address(a, size)


def eua(a, size=1920):
    return b"\x12" + address(a, size)


def ra(a, char, size=1920):
    return b"\x3c" + address(a, size) + bytes([char])


def sf(attribute):
    return bytes([0x1D, attribute])


def _pairs(order, pairs):
    return bytes([order, len(pairs)]) + b"".join(bytes(p) for p in pairs)


def sfe(*pairs):
    return _pairs(0x29, pairs)


def mf(*pairs):
    return _pairs(0x2C, pairs)


def sa(kind, value):
    return bytes([0x28, kind, value])


def field(body):
    """A structured field: its length (the two length bytes counted), then the rest."""
    n = len(body) + 2
    return bytes([n >> 8, n & 255]) + body


def record(body):
    """A record as telnet carries it: IAC doubled, then IAC EOR."""
    return body.replace(b"\xff", b"\xff\xff") + bytes([IAC, EOR])


def inbound(aid, cursor=None, fields=(), size=1920):
    """An inbound record from its decoded form: the AID, the cursor address, then
    (address, text) pairs each as SBA and EBCDIC text."""
    body = bytes([aid])
    if cursor is not None:
        body += address(cursor, size)
    for at, text in fields:
        body += sba(at, size) + ebcdic(text)
    return record(body)


# Sizes of the models: (columns, 3270 rows).
MODEL_SIZES = {2: (80, 24), 3: (80, 32), 4: (80, 43), 5: (132, 27)}


def model_size(name):
    columns, rows = MODEL_SIZES[int(name.split("-")[2][0])]
    return columns, rows


def sample_screen(columns=80, rows=24, command=0xF5):
    """A first screen: a protected title, an input field on the next row, an autoskip
    field after it, "Z" on the last position and the cursor after it (at 0)."""
    size = columns * rows
    return (bytes([command, 0xC3]) + sf(0x60) + ebcdic("Tarnwell 3270 host") + sba(columns, size) + sf(0xC1) +
            ebcdic("input") + sba(2 * columns, size) + sf(0xF0) + sba(size - 1, size) + ebcdic("Z") + b"\x13")


# Read replies as items: ("sba", address), ("sf", attribute), ("sfe", ((type, value), ...)),
# ("ge", code), ("data", bytes).
ORDER_SBA, ORDER_SF, ORDER_SFE, ORDER_GE = 0x11, 0x1D, 0x29, 0x08
SHORT_READ_AIDS = (0x6B, 0x6C, 0x6D, 0x6E)


def reply(aid, cursor=None, items=(), size=1920):
    """A read reply's bytes (no record framing): the AID, the cursor, then the items."""
    out = bytes([aid]) + (b"" if cursor is None else address(cursor, size))
    for kind, value in items:
        if kind == "sba":
            out += sba(value, size)
        elif kind == "sf":
            out += sf(value)
        elif kind == "sfe":
            out += sfe(*value)
        elif kind == "ge":
            out += bytes([ORDER_GE, value])
        else:
            out += bytes(value)
    return out


def decode_reply(data, size=1920):
    """A read reply (record data) as (aid, cursor, items), each order read by its own
    length; an order cut short by the record's end raises ValueError."""
    if not data:
        raise ValueError("empty reply")
    if len(data) == 1:
        return data[0], None, []
    if len(data) == 2:
        raise ValueError("a cursor address cut short")
    items, i = [], 3

    def need(n):
        if i + n > len(data):
            raise ValueError(f"order {data[i]:02x} at {i} runs past the record's end")

    while i < len(data):
        b = data[i]
        if b == ORDER_SBA:
            need(3)
            items.append(("sba", decode_address(data[i + 1], data[i + 2])))
            i += 3
        elif b == ORDER_SF:
            need(2)
            items.append(("sf", data[i + 1]))
            i += 2
        elif b == ORDER_SFE:
            need(2)
            n = data[i + 1]
            need(2 + 2 * n)
            items.append(("sfe", tuple((data[i + 2 + 2 * k], data[i + 3 + 2 * k]) for k in range(n))))
            i += 2 + 2 * n
        elif b == ORDER_GE:
            need(2)
            items.append(("ge", data[i + 1]))
            i += 2
        else:
            j = i
            while j < len(data) and data[j] not in (ORDER_SBA, ORDER_SF, ORDER_SFE, ORDER_GE):
                j += 1
            items.append(("data", bytes(data[i:j])))
            i = j
    return data[0], decode_address(data[1], data[2]), items


class Screen:
    """A host's model of a 3270 buffer it wrote: fields (start, attribute as the character
    plane holds it, highlight and colour pair values), text and GE characters. It gives the
    record that writes it and the exact answers to the reads."""

    def __init__(self, size=1920, columns=80):
        self.size, self.columns = size, columns
        self.chars = [0] * size
        self.ge = [False] * size
        self.fields = {}   # start -> (attribute, highlight, colour)

    def field(self, at, attribute, highlight=0, colour=0):
        self.fields[at] = (attribute, highlight, colour)
        return self

    def text(self, at, data):
        for k, b in enumerate(ebcdic(data) if isinstance(data, str) else data):
            self.chars[(at + k) % self.size] = b
        return self

    def graphic(self, at, code):
        self.chars[at], self.ge[at] = code, True
        return self

    def write(self, cursor=0, command=0xF5, wcc=0xC3):
        """Erase/Write: every field (SFE when it has pairs), the text, GE, then the cursor."""
        body, at = bytes([command, wcc]), None
        marks = sorted(set(self.fields) | {p for p in range(self.size) if self.chars[p] or self.ge[p]})
        for p in marks:
            if p != at:
                body += sba(p, self.size)
            if p in self.fields:
                attribute, highlight, colour = self.fields[p]
                pairs = [(0xC0, attribute)] + [(t, v) for t, v in ((0x41, highlight), (0x42, colour)) if v]
                body += sfe(*pairs) if len(pairs) > 1 else sf(attribute)
            elif self.ge[p]:
                body += bytes([ORDER_GE, self.chars[p]])
            else:
                body += bytes([self.chars[p]])
            at = (p + 1) % self.size
        return body + sba(cursor, self.size) + b"\x13"

    def _run(self, start, end):
        items, run = [], bytearray()
        for p in range(start, end):
            if self.ge[p]:
                if run:
                    items.append(("data", bytes(run)))
                    run = bytearray()
                items.append(("ge", self.chars[p]))
            else:
                run.append(self.chars[p])
        if run:
            items.append(("data", bytes(run)))
        return items

    def _extent(self, start):
        """The field's positions after its attribute, to the next field (wrapping)."""
        starts = sorted(self.fields)
        later = [s for s in starts if s > start]
        end = later[0] if later else starts[0] + self.size
        return [(start + 1 + k) % self.size for k in range(end - start - 1)]

    def read_buffer(self, aid=0x60, cursor=0, mode=0):
        """Read Buffer's items: fields by SF (mode 0) or SFE pairs (mode 1), to the
        buffer's end."""
        if not self.fields:
            return self._run(0, self.size)
        starts = sorted(self.fields)
        items = self._run(0, starts[0])
        for k, start in enumerate(starts):
            attribute, highlight, colour = self.fields[start]
            if mode == 1:
                items.append(("sfe", tuple([(0xC0, attribute)] +
                                           [(t, v) for t, v in ((0x41, highlight), (0x42, colour)) if v])))
            else:
                items.append(("sf", attribute))
            items += self._run(start + 1, starts[k + 1] if k + 1 < len(starts) else self.size)
        return items

    def read_modified(self, all_fields=False, aid=0x60):
        """Read Modified's items (the short read of PA and Clear aside): each field with
        the modified data tag, its nulls trimmed at the end and sent as blanks inside,
        which stay blanks in the buffer, as the terminal's do."""
        if aid in SHORT_READ_AIDS and not all_fields:
            return None
        items = []
        for start in sorted(self.fields):
            if not self.fields[start][0] & 0x01:
                continue
            positions = self._extent(start)
            items.append(("sba", (start + 1) % self.size))
            while positions and self.chars[positions[-1]] == 0:
                positions.pop()
            begin = 0   # leading nulls skipped up to the last row start they pass
            for k, p in enumerate(positions):
                if self.chars[p]:
                    break
                if (p + 1) % self.columns == 0:
                    begin = k + 1
            for p in positions[begin:]:
                self.chars[p] = self.chars[p] or 0x40
            data = bytes(self.chars[p] for p in positions[begin:])
            if data:
                items.append(("data", data))
        return items


# The Query reply's structures: (QCODE, length).
QUERY_COLOR, QUERY_HIGHLIGHT, QUERY_USABLE_AREA, QUERY_CHARSETS, QUERY_REPLY_MODES = 0x86, 0x87, 0x81, 0x85, 0x88


def query_reply(alternate_columns, alternate_rows, columns, rows, cell_width, cell_height, buffer_size):
    """The Query reply a terminal with these metrics sends (AID 0x88, no record framing);
    columns and rows are the session's, status row included."""
    pw, ph = columns * cell_width, rows * cell_height
    word = lambda v: bytes([(v >> 8) & 255, v & 255])   # noqa: E731
    colour = bytes([0x00, 0x08]) + bytes([0x00, 0xF4]) + b"".join(bytes([c, c]) for c in range(0xF1, 0xF8))
    highlight = bytes([0x04, 0x00, 0xF0, 0xF1, 0xF1, 0xF2, 0xF2, 0xF4, 0xF4])
    usable = (bytes([0x01, 0x00]) + word(alternate_columns) + word(alternate_rows) + b"\x01" + word(pw) + word(pw) +
              word(ph) + word(ph) + bytes([cell_width & 255, cell_height & 255]) + word(buffer_size))
    charsets = bytes([0x80, 0x00, cell_width & 255, cell_height & 255, 0, 0, 0, 0, 3, 0, 0, 0])
    modes = bytes([0x00, 0x01, 0x02])
    return bytes([0x88]) + b"".join(field(bytes([0x81, q]) + body) for q, body in (
        (QUERY_COLOR, colour), (QUERY_HIGHLIGHT, highlight), (QUERY_USABLE_AREA, usable),
        (QUERY_CHARSETS, charsets), (QUERY_REPLY_MODES, modes)))


def decode_query(data):
    """A Query reply as {QCODE: facts}, each structure taken by its own length and its
    pair lists by their own counts; anything that does not add up raises ValueError."""
    if not data or data[0] != 0x88:
        raise ValueError("not a Query reply")
    out, i = {}, 1
    while i < len(data):
        if i + 4 > len(data):
            raise ValueError(f"a structure head cut short at {i}")
        n = data[i] << 8 | data[i + 1]
        if n < 4 or i + n > len(data) or data[i + 2] != 0x81:
            raise ValueError(f"structure at {i}: length {n}, {len(data) - i} bytes left")
        qcode, body = data[i + 3], data[i + 4:i + n]
        word = lambda k: body[k] << 8 | body[k + 1]   # noqa: E731,B023
        if qcode in (QUERY_COLOR, QUERY_HIGHLIGHT):
            count_at = 1 if qcode == QUERY_COLOR else 0
            count = body[count_at] if len(body) > count_at else -1
            pairs = body[count_at + 1:]
            if count < 0 or len(pairs) != 2 * count:
                raise ValueError(f"structure {qcode:02x}: {count} pairs counted, {len(pairs)} bytes of them")
            out[qcode] = {"pairs": [(pairs[2 * k], pairs[2 * k + 1]) for k in range(count)]}
        elif qcode == QUERY_USABLE_AREA:
            if len(body) != 19:
                raise ValueError(f"usable area of {len(body)} bytes")
            out[qcode] = {"width": word(2), "height": word(4), "units": body[6], "xr": (word(7), word(9)),
                          "yr": (word(11), word(13)), "aw": body[15], "ah": body[16], "buffsz": word(17)}
        elif qcode == QUERY_CHARSETS:
            out[qcode] = {"sdw": body[2], "sdh": body[3]} if len(body) >= 4 else {}
        elif qcode == QUERY_REPLY_MODES:
            out[qcode] = {"modes": list(body)}
        else:
            out[qcode] = {"body": bytes(body)}
        i += n
    return out


def escape(data):
    return "".join(f"\\x{b:02x}" for b in data)


class Host:
    """One dialog with a client whose terminal-type choices are names."""

    def __init__(self, names=("ORV-3278-2-E",), size=1920):
        self.names = list(names)
        self.size = size
        self.lines = []

    def send(self, data):
        self.lines.append("send " + escape(data))
        return self

    def expect(self, data):
        self.lines.append("expect " + escape(data))
        return self

    def expect_line(self, text):
        self.lines.append("expect-line " + text)
        return self

    def delay(self, ms):
        self.lines.append(f"delay {ms}")
        return self

    def negotiate(self, refuse=None, binary=True, accept=None, wanted=MODEL_NAMES):
        """Refuse: an option offered first that the client must refuse. accept: the name
        the host takes (default: the first of `wanted`, the 3270 models, among the
        client's choices)."""
        if refuse is not None:
            self.send(bytes([IAC, DO, refuse])).expect(bytes([IAC, WONT, refuse]))
        self.send(bytes([IAC, DO, TTYPE])).expect(bytes([IAC, WILL, TTYPE]))
        wanted = [n.upper() for n in ([accept] if accept else wanted)]
        for name in self.names:
            self.send(bytes([IAC, SB, TTYPE, 1, IAC, SE]))
            self.expect(bytes([IAC, SB, TTYPE, 0]) + name.encode() + bytes([IAC, SE]))
            if name.upper() in wanted:
                break
        else:
            raise ValueError(f"none of {self.names} is a name the host takes")
        offers = bytes([IAC, DO, OPT_EOR, IAC, WILL, OPT_EOR])
        answers = bytes([IAC, WILL, OPT_EOR, IAC, DO, OPT_EOR])
        if binary:
            offers += bytes([IAC, DO, BINARY, IAC, WILL, BINARY])
            answers += bytes([IAC, WILL, BINARY, IAC, DO, BINARY])
        return self.send(offers).expect(answers)

    def record(self, body, cuts=(), delay=0):
        data = record(body)
        at = 0
        for cut in list(cuts) + [len(data)]:
            if cut > at:
                if at > 0 and delay:
                    self.delay(delay)
                self.send(data[at:cut])
                at = cut
        return self

    def wont_binary(self):
        return self.send(bytes([IAC, WONT, BINARY])).expect(bytes([IAC, DONT, BINARY]))

    def expect_inbound(self, aid, cursor=None, fields=()):
        return self.expect(inbound(aid, cursor, fields, self.size))

    def read(self, command, answer):
        """Sends a read command's record (a command byte or a WSF body) and expects
        the answer (reply bytes, or None for nothing) byte for byte."""
        self.record(command)
        if answer is not None:
            self.expect(record(answer))
        return self

    def key_steps(self, screen, steps):
        """A key-driven dialog: the first screen, then for each (expected record, next
        screen) the operator's record byte for byte and the host's answer to it."""
        self.record(screen)
        for expected, following in steps:
            self.expect(expected)
            self.record(following)
        return self

    def expect_nothing(self, cursor=0):
        """Sends Read Buffer: its answer (AID none, then the cursor) must be the next
        thing the client sends; the rest of the answer is read to its IAC EOR."""
        self.record(b"\xf2")
        self.expect(bytes([0x60]) + address(cursor, self.size))
        self.lines.append("skip-until " + escape(bytes([IAC, EOR])))
        return self

    def script(self, end="expect-eof"):
        return "\n".join(self.lines + ([end] if end else [])) + "\n"


def split_records(raw):
    """The client's bytes as (kind, bytes) items: ("record", data with IAC IAC undone)
    up to each IAC EOR, ("command", IAC sequence) for negotiation between them."""
    items, data, i = [], bytearray(), 0
    while i < len(raw):
        b = raw[i]
        if b != IAC or i + 1 >= len(raw):
            data.append(b)
            i += 1
            continue
        c = raw[i + 1]
        if c == IAC:
            data.append(IAC)
            i += 2
        elif c == EOR:
            items.append(("record", bytes(data)))
            data = bytearray()
            i += 2
        elif c == SB:
            end = raw.find(bytes([IAC, SE]), i)
            end = len(raw) if end < 0 else end + 2
            items.append(("command", raw[i:end]))
            i = end
        elif c in (WILL, WONT, DO, DONT):
            items.append(("command", raw[i:i + 3]))
            i += 3
        else:
            items.append(("command", raw[i:i + 2]))
            i += 2
    if data:
        items.append(("unended", bytes(data)))
    return items


def describe_fields(data, i, address):
    """From data[i] on: "SBA A" for each SBA (its two bytes through address), the text
    between them in quotes."""
    out = []
    while i < len(data):
        if data[i] == 0x11 and i + 2 < len(data):
            out.append(f"SBA {address(data[i + 1], data[i + 2])}")
            i += 3
            continue
        j = i
        while j < len(data) and data[j] != 0x11:
            j += 1
        out.append(repr(from_ebcdic(data[i:j])))
        i = j
    return out


def describe(data):
    """An inbound record in words: AID, cursor, then SBA fields with their text."""
    if not data:
        return "empty"
    out = [f"AID {data[0]:02x}"]
    i = 1
    if len(data) >= 3:
        out.append(f"cursor {decode_address(data[1], data[2])}")
        i = 3
    return " ".join(out + describe_fields(data, i, decode_address))


def decode_raw(raw, describe=describe):
    """The client's bytes, one line each: records through describe, commands in hex."""
    lines = []
    for kind, data in split_records(raw):
        if kind == "record":
            lines.append("record: " + describe(data))
        else:
            lines.append(f"{kind}: {escape(data)}")
    return lines


def logon_screen(columns, rows):
    """The logon screen: an intensified title, turquoise protected labels, a green input
    field (the user name) and a non-display one (the password); the cursor in the first."""
    user, password = 2 * columns + 10, 3 * columns + 10
    s = Screen(columns * rows, columns).field(0, 0xE8).text(1, "Tarnwell logon")
    s.field(2 * columns + 1, 0x60, colour=0xF5).text(2 * columns + 2, "User").field(user, 0x40, colour=0xF4)
    s.field(user + 9, 0x60).field(3 * columns + 1, 0x60, colour=0xF5).text(3 * columns + 2, "Password")
    s.field(password, 0x4C).field(password + 9, 0x60)
    return s, user, password


def logon_dialog(model):
    """The telnet program's logon as the tn3270 test plays it: the sample screen; Enter;
    the logon screen, the keyboard left locked; the keys typed meanwhile wait until the
    host restores it (after the client's AYT) and give the logon record; a welcome;
    PF3, Clear and Attn each answered with a restore; "Bye"; the client's close."""
    columns, rows = model_size(model)
    size = columns * rows
    h = Host([model], size=size).negotiate()
    h.record(sample_screen(columns, rows, 0x7E))
    h.expect_inbound(0x7D, 0, [(columns + 1, "input")])
    screen, user, password = logon_screen(columns, rows)
    h.record(screen.write(cursor=user + 1, command=0x7E, wcc=0xC1))
    h.expect(bytes([IAC, 0xF6]))   # AYT: the typing is done
    h.record(b"\xf1\xc2")
    h.expect_inbound(0x7D, password + 3, [(user + 1, "me"), (password + 1, "pw")])
    h.record(b"\xf1\xc3" + sba(5 * columns + 1, size) + ebcdic("Welcome"))
    h.expect_inbound(0xF3, password + 3).record(b"\xf1\xc2")
    h.expect_inbound(0x6D).record(b"\xf1\xc2")
    h.expect(inbound(0x6C) + bytes([IAC, 0xF3]))   # Attn: PA1's short read, then BRK
    return h.record(b"\xf1\xc2" + sba(columns + 1, size) + ebcdic("Bye"))


def play_peer(h, name, argv):
    """Host h's script, as NAME.script in the working directory, played by
    four_digit_peer.py with peer options before "--" and the command after it."""
    cut = argv.index("--")
    options, command = argv[:cut], argv[cut + 1:]
    script = os.path.abspath(f"{name}.script")
    with open(script, "w") as f:
        f.write(h.script())
    peer = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "shell", "four_digit_peer.py")
    return subprocess.run([sys.executable, peer, "--script", script, "--timeout", "150"] + options + ["--"] +
                          command).returncode


def main(argv, decode=decode_raw, dialog=logon_dialog, usage=__doc__):
    """decode RAW, or peer NAME ... -- COMMAND playing dialog(NAME); a host's own
    decoder and dialog make it that host's program."""
    if len(argv) == 3 and argv[1] == "decode":
        with open(argv[2], "rb") as f:
            print("\n".join(decode(f.read())))
        return 0
    if len(argv) > 3 and argv[1] == "peer" and "--" in argv:
        return play_peer(dialog(argv[2]), argv[2], argv[3:])
    print(usage, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
