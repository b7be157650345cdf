#!/usr/bin/python3
"""The demo's FTP server: one user on 127.0.0.1, a free unprivileged port.

Usage: demo-ftp-server.py ROOT PORT_FILE
The user name and password come from the environment (DEMO_FTP_USER,
DEMO_FTP_PASSWORD), never from the command line, which every local user can
read. The user's home is ROOT; the port the server bound is written to
PORT_FILE once it listens. SIGTERM or SIGINT ends it.
"""

import logging
import os
import signal
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    root, port_file = sys.argv[1], sys.argv[2]
    authorizer = DummyAuthorizer()
    # Read, list, store, rename and delete: what sending and fetching need.
    authorizer.add_user(os.environ["DEMO_FTP_USER"], os.environ["DEMO_FTP_PASSWORD"], root, perm="elradfmw")
    handler = FTPHandler
    handler.authorizer = authorizer
    handler.passive_ports = None
    logging.basicConfig(level=logging.INFO, format="%(asctime)s %(message)s")
    server = FTPServer(("127.0.0.1", 0), handler)

    def stop(*_):
        server.close_all()
        sys.exit(0)

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    tmp = port_file + ".tmp"
    with open(tmp, "w") as f:
        f.write(str(server.socket.getsockname()[1]))
    os.replace(tmp, port_file)
    server.serve_forever()


if __name__ == "__main__":
    main()
