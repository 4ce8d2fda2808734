#!/usr/bin/python3
"""docdump --images --net against lighttpd: the image page's six images give their
states, the second page shares the first's GIF, the access log shows each image asked
for once with the page as Referer, and the page's source survives the redirect.

usage: check_images_lighttpd.py STATE-DIR FIXTURE-WWW -- DOCDUMP-COMMAND...
"""

import os
import re
import subprocess
import sys
import time

# Image, state, width x height, references, transparent index.
EXPECTED = [
    ("/images/a.gif", 0, "5x3", 2, 2),               # static GIF, also on page 2
    ("/images/a.xbm", 0x10, "16x16", 1, -1),         # static X bitmap
    ("/cgi-bin/nolength.py", 0, "70x46", 1, -1),     # a script's GIF without a length
    ("/images/photo.jpg", 1, "0x0", 1, -1),          # a type without a converter
    ("/images/missing.gif", 1, "0x0", 1, -1),        # 404
    ("/images/moved.gif", 0, "70x46", 1, -1),        # a move to b.gif
]
ASKED = ["/images/a.gif", "/images/a.xbm", "/cgi-bin/nolength.py", "/images/photo.jpg", "/images/missing.gif",
         "/images/moved.gif", "/images/b.gif"]


def main(argv):
    split = argv.index("--")
    state, www = argv[:split]
    command = argv[split + 1:]
    env = dict(line.strip().split("=", 1) for line in open(os.path.join(state, "server.env")) if "=" in line)
    base = "http://127.0.0.1:%s" % env["PORT"]
    pages = [base + "/images/page1.html", base + "/images/page2.html"]
    # The log outlives a run of the server; only what this run adds counts.
    log_path = os.path.join(state, "access.log")
    start = os.path.getsize(log_path) if os.path.exists(log_path) else 0
    result = subprocess.run(command + ["--images", "--net"] + pages, capture_output=True, timeout=120)
    out = result.stdout.decode(errors="replace").replace("\r\n", "\n")
    print(out)
    print(result.stderr.decode(errors="replace"))
    failures = []
    if result.returncode != 0:
        failures.append("docdump exit %d" % result.returncode)
    images = re.findall(r"^image (\S+) state (\d+) size (\S+) refs (\d+) transparent (-?\d+)$", out, re.M)
    got = [(a[len(base):], int(s), size, int(r), int(t)) for a, s, size, r, t in images]
    if got != EXPECTED + [EXPECTED[0]]:
        failures.append("images:\n  %s\nnot\n  %s" % ("\n  ".join(map(str, got)),
                                                     "\n  ".join(map(str, EXPECTED + [EXPECTED[0]]))))
    # The source keeps each line end as CR LF.
    with open(os.path.join(www, "images", "page1.html"), "rb") as f:
        page = f.read()
    want = len(page) + page.count(b"\n")
    sources = re.findall(r"^page (\S+) source (-?\d+)$", out, re.M)
    if not sources or sources[0] != (pages[0], str(want)):
        failures.append("page 1's source: %s, not %d bytes" % (sources[:1], want))
    # lighttpd writes its log about once a second.
    lines = []
    for _ in range(50):
        if os.path.exists(log_path):
            with open(log_path, "rb") as log:
                log.seek(start)
                lines = log.read().decode(errors="replace").splitlines()
        if all(any('"GET %s HTTP' % p in line for line in lines) for p in ASKED):
            break
        time.sleep(0.2)
    for path in ASKED:
        asked = [line for line in lines if '"GET %s HTTP' % path in line]
        if len(asked) != 1:
            failures.append("%s asked for %d times" % (path, len(asked)))
        elif not asked[0].rstrip().split('" "')[-2].endswith(pages[0]):
            failures.append("%s without the page as Referer: %s" % (path, asked[0]))
    for f in failures:
        print("FAIL " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
