#!/usr/bin/python3
"""pyftpdlib with its throttled data handler, in the foreground: FTP on 127.0.0.1:PORT
serving ROOT, no data connection faster than RATE bytes a second, so that a get of a
large file is still running when a test acts on it. Transfers are logged, an aborted one
with completed=0.

Usage: pyftpdlib_throttled.py PORT ROOT [--rate BYTES] [-u NAME -P PASSWORD] [--anonymous]
"""
import argparse
import logging

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("port", type=int)
    ap.add_argument("root")
    ap.add_argument("--rate", type=int, default=65536)
    ap.add_argument("-u", dest="user")
    ap.add_argument("-P", dest="password")
    ap.add_argument("--anonymous", action="store_true")
    a = ap.parse_args()
    logging.basicConfig(level=logging.INFO, format="%(message)s")
    authorizer = DummyAuthorizer()
    if a.user:
        authorizer.add_user(a.user, a.password or "", a.root, perm="elr")
    if a.anonymous:
        authorizer.add_anonymous(a.root)
    dtp = ThrottledDTPHandler
    dtp.read_limit = dtp.write_limit = a.rate
    handler = FTPHandler
    handler.authorizer = authorizer
    handler.dtp_handler = dtp
    FTPServer(("127.0.0.1", a.port), handler).serve_forever()


if __name__ == "__main__":
    main()
