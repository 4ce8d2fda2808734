#!/usr/bin/env python3
"""Lays pages out with docdump --layout at several widths and holds every layout to
what a reader sees: no element passes the right limit unless it is alone on its line,
lines do not overlap, and the text on a line stands on one baseline.

usage: check_layout.py [--work DIR] PAGE... -- DOCDUMP-COMMAND...

Besides the PAGEs it writes three long pages of its own into DIR (default: the
current directory): prose with links and headings, lists and preformatted text, and
images, rules and fonts.
"""
import concurrent.futures
import os
import re
import subprocess
import sys

WIDTHS = (240, 640)
LEFT_MARGIN = 10   # of the default style sheet
LINE = re.compile(r'^(\d+) (\w+|\?) (-?\d+),(-?\d+),(-?\d+),(-?\d+) b(-?\d+) a(\d+) "(.*)"$')
PLACED = {"TEXT", "IMAGE", "FORMIMAGE", "HR"}

WORDS = ("the server answers with documents and pictures of every kind while clients follow links "
         "between them across the wide world of networks and machines").split()


def words(seed, n):
    out = []
    for i in range(n):
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        out.append(WORDS[(seed >> 16) % len(WORDS)])
    return " ".join(out)


def long_pages(work):
    prose = ["<TITLE>Prose</TITLE>"]
    for k in range(40):
        prose.append(f"<H{k % 6 + 1}>Section {k}</H{k % 6 + 1}>")
        prose.append(f"<P>{words(k, 50)} <A HREF=\"p{k}.html\">{words(k + 1, 4)}</A> "
                     f"<B>{words(k + 2, 6)}</B> <I>{words(k + 3, 5)}</I> "
                     f"{'averyveryverylongwordwithoutanyblankinit' * (k % 3)} {words(k + 4, 30)}")
    lists = ["<TITLE>Lists</TITLE>"]
    for k in range(15):
        depth = k % 5 + 1
        lists.append("<UL>" * depth + "".join(f"<LI>{words(k * 7 + i, 12 + i)}" for i in range(4)) + "</UL>" * depth)
        lists.append(f"<OL><LI>{words(k, 3)}<LI>{words(k + 9, 25)}</OL><DL><DT>{words(k, 2)}<DD>{words(k + 5, 30)}</DL>")
        lists.append(f"<PRE>\n{k}\tcolumn\tafter tabs\n{words(k, 20)}\n\n\tindented</PRE>")
    figures = ["<TITLE>Figures</TITLE>"]
    aligns = ("top", "middle", "bottom")
    for k in range(30):
        figures.append(f"<P>{words(k, 8)} <IMG SRC=\"i{k}.gif\" ALIGN=\"{aligns[k % 3]}\"> {words(k + 1, 6)} "
                       f"<IMG SRC=\"a{k}.gif\" ALT=\"{words(k, 2)}\" ALIGN=\"{aligns[(k + 1) % 3]}\"> "
                       f"<A HREF=\"x.html\"><IMG SRC=\"l{k}.gif\"></A> <TT>{words(k + 2, 5)}</TT> "
                       f"<CODE>{words(k + 3, 4)}</CODE><BR><BR>{words(k + 4, 10)}")
        if k % 4 == 0:
            figures.append("<HR><BLOCKQUOTE>" + words(k + 6, 25) + "</BLOCKQUOTE><ADDRESS>" + words(k, 5) + "</ADDRESS>")
    pages = []
    for name, parts in (("long_prose.html", prose), ("long_lists.html", lists), ("long_figures.html", figures)):
        path = os.path.join(work, name)
        with open(path, "w") as f:
            f.write("\n".join(parts) + "\n")
        pages.append(path)
    return pages


def lines_of(elements):
    """Groups the placed elements into lines: a line ends where x goes back to the left
    or the next element lies wholly below it."""
    lines = []
    for e in elements:
        if lines:
            line = lines[-1]
            last = line[-1]
            band_bottom = max(x["bottom"] for x in line)
            if e["left"] >= last["right"] and e["top"] < band_bottom:
                line.append(e)
                continue
        lines.append([e])
    return lines


def problems(dump, width):
    limit = width - LEFT_MARGIN
    placed = []
    for text in dump.splitlines():
        m = LINE.match(text)
        if not m:
            continue
        e = dict(index=int(m[1]), type=m[2], left=int(m[3]), top=int(m[4]), right=int(m[5]),
                 bottom=int(m[6]), baseline=int(m[7]), text=m[9])
        if e["type"] in PLACED and (e["right"] > e["left"] or e["bottom"] > e["top"]):
            placed.append(e)
    if not placed:
        return ["nothing was placed"]
    found = []
    lines = lines_of(placed)
    for n, line in enumerate(lines):
        name = f"line {n} (element {line[0]['index']})"
        over = [e for e in line if e["right"] > limit]
        if over and len(line) > 1:
            found.append(f"{name}: element {over[0]['index']} passes the right limit {limit} beside others")
        baselines = {e["baseline"] for e in line if e["type"] == "TEXT"}
        if len(baselines) > 1:
            found.append(f"{name}: text on baselines {sorted(baselines)}")
        for e in line:
            if e["type"] == "TEXT" and not e["top"] <= e["baseline"] <= e["bottom"]:
                found.append(f"{name}: element {e['index']} has its baseline outside its box")
        if n > 0:
            above = max(e["bottom"] for e in lines[n - 1])
            top = min(e["top"] for e in line)
            if top < above:
                found.append(f"{name}: its top {top} overlaps the line above, which ends at {above}")
    return found


def check(command, page, width):
    run = subprocess.run(command + ["--layout", str(width), page], capture_output=True, timeout=120)
    if run.returncode != 0:
        return [f"docdump exited {run.returncode}: {run.stderr.decode('latin-1')[-300:]}"]
    return problems(run.stdout.decode("latin-1"), width)


def main(argv):
    if "--" not in argv:
        print(__doc__, file=sys.stderr)
        return 2
    split = argv.index("--")
    args, command = argv[1:split], argv[split + 1:]
    work = os.getcwd()
    if args[:1] == ["--work"]:
        work, args = args[1], args[2:]
    pages = args + long_pages(work)
    jobs = [(page, width) for page in pages for width in WIDTHS]
    failures = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        results = pool.map(lambda job: (job, check(command, *job)), jobs)
        for (page, width), found in results:
            name = f"{os.path.basename(page)} at {width}"
            if found:
                failures += 1
                print(f"FAIL {name}")
                for text in found[:10]:
                    print(f"  {text}")
            else:
                print(f"ok   {name}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
