#!/usr/bin/env python3
"""Runs ping as a person would, in groups of cases, and checks its output and status.

Usage: ping_cases.py --ping PROGRAM --work DIR GROUP [CASE...]
Groups:
  options  the option table: exact texts, streams and statuses (no root needed)
  icmp     echo requests to 127.0.0.1 over the raw socket (root)
  dgram    the datagram ICMP socket inside a network namespace of its own (root)
  dns      names through dnsmasq (TARNWELL_SERVER_DNS_DNSMASQ; root)
A group that cannot run here exits 77 (skipped) and says why.
"""

import argparse
import os
import re
import select
import shutil
import subprocess
import sys
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
ROOT = HERE.parents[2]
DOS_ETC = ROOT / "dos" / "etc"
DNS_ETC = ROOT / "tests" / "fixtures" / "dos" / "netlib" / "dns" / "etc"
sys.path.insert(0, str(ROOT / "tests" / "support"))
sys.path.insert(0, str(ROOT / "tests" / "dos" / "netlib"))
from cases import Cases, CaseFailed, check  # noqa: E402
from dns_responder import client_etc  # noqa: E402

CASES = Cases()
case = CASES.case


class Skip(Exception):
    pass


def run(ctx, args, etc=DOS_ETC, env=None, stdin=b"", timeout=60):
    environment = dict(os.environ, ETC=str(etc))
    for key in ("TCPHELP", "LOCALDOMAIN", "HOSTALIASES", "TARNWELL_VELDAR_OFF", "TARNWELL_VELDAR_NO_RAW"):
        environment.pop(key, None)
    environment.update(env or {})
    p = subprocess.run([ctx.ping] + args, env=environment, input=stdin, capture_output=True, timeout=timeout,
                       cwd=ctx.work)
    return p.stdout.decode("latin-1"), p.stderr.decode("latin-1"), p.returncode


def match_lines(out, patterns):
    lines = out.split("\n")
    check(len(lines) == len(patterns), "%d lines, expected %d:\n%s" % (len(lines), len(patterns), out))
    for line, pattern in zip(lines, patterns):
        check(re.fullmatch(pattern, line), "line %r does not match %r\n%s" % (line, pattern, out))


# ---- options -------------------------------------------------------------------------

USAGE = ("USAGE:  ping [-?] | [-??] | \n"
         "             [-c <count>] [-d] [-f] [-i <wait>] [-l <load>] [-n] [-p <pattern>]\n"
         "             [-q] [-r] [-R] [-s <size>] [-t <timeout>] [-v] <host>\n")
NOT_RUNNING = "ERROR:  VELDAR is probably not running.\n        Please verify that you have started Kelstack.\n"
OFF = {"TARNWELL_VELDAR_OFF": "1"}   # an accepted command line goes on to find no kernel


@case("options")
def option_table(ctx):
    rows = [
        (["-s", "8128", "h"], None, 1, "", "ERROR:  packet size too large.\n        The packet size must be less than 8128.\n"),
        (["-s", "8127", "h"], OFF, 1, "", NOT_RUNNING),
        (["-s", "0", "h"], None, 1, "", "ERROR:  illegal packet size.\n        The packet size must be greater than 0.\n"),
        (["-t", "55", "h"], None, 1,
         "ERROR:  timeout too small.\n        The timeout must be greater than 55 milli-second (55ms).\n", ""),
        (["-t56", "h"], OFF, 1, "", NOT_RUNNING),
        (["-c", "0", "h"], None, 1, "",
         "ERROR:  bad number of packets to transmit.\n        The number of packets to transmit must be greater than 0.\n"),
        (["/C", "-1", "h"], None, 1, "",
         "ERROR:  bad number of packets to transmit.\n        The number of packets to transmit must be greater than 0.\n"),
        (["-l", "-1", "h"], None, 1,
         "ERROR:  bad preload value.\n        The preload value must be greater than or equal to 0.\n", ""),
        (["-i", "0", "h"], None, 1, "",
         "ERROR:  bad timing interval.\n        The timing interval must be greater than 0 seconds.\n"),
        (["-f", "-i", "2", "127.0.0.1"], None, 1, "ping: -f and -i incompatible options.\n", ""),
        (["-p", "zz", "h"], None, 1, "ping: patterns must be specified as hex digits.\n", ""),
        (["-x", "h"], None, 1, 'ERROR:  Invalid option "-x"\n\n' + USAGE + "\n        (For more help, enter PING -?)\n", ""),
        (["-c", "2", "h", "other"], OFF, 1,
         'WARNING:  PING only checks one host at a time.\n          "other" was ignored.\n', NOT_RUNNING),
        ([], None, 1, "",
         'ERROR:  No host name entered to ping.\n        Enter "ping -?" for help on executing the ping command.\n'),
        (["-c", "1", "nosuch.invalid"], None, 1, "ping: unknown host nosuch.invalid\n", ""),
    ]
    for args, env, status, out, err in rows:
        got = run(ctx, args, env=env)
        check(got == (out, err, status), "ping %s:\n  expected %r\n  got      %r" % (" ".join(args), (out, err, status), got))


