#!/usr/bin/env python3
"""Prints ping's figures (as root; not a test): the time between requests of
`ping -c 5 127.0.0.1` (one request per 18 ticks, 0.989 s), the packets per second of
`ping -f -c 1000 127.0.0.1`, and look-ups per second against a dnsmasq of its own on port 53.

Usage: bench_ping.py [--ping build/host/dos/ping/ping] [--probe build/host/tests/dos/netlib/dns_probe]
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[3]
sys.path.insert(0, str(ROOT / "tests" / "dos" / "netlib"))
from dns_responder import client_etc  # noqa: E402


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("--ping", default=str(ROOT / "build/host/dos/ping/ping"))
    parser.add_argument("--probe", default=str(ROOT / "build/host/tests/dos/netlib/dns_probe"))
    args = parser.parse_args(argv)
    if os.geteuid() != 0:
        print("bench_ping.py: needs root (raw ICMP sockets, port 53)", file=sys.stderr)
        return 1
    env = dict(os.environ, ETC=str(ROOT / "dos/etc"))

    p = subprocess.Popen([args.ping, "-c", "5", "127.0.0.1"], env=env, stdout=subprocess.PIPE)
    arrivals = []
    for line in p.stdout:
        if b" bytes from " in line:
            arrivals.append(time.monotonic())
    p.wait()
    gaps = [b - a for a, b in zip(arrivals, arrivals[1:])]
    print("ping -c 5: %d replies, %.3f s per request" % (len(arrivals), sum(gaps) / len(gaps) if gaps else 0))

    started = time.monotonic()
    subprocess.run([args.ping, "-f", "-c", "1000", "127.0.0.1"], env=env, stdout=subprocess.DEVNULL, check=True)
    elapsed = time.monotonic() - started
    print("ping -f -c 1000: %.2f s, %.0f packets per second" % (elapsed, 1000 / elapsed))

    with tempfile.TemporaryDirectory() as state:
        server = [sys.executable, str(ROOT / "tests/harness/server.py")]
        subprocess.run(server + ["start", "--name", "bench", "--state", state, "--kind", "dnsmasq"], check=True)
        try:
            host = re.search(r"HOST=(\S+)", (Path(state) / "server.env").read_text()).group(1)
            env["ETC"] = str(client_etc(Path(state), ROOT / "tests/fixtures/dos/netlib/dns/etc", host))
            subprocess.run([args.probe, "--repeat", "2000", "www"], env=env, check=True)
        finally:
            subprocess.run(server + ["stop", "--state", state])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
