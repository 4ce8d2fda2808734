"""What the scripts that drive a program under Wine share: failing with a reason, reading
back the INI files the program writes, naming a path as the program sees it, running the
window driver, and finding the servers a case runs against."""
import os
import re
import socket
import subprocess
import sys
import time


def fail(why):
    print("FAIL:", why)
    sys.exit(1)


def expect(cond, why):
    if not cond:
        fail(why)


def win(path):
    """A Unix path as a program under Wine names it: the root is drive Z:."""
    return "Z:" + str(path).replace("/", "\\")


def ini_value(path, section, key):
    """The key's value in the section (None: before any section, or absent)."""
    current = None
    for line in open(path, errors="replace"):
        line = line.strip()
        if line.startswith("["):
            current = line[1:line.find("]")]
        elif current == section and "=" in line and line.split("=", 1)[0].strip() == key:
            return line.split("=", 1)[1].strip()
    return None


def windrive(emulator, driver, steps, env, work, check=True):
    """Runs the window driver (tests/support/win32) with steps; its output. Fails on a step
    that failed unless check is off."""
    # Output through a file: Wine's helper processes may keep a pipe open long after.
    path = os.path.join(work, "windrive.out")
    with open(path, "w") as out:
        code = subprocess.run(emulator + [driver] + [str(s) for s in steps], env=env,
                              stdout=out, stderr=subprocess.STDOUT, timeout=120).returncode
    text = open(path, errors="replace").read()
    print("windrive", " ".join(map(str, steps)), "->", text.strip().replace("\n", " / ")[:200], flush=True)
    if check and code != 0:
        fail(f"windrive {' '.join(map(str, steps))}: {text.strip()[-500:]}")
    return text


def printed_value(name, steps, text):
    """The value a reading step printed ("name: value")."""
    m = re.search(r"^%s: ?(.*)$" % re.escape(name), text, re.M)
    if not m:
        fail(f"windrive {' '.join(map(str, steps))} printed no {name}: {text}")
    return m.group(1).strip("\r")


class DrivenProgram:
    """The window-driver steps of a case's run: a subclass sets args (emulator, driver),
    env and work."""
    WAIT_SECONDS = 30

    def drive(self, *steps, check=True):
        return windrive(self.args.emulator, self.args.driver, steps, self.env, self.work, check=check)

    def value(self, name, *steps):
        """The value a reading step printed ("name: value")."""
        return printed_value(name, steps, self.drive(*steps))

    def wait_value(self, name, wanted, *steps, seconds=None):
        until = time.time() + (self.WAIT_SECONDS if seconds is None else seconds)
        while True:
            got = self.value(name, *steps)
            if got == wanted:
                return got
            if time.time() > until:
                fail(f"{' '.join(map(str, steps))} gave {got!r}, not {wanted!r}")
            time.sleep(0.3)

def parse_with_emulator(parser):
    """The arguments before "--"; what follows it is the command that runs a Windows
    program (args.emulator)."""
    argv = sys.argv[1:]
    cut = argv.index("--") if "--" in argv else len(argv)
    args = parser.parse_args(argv[:cut])
    args.emulator = argv[cut + 1:]
    return args


def server_state(variable):
    """The port and the state folder of the server whose state the variable names (as the
    Windows side names it); port 0 when its server.env gives none."""
    state = re.sub(r"^Z:", "", os.environ[variable])
    for line in open(os.path.join(state, "server.env")):
        if line.startswith("PORT="):
            return int(line[5:]), state
    return 0, state


def expect_closed(port, what):
    """Nothing answers on the loopback port any more."""
    try:
        socket.create_connection(("127.0.0.1", port), timeout=2).close()
    except OSError:
        return
    fail(f"{what} still answers")
