#!/usr/bin/env python3
"""The resolver from the command line against the scripted DNS server (dns_responder.py,
port 53, so as root): faults a real server does not make, seen through dns_probe, and
names with control characters as ftp and ping show them; and ftp to a name with three
addresses, the first two refusing, the third a pyftpdlib server.

Usage: dns_cases.py --probe DNS_PROBE --ftp FTP --ping PING --work DIR GROUP
       (groups: faults, ftp)
Exits 77 (skipped) when not run as root. The ftp group reads the pyftpdlib fixture's
state directory from TARNWELL_SERVER_DNS_FTP.
"""

import argparse
import os
import resource
import shutil
import subprocess
import sys
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
FIXTURES = HERE.parents[1] / "fixtures" / "dos"
sys.path.insert(0, str(HERE))
from dns_responder import DnsResponder, client_etc  # noqa: E402


class CaseFailed(Exception):
    pass


def run(argv, etc, stdin=b"", timeout=60):
    env = dict(os.environ, ETC=str(etc))
    env.pop("LOCALDOMAIN", None)
    env.pop("HOSTALIASES", None)
    p = subprocess.run(argv, env=env, input=stdin, capture_output=True, timeout=timeout)
    return p.stdout.decode("latin-1"), p.stderr.decode("latin-1"), p.returncode


def expect(what, got, want):
    if got != want:
        raise CaseFailed("%s:\n  expected %r\n  got      %r" % (what, want, got))


FAULT_ZONE = """
a www.tarnwell.test 10.3.3.3
foreign wrongport.tarnwell.test 10.4.4.4
tc many.tarnwell.test 10.5.5.1 10.5.5.2
tcp-cut cut.tarnwell.test
rcode servfail.tarnwell.test 2
rcode refused.tarnwell.test 5
unrelated unrelated.tarnwell.test other.example 10.7.7.1 10.7.7.2
cname evil.tarnwell.test \\x1b[2J\\x0downed.tarnwell.test 127.0.0.1
tcp-stall stall.tarnwell.test
tcp-drip drip.tarnwell.test
tcp-empty empty.tarnwell.test
tcp-wrong-id wrongid.tarnwell.test
"""

# Truncated over UDP, then a TCP server that stalls, drips, or answers nothing usable
# without end: each lookup ends within the one query's wait (5 s), without spinning.
TCP_FAULTS = ["stall", "drip", "empty", "wrongid"]

FAULT_HOSTS = "127.0.0.1 localhost\n10.9.9.2 servfail.tarnwell.test servfail\n10.9.9.3 cut.tarnwell.test cut\n" \
              "10.9.9.5 refused.tarnwell.test refused\n10.9.9.6 gone.tarnwell.test gone\n"


def faults(args, work):
    responder = DnsResponder(None, FAULT_ZONE, str(work / "dns.log")).start()
    try:
        etc = client_etc(work, FIXTURES / "netlib" / "dns" / "etc", responder.address, FAULT_HOSTS)
        names = ["www", "wrongport", "many", "unrelated", "cut", "servfail", "refused", "gone"]
        out, err, status = run([args.probe] + names, etc)
        expect("status", status, 0)
        expect("lookups", out.splitlines(), [
            "www: www.tarnwell.test 10.3.3.3",
            "wrongport: wrongport.tarnwell.test 10.4.4.4",   # the reply from another port was passed over
            "many: many.tarnwell.test 10.5.5.1 10.5.5.2",    # truncated over UDP, whole over TCP
            "unrelated: unrelated.tarnwell.test 10.7.7.2",   # another host's record says nothing of this one
            # From here on the hosts file answers: a TCP length of 65535 and then the
            # close, response codes 2 and 5, NXDOMAIN.
            "cut: cut.tarnwell.test alias=cut 10.9.9.3",
            "servfail: servfail.tarnwell.test alias=servfail 10.9.9.2",
            "refused: refused.tarnwell.test alias=refused 10.9.9.5",
            "gone: gone.tarnwell.test alias=gone 10.9.9.6",
        ])
        log = responder.log
        expect("queries for wrongport", log.count("udp wrongport.tarnwell.test 1"), 1)
        expect("TCP after truncation", "tcp many.tarnwell.test 1" in log, True)
        expect("servfail ends the search list", [l for l in log if "servfail" in l], ["udp servfail.tarnwell.test 1"])

        for name in TCP_FAULTS:
            before = resource.getrusage(resource.RUSAGE_CHILDREN)
            start = time.monotonic()
            out, err, status = run([args.probe, name], etc, timeout=30)
            took = time.monotonic() - start
            after = resource.getrusage(resource.RUSAGE_CHILDREN)
            cpu = after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime
            expect("%s: the lookup fails" % name, out.startswith(name + ": not found"), True)
            if took > 8 or cpu >= 1:
                raise CaseFailed("%s: %.1f s, %.2f s of CPU" % (name, took, cpu))
            expect("%s went over TCP" % name, "tcp %s.tarnwell.test 1" % name in responder.log, True)

        # A name from a CNAME with an escape sequence and a CR in it, as shown.
        shown = "?[2J?owned.tarnwell.test"
        out, err, status = run([args.ping, "-c", "1", "evil"], etc, timeout=30)
        expect("ping's first line", out.split("\n")[0], "PING %s (127.0.0.1): 56 data bytes" % shown)
        ftp_etc = client_etc(work, FIXTURES / "ftp" / "etc", responder.address)
        out, err, status = run([args.ftp, "evil", "1"], ftp_etc, stdin=b"quit\n")
        expect("ftp's first line", out.split("\n")[0], "Trying to connect to %s...." % shown)
    finally:
        responder.stop()


def read_env(state):
    values = {}
    for line in (Path(state) / "server.env").read_text().splitlines():
        key, _, value = line.partition("=")
        values[key] = value
    return values


def ftp(args, work):
    server = read_env(os.environ["TARNWELL_SERVER_DNS_FTP"])
    port = server["PORT"]
    responder = DnsResponder(None, "a three.tarnwell.test 127.0.0.5 127.0.0.6 127.0.0.1\n",
                             str(work / "dns.log")).start()
    try:
        etc = client_etc(work, FIXTURES / "ftp" / "etc", responder.address)
        out, err, status = run([args.ftp, "-v", "three", port], etc, stdin=b"quit\n")
        expect("status", status, 0)
        lines = out.splitlines()
        expect("the first line", lines[0], "Trying to connect to three.tarnwell.test....")
        expect("the next addresses", [l for l in lines if l.startswith("Trying 127")],
               ["Trying 127.0.0.6...", "Trying 127.0.0.1..."])
        if not any(l.startswith("220") and "pyftpdlib" in l for l in lines):
            raise CaseFailed("no pyftpdlib greeting in %r" % out)
        expect("the refusals", err.splitlines(), [
            "ftp: connect to address 127.0.0.5: Connection refused",
            "ftp: connect to address 127.0.0.6: Connection refused",
        ])
    finally:
        responder.stop()


GROUPS = {"faults": faults, "ftp": ftp}


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("--probe", required=True)
    parser.add_argument("--ftp", required=True)
    parser.add_argument("--ping", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("group", choices=sorted(GROUPS))
    args = parser.parse_args(argv)
    if os.geteuid() != 0:
        print("skipped: the scripted DNS server needs port 53 (root)")
        return 77
    work = Path(args.work).resolve() / args.group
    if work.exists():
        shutil.rmtree(work)
    work.mkdir(parents=True)
    try:
        GROUPS[args.group](args, work)
    except CaseFailed as e:
        print("FAIL %s: %s" % (args.group, e))
        return 1
    print("PASS %s" % args.group)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
