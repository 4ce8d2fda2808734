#!/usr/bin/env python3
"""Writes scripted-peer scripts too long to keep as fixtures.

  make_peer_script.py list OUT ARTICLES SIZE   a group "test.list" of ARTICLES articles
      listed in windows of SIZE + 1 numbers: GROUP, then per window XHDR date, from,
      lines, subject and message-id; article n has subject "Article n", from
      "Poster n <pn@tarnwell.test>", lines n % 50 + 1, message-id <n.list@tarnwell.test>
      and date "Mon, 1 Jan 1996 n".
  make_peer_script.py article OUT BYTES         ARTICLE 1 answered by an article of
      about BYTES bytes of 70-character lines (dot-led every tenth line).
  make_peer_script.py grouplist OUT GOLDEN       five LISTs: refused; one name (for a file
      that cannot be made); 351 names (case-only differences, a name twice, a line
      without numbers, a 2,000-character and an 8-bit name), whose sorted group list file
      GOLDEN gets; one name, then a wait (cancelled); on a new connection one name and a
      close."""
import sys


def esc(text):
    return text.replace("\\", "\\\\").replace("\r", "\\r").replace("\n", "\\n")


def value(kind, n):
    return {
        "date": "Mon, 1 Jan 1996 %d" % n,
        "from": "Poster %d <p%d@tarnwell.test>" % (n, n),
        "lines": str(n % 50 + 1),
        "subject": "Article %d" % n,
        "message-id": "<%d.list@tarnwell.test>" % n,
    }[kind]


def list_script(articles, size):
    out = ["send 200 ready\\r\\n", "expect-line GROUP test.list", "send 211 %d 1 %d test.list\\r\\n" % (articles, articles)]
    start = 1
    while start <= articles:
        end = min(start + size, articles)
        for kind in ("date", "from", "lines", "subject", "message-id"):
            out.append("expect-line XHDR %s %d-%d" % (kind, start, end))
            body = "221 %s follows\r\n" % kind
            body += "".join("%d %s\r\n" % (n, value(kind, n)) for n in range(start, end + 1))
            out.append("send " + esc(body + ".\r\n"))
        start = end + 1
    return out


def article_script(size):
    lines, total, n = [], 0, 0
    while total < size:
        text = ("%06d " % n) + "x" * 63
        if n % 10 == 9:
            text = "." + text[1:]
        lines.append(("." if text.startswith(".") else "") + text)
        total += len(text) + 2
        n += 1
    body = "220 1 <big@tarnwell.test> article\r\n" + "".join(l + "\r\n" for l in lines) + ".\r\n"
    return ["send 200 ready\\r\\n", "expect-line ARTICLE 1", "send " + esc(body)]


def grouplist_script(golden):
    names = [b"grp.%03d" % ((i * 37) % 345) for i in range(345)]
    names += [b"alt.Case", b"alt.case", b"grp.001", b"long." + b"n" * 1995, b"\xe9t\xe9.fr"]
    lines = [n + b" %d 1 y" % (i + 1) for i, n in enumerate(names)] + [b"nonumbers"]
    names.append(b"nonumbers")
    with open(golden, "wb") as f:
        f.write(b"".join(n + b"\r\r\n" for n in sorted(names)))

    def send(body):
        return "send " + "".join(c if 32 <= ord(c) < 127 and c != "\\" else
                                 {"\r": "\\r", "\n": "\\n", "\\": "\\\\"}.get(c, "\\x%02x" % ord(c))
                                 for c in body.decode("latin-1"))

    one = b"a.b 1 1 y\r\n"
    return ["send 200 ready\\r\\n",
            "expect LIST\\r\\n", "send 502 no list for you\\r\\n",
            "expect LIST\\r\\n", send(b"215 list follows\r\n" + one + b".\r\n"),
            "expect LIST\\r\\n", send(b"215 list follows\r\n" + b"".join(l + b"\r\n" for l in lines) + b".\r\n"),
            "expect LIST\\r\\n", send(b"215 list follows\r\nx.y 1 1 y\r\n"),
            "accept", "send 200 ready again\\r\\n",
            "expect LIST\\r\\n", send(b"215 list follows\r\nz.z 1 1 y\r\n"), "delay 300", "close"]


def main(argv):
    if len(argv) >= 4 and argv[1] == "list":
        lines = list_script(int(argv[3]), int(argv[4]))
    elif len(argv) >= 3 and argv[1] == "article":
        lines = article_script(int(argv[3]))
    elif len(argv) >= 4 and argv[1] == "grouplist":
        lines = grouplist_script(argv[3])
    else:
        sys.exit(__doc__)
    with open(argv[2], "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main(sys.argv)
