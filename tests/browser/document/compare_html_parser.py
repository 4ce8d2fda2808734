#!/usr/bin/env python3
"""Holds the SGML parser against Python's html.parser on plain pages (no comments,
no XMP, no "/>", no entities in attribute values): the start tags of the DTD's
elements, with those of their attributes that the DTD lists, must be the same.

usage: compare_html_parser.py DOCDUMP [WRAPPER...] -- PAGE...
"""
import html.parser
import re
import subprocess
import sys

TOKEN = re.compile(r'[^\s"=]+="(?:\\.|[^"\\])*"|T"(?:\\.|[^"\\])*"|abort "(?:\\.|[^"\\])*"|\S+')


def unquote(text):
    out, i = [], 0
    while i < len(text):
        c = text[i]
        if c == "\\":
            n = text[i + 1]
            if n == "x":
                out.append(chr(int(text[i + 2:i + 4], 16)))
                i += 4
                continue
            out.append({"r": "\r", "n": "\n", "t": "\t"}.get(n, n))
            i += 2
            continue
        out.append(c)
        i += 1
    return "".join(out)


def run(command):
    return subprocess.run(command, check=True, stdout=subprocess.PIPE).stdout.decode("latin-1")


def ours(docdump, page, names):
    tags, current = [], None
    for token in TOKEN.findall(run(docdump + ["--trace", page])):
        if re.fullmatch(r"B\d+", token):
            current = (names[int(token[1:])], {})
            tags.append(current)
        elif current is not None and re.fullmatch(r"[A-Z]+(=.*)?", token):
            name, _, value = token.partition("=")
            current[1][name] = unquote(value[1:-1]) if value else None
        else:
            current = None
    return tags


class StartTags(html.parser.HTMLParser):
    def __init__(self, dtd):
        super().__init__(convert_charrefs=False)
        self.dtd, self.tags = dtd, []

    def handle_starttag(self, tag, attrs):
        listed = self.dtd.get(tag.upper())
        if listed is None:
            return
        self.tags.append((tag.upper(), {n.upper(): v for n, v in attrs if n.upper() in listed}))


def main(argv):
    if "--" not in argv:
        print(__doc__, file=sys.stderr)
        return 2
    split = argv.index("--")
    docdump, pages = argv[1:split], argv[split + 1:]
    dtd, names = {}, {}
    for line in run(docdump + ["--dtd"]).splitlines():
        number, name, *attributes = line.split()
        names[int(number)] = name
        dtd[name] = set(attributes)
    failures = 0
    for page in pages:
        theirs = StartTags(dtd)
        theirs.feed(open(page, "rb").read().decode("latin-1"))
        theirs.close()
        mine = ours(docdump, page, names)
        if mine != theirs.tags:
            failures += 1
            print("%s: the start tags differ" % page)
            for i, (a, b) in enumerate(zip(mine, theirs.tags)):
                if a != b:
                    print("  first difference at tag %d: ours %r, html.parser %r" % (i, a, b))
                    break
            else:
                print("  ours has %d tags, html.parser %d" % (len(mine), len(theirs.tags)))
        else:
            print("%s: %d start tags agree" % (page, len(mine)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
