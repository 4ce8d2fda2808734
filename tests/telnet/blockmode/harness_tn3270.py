#!/usr/bin/env python3
"""Runs the engine harness (real emulators) against the scripted tn3270 host, one case
of the table below, and holds what the harness dumped to the case's expectations.

    harness_tn3270.py CASE --peer four_digit_peer.py -- HARNESS-COMMAND...

Each case writes its host script and runs the harness inside four_digit_peer.py; the
grid dumps, the peer's log and its raw file stay in CASE/ of the working directory, and
a failure prints the client's records decoded. The host holds every byte either way:
keys (each AID key through --type and --key, then the host's restore), reads (Read
Buffer, Read Modified and Read Modified All as commands and as Read Partition, in both
reply modes), query (the Query reply, held afterwards to the session's own metrics in
the dump) and wsf (no structured fields on a model without -E).
"""
import argparse
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tn3270_host as host  # noqa: E402

CHOICES = ["--choice2", "VT100", "--choice3", "TTY"]

SCREEN = host.sample_screen()


def screen_host(cuts=(), delay=0):
    return host.Host(["ORV-3278-2-E"]).negotiate().record(SCREEN, cuts=cuts, delay=delay).expect_line("dumped")


SCREEN_STEPS = ["--eor", "1", "--index", "2", "--phase", "1", "--grid", "screen.grid", "--send", "dumped\\r\\n"]
SCREEN_FACTS = {"grid": "80x25", "geometry": "80x24", "extended": "1", "row0": " Tarnwell 3270 host",
                "row1": " input", "row23": " " * 79 + "Z", "cursor": "0", "locked": "0",
                "fields": "0+80 f04 a60 c60 x00|80+80 f06 ac1 cc1 x00|160+1760 f14 af0 cf0 x00"}


def model5_host():
    h = host.Host(["ORV-3278-5"], size=3564).negotiate()
    h.record(b"\x7e\xc3" + host.sba(3563, 3564) + host.ebcdic("A")).expect_line("next")
    return h.record(b"\xf5\xc3" + host.sba(1919) + host.ebcdic("D")).expect_line("done")


def wont_binary_host():
    h = host.Host(["ORV-3278-2-E"]).negotiate().record(SCREEN).expect_line("3270")
    return h.wont_binary().send(b"plain text after 3270\r\n").expect_line("done")


def no_binary_host():
    return host.Host(["ORV-3278-2-E"]).negotiate(binary=False).send(b"hello without binary\r\n").expect_line("done")


def do40_host():
    return host.Host(["ORV-3278-2-E"]).negotiate(refuse=40).record(SCREEN).expect_line("dumped")


# The operator's screen: a protected label, an input field (cursor in it), a protected
# rest; a restoring Write keeps what was typed modified.
KEY_SCREEN = host.Screen().field(0, 0x60).text(1, "Name").field(10, 0x40).field(30, 0x60).write(cursor=11)
RESTORE = b"\xf1\xc2"
TYPED = [(11, "me")]

# (harness steps, the record the host expects) in order, each after the host's restore;
# virtual keys with Shift 2 and Ctrl 4, the right Ctrl as key number 64.
KEYS = [
    (["--type", "me", "--key", "13"], host.inbound(0x7D, 13, TYPED)),
    (["--key", "112"], host.inbound(0xF1, 13, TYPED)),
    (["--key", "123"], host.inbound(0x7C, 13, TYPED)),
    (["--key", "112,2"], host.inbound(0xC1, 13, TYPED)),
    (["--key", "123,2"], host.inbound(0x4C, 13, TYPED)),
    (["--key", "34"], host.inbound(0xF8, 13, TYPED)),
    (["--key", "17,0,64"], host.inbound(0x7D, 13, TYPED)),
    (["--key", "112,4"], host.inbound(0x6C)),
    (["--key", "113,4"], host.inbound(0x6E)),
    (["--key", "114,4"], host.inbound(0x6B)),
    (["--key", "19"], host.inbound(0xF0, 13, TYPED)),
    (["--key", "19,2"], host.inbound(0x6C) + bytes([host.IAC, 0xF3])),   # Attn: then IAC BRK
    (["--key", "27"], host.inbound(0x6D)),
]


def keys_host():
    h = host.Host(["ORV-3278-2-E"]).negotiate()
    return h.key_steps(KEY_SCREEN, [(expected, RESTORE) for _, expected in KEYS]).expect_line("done")


KEY_STEPS = [a for k, (steps, _) in enumerate(KEYS) for a in ["--eor", str(k + 1)] + steps] + [
    "--eor", str(len(KEYS) + 1), "--grid", "keys.grid", "--send", "done\\r\\n"]

# The reads' screen: a blue label with a GE character and 0xFF, an underlined modified
# field with an inner null, a protected rest; the cursor at 11.
READ_SCREEN = (host.Screen().field(0, 0x60, colour=0xF1).text(1, "Name").graphic(5, 0xAD).text(6, b"\xff")
               .field(10, 0xC1, highlight=0xF4).text(11, "a").text(13, "b").field(30, 0x60))


