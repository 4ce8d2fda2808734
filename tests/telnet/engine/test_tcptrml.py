#!/usr/bin/env python3
"""The font file: two builds give the same bytes, and the file holds the resources the
program asks for (faces, sizes, weights, charset 0, fixed pitch, modern family).

Usage: test_tcptrml.py MAKE_TCPTRML.py BUILT.FON"""
import os
import shutil
import struct
import subprocess
import sys


def resources(data):
    """(type id, bytes) of every resource of an NE file."""
    ne = struct.unpack_from("<I", data, 0x3C)[0]
    assert data[ne:ne + 2] == b"NE", "no NE header"
    at = ne + struct.unpack_from("<H", data, ne + 0x24)[0]
    shift = struct.unpack_from("<H", data, at)[0]
    at += 2
    out = []
    while True:
        type_id, count = struct.unpack_from("<HH", data, at)
        if type_id == 0:
            return out
        at += 8
        for _ in range(count):
            offset, length = struct.unpack_from("<HH", data, at)
            out.append((type_id, data[offset << shift:(offset << shift) + (length << shift)]))
            at += 12


def fnt_summary(fnt):
    version, size = struct.unpack_from("<HI", fnt, 0)
    weight = struct.unpack_from("<H", fnt, 83)[0]
    charset = fnt[85]
    width, height = struct.unpack_from("<HH", fnt, 86)
    pitch = fnt[90]
    first, last = fnt[95], fnt[96]
    face_at = struct.unpack_from("<I", fnt, 105)[0]
    face = fnt[face_at:fnt.index(b"\0", face_at)].decode()
    widths = {struct.unpack_from("<H", fnt, 118 + 4 * i)[0] for i in range(256)}
    return version, face, width, height, weight, charset, pitch, first, last, widths, size


def main(script, built):
    work = os.path.join(os.getcwd(), "test_tcptrml.d")
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    outs = []
    for n in ("a", "b"):
        path = os.path.join(work, n + ".FON")
        subprocess.run([sys.executable, script, path], check=True)
        outs.append(open(path, "rb").read())
    bad = []
    if outs[0] != outs[1]:
        bad.append("two builds differ")
    if outs[0] != open(built, "rb").read():
        bad.append("the build's file differs from a fresh one")

    res = resources(outs[0])
    fonts = [fnt_summary(d) for t, d in res if t == 0x8008]
    dirs = [d for t, d in res if t == 0x8007]
    if len(dirs) != 1 or struct.unpack_from("<H", dirs[0])[0] != len(fonts):
        bad.append("the font directory does not list every font")
    sizes = {}
    for version, face, w, h, weight, charset, pitch, first, last, widths, size in fonts:
        sizes.setdefault(face, set()).add((w, h, weight))
        if version != 0x200 or charset != 0 or pitch != 0x30 or (first, last) != (0, 255):
            bad.append("%s %dx%d: version %x charset %d pitch %x range %d-%d" %
                       (face, w, h, version, charset, pitch, first, last))
        if widths != {w}:
            bad.append("%s %dx%d: glyph widths %s" % (face, w, h, sorted(widths)))
    primary = sizes.get("ORVTCPA", set())
    if len(primary) < 8:
        bad.append("too few sizes: %s" % sorted(primary))
    if sizes.get("ORVTCPX") != primary:
        bad.append("ORVTCPX differs from ORVTCPA: %s" % sorted(sizes.get("ORVTCPX", ())))
    wider = {(w + 1, h, 400) for w, h, weight in primary if weight == 400}
    if sizes.get("ORVTCPY") != wider:
        bad.append("ORVTCPY is not ORVTCPA one wider: %s" % sorted(sizes.get("ORVTCPY", ())))
    if {(w, h) for w, h, weight in primary if weight == 700} != {(w, h) for w, h, weight in primary}:
        bad.append("not every size has its bold resource")
    for line in bad:
        print(line)
    print("%d fonts in %d bytes; %d problems" % (len(fonts), len(outs[0]), len(bad)))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
