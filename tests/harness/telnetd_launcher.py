#!/usr/bin/env python3
"""Listens on 127.0.0.1:PORT and runs PROGRAM once per connection with the connection
as its standard input and output, as inetd runs telnetd.

Usage: telnetd_launcher.py PORT -- PROGRAM ARGS..."""
import os
import signal
import socket
import sys


def main(argv):
    if len(argv) < 3 or argv[1] != "--":
        sys.exit(__doc__)
    port, command = int(argv[0]), argv[2:]
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", port))
    listener.listen(8)
    # Children are reaped as they end; a stop signals the whole process group.
    signal.signal(signal.SIGCHLD, signal.SIG_IGN)
    while True:
        try:
            connection, _ = listener.accept()
        except InterruptedError:
            continue
        if os.fork() == 0:
            listener.close()
            signal.signal(signal.SIGCHLD, signal.SIG_DFL)
            os.dup2(connection.fileno(), 0)
            os.dup2(connection.fileno(), 1)
            connection.close()
            try:
                os.execv(command[0], command)
            finally:
                os._exit(127)
        connection.close()


if __name__ == "__main__":
    main(sys.argv[1:])
