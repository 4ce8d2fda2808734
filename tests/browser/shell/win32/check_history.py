#!/usr/bin/python3
"""The hotlist and the global history across runs of navdump under Wine, from a
configuration directory whose path holds a blank and "#": missing files give empty
tables and no box; a lighttpd page whose TITLE would plant a link is visited and added
to the hotlist; the next run reads back exactly that item into each table, with its
literal title, and Python's html.parser extracts the same pairs from both files. A
table with "<", "&", ">", '"', Latin-1 letters and blanks goes the same way round.

usage: check_history.py HTTP-STATE -- NAVDUMP-COMMAND...
"""

import html.parser
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "document"))
import access_log  # noqa: E402

TITLE = 'x</a><a href="telnet://127.0.0.1/">Home'
# (address, title); no "&" and a letter in an address: html.parser decodes those.
TABLE = [
    ("http://h/a?x=1&=2", "<b> & </b>"),
    ("http://h/caf\xe9", "Caf\xe9 d\xe9j\xe0 vu"),
    ("http://h/sp", "  blanks  around "),
    ('http://h/q"uote', '"quoted" > all'),
]


def escaped(text):
    return "".join(c if c.isalnum() or c in ":/.?=" else "%%%02X" % ord(c) for c in text)


class Links(html.parser.HTMLParser):
    """(text, href) of every A with an HREF."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.pairs = []
        self.href = None
        self.text = ""

    def handle_starttag(self, tag, attrs):
        if tag == "a":
            self.href = dict(attrs).get("href")
            self.text = ""

    def handle_data(self, data):
        if self.href is not None:
            self.text += data

    def handle_endtag(self, tag):
        if tag == "a" and self.href is not None:
            self.pairs.append((self.text, self.href))
            self.href = None


def links_of(path):
    parser = Links()
    with open(path, encoding="latin-1") as f:
        parser.feed(f.read())
    parser.close()
    return parser.pairs


def run(command, etc, steps):
    env = dict(os.environ)
    env["ETC"] = "Z:" + etc.replace("/", "\\")
    result = subprocess.run(command + steps, env=env, capture_output=True, timeout=120)
    out = result.stdout.decode("latin-1")
    if result.returncode != 0:
        raise SystemExit("navdump failed (%d):\n%s\n%s" % (result.returncode, out, result.stderr.decode("latin-1")))
    return out.splitlines()


def tables(lines):
    return ([line[len("hotlist "):] for line in lines if line.startswith("hotlist ")],
            [line[len("history "):] for line in lines if line.startswith("history ")])


def main(argv):
    split = argv.index("--")
    http_state = argv[0]
    command = argv[split + 1:]
    page = access_log.base_address(http_state) + "/inject.htm"
    root = tempfile.mkdtemp(prefix="tarnwell_history_")
    etc = os.path.join(root, "config dir #1")
    os.mkdir(etc)
    failures = []
    try:
        lines = run(command, etc, ["tables"])
        if tables(lines) != ([], []) or any(line.startswith(("box:", "error box:")) for line in lines):
            failures.append("missing files: %r" % lines)

        lines = run(command, etc, [page, "hotlist-add"])
        if not any(line.startswith("step hotlist-add result 1") for line in lines):
            failures.append("the page was not added: %r" % lines)

        lines = run(command, etc, ["tables"])
        hotlist, history = tables(lines)
        if hotlist != ["%s|%s" % (TITLE, page)]:
            failures.append("hotlist after the restart: %r" % hotlist)
        if history != ["%s|%s" % (page, TITLE)]:
            failures.append("history after the restart: %r" % history)
        if any(line.startswith(("box:", "error box:")) for line in lines):
            failures.append("boxes: %r" % lines)

        for name in ("hotlist.htm", "globhist.htm"):
            pairs = links_of(os.path.join(etc, name))
            if pairs != [(TITLE, page)]:
                failures.append("%s through html.parser: %r" % (name, pairs))

        # The table round: written at the end of one run, read back by the next.
        etc = os.path.join(root, "table dir")
        os.mkdir(etc)
        run(command, etc, ["add=%s|%s" % (escaped(a), escaped(t)) for a, t in TABLE])
        hotlist, history = tables(run(command, etc, ["tables"]))
        back = [(a.replace('"', "%22"), t) for a, t in TABLE]
        want_hotlist = sorted("%s|%s" % (t.lstrip(" "), a) for a, t in back)
        want_history = sorted("%s|%s" % (a, t) for a, t in back)
        if sorted(hotlist) != want_hotlist:
            failures.append("the table's hotlist: %r" % hotlist)
        if sorted(history) != want_history:
            failures.append("the table's history: %r" % history)
        # The file keeps the leading blanks that the hotlist's reader drops.
        for name in ("hotlist.htm", "globhist.htm"):
            want = [(t, a) for a, t in back]
            pairs = links_of(os.path.join(etc, name))
            if sorted(pairs) != sorted(want):
                failures.append("the table's %s through html.parser: %r" % (name, pairs))
    finally:
        shutil.rmtree(root, ignore_errors=True)
    for failure in failures:
        print("FAIL:", failure)
    if failures:
        return 1
    print("ok: the hotlist and the history carry over, the title stays text")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
