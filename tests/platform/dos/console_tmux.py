#!/usr/bin/env python3
"""Raw mode on a real terminal: the probe runs in a tmux pane; the terminal settings
(stty -g) must be as before after a normal end, a fatal signal and around the shell."""
import os
import shutil
import subprocess
import sys
import tempfile
import time


def main():
    probe = sys.argv[1]
    tmux = shutil.which("tmux")
    if not tmux:
        print("tmux is missing (tools/setup installs it)")
        return 1
    work = tempfile.mkdtemp(prefix="console_tmux_", dir=os.getcwd())
    sock = os.path.join(work, "tmux.sock")
    script = os.path.join(work, "run.sh")
    with open(script, "w") as f:
        f.write(f"""cd {work}
stty -g > before
{probe} raw > raw.out
stty -g > after_raw
{probe} term > term.out
stty -g > after_term
{probe} shell > shell.out
stty -g > after_shell
echo done > finished
""")
    subprocess.run([tmux, "-S", sock, "-f", "/dev/null", "new-session", "-d", "-x", "80", "-y", "24",
                    "sh " + script], check=True)
    try:
        deadline = time.time() + 30
        while not os.path.exists(os.path.join(work, "finished")):
            if time.time() > deadline:
                print("the pane did not finish")
                return 1
            time.sleep(0.1)
    finally:
        subprocess.run([tmux, "-S", sock, "kill-server"], stderr=subprocess.DEVNULL)

    def read(name):
        with open(os.path.join(work, name)) as f:
            return f.read().strip()

    failures = []
    for name in ("raw.out", "term.out", "shell.out"):
        first = read(name).splitlines()[0]
        if first != "raw=yes echo=off isig=on":
            failures.append(f"{name}: {first!r}")
    if "after-shell raw=yes" not in read("shell.out"):
        failures.append("raw mode not back after the shell: " + read("shell.out"))
    before = read("before")
    for name in ("after_raw", "after_term", "after_shell", "shell.stty"):
        if read(name) != before:
            failures.append(f"{name}: {read(name)} differs from {before}")
    for f in failures:
        print("FAIL", f)
    if not failures:
        print("terminal restored in every case")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
