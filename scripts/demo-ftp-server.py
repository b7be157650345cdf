#!/usr/bin/python3
"""The demo's FTP server: one user on 127.0.0.1, a free unprivileged port.

Usage: demo-ftp-server.py ROOT PORT_FILE [CERT_PEM KEY_PEM]
The user name and password come from the environment (DEMO_FTP_USER,
DEMO_FTP_PASSWORD), never from the command line, which every local user can
read. The user's home is ROOT; the port the server bound is written to
PORT_FILE once it listens. With a certificate and its key the server speaks
FTPS: explicit TLS required on the control and every data connection.
SIGTERM or SIGINT ends it.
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
    tls = len(sys.argv) > 4
    authorizer = DummyAuthorizer()
    # Read, list, store, rename and delete: what sending and fetching need.
    authorizer.add_user(os.environ["DEMO_FTP_USER"], os.environ["DEMO_FTP_PASSWORD"], root, perm="elradfmw")
    if tls:
        from pyftpdlib.handlers import TLS_DTPHandler, TLS_FTPHandler

        class DataHandler(TLS_DTPHandler):
            def readable(self):
                # Clients start TLS on a data connection before they send the
                # transfer command; pyftpdlib would take that for a closed channel.
                return True if self._ssl_accepting else super().readable()

        handler = TLS_FTPHandler
        handler.dtp_handler = DataHandler
        handler.certfile, handler.keyfile = sys.argv[3], sys.argv[4]
        handler.tls_control_required = True
        handler.tls_data_required = True
    else:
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
