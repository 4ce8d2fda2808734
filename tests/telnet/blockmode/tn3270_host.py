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
  .script()                    the peer script's text
  builders: ebcdic, address, sba, eua, ra, sf, sfe, mf, sa, field, record, inbound

As a program:
  tn3270_host.py decode RAW    the records a client sent, one a line, decoded
  tn3270_host.py peer MODEL [--log F] [--raw F] -- COMMAND...
                               four_digit_peer.py around COMMAND ({port} in it), playing a
                               host for a client whose first choice is MODEL: the
                               negotiation, the sample screen by Erase/Write Alternate, then
                               the client's close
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

    def negotiate(self, refuse=None, binary=True, accept=None):
        """Refuse: an option offered first that the client must refuse. accept: the name
        the host takes (default: the first 3270 model among the client's choices)."""
        if refuse is not None:
            self.send(bytes([IAC, DO, refuse])).expect(bytes([IAC, WONT, refuse]))
        self.send(bytes([IAC, DO, TTYPE])).expect(bytes([IAC, WILL, TTYPE]))
        wanted = [n.upper() for n in ([accept] if accept else MODEL_NAMES)]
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


def describe(data):
    """An inbound record in words: AID, cursor, then SBA fields with their text."""
    if not data:
        return "empty"
    out = [f"AID {data[0]:02x}"]
    i = 1
    if len(data) >= 3:
        out.append(f"cursor {decode_address(data[1], data[2])}")
        i = 3
    while i < len(data):
        if data[i] == 0x11 and i + 2 < len(data):
            out.append(f"SBA {decode_address(data[i + 1], data[i + 2])}")
            i += 3
            continue
        j = i
        while j < len(data) and data[j] != 0x11:
            j += 1
        out.append(repr(from_ebcdic(data[i:j])))
        i = j
    return " ".join(out)


def decode_raw(raw):
    lines = []
    for kind, data in split_records(raw):
        if kind == "record":
            lines.append("record: " + describe(data))
        else:
            lines.append(f"{kind}: {escape(data)}")
    return lines


def run_peer(model, argv):
    cut = argv.index("--")
    options, command = argv[:cut], argv[cut + 1:]
    columns, rows = model_size(model)
    h = Host([model], size=columns * rows).negotiate()
    h.record(sample_screen(columns, rows, 0x7E))
    script = os.path.abspath(f"{model}.script")
    with open(script, "w") as f:
        f.write(h.script())
    peer = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "shell", "four_digit_peer.py")
    return subprocess.run([sys.executable, peer, "--script", script, "--timeout", "150"] + options + ["--"] +
                          command).returncode


def main(argv):
    if len(argv) == 3 and argv[1] == "decode":
        with open(argv[2], "rb") as f:
            print("\n".join(decode_raw(f.read())))
        return 0
    if len(argv) > 3 and argv[1] == "peer" and "--" in argv:
        return run_peer(argv[2], argv[3:])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