@case("options")
def help_texts(ctx):
    out, err, status = run(ctx, ["-?"])
    check(status == 0 and err == "", "ping -?: status %d, stderr %r" % (status, err))
    check(out.startswith("\nPING Version 1"), "the banner first: %r" % out[:60])
    check("\n" + USAGE + "\nWHERE:  <host>  - Name of host to be verified.\n\nOPTIONS:\n-?  " in out, out)
    check(out.endswith("-v              Toggle between verbose and non-verbose mode."), out[-80:])
    out2, _, status = run(ctx, ["-??"])
    check(status == 0 and out2 == out, "without a help file -?? shows the same help")


# ---- icmp ----------------------------------------------------------------------------

def need_root():
    if os.geteuid() != 0:
        raise Skip("raw ICMP sockets need root")


REPLY = r"64 bytes from 127\.0\.0\.1: icmp_seq=%d ttl=64 time=\d+ ms"
RTT = r"round-trip min/avg/max = \d+/\d+/\d+ ms"


@case("icmp")
def three_replies(ctx):
    need_root()
    out, err, status = run(ctx, ["-c", "3", "127.0.0.1"])
    check(status == 0 and err == "", "status %d, stderr %r" % (status, err))
    match_lines(out, [r"PING 127\.0\.0\.1 \(127\.0\.0\.1\): 56 data bytes", REPLY % 0, REPLY % 1, REPLY % 2, "",
                      r"--- 127\.0\.0\.1 ping statistics ---",
                      "3 packets transmitted, 3 packets received, 0% packet loss", RTT, ""])
    # A preload of the whole count: three requests at once, and the summary after the third reply.
    out, err, status = run(ctx, ["-l", "3", "-c", "3", "127.0.0.1"])
    check(status == 0 and err == "", "status %d, stderr %r" % (status, err))
    check(re.search(r"\n3 packets transmitted, 3 packets received, 0% packet loss\n", out), out)
    check(len(re.findall(r"\n64 bytes from", out)) == 3, out)


@case("icmp")
def short_data_has_no_times(ctx):
    need_root()
    out, err, status = run(ctx, ["-s", "4", "-c", "2", "127.0.0.1"])
    check(status == 0, "status %d" % status)
    match_lines(out, [r"PING 127\.0\.0\.1 \(127\.0\.0\.1\): 4 data bytes",
                      r"12 bytes from 127\.0\.0\.1: icmp_seq=0 ttl=64", r"12 bytes from 127\.0\.0\.1: icmp_seq=1 ttl=64",
                      "", r"--- 127\.0\.0\.1 ping statistics ---",
                      "2 packets transmitted, 2 packets received, 0% packet loss", ""])


@case("icmp")
def pattern_and_quiet(ctx):
    need_root()
    out, _, status = run(ctx, ["-p", "ff00", "-c", "1", "127.0.0.1"])
    check(status == 0, "status %d" % status)
    match_lines(out, ["PATTERN: 0xff00", r"PING .*", REPLY % 0, "", r"--- .*", "1 packets transmitted, 1 packets received, 0% packet loss",
                      RTT, ""])
    out, _, status = run(ctx, ["-q", "-c", "2", "127.0.0.1"])
    check(status == 0, "status %d" % status)
    match_lines(out, [r"PING .*", "", r"--- 127\.0\.0\.1 ping statistics ---",
                      "2 packets transmitted, 2 packets received, 0% packet loss", RTT, ""])