def wsf(*body):
    return b"\xf3" + host.field(bytes(body))


def reads_host():
    s, h = READ_SCREEN, host.Host(["ORV-3278-2-E"]).negotiate()
    h.record(s.write(cursor=11))
    h.read(b"\xf2", host.reply(0x60, 11, s.read_buffer(mode=0)))
    h.read(b"\xf6", host.reply(0x60, 11, s.read_modified()))
    h.read(b"\x6e", host.reply(0x60, 11, s.read_modified(all_fields=True)))
    h.read(wsf(0x09, 0x00, 0x01), None)   # Set Reply Mode: extended field
    h.read(b"\xf2", host.reply(0x60, 11, s.read_buffer(mode=1)))
    h.read(wsf(0x01, 0x00, 0xF2), host.reply(0x61, 11, s.read_buffer(mode=1)))
    h.read(wsf(0x01, 0x00, 0xF6), host.reply(0x61, 11, s.read_modified()))
    h.read(wsf(0x01, 0x00, 0x6E), host.reply(0x61, 11, s.read_modified(all_fields=True)))
    return h.expect_line("done")


QUERY = wsf(0x01, 0xFF, 0x02)


def query_host():
    # What does not hang on the session's metrics is expected byte for byte here; the
    # rest is held to the harness's dump afterwards (check_query).
    h = host.Host(["ORV-3278-2-E"]).negotiate().record(SCREEN).record(QUERY)
    fixed = host.query_reply(0, 0, 0, 0, 0, 0, 0)[:1 + 0x16 + 0x0D]
    h.expect(fixed)
    h.lines.append("skip-until " + host.escape(bytes([host.IAC, host.EOR])))
    return h.expect_line("done")


def check_query(work):
    facts = read_grid(os.path.join(work, "query.grid"))
    with open(os.path.join(work, "host.raw"), "rb") as f:
        replies = [d for kind, d in host.split_records(f.read()) if kind == "record" and d[:1] == b"\x88"]
    if len(replies) != 1:
        return [f"{len(replies)} Query replies"]
    columns, rows = (int(v) for v in facts["grid"].split("x"))
    width, height = (int(v) for v in facts["cell"].split("x"))
    alternate, size = facts["alternate"].split("/")
    alternate_columns, alternate_rows = (int(v) for v in alternate.split("x"))
    problems = []
    try:
        host.decode_query(replies[0])
    except ValueError as e:
        problems.append(f"the Query reply does not walk: {e}")
    expected = host.query_reply(alternate_columns, alternate_rows, columns, rows, width, height, int(size))
    if replies[0] != expected:
        problems.append(f"Query reply {host.escape(replies[0])}\nfor the session's metrics {host.escape(expected)}")
    if (columns, rows) != (80, 25) or width <= 0 or height <= 0:
        problems.append(f"session metrics {columns}x{rows} cells of {width}x{height}")
    return problems


def wsf_host():
    # Without the extended model a Write Structured Field is not taken: no answer, and
    # the probe's is the next thing the client sends.
    h = host.Host(["ORV-3278-2"]).negotiate().record(SCREEN).record(QUERY).expect_nothing(cursor=0)
    return h.expect_line("done")


CASES = {
    "model2e": (screen_host, ["--choice1", "ORV-3278-2-E"], SCREEN_STEPS, {"screen.grid": SCREEN_FACTS}),
    "split": (lambda: screen_host(cuts=range(3, 60, 7), delay=30), ["--choice1", "ORV-3278-2-E"], SCREEN_STEPS,
              {"screen.grid": SCREEN_FACTS}),
    "model5": (model5_host, ["--choice1", "ORV-3278-5"],
               ["--eor", "1", "--index", "2", "--grid", "alternate.grid", "--send", "next\\r\\n",
                "--eor", "2", "--grid", "default.grid", "--send", "done\\r\\n"],
               {"alternate.grid": {"grid": "132x28", "geometry": "132x27", "default": "0", "extended": "0",
                                   "row26": " " * 131 + "A"},
                "default.grid": {"grid": "80x25", "geometry": "80x24", "default": "1", "row23": " " * 79 + "D"}}),
    "do40": (do40_host, ["--choice1", "ORV-3278-2-E"], SCREEN_STEPS, {"screen.grid": SCREEN_FACTS}),
    "wontbinary": (wont_binary_host, ["--choice1", "ORV-3278-2-E"],
                   ["--eor", "1", "--index", "2", "--phase", "1", "--send", "3270\\r\\n", "--index", "1", "--phase",
                    "2", "--screen", "plain text after 3270", "--grid", "vt220.grid", "--send", "done\\r\\n"],
                   {"vt220.grid": {"grid": "80x24", "text": "plain text after 3270", "3270": None}}),
    "nobinary": (no_binary_host, ["--choice1", "ORV-3278-2-E"],
                 ["--index", "1", "--phase", "2", "--screen", "hello without binary", "--grid", "tty.grid",
                  "--send", "done\\r\\n"],
                 {"tty.grid": {"grid": "80x25", "text": "hello without binary", "3270": None}}),
    "keys": (keys_host, ["--choice1", "ORV-3278-2-E"], KEY_STEPS, {"keys.grid": {"locked": "0"}}),
    "reads": (reads_host, ["--choice1", "ORV-3278-2-E"],
              ["--eor", "9", "--grid", "reads.grid", "--send", "done\\r\\n"], {"reads.grid": {"cursor": "11"}}),
    "query": (query_host, ["--choice1", "ORV-3278-2-E"], ["--eor", "2", "--grid", "query.grid", "--send", "done\\r\\n"],
              {"query.grid": {"extended": "1"}}, check_query),
    "wsf": (wsf_host, ["--choice1", "ORV-3278-2"], ["--eor", "3", "--grid", "wsf.grid", "--send", "done\\r\\n"],
            {"wsf.grid": {"extended": "0", "cursor": "0"}}),
}


