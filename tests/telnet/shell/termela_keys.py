#!/usr/bin/env python3
"""Types one set of keys into an ANSI, HFT or TTY session of the telnet program and has the
scripted peer check that each key's bytes arrive exactly once.

    termela_keys.py EMULATOR --termela EXE --probe EXE --keys EXE --vkp FILE --etc DIR
                    --work DIR -- EMULATOR...

The peer (four_digit_peer.py, standalone) takes over echo, says "ready", then expects the
keys' bytes in order and then the end of the connection, which it closes: a key sent
twice breaks the order or arrives after the last one.
"""
import argparse
import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from termela_check import MAIN, SESSION, Run, expect, fail  # noqa: E402

# The keys, as tnkeys names them; "z" last, so that a doubled key before it shows.
KEYS = ["a", "ctrl+b", "5", "num*", "num+", "num-", "num/", "enter", "back", "f1", "z"]

# What each key sends, per emulator, with the host echoing (so no local line feed).
EXPECTED = {
    "ansi": ["a", "\\x02", "5", "*", "+", "-", "/", "\\r", "\\x08", "\\x1bOP", "z"],
    "hft": ["a", "\\x02", "5", "*", "+", "-", "/", "\\r", "\\x08", "\\x1b[001q", "z"],
    "tty": ["a", "\\x02", "5", "*", "+", "-", "/", "\\r", "\\x7f", "", "z"],
}
CHOICE = {"ansi": "ANSI", "hft": "HFT", "tty": "TTY"}


def peer_script(emulator):
    lines = ["# Takes over echo, then each key once, in order.",
             "send \\xff\\xfb\\x01", "expect \\xff\\xfd\\x01", "send ready\\r\\n"]
    for key, text in zip(KEYS, EXPECTED[emulator]):
        lines.append(f"# {key}")
        if text:
            lines.append(f"expect {text}")
    # Time for a late second copy of the last key to come, then it must be the end.
    lines += ["delay 500", "shutdown", "expect-eof"]
    return "\n".join(lines) + "\n"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("emulator", choices=sorted(EXPECTED))
    for name in ("--termela", "--probe", "--keys", "--vkp", "--etc", "--work"):
        parser.add_argument(name, required=True)
    argv = sys.argv[1:]
    cut = argv.index("--") if "--" in argv else len(argv)
    args = parser.parse_args(argv[:cut])
    args.emulator_command = argv[cut + 1:]
    os.makedirs(args.work, exist_ok=True)
    os.chdir(args.work)

    case = f"keys_{args.emulator}"
    script = os.path.abspath(f"{case}.script")
    port_file = os.path.abspath(f"{case}.port")
    open(script, "w").write(peer_script(args.emulator))
    if os.path.exists(port_file):
        os.remove(port_file)
    peer = subprocess.Popen([sys.executable, os.path.join(HERE, "four_digit_peer.py"), "--script", script,
                             "--port-file", port_file, "--log", f"{case}.log", "--raw", f"{case}.raw",
                             "--timeout", "60"])
    until = time.time() + 20
    while not os.path.exists(port_file):
        if peer.poll() is not None or time.time() > until:
            fail("the peer did not start")
        time.sleep(0.1)

    run_args = argparse.Namespace(case=case, termela=args.termela, probe=args.probe, vkp=args.vkp, etc=args.etc,
                                  port=int(open(port_file).read().split()[0]), emulator=args.emulator_command,
                                  recvbuff="0")
    run = Run(run_args)
    # Run keeps only the "session" case's start; this one starts too, with its choice.
    text = open(run.ini).read().replace("AutoStartSession=0", "AutoStartSession=1")
    text = text.replace("Choice1Emulator=VT220", f"Choice1Emulator={CHOICE[args.emulator]}")
    open(run.ini, "w").write(text)
    try:
        run.proc = run.start()
        run.probe("wait", *MAIN, 30, "move", *MAIN, 880, 640, "wait", *SESSION, 30)
        run.wait_grid(r"ready")
        with open(os.path.join(run.work, "keys.out"), "w") as out:
            code = subprocess.run(args.emulator_command + [args.keys, *SESSION, *KEYS], stdout=out,
                                  stderr=subprocess.STDOUT, timeout=90).returncode
        expect(code == 0, "tnkeys: " + open(os.path.join(run.work, "keys.out"), errors="replace").read())
        run.probe("gone", *SESSION, 20)
        run.probe("command", *MAIN, 54)
        expect(run.proc.wait(timeout=30) == 0, "the program exits 0")
    finally:
        if run.proc and run.proc.poll() is None:
            run.proc.kill()
            run.proc.wait()
        try:
            result = peer.wait(timeout=70)
        except subprocess.TimeoutExpired:
            peer.kill()
            result = peer.wait()
        if result != 0:
            print(open(f"{case}.log", errors="replace").read()[-3000:])
    expect(result == 0, f"the peer's script failed (exit {result}); its log is above")
    print("ok")


if __name__ == "__main__":
    main()
