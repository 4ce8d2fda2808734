#!/usr/bin/env python3
"""Turns the telnet program's text table into its resource string table and the
lookup that the native build uses in place of LoadString.

Usage: make_messages.py TABLE OUT.rc OUT.cpp"""
import re
import sys

LINE = re.compile(r'^(\d+) "((?:[^"\\]|\\.)*)"$')
ESCAPES = {"r": "\r", "n": "\n", "\\": "\\", '"': '"', "t": "\t"}


def parse(path):
    rows = []
    for number, line in enumerate(open(path, encoding="utf-8").read().splitlines(), 1):
        if not line.strip() or line.startswith("#"):
            continue
        m = LINE.match(line)
        if not m:
            sys.exit("%s:%d: not a text line" % (path, number))
        text = re.sub(r"\\(.)", lambda e: ESCAPES.get(e.group(1), "\\" + e.group(1)), m.group(2))
        rows.append((int(m.group(1)), text))
    return rows


def c_string(text):
    out = []
    for ch in text:
        if ch in '\\"':
            out.append("\\" + ch)
        elif ch == "\r":
            out.append("\\r")
        elif ch == "\n":
            out.append("\\n")
        elif ch == "\t":
            out.append("\\t")
        else:
            out.append(ch)
    return '"' + "".join(out) + '"'


def rc_string(text):
    # Resource strings double their quotes; windres reads \r and \n as C does.
    return c_string(text).replace('\\"', '""')


def main(table, rc_path, cpp_path):
    rows = parse(table)
    with open(rc_path, "w", encoding="ascii", newline="\n") as rc:
        rc.write("// Generated from TermelaMessages.txt; do not edit.\nSTRINGTABLE\nBEGIN\n")
        for number, text in rows:
            rc.write("    %d, %s\n" % (number, rc_string(text)))
        rc.write("END\n")
    with open(cpp_path, "w", encoding="ascii", newline="\n") as cpp:
        cpp.write("// Generated from TermelaMessages.txt; do not edit.\n")
        cpp.write('#include "TermelaStrings.h"\n\n')
        cpp.write("const TermelaStringRow TermelaStringTable[] = {\n")
        for number, text in rows:
            cpp.write("    {%d, %s},\n" % (number, c_string(text)))
        cpp.write("    {0, nullptr},\n};\n")


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
