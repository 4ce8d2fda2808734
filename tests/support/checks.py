"""What the scripts that drive a program under Wine share: failing with a reason, reading
back the INI files the program writes, and naming a path as the program sees it."""
import sys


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
