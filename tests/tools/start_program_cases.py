#!/usr/bin/env python3
"""Runs tools/start-program, the start step of `./tarnwell run`, as a person's start does.

    start_program_cases.py GROUP --tree BUILD_TREE [--probe TNPROBE]

Groups: ftp (host tree: from a folder outside the checkout, an ftp `get` from the
start_ftp server lands in that folder), rundir (win32 tree: the run directory a Windows
program gets when ETC is not set, made, refilled and kept, and a user's ETC left alone),
termela (win32 tree: the telnet program started through the step opens the example
definition of its run directory's NETRIG.INI, taken in by hand, against telnetd_echo),
brovia (win32 tree: the browser started through the step with no program name shows its
start page from the run directory's etc folder, twice over one kept folder, and ends
with 0 on WM_CLOSE; a screenshot brovia-run.png is left for review).
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path
from types import SimpleNamespace

HERE = Path(__file__).resolve().parent
ROOT = HERE.parents[1]
START = ROOT / "tools" / "start-program"
sys.path.insert(0, str(ROOT / "tests" / "support"))
sys.path.insert(0, str(ROOT / "tests" / "telnet" / "shell"))
from checks import win  # noqa: E402

# What each Windows program finds in its configuration folder.
RUN_FILES = {
    "Termela": {"NETRIG.INI", "TELNET.CFG", "termela.vkp", "850DEC.XLT", "DEF3270.XLT", "NO_TRANS.XLT"},
    "Pelmo": {"NETRIG.INI", "Pelmo.INI", "NEWS.GRP", "NEWS.RC"},
}


class Failed(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failed(message)


def start(tree, *words, cwd, etc=None, timeout=60, input=None):
    """The start step with the caller's ETC (none unless given), in the folder cwd."""
    env = dict(os.environ)
    env.pop("ETC", None)
    if etc is not None:
        env["ETC"] = etc
    return subprocess.run([str(START), "--tree", str(tree)] + [str(w) for w in words], cwd=cwd, env=env,
                          capture_output=True, text=True, timeout=timeout, input=input)


def server_port(variable):
    state = re.sub(r"^Z:", "", os.environ[variable])
    for line in open(os.path.join(state, "server.env")):
        if line.startswith("PORT="):
            return int(line[5:]), Path(state)
    raise Failed(f"no port in {state}/server.env")


def group_ftp(args):
    port, state = server_port("TARNWELL_SERVER_START_FTP")
    data = bytes(range(256)) * 40 + b"the end\n"
    (state / "root" / "fetched.dat").write_bytes(data)
    with tempfile.TemporaryDirectory(prefix="tarnwell-run-") as here:
        here = Path(here).resolve()
        check(ROOT not in here.parents, f"{here} lies inside the checkout")
        (here / "cmds").write_text("user tarnwell\npassword tarnwell-test\nbinary\nget fetched.dat fetched.dat\nquit\n")
        r = start(args.tree, "ftp", "-f", "cmds", "127.0.0.1", port, cwd=here)
        check(r.returncode == 0, f"ftp ended with {r.returncode}:\n{r.stdout}\n{r.stderr}")
        check((here / "fetched.dat").is_file(), f"nothing arrived in {here}:\n{r.stdout}")
        check((here / "fetched.dat").read_bytes() == data, "the file arrived changed")
        check(not (ROOT / "fetched.dat").exists(), "the file landed in the checkout")


# ---------------------------------------------------------------- the run directory

def prepare(tree, program, cwd, *words, etc=None):
    """The ETC that the step gives program, with --prepare: nothing is started."""
    r = start(tree, *words, "--prepare", program, cwd=cwd, etc=etc)
    check(r.returncode == 0, f"--prepare {program} ended with {r.returncode}: {r.stderr}")
    check(r.stdout.startswith("ETC="), f"--prepare {program} printed {r.stdout!r}")
    return r.stdout[len("ETC="):].rstrip("\n")


def first_start_makes_the_folder(tree, work):
    for program, names in RUN_FILES.items():
        etc = prepare(tree, program, work)
        folder = tree / "run" / program
        check(etc == win(folder), f"{program}: ETC={etc}, not the run directory {folder}")
        check(set(os.listdir(folder)) == names, f"{program}: {sorted(os.listdir(folder))}, want {sorted(names)}")
        netrig = (folder / "NETRIG.INI").read_text()
        check(all(line.startswith(";") for line in netrig.splitlines() if line.strip()),
              f"{program}: NETRIG.INI defines something:\n{netrig}")
    netrig = (tree / "run" / "Termela" / "NETRIG.INI").read_text()
    check(";[Termela0]" in netrig and ";Hostname=" in netrig, f"no example definition:\n{netrig}")
    for name in ("850DEC.XLT", "DEF3270.XLT", "NO_TRANS.XLT"):
        rows = [line for line in (tree / "run" / "Termela" / name).read_text().splitlines()
                if re.fullmatch(r"([0-9A-F]{2} ){15}[0-9A-F]{2}", line.split(";")[0].strip())]
        check(len(rows) == 32, f"{name} holds {len(rows)} lines of 16 codes, not 32")


