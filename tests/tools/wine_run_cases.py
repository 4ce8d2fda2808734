#!/usr/bin/env python3
"""tools/wine-run leaves no process holding the program's output once the program has
ended, on a prefix whose server is already running and on one whose server it has to
start, and nothing holding the prefix's lock: the next program runs while the server
does. It runs here over stand-ins of `wine` and `wineserver` that behave as Wine's do
in what matters: a program that finds no server starts one, which keeps the program's
stderr (Wine's server points only stdin and stdout at /dev/null) and every other file it
was given, and wineboot's services keep all of theirs; both outlive the program by seconds.

Usage: wine_run_cases.py WORK_DIR
"""
import os
import select
import shutil
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
from cases import finish  # noqa: E402

WINE_RUN = Path(__file__).resolve().parents[2] / "tools" / "wine-run"

WINESERVER = """#!/bin/sh
# A server per prefix, alive while its stand-in process lives.
pid_file="$WINEPREFIX/.stand-in-server"
case "$1" in -k) [ -f "$pid_file" ] && kill "$(cat "$pid_file")" 2>/dev/null; rm -f "$pid_file"; exit 0 ;; esac
if [ -f "$pid_file" ] && kill -0 "$(cat "$pid_file")" 2>/dev/null; then exit 2; fi
sleep 6 </dev/null >/dev/null &
echo $! > "$pid_file"
"""
WINE = """#!/bin/sh
# As Wine does: a program that finds no server starts one with its own stdio.
wineserver
if [ "$1" = wineboot.exe ]; then
  sleep 6 &
  exit 0
fi
echo "[  PASSED  ] 1 test."
"""


def prefix(work, name):
    p = work / name
    fonts = p / "drive_c" / "windows" / "Fonts"
    fonts.mkdir(parents=True)
    for done in (".tarnwell-ready", ".tarnwell-ready-unmanaged", ".tarnwell-fonts"):
        (p / done).touch()
    (fonts / "marlett.ttf").touch()
    return p


def run(pfx, env):
    """Runs a program through wine-run; what reached its output, and whether the output
    was at its end once the program had ended (None: it did not end while the server ran)."""
    p = subprocess.Popen([str(WINE_RUN), "--prefix", str(pfx), "program.exe"], stdout=subprocess.PIPE,
                         stderr=subprocess.STDOUT, env=env)
    try:
        p.wait(timeout=3)
    except subprocess.TimeoutExpired:
        p.kill()
        p.wait()
        return "", None
    # The program has ended (its few lines fit the pipe): the output must end now, not
    # when a server it started does.
    fd, data, ended = p.stdout.fileno(), b"", False
    deadline = time.monotonic() + 1
    while not ended and time.monotonic() < deadline:
        if select.select([fd], [], [], 0.1)[0]:
            chunk = os.read(fd, 4096)
            data += chunk
            ended = not chunk
    p.stdout.close()
    return data.decode(), ended


def main(argv):
    work = Path(argv[0]).resolve()
    if work.exists():
        shutil.rmtree(work)
    bin_dir = work / "bin"
    bin_dir.mkdir(parents=True)
    for name, text in (("wineserver", WINESERVER), ("wine", WINE)):
        (bin_dir / name).write_text(text)
        (bin_dir / name).chmod(0o755)
    env = dict(os.environ, PATH="%s:%s" % (bin_dir, os.environ["PATH"]))
    failures = []
    cold = prefix(work, "cold")
    warm = prefix(work, "warm")
    subprocess.run(["wineserver"], env=dict(env, WINEPREFIX=str(warm)), check=True)
    # The second program on the cold prefix runs while the server the first started does.
    for name, pfx in (("a server to start", cold), ("the server it started", cold), ("a server running", warm)):
        out, ended = run(pfx, env)
        if ended is None:
            failures.append("%s: the program waited for the prefix's lock" % name)
            continue
        if "[  PASSED  ]" not in out:
            failures.append("%s: the program's output is missing: %r" % (name, out))
        if not ended:
            failures.append("%s: something the program started still holds its output" % name)
    for pfx in (cold, warm):
        subprocess.run(["wineserver", "-k"], env=dict(env, WINEPREFIX=str(pfx)))
    return finish(failures)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
