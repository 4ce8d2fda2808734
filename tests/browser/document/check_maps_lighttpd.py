#!/usr/bin/python3
"""docdump --images --net --maps against lighttpd: a page whose images use maps in
other documents. Each map document is asked for once, also through a move, and hits
give the addresses resolved against it; a map its document does not hold ends in
state 2 and is not asked for again when the page is shown a second time; the page's
source is unchanged by the map loads, and the busy display showed what was loaded.

usage: check_maps_lighttpd.py STATE-DIR -- DOCDUMP-COMMAND...
"""

import re
import subprocess
import sys
import urllib.request
import uuid

import access_log

# Element, x, y, what the hit gives (the port's base put in front of a path).
HITS = [
    (4, 1, 1, "/images/target.html"),     # the rectangle
    (4, 4, 2, "/dir/index.html"),         # the circle's centre
    (4, 1, 2, "none"),                    # the area without an address
    (4, 9, 9, "none"),                    # outside every area
    (6, 1, 1, "/images/target.html"),     # the same map through the move
    (8, 1, 1, "none"),                    # the map that was not found
]


def main(argv):
    split = argv.index("--")
    state, = argv[:split]
    command = argv[split + 1:]
    base = access_log.base_address(state)
    # The token marks this run's requests in a log other tests write to as well.
    token = uuid.uuid4().hex
    page = "%s/cgi-bin/mapped.py?%s" % (base, token)
    asked = ["/images/maps.html?%s" % token, "/images/maps-moved.html?%sm" % token,
             "/images/maps.html?%sm" % token, "/images/page2.html?%s" % token]
    hits = []
    for element, x, y, _ in HITS:
        hits += ["--hit", "%d,%d,%d" % (element, x, y)]
    # The page twice: the second time its maps are cached, ready or not found.
    result = subprocess.run(command + ["--images", "--net", "--maps"] + hits + [page, page],
                            capture_output=True, timeout=120)
    out = result.stdout.decode(errors="replace").replace("\r\n", "\n")
    print(out)
    print(result.stderr.decode(errors="replace"))
    failures = []
    if result.returncode != 0:
        failures.append("docdump exit %d" % result.returncode)

    want_hits = ["hit %d %d %d %s" % (e, x, y, a if a == "none" else base + a) for e, x, y, a in HITS]
    got_hits = re.findall(r"^hit .*$", out, re.M)
    if got_hits != want_hits * 2:
        failures.append("hits:\n  %s\nnot\n  %s" % ("\n  ".join(got_hits), "\n  ".join(want_hits * 2)))
    maps = dict(re.findall(r"^map (\S+) state (\d+) areas \d+ refs \d+$", out, re.M))
    for key, want in [(base + "/images/maps.html?%s#nav" % token, "0"),
                      (base + "/images/maps-moved.html?%sm#nav" % token, "0"),
                      (base + "/images/page2.html?%s#none" % token, "2")]:
        if maps.get(key) != want:
            failures.append("map %s in state %s, not %s" % (key, maps.get(key), want))

    # The source as the page sent it, each line end as CR LF.
    with urllib.request.urlopen(page, timeout=30) as reply:
        body = reply.read()
    want = len(body) + body.count(b"\n") - body.count(b"\r\n")
    sources = re.findall(r"^page (\S+) source (-?\d+)$", out, re.M)
    if sources != [(page, str(want))] * 2:
        failures.append("the page's sources: %s, not %d bytes" % (sources, want))

    status = re.findall(r"^status (.*)$", out, re.M)
    if "Loading maps from %s/images/maps.html?%s" % (base, token) not in status:
        failures.append("no map status: %s" % sorted(set(status)))

    lines = access_log.requests(state, asked, mark=token)
    for path in asked:
        count = len(access_log.asked_for(lines, path))
        if count != 1:
            failures.append("%s asked for %d times" % (path, count))
    for f in failures:
        print("FAIL " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
