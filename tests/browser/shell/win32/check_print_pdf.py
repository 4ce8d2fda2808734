#!/usr/bin/python3
"""brovia.exe prints a lighttpd page on Ctrl+P through Wine's own printer driver to a
private cupsd (its own configuration and socket, CUPS_SERVER set) with one cups-pdf queue
writing into the test's folder; windrive confirms the print dialog, pdfinfo counts the
pages and pdftotext shows the header (title, "Page 1 of N"), the footer (date, time) and
the page's text. The display is grabbed while "Now Printing" is up (brovia-printing.png,
for a person to look at). Skipped (77) only where cupsd cannot run: it needs root.

usage: check_print_pdf.py HTTP-STATE WINDRIVE FIXTURES -- EMULATOR... BROVIA
"""
import glob
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "document"))
sys.path.insert(0, os.path.join(here, "..", "..", "..", "support"))
import access_log  # noqa: E402
import screen  # noqa: E402
from checks import expect, fail, printed_value, win, windrive  # noqa: E402

FRAME = "Roamwell Tolmar_Frame|"
CHILD = FRAME + ">Roamwell Tolmar_HTML|"
CTRL_P, WM_CLOSE = "11+50", 0x10

PPD = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"


def fill(template, state, target):
    text = open(template).read().replace("@STATE@", state)
    with open(target, "w") as out:
        out.write(text)


def start_cupsd(fixtures, state, queue):
    """The private cupsd with the queue; its process."""
    for name, mode in (("root", 0o755), ("spool", 0o1777), ("cache", 0o1777), ("state", 0o755),
                       ("tmp", 0o1777), ("pdf", 0o777)):
        os.makedirs(os.path.join(state, name))
        os.chmod(os.path.join(state, name), mode)
    for name in ("cupsd.conf", "cups-files.conf"):
        fill(os.path.join(fixtures, name), state, os.path.join(state, "root", name))
    # cups-pdf reads a queue's settings only from /etc/cups, by the queue's name.
    fill(os.path.join(fixtures, "cups-pdf.conf"), state, "/etc/cups/cups-pdf-%s.conf" % queue)
    root = os.path.join(state, "root")
    cupsd = subprocess.Popen(["cupsd", "-f", "-c", os.path.join(root, "cupsd.conf"),
                              "-s", os.path.join(root, "cups-files.conf")],
                             stdout=subprocess.DEVNULL, stderr=subprocess.STDOUT)
    socket = os.path.join(state, "cups.sock")
    until = time.monotonic() + 20
    while not os.path.exists(socket):
        if cupsd.poll() is not None or time.monotonic() > until:
            log = os.path.join(state, "error_log")
            fail("cupsd did not start: " + (open(log).read()[-800:] if os.path.exists(log) else "no log"))
        time.sleep(0.1)
    for args in (["-p", queue, "-v", "cups-pdf:/" + queue, "-P", PPD, "-E"], ["-d", queue]):
        subprocess.run(["lpadmin", "-h", socket] + args, check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
    return cupsd, socket


def grab_printing(rect):
    """Grabs the display into brovia-printing.png until the "Now Printing" box at rect
    shows its face below the caption (a few colours), for at most five seconds."""
    edges = list(map(int, rect.split()))
    screen.grab_until(os.path.join(os.getcwd(), "brovia-printing.png"),
                      lambda shot: screen.face_problems(shot, *edges), timeout=5)


def wait_pdf(state):
    """The PDFs cups-pdf wrote for the job; fails after two minutes without one."""
    until = time.monotonic() + 120
    pdfs = []
    while not pdfs and time.monotonic() < until:
        pdfs = glob.glob(os.path.join(state, "pdf", "*.pdf"))
        time.sleep(0.5)
    expect(pdfs, "cups-pdf wrote the job")
    time.sleep(1)   # the backend may still be writing it
    return pdfs


def main(argv):
    split = argv.index("--")
    http_state, driver, fixtures = argv[:split]
    emulator, brovia = argv[split + 1:-1], argv[-1]
    if os.geteuid() != 0:
        print("check_print_pdf.py: cupsd needs root here; the test is skipped")
        return 77
    for tool in ("cupsd", "lpadmin", "pdfinfo", "pdftotext"):
        expect(shutil.which(tool), f"{tool} is installed (tools/packages/print.list)")
    address = access_log.base_address(http_state) + "/print/long.html"
    queue = "tarnwell_%d" % os.getpid()
    # A short path: a socket's name holds at most 107 characters.
    state = tempfile.mkdtemp(prefix="tw-cups-")
    os.chmod(state, 0o755)
    cupsd = None
    try:
        cupsd, socket = start_cupsd(fixtures, state, queue)
        env = dict(os.environ, CUPS_SERVER=socket)
        with tempfile.TemporaryDirectory() as work:
            etc = os.path.join(work, "etc")
            os.makedirs(etc)
            env["ETC"] = win(etc)

            def drive(*steps, check=True):
                return windrive(emulator, driver, list(steps), env, work, check=check)

            out = open(os.path.join(work, "brovia.out"), "w")
            program = subprocess.Popen(emulator + [brovia, "-nosplash", address], env=env, stdout=out,
                                       stderr=subprocess.STDOUT)
            try:
                drive("wait", FRAME, 60, "title", CHILD, "Printed page", 60)
                drive("keys", FRAME, CTRL_P, "wait", "#32770|Print", 90)
                # The box goes with the job: grabbed while it lasts, until its face is painted;
                # a fast job may be done first.
                box = drive("press", "Print", 1, "wait", "#32770|Now Printing", 30, "rect", "#32770|Now Printing",
                            check=False)
                if "FAIL" not in box:
                    grab_printing(printed_value("rect", ["rect"], box))
                pdfs = wait_pdf(state)
                drive("gone", "#32770|Now Printing", 60, "post", FRAME, WM_CLOSE, 0, 0, "gone", FRAME, 60)
                code = program.wait(timeout=60)
            finally:
                if program.poll() is None:
                    program.kill()
                    program.wait()
                out.close()
            printed = open(os.path.join(work, "brovia.out"), errors="replace").read()
            expect(code == 0, f"brovia ended with {code}: {printed[-500:]}")
        info = subprocess.run(["pdfinfo", pdfs[0]], capture_output=True, text=True).stdout
        pages = int(re.search(r"^Pages:\s+(\d+)", info, re.M).group(1))
        expect(pages == 3, f"three pages: {pages}")
        print(f"{pages} pages in {os.path.basename(pdfs[0])}")
        text = subprocess.run(["pdftotext", "-layout", pdfs[0], "-"], capture_output=True, text=True).stdout
        for want in ("Printed page", "Page 1 of %d" % pages, "Page %d of %d" % (pages, pages),
                     "Printed line 001", "Printed line 120", "The last paragraph."):
            expect(want in text, f"the PDF shows {want!r}")
        expect(re.search(r"\b\d{1,2} (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) \d{4}\b", text),
               "the footer's date")
        expect(re.search(r"\b\d\d:\d\d [AP]M\b", text), "the footer's time")
    finally:
        if cupsd and cupsd.poll() is None:
            cupsd.send_signal(signal.SIGTERM)
            try:
                cupsd.wait(timeout=20)
            except subprocess.TimeoutExpired:
                cupsd.kill()
                cupsd.wait()
        conf = "/etc/cups/cups-pdf-%s.conf" % queue
        if os.path.exists(conf):
            os.remove(conf)
        shutil.rmtree(state, ignore_errors=True)
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
