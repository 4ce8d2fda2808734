#!/usr/bin/env python3
"""Starts a Windows program of the suite as ./tarnwell run does when ETC is not set: with
a run directory under the build tree for its configuration folder, and the servers it
talks to.

    run_program.py [--build DIR] [--run-dir DIR] PROGRAM [ARGS...]

The run directory (default BUILD/run/PROGRAM) is made on first use and kept: files of
tools/run/PROGRAM/ that are missing are copied in, those there stay as a person left
them. The program's servers start before it and stop when it ends; the exit code is the
program's. Programs: Delvane (gophernicus serving tests/fixtures/gopher/server on a port
the run directory keeps in gopher.port, which [Home Gopher Server] names).
"""
import argparse
import os
import shutil
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
SERVER = ROOT / "tests" / "harness" / "server.py"


def wine_path(path):
    return "Z:" + str(path).replace("/", "\\")


def fill_run_dir(name, run_dir):
    run_dir.mkdir(parents=True, exist_ok=True)
    source = ROOT / "tools" / "run" / name
    if source.is_dir():
        for item in source.iterdir():
            if not (run_dir / item.name).exists():
                shutil.copy(item, run_dir / item.name)


def set_ini_keys(path, section, values):
    """Sets the keys in the section of an INI file, keeping every other line as it is."""
    lines = path.read_text(errors="replace").splitlines() if path.exists() else []
    out, current, done = [], None, set()

    def flush_missing():
        for key, value in values.items():
            if key not in done:
                out.append("%s=%s" % (key, value))
                done.add(key)

    for line in lines:
        stripped = line.strip()
        if stripped.startswith("["):
            if current == section.lower():
                flush_missing()
            current = stripped[1:stripped.find("]")].strip().lower()
        elif current == section.lower() and "=" in stripped and not stripped.startswith(";"):
            key = stripped.split("=", 1)[0].strip()
            match = next((k for k in values if k.lower() == key.lower()), None)
            if match:
                out.append("%s=%s" % (match, values[match]))
                done.add(match)
                continue
        out.append(line)
    if current == section.lower():
        flush_missing()
    elif len(done) < len(values):
        out.append("[%s]" % section)
        flush_missing()
    path.write_text("\r\n".join(out) + "\r\n")


def start_gopher(run_dir):
    state = run_dir / "servers" / "gopher"
    kept = run_dir / "gopher.port"
    wanted = kept.read_text().strip() if kept.exists() else ""
    argv = [sys.executable, str(SERVER), "start", "--name", "gopher", "--state", str(state), "--kind", "gophernicus",
            "--root", str(ROOT / "tests" / "fixtures" / "gopher" / "server")]
    if wanted.isdigit():
        argv += ["--port", wanted]
    if subprocess.run(argv + ["--", "-nv", "-nl", "-nh", "-ns", "-nm"]).returncode != 0:
        sys.exit("run_program: the gopher server did not start")
    env = dict(line.split("=", 1) for line in (state / "server.env").read_text().splitlines() if "=" in line)
    kept.write_text(env["PORT"] + "\n")
    set_ini_keys(run_dir / "Delvane.INI", "Home Gopher Server",
                 {"Host": env["HOST"], "Port": env["PORT"], "Activate": "1"})
    return state


# Program: what its run needs before it starts; returns the state folders of its servers.
PROGRAMS = {
    "Delvane": lambda run_dir: [start_gopher(run_dir)],
}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=str(ROOT / "build" / "win32"))
    parser.add_argument("--run-dir")
    parser.add_argument("program")
    parser.add_argument("args", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    build = Path(args.build).resolve()
    exe = None
    for line in (build / "programs.txt").read_text().splitlines():
        if line.startswith(args.program + "="):
            exe = line.split("=", 1)[1]
    if not exe:
        sys.exit("run_program: %s is not built" % args.program)
    run_dir = Path(args.run_dir).resolve() if args.run_dir else build / "run" / args.program
    fill_run_dir(args.program, run_dir)
    servers = PROGRAMS.get(args.program, lambda _: [])(run_dir)
    env = dict(os.environ, ETC=wine_path(run_dir))
    try:
        code = subprocess.run([str(ROOT / "tools" / "wine-run"), "--prefix", str(build / "wineprefix"), exe] + args.args,
                              env=env).returncode
    finally:
        for state in servers:
            subprocess.run([sys.executable, str(SERVER), "stop", "--state", str(state)])
    return code


if __name__ == "__main__":
    sys.exit(main())
