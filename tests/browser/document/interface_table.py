#!/usr/bin/env python3
"""Writes a C++ program that takes the address of every function the given headers
declare, so that linking it proves each one is defined, by its module or a stand-in.

usage: interface_table.py OUTPUT [--skip NAME]... HEADER...
"""
import os
import re
import sys


def declared_functions(path):
    text = open(path, encoding="utf-8").read()
    text = re.sub(r"/\*.*?\*/", "", text, flags=re.S)
    text = re.sub(r"//[^\n]*", "", text)
    names = []
    for line in text.split("\n"):
        # Declarations start in column one; members and continuations are indented.
        if not line or line[0].isspace():
            continue
        if line.startswith(("#", "typedef", "extern", "enum", "struct", "union", "}")):
            continue
        match = re.match(r"[A-Za-z_][\w\s*]*?\b([A-Za-z_]\w*)\s*\(", line)
        if match:
            names.append(match.group(1))
    return names


def main(argv):
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    output = argv[1]
    skip, headers = set(), []
    args = iter(argv[2:])
    for arg in args:
        if arg == "--skip":
            skip.add(next(args))
        else:
            headers.append(arg)
    headers.sort(key=os.path.basename)
    names = []
    for header in headers:
        names += [n for n in declared_functions(header) if n not in skip and n not in names]
    lines = ["// Written by interface_table.py: the address of every declared function.", "#include <stdio.h>", ""]
    lines += ['#include "%s"' % os.path.basename(h) for h in headers]
    lines += ["", "namespace {", "using AnyFunction = void (*)();", "const AnyFunction kFunctions[] = {"]
    lines += ["    reinterpret_cast<AnyFunction>(&%s)," % n for n in names]
    lines += ["};", "const char* const kNames[] = {"]
    lines += ['    "%s",' % n for n in names]
    lines += ["};", "}  // namespace", "",
              "int main() {",
              "    int missing = 0;",
              "    for (size_t i = 0; i < sizeof kFunctions / sizeof kFunctions[0]; i++) {",
              "        if (!kFunctions[i]) {",
              '            printf("missing: %s\\n", kNames[i]);',
              "            missing++;",
              "        }",
              "    }",
              '    printf("%zu functions linked\\n", sizeof kFunctions / sizeof kFunctions[0]);',
              "    return missing ? 1 : 0;",
              "}", ""]
    text = "\n".join(lines)
    if not os.path.exists(output) or open(output, encoding="utf-8").read() != text:
        with open(output, "w", encoding="utf-8") as f:
            f.write(text)
    print("%d functions from %d headers" % (len(names), len(headers)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