def missing_files_come_back_and_changes_stay(tree, work):
    folder = work / "mine"
    prepare(tree, "Termela", work, "--run-dir", folder)
    shipped = (folder / "TELNET.CFG").read_bytes()
    changed = (folder / "NETRIG.INI").read_text() + "[Termela0]\nHostname=mine\n"
    (folder / "NETRIG.INI").write_text(changed)
    (folder / "TELNET.CFG").unlink()
    (folder / "termela.vkp").unlink()
    etc = prepare(tree, "Termela", work, "--run-dir", folder)
    check(etc == win(folder), f"ETC={etc}, not {folder}")
    check((folder / "NETRIG.INI").read_text() == changed, "the changed NETRIG.INI was replaced")
    check((folder / "TELNET.CFG").read_bytes() == shipped, "TELNET.CFG did not come back as shipped")
    check(set(os.listdir(folder)) == RUN_FILES["Termela"], f"refilled: {sorted(os.listdir(folder))}")


def a_file_in_other_letter_case_counts(tree, work):
    folder = work / "lower"
    folder.mkdir()
    (folder / "netrig.ini").write_text("[Termela0]\nHostname=mine\n")
    prepare(tree, "Termela", work, "--run-dir", folder)
    names = set(os.listdir(folder))
    check("netrig.ini" in names and "NETRIG.INI" not in names, f"beside netrig.ini: {sorted(names)}")


def the_users_etc_is_never_filled(tree, work):
    own = work / "own-etc"
    own.mkdir()
    for given, shown in ((str(own), win(own)), ("C:\\etc", "C:\\etc")):
        etc = prepare(tree, "Termela", work, etc=given)
        check(etc == shown, f"ETC={given} became {etc}, not {shown}")
    check(os.listdir(own) == [], f"the user's ETC was filled: {os.listdir(own)}")
    check(not (tree / "run").exists(), "a run directory was made although ETC was set")


def brovia_gets_an_etc_and_a_help_folder(tree, work):
    etc = prepare(tree, "brovia", work)
    folder = tree / "run" / "brovia"
    check(etc == win(folder / "etc"), f"ETC={etc}, not {folder / 'etc'}")
    check(set(os.listdir(folder / "etc")) == {"initial.htm", "tips.htm", "tolmar.gif"},
          f"etc holds {sorted(os.listdir(folder / 'etc'))}")
    check(set(os.listdir(folder / "help")) == {"topics.htm"}, f"help holds {sorted(os.listdir(folder / 'help'))}")


RUNDIR_CASES = [first_start_makes_the_folder, brovia_gets_an_etc_and_a_help_folder,
                missing_files_come_back_and_changes_stay,
                a_file_in_other_letter_case_counts, the_users_etc_is_never_filled]


def group_rundir(args):
    base = Path.cwd() / "rundir"
    shutil.rmtree(base, ignore_errors=True)
    failed = []
    for case in RUNDIR_CASES:
        # A tree of its own: the build tree's lists, and its run/ folder the case's.
        work = base / case.__name__
        tree = work / "tree"
        tree.mkdir(parents=True)
        for name in ("programs.txt", "run_files.txt"):
            shutil.copy(args.tree / name, tree / name)
        try:
            case(tree, work)
            print(f"PASS {case.__name__}")
        except Failed as e:
            failed.append(case.__name__)
            print(f"FAIL {case.__name__}: {e}")
    if failed:
        raise Failed(f"{', '.join(failed)} failed")


# ---------------------------------------------------------------- the telnet program

def take_in_the_example(text, port):
    """NETRIG.INI with the example definition uncommented, as a person edits it: this host,
    the server's port, opened at start, named and placed as termela_check's session."""
    values = {"Hostname": "127.0.0.1", "PortNumber": str(port), "AutoStartSession": "1", "Nickname": "loop"}
    lines = []
    for line in text.splitlines():
        m = re.fullmatch(r";(\[Termela0\]|(\w+)=(.*))", line)
        if m:
            line = m.group(1) if not m.group(2) else f"{m.group(2)}={values.get(m.group(2), m.group(3))}"
        lines.append(line)
    lines += ["SessionXCoord=660", "SessionYCoord=640", "DeltaXCoord=600", "DeltaYCoord=360"]
    return "\n".join(lines) + "\n"