@case("icmp")
def record_route(ctx):
    need_root()
    out, _, status = run(ctx, ["-R", "-c", "1", "127.0.0.1"])
    check(status == 0, "status %d" % status)
    check(re.search(r"\n" + REPLY % 0 + r"\nRR: \tlocalhost \(127\.0\.0\.1\)\n", out), out)


@case("icmp")
def flood(ctx):
    need_root()
    out, _, status = run(ctx, ["-f", "-c", "200", "127.0.0.1"])
    check(status == 0, "status %d" % status)
    check("\rPING PACKETS:  Sent=   200   Received=   200" in out, out[-300:])
    check("\n200 packets transmitted, 200 packets received, 0% packet loss\n" in out, out[-300:])


@case("icmp")
def keys_while_it_runs(ctx):
    need_root()
    env = dict(os.environ, ETC=str(DOS_ETC))
    p = subprocess.Popen([ctx.ping, "127.0.0.1"], env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                         stderr=subprocess.PIPE, cwd=ctx.work)
    p.stdin.write(b"v")
    p.stdin.flush()
    seen = b""
    until = time.monotonic() + 20
    while seen.count(b"\n64 bytes from") < 2 and time.monotonic() < until:
        ready, _, _ = select.select([p.stdout], [], [], 0.5)
        if ready:
            chunk = os.read(p.stdout.fileno(), 4096)
            if not chunk:
                break
            seen += chunk
    p.stdin.write(b"q")
    p.stdin.flush()
    rest, err = p.communicate(timeout=20)
    out = (seen + rest).decode("latin-1")
    check(p.returncode == 0, "status %d, stderr %r" % (p.returncode, err))
    check(re.search(r"\nicmp: type=0 code=0 cksum=[0-9a-f]+ id=[0-9a-f]+ icmp_seq=1 \(mine\)\n" + REPLY % 1, out),
          "the v key shows the icmp line:\n" + out)
    check(re.search(r"\n--- 127\.0\.0\.1 ping statistics ---\n\d+ packets transmitted, \d+ packets received, 0% packet loss\n"
                    + RTT + r"\n$", out), "q ends with the summary:\n" + out)


@case("icmp")
def on_a_terminal(ctx):
    """In a tmux pane: single keys arrive unechoed (v shows the icmp lines at once), the
    s key's shell sees the terminal as it was, q ends, and the terminal is restored."""
    need_root()
    tmux = shutil.which("tmux")
    check(tmux, "tmux is missing (tools/setup installs it)")
    work = ctx.work / "tmux"
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir()
    sock = str(work / "tmux.sock")
    (work / "run.sh").write_text(
        'cd "%s"\nstty -g > before\nETC="%s" SHELL=/bin/sh "%s" 127.0.0.1\necho $? > status\nstty -g > after\n'
        % (work, DOS_ETC, ctx.ping))

    def screen():
        return subprocess.run([tmux, "-S", sock, "capture-pane", "-p", "-S", "-200"], capture_output=True,
                              text=True).stdout

    def wait_for(test, what):
        until = time.monotonic() + 20
        while time.monotonic() < until:
            if test():
                return
            time.sleep(0.1)
        raise CaseFailed("waited for %s:\n%s" % (what, screen()))

    def keys(*words):
        subprocess.run([tmux, "-S", sock, "send-keys"] + list(words), check=True)

    subprocess.run([tmux, "-S", sock, "-f", "/dev/null", "new-session", "-d", "-x", "120", "-y", "40",
                    "sh " + str(work / "run.sh")], check=True)
    try:
        wait_for(lambda: "icmp_seq=0" in screen(), "the first reply")
        keys("v")
        wait_for(lambda: "icmp: type=0" in screen(), "the icmp line after a single v")
        keys("s")
        wait_for(lambda: re.search(r"(?m)^[#$] ?$", screen()), "the shell's prompt")
        keys("stty -g > shell.stty; exit", "Enter")
        wait_for(lambda: (work / "shell.stty").exists(), "the shell")
        time.sleep(1.5)
        keys("q")
        wait_for(lambda: (work / "after").exists(), "the end of ping")
    finally:
        subprocess.run([tmux, "-S", sock, "kill-server"], stderr=subprocess.DEVNULL)
    before = (work / "before").read_text()
    check((work / "status").read_text().strip() == "0", "status " + (work / "status").read_text())
    check((work / "shell.stty").read_text() == before, "the shell got the terminal in raw mode")
    check((work / "after").read_text() == before, "the terminal is not as it was after ping")


