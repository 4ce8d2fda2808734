#!/usr/bin/python3
"""shellhost, the frame and its windows with a plain message loop, for the checks that
drive it through windrive (check_forms.py, check_visited.py): its window names and
messages, the colours of a GIF, and run(), which starts it and fails unless it ends by
itself with 0 once the check's script is done. brovia itself is driven by
check_brovia.py."""
import os
import struct
import subprocess
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "..", "support"))
from checks import expect, fail, windrive  # noqa: E402

FRAME = "Roamwell Tolmar_Frame|"
CHILD = FRAME + ">Roamwell Tolmar_HTML|"
FIELD = 32630
STOP = 41
WM_KEYDOWN, VK_RETURN, VK_ESCAPE, WM_CLOSE = 0x100, 0x0D, 0x1B, 0x10


def gif_colours(path):
    """The global colour table of a GIF file; with its width and height."""
    data = open(path, "rb").read()
    width, height = struct.unpack_from("<HH", data, 6)
    count = 2 << (data[10] & 7) if data[10] & 0x80 else 0
    table = data[13:13 + 3 * count]
    return {tuple(table[i:i + 3]) for i in range(0, len(table), 3)}, width, height


def run_program(emulator, driver, command, work, script, env=None):
    """Runs the program (its path and arguments) and the script with a drive function;
    fails unless the program ends by itself with 0 afterwards. Its output goes to
    <name>.out in work."""
    name = os.path.splitext(os.path.basename(command[0]))[0]
    out = open(os.path.join(work, name + ".out"), "w")
    program = subprocess.Popen(emulator + command, stdout=out, stderr=subprocess.STDOUT, env=env)
    try:
        script(lambda *steps: windrive(emulator, driver, list(steps), os.environ, work))
        try:
            code = program.wait(timeout=60)
        except subprocess.TimeoutExpired:
            fail(f"{name} did not end after WM_CLOSE")
        expect(code == 0, f"{name} ended with {code}")
    finally:
        if program.poll() is None:
            program.kill()
            program.wait()
        out.close()


def run(emulator, driver, shellhost, address, work, script):
    """Runs shellhost on the address (or a list of arguments) and the script."""
    run_program(emulator, driver, [shellhost] + (address if isinstance(address, list) else [address]), work, script)