def read_grid(path):
    """The grid line's size, all row text, and the 3270 or 5250 facts when dumped."""
    facts, rows, in3270 = {}, [], False
    with open(path, errors="replace") as f:
        for line in f.read().split("\n"):
            if line.startswith("grid "):
                facts["grid"] = line.split()[1]
            elif line in ("3270:", "5250:"):
                in3270 = True
                facts[line[:-1]] = "yes"
            elif in3270 and ": " in line:
                name, value = line.split(": ", 1)
                facts[name] = value
            elif len(line) > 3 and line[2] == "|" and line[:2].isdigit():
                rows.append(line[3:])
    facts["text"] = "\n".join(rows)
    return facts


def run_case(name, args, work, cases=CASES):
    make, choices, steps, expected = cases[name][:4]
    os.makedirs(work, exist_ok=True)
    script = os.path.join(work, "host.script")
    with open(script, "w") as f:
        f.write(make().script())
    command = [sys.executable, args.peer, "--script", script, "--log", os.path.join(work, "host.log"),
               "--raw", os.path.join(work, "host.raw"), "--timeout", "60", "--"] + args.harness + [
        "--port", "{port}", "--dump", os.path.join(work, "harness.dump"), "--emulator", "--at", "640,660",
        "--timeout", "50"] + choices + CHOICES + steps
    if len(cases[name]) > 5:
        command += cases[name][5]
    run = subprocess.run(command, cwd=work, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=120)
    problems = []
    if run.returncode != 0:
        problems.append(f"exit {run.returncode}:\n{run.stdout.decode(errors='replace')[-3000:]}")
    for grid, facts in expected.items():
        path = os.path.join(work, grid)
        if not os.path.exists(path):
            problems.append(f"no {grid}")
            continue
        found = read_grid(path)
        for fact, value in facts.items():
            if fact == "text":
                if value not in found["text"]:
                    problems.append(f"{grid}: the grid does not show {value!r}:\n{found['text']}")
            elif found.get(fact) != value:
                problems.append(f"{grid}: {fact} is {found.get(fact)!r}, not {value!r}")
    if not problems and len(cases[name]) > 4 and cases[name][4]:
        problems += cases[name][4](work)
    return problems, os.path.join(work, "host.raw")


def parse_arguments(cases):
    """The case, --peer, and the harness command after "--"."""
    argv = sys.argv[1:]
    cut = argv.index("--")
    parser = argparse.ArgumentParser()
    parser.add_argument("case", choices=sorted(cases))
    parser.add_argument("--peer", required=True)
    args = parser.parse_args(argv[:cut])
    args.harness = argv[cut + 1:]
    return args


def report(problems, raw, decode):
    """0 when there are no problems; else 1, with them and the client's bytes decoded."""
    if problems:
        print("FAIL:", "\n".join(problems))
        if os.path.exists(raw):
            with open(raw, "rb") as f:
                print("the client sent:\n" + "\n".join(decode(f.read())))
        return 1
    print("ok")
    return 0


def main():
    args = parse_arguments(CASES)
    work = os.path.abspath(args.case)
    shutil.rmtree(work, ignore_errors=True)
    problems, raw = run_case(args.case, args, work)
    if args.case == "split" and not problems:
        # The same screen whole must give the same state as the pieces did.
        whole, _ = run_case("model2e", args, work + "-whole")
        problems += whole
        pieces = read_grid(os.path.join(work, "screen.grid"))
        at_once = read_grid(os.path.join(work + "-whole", "screen.grid"))
        if pieces != at_once:
            problems.append(f"the split screen's dump differs:\n{pieces}\nwhole:\n{at_once}")
    return report(problems, raw, host.decode_raw)


if __name__ == "__main__":
    sys.exit(main())