# ---- dgram ---------------------------------------------------------------------------

@case("dgram")
def datagram_socket(ctx):
    need_root()
    script = ('ip link set lo up && echo "0 2147483647" > /proc/sys/net/ipv4/ping_group_range && '
              'exec "$0" -c 2 127.0.0.1')
    try:
        probe = subprocess.run(["unshare", "--net", "true"], capture_output=True, timeout=30)
    except OSError as e:
        # tools/setup installs it: its lack is this machine's set-up failing, not a skip.
        raise CaseFailed("unshare is not there (util-linux): %s" % e)
    if probe.returncode != 0:
        raise Skip("network namespaces are not allowed here: %s" % probe.stderr.decode().strip())
    env = dict(os.environ, ETC=str(DOS_ETC), TARNWELL_VELDAR_NO_RAW="1")
    p = subprocess.run(["unshare", "--net", "sh", "-c", script, ctx.ping], env=env, capture_output=True, timeout=60)
    out = p.stdout.decode("latin-1")
    check(p.returncode == 0, "status %d, stderr %r, stdout %r" % (p.returncode, p.stderr, out))
    match_lines(out, [r"PING 127\.0\.0\.1 \(127\.0\.0\.1\): 56 data bytes", REPLY % 0, REPLY % 1, "", r"--- .*",
                      "2 packets transmitted, 2 packets received, 0% packet loss", RTT, ""])


# ---- dns -----------------------------------------------------------------------------

@case("dns")
def names_by_dns(ctx):
    need_root()
    state = os.environ.get("TARNWELL_SERVER_DNS_DNSMASQ")
    check(state, "runs with the dns_dnsmasq fixture (ctest)")
    try:
        server = dict(line.split("=", 1) for line in (Path(state) / "server.env").read_text().split())
    except OSError:
        raise CaseFailed("the dns_dnsmasq fixture gives no server.env: dnsmasq did not start")
    etc = client_etc(ctx.work, DNS_ETC, server["HOST"])
    out, err, status = run(ctx, ["-R", "-c", "1", "www"], etc=etc)
    check(status == 0, "status %d, stderr %r" % (status, err))
    check(out.startswith("PING www.tarnwell.test (127.0.0.1): 56 data bytes\n"), out)
    check("\nRR: \twww.tarnwell.test (127.0.0.1)\n" in out, "the route named by reverse look-up:\n" + out)
    out, _, status = run(ctx, ["-c", "1", "nowhere"], etc=etc)
    check((out, status) == ("ping: unknown host nowhere\n", 1), out)


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("--ping", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("group", choices=sorted(CASES))
    parser.add_argument("cases", nargs="*")
    args = parser.parse_args(argv)
    args.ping = str(Path(args.ping).resolve())
    args.work = Path(args.work).resolve() / args.group
    args.work.mkdir(parents=True, exist_ok=True)
    failed = ran = skipped = 0
    for fn in CASES[args.group]:
        if args.cases and fn.__name__ not in args.cases:
            continue
        ran += 1
        started = time.monotonic()
        try:
            fn(args)
            print("PASS %s (%.1f s)" % (fn.__name__, time.monotonic() - started))
        except Skip as e:
            skipped += 1
            print("SKIP %s: %s" % (fn.__name__, e))
        except (CaseFailed, subprocess.TimeoutExpired) as e:
            failed += 1
            print("FAIL %s: %s" % (fn.__name__, e))
        sys.stdout.flush()
    print("%d passed, %d failed, %d skipped" % (ran - failed - skipped, failed, skipped))
    if failed:
        return 1
    return 77 if skipped == ran else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
