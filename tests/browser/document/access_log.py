"""The images_lighttpd fixture's address and access log, as the page checks read them."""

import os
import time


def base_address(state):
    """http://127.0.0.1:PORT of the server whose state directory this is."""
    env = dict(line.strip().split("=", 1) for line in open(os.path.join(state, "server.env")) if "=" in line)
    return "http://127.0.0.1:%s" % env["PORT"]


def log_size(state):
    """Where this run's lines will start: the log outlives a run of the server."""
    path = os.path.join(state, "access.log")
    return os.path.getsize(path) if os.path.exists(path) else 0


def requests(state, paths, start=0, mark=None):
    """The log's lines from start (those holding mark, when given) once each path has
    been asked for or 10 s have passed: lighttpd writes its log about once a second."""
    path = os.path.join(state, "access.log")
    lines = []
    for _ in range(50):
        if os.path.exists(path):
            with open(path, "rb") as log:
                log.seek(start)
                lines = [line for line in log.read().decode(errors="replace").splitlines()
                         if mark is None or mark in line]
        if all(asked_for(lines, p) for p in paths):
            break
        time.sleep(0.2)
    return lines


def asked_for(lines, path):
    """The lines that ask for the path."""
    return [line for line in lines if '"GET %s HTTP' % path in line]
