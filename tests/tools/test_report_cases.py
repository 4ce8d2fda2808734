#!/usr/bin/env python3
"""tools/test-report against what ctest itself writes: a scratch project whose tests end
in every way a test ends (passed, skipped by code or by case, failed, not run for a failed
fixture, out of time in a case or after its last) runs under ctest with the arguments
./tarnwell test gives it.

Usage: test_report_cases.py WORK_DIR
"""
import re
import shutil
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
from cases import finish  # noqa: E402

REPORT = Path(__file__).resolve().parents[2] / "tools" / "test-report"

GTEST_SKIP = r"""[ RUN      ] Net.Namespace
x.cpp:9: Skipped
no network namespaces on this machine

[  SKIPPED ] Net.Namespace (0 ms)
[ RUN      ] Net.Loopback
[       OK ] Net.Loopback (0 ms)
[  PASSED  ] 1 test.
[  SKIPPED ] 1 test, listed below:
[  SKIPPED ] Net.Namespace
"""
ALL_PASSED = "[ RUN      ] A.B\n[       OK ] A.B (1 ms)\n[  PASSED  ] 1 test.\n"

# name, what the test prints (written to a file the command cats), how it ends, extra
# properties; the line test-report gives, None for a pass.
ROWS = [
    ("passes", ALL_PASSED, "exit 0", "", None),
    ("skips_by_code", "SKIP: raw sockets need root\n", "exit 77", "SKIP_RETURN_CODE 77",
     "tarnwell: skipped t/skips_by_code: SKIP: raw sockets need root"),
    ("skips_a_case", GTEST_SKIP, "exit 0", "",
     "tarnwell: skipped t/skips_a_case: Net.Namespace: no network namespaces on this machine"),
    ("script_skips_a_case", "PASS one (0.1 s)\nSKIP two: not root\n1 passed, 0 failed, 1 skipped\n", "exit 0", "",
     "tarnwell: skipped t/script_skips_a_case: two: not root"),
    ("fails", "bad\n", "exit 1", "", "tarnwell: failed t/fails"),
    ("passed_then_exit_status", ALL_PASSED, "exit 3", "", "tarnwell: failed t/passed_then_exit_status"),
    ("server_start", "server.py: web (lighttpd) did not come up (exited)\n", "exit 1", "FIXTURES_SETUP web",
     "tarnwell: failed t/server_start"),
    ("needs_server", ALL_PASSED, "exit 0", "FIXTURES_REQUIRED web",
     "tarnwell: failed t/needs_server: not run: Failed test dependencies: server_start"),
    ("hangs_in_a_case", "[ RUN      ] A.B\n", "sleep 30", "TIMEOUT 2", "tarnwell: failed t/hangs_in_a_case: timeout"),
    # Every case passed, then the program did not end: a failure all the same.
    ("hangs_after_its_last_case", ALL_PASSED, "sleep 30", "TIMEOUT 2",
     "tarnwell: failed t/hangs_after_its_last_case: timeout"),
]
COUNTS = "counts 1 3 6"   # passed, skipped, failed


def ctest(build, log, junit):
    with open(log, "w") as out:
        subprocess.run(["ctest", "-j", "4", "--output-junit", str(junit), "--test-output-size-passed", "4000000",
                        "--test-output-size-failed", "4000000"], cwd=build, stdout=out, stderr=subprocess.STDOUT)


def report(*args):
    return subprocess.run([sys.executable, str(REPORT)] + [str(a) for a in args], capture_output=True, text=True,
                          check=True).stdout.splitlines()


def main(argv):
    work = Path(argv[0]).resolve()
    if work.exists():
        shutil.rmtree(work)
    source, build = work / "source", work / "build"
    source.mkdir(parents=True)
    lines = ["cmake_minimum_required(VERSION 3.25)", "project(report NONE)", "enable_testing()"]
    for name, output, end, props, _ in ROWS:
        (source / (name + ".txt")).write_text(output)
        (build / name).mkdir(parents=True)
        lines.append('add_test(NAME %s COMMAND sh -c "cat %s/%s.txt; %s" WORKING_DIRECTORY %s)'
                     % (name, source, name, end, build / name))
        if props:
            lines.append("set_tests_properties(%s PROPERTIES %s)" % (name, props))
    (source / "CMakeLists.txt").write_text("\n".join(lines) + "\n")
    subprocess.run(["cmake", "-S", str(source), "-B", str(build)], check=True, stdout=subprocess.DEVNULL)

    ctest(build, work / "results.log", work / "results.xml")
    failures = []
    got = report("t", work / "results.xml", work / "results.log")
    for name, _, _, _, line in ROWS:
        mentions = [l for l in got if re.search(r"t/%s(?=[: ]|$)" % name, l)]
        if line is None and mentions:
            failures.append("%s: expected a pass, got %r" % (name, mentions))
        elif line is not None and line not in got:
            failures.append("%s: expected %r, got %r" % (name, line, mentions))
    if got[-1] != COUNTS:
        failures.append("last line %r, expected %r" % (got[-1], COUNTS))
    return finish(failures)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