def group_termela(args):
    import termela_check as tc

    port, _ = server_port("TARNWELL_SERVER_TELNETD_ECHO")
    work = Path.cwd() / "termela"
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir()
    folder = work / "run"
    prepare(args.tree, "Termela", work, "--run-dir", folder)
    ini = folder / "NETRIG.INI"
    ini.write_text(take_in_the_example(ini.read_text(), port))
    (folder / "TELNET.CFG").unlink()

    # termela_check's driver (probe, grid dumps), over this run's folder instead of its copied ETC.
    run = tc.Run.__new__(tc.Run)
    run.args = SimpleNamespace(port=port, probe=args.probe,
                               emulator=[str(ROOT / "tools" / "wine-run"), "--prefix", str(args.tree / "wineprefix")])
    run.work, run.log, run.proc = str(work), str(work / "termela.log"), None
    env = dict(os.environ, TARNWELL_TERMELA_LOG=win(run.log))
    env.pop("ETC", None)
    try:
        with open(work / "termela.out", "w") as out:
            run.proc = subprocess.Popen([str(START), "--tree", str(args.tree), "--run-dir", str(folder), "Termela"],
                                        cwd=work, env=env, stdout=out, stderr=subprocess.STDOUT)
        tc.session_echoes(run, str(work / "termela-run.png"))
        run.probe("type", *tc.SESSION, "exit\\r", "gone", *tc.SESSION, 20)
        run.probe("command", *tc.MAIN, 54)
        code = run.proc.wait(timeout=30)
        check(code == 0, f"exit code {code}")
    finally:
        if run.proc and run.proc.poll() is None:
            run.proc.kill()
            run.proc.wait()
        print("termela:", (work / "termela.out").read_text(errors="replace").strip()[-2000:])
    # The start placed the deleted file again, and the program kept the definition it read.
    check(set(os.listdir(folder)) >= RUN_FILES["Termela"], f"the run directory holds {sorted(os.listdir(folder))}")
    check(tc.ini_value(str(ini), "Termela0", "Hostname") == "127.0.0.1", "the definition was not kept")


# ---------------------------------------------------------------- the browser

def group_brovia(args):
    import screen

    frame = "Roamwell Tolmar_Frame|"
    start_page = frame + ">Roamwell Tolmar_HTML|ORV Roamwell Tolmar"
    work = Path.cwd() / "brovia"
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir()
    folder = work / "run"
    emulator = [str(ROOT / "tools" / "wine-run"), "--prefix", str(args.tree / "wineprefix")]
    env = dict(os.environ)
    env.pop("ETC", None)

    def drive(*steps):
        r = subprocess.run(emulator + [args.driver] + [str(s) for s in steps], capture_output=True, text=True,
                           timeout=120)
        check(r.returncode == 0, f"windrive {' '.join(map(str, steps))}: {r.stdout.strip()[-500:]}")
        return r.stdout

    for run in (1, 2):
        with open(work / f"brovia{run}.out", "w") as out:
            # No program name: the step starts brovia.
            proc = subprocess.Popen([str(START), "--tree", str(args.tree), "--run-dir", str(folder)],
                                    cwd=work, env=env, stdout=out, stderr=subprocess.STDOUT)
        try:
            drive("wait", frame, 60, "wait", start_page, 60)
            if run == 1:
                # The start page with its picture: most of the GIF's 160 x 80 in its teal.
                def problems(shot):
                    teal = sum(c == (0, 128, 128) for row in screen.pixels(shot, 0, 0, 1280, 1024) for c in row)
                    return [] if teal >= 4000 else [f"{teal} teal pixels"]

                _, wrong = screen.grab_until(str(work / "brovia-run.png"), problems)
                check(not wrong, f"the start page's picture is not painted: {wrong}")
                (folder / "etc" / "mine.htm").write_text("kept\n")
            drive("post", frame, 0x10, 0, 0, "gone", frame, 60)
            code = proc.wait(timeout=60)
            check(code == 0, f"run {run}: exit code {code}")
        finally:
            if proc.poll() is None:
                proc.kill()
                proc.wait()
    check((folder / "etc" / "mine.htm").exists(), "the run directory was not kept")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("group", choices=["ftp", "rundir", "termela", "brovia"])
    parser.add_argument("--tree", required=True, type=lambda p: Path(p).resolve())
    parser.add_argument("--probe")
    parser.add_argument("--driver")
    args = parser.parse_args()
    try:
        {"ftp": group_ftp, "rundir": group_rundir, "termela": group_termela,
         "brovia": group_brovia}[args.group](args)
    except Failed as e:
        print("FAIL:", e)
        return 1
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
