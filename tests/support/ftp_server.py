#!/usr/bin/python3
"""A real FTP server on 127.0.0.1 for the tests and the benchmark.

Binds a free port and writes it to STATE/port. Behaviour the tests switch on at
run time through files in STATE:
  drop_after      one-shot: the next RETR or STOR is cut after that many bytes
                  by closing the data and the control connection
  stall_after     one-shot: the next RETR or STOR stops moving data after that
                  many bytes and keeps both connections open
  extra_listing   raw lines appended to every LIST reply (and, as the same
                  names with type and size facts, to every MLSD reply)
Every command received is appended to STATE/commands.log (PASS masked).
With --refuse-rename every RNFR is refused, as on servers without rename;
with --refuse-rename-over only an RNTO onto an existing file is.
With --login-dir, users start in that folder of their home instead of its top,
as on servers whose root is not the user's home.
With --tls-cert and --tls-key the server speaks FTPS: explicit TLS (AUTH TLS)
required on the control connection and on every data connection.
The server ends when its standard input closes, so it never outlives the test.
"""

import argparse
import logging
import os
import sys
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import DTPHandler, FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer


def take_state_file(state, name):
    """Reads and removes a control file; None when it is absent."""
    path = os.path.join(state, name)
    try:
        with open(path) as f:
            text = f.read()
        os.remove(path)
        return text
    except FileNotFoundError:
        return None


def read_state_file(state, name):
    try:
        with open(os.path.join(state, name)) as f:
            return f.read()
    except FileNotFoundError:
        return None


class DroppingMixin:
    """Cuts the transfer after the armed byte count: drops both connections,
    or stalls by taking the data connection out of the event loop."""

    def _limit(self):
        return getattr(self.cmd_channel, "cut_after", None)

    def _cut(self):
        handler = self.cmd_channel
        stall = handler.cut_stalls
        handler.cut_after = None
        if stall:
            self.del_channel()
            return
        self._resp = ()
        handler.close()

    def use_sendfile(self):
        if self._limit() is not None:
            return False
        return super().use_sendfile()

    def send(self, data):
        limit = self._limit()
        if limit is not None:
            room = limit - self.tot_bytes_sent
            if room <= 0:
                self._cut()
                return 0
            data = data[:room]
        return super().send(data)

    def _cut_when_received(self):
        limit = self._limit()
        if limit is not None and self.tot_bytes_received >= limit:
            self._cut()

    def handle_read(self):
        super().handle_read()
        self._cut_when_received()

    handle_read_event = handle_read


class DroppingDTPHandler(DroppingMixin, DTPHandler):
    pass


class DroppingThrottledDTPHandler(DroppingMixin, ThrottledDTPHandler):
    pass


def tls_dtp_handler():
    """A data handler with TLS (pyOpenSSL is imported only for an FTPS server).
    pyftpdlib's throttling is a data handler of its own: FTPS runs unthrottled."""
    from pyftpdlib.handlers import TLS_DTPHandler

    class Handler(DroppingMixin, TLS_DTPHandler):
        # The TLS handshake runs in the TLS handler's read event, which reads
        # through pyftpdlib's own handle_read.
        def handle_read_event(self):
            TLS_DTPHandler.handle_read_event(self)
            self._cut_when_received()

        def readable(self):
            # Clients start TLS on a data connection before they send the
            # transfer command; pyftpdlib would take that for a closed channel.
            if self._ssl_accepting:
                return True
            return super().readable()
    return Handler


class TestFS(AbstractedFS):
    def format_list(self, basedir, listing, ignore_err=True):
        yield from super().format_list(basedir, listing, ignore_err)
        extra = read_state_file(self.cmd_channel.state_dir, "extra_listing")
        if extra:
            for line in extra.splitlines():
                yield (line + "\r\n").encode("utf8")

    def format_mlsx(self, basedir, listing, perms, facts, ignore_err=True):
        # In name order, as LIST replies are.
        yield from super().format_mlsx(basedir, sorted(listing), perms, facts, ignore_err)
        extra = read_state_file(self.cmd_channel.state_dir, "extra_listing")
        if extra:
            for line in extra.splitlines():
                fields = line.split(None, 8)
                yield ("type=file;size=%s; %s\r\n" % (fields[4], fields[8])).encode("utf8")


class TestMixin:
    state_dir = ""
    refuse_rename = False
    refuse_rename_over = False
    login_dir = None
    cut_after = None
    cut_stalls = False

    def pre_process_command(self, line, cmd, arg):
        shown = "PASS ****" if cmd == "PASS" else line
        with open(os.path.join(self.state_dir, "commands.log"), "a",
                  encoding="utf8", errors="surrogateescape") as f:
            f.write(shown + "\n")
        super().pre_process_command(line, cmd, arg)

    def on_login(self, username):
        if self.login_dir:
            self.fs.cwd = self.login_dir

    def _arm_drop(self):
        self.cut_after = None
        for name, stalls in (("drop_after", False), ("stall_after", True)):
            text = take_state_file(self.state_dir, name)
            if text:
                self.cut_after = int(text)
                self.cut_stalls = stalls

    def ftp_RETR(self, file):
        self._arm_drop()
        return super().ftp_RETR(file)

    def ftp_STOR(self, file, mode="w"):
        self._arm_drop()
        return super().ftp_STOR(file, mode)

    def ftp_RNFR(self, path):
        if self.refuse_rename:
            self.respond("502 Command not implemented.")
            return None
        return super().ftp_RNFR(path)

    def ftp_RNTO(self, path):
        if self.refuse_rename_over and self._rnfr and os.path.exists(path):
            self._rnfr = None
            self.respond("550 Destination exists.")
            return None
        return super().ftp_RNTO(path)


class TestHandler(TestMixin, FTPHandler):
    pass


def tls_handler(cert, key):
    from pyftpdlib.handlers import TLS_FTPHandler

    class Handler(TestMixin, TLS_FTPHandler):
        certfile = cert
        keyfile = key
        tls_control_required = True
        tls_data_required = True
    return Handler


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--state", required=True)
    parser.add_argument("--user", action="append", default=[],
                        help="name:password:home folder")
    parser.add_argument("--rate", type=int, default=0,
                        help="data rate limit in bytes per second (0: none)")
    parser.add_argument("--refuse-rename", action="store_true")
    parser.add_argument("--refuse-rename-over", action="store_true")
    parser.add_argument("--login-dir", default=None,
                        help="folder (from the home's top, e.g. /home/u) users start in")
    parser.add_argument("--tls-cert", default=None, help="PEM certificate: speak FTPS")
    parser.add_argument("--tls-key", default=None, help="PEM private key of that certificate")
    args = parser.parse_args()

    logging.basicConfig(level=logging.WARNING)
    authorizer = DummyAuthorizer()
    for entry in args.user:
        name, password, home = entry.split(":", 2)
        authorizer.add_user(name, password, home, perm="elradfmwMT")

    handler = tls_handler(args.tls_cert, args.tls_key) if args.tls_cert else TestHandler
    handler.authorizer = authorizer
    handler.abstracted_fs = TestFS
    handler.state_dir = args.state
    handler.refuse_rename = args.refuse_rename
    handler.refuse_rename_over = args.refuse_rename_over
    handler.login_dir = args.login_dir
    handler.permit_foreign_addresses = False
    # Names are bytes: a name that is not UTF-8 is listed and found as it is.
    handler.unicode_errors = "surrogateescape"
    handler.auth_failed_timeout = 0.05  # answer a wrong password at once
    if args.tls_cert:
        dtp = tls_dtp_handler()
    elif args.rate > 0:
        dtp = DroppingThrottledDTPHandler
        dtp.read_limit = args.rate
        dtp.write_limit = args.rate
    else:
        dtp = DroppingDTPHandler
    handler.dtp_handler = dtp

    server = FTPServer(("127.0.0.1", 0), handler)
    port = server.socket.getsockname()[1]
    tmp = os.path.join(args.state, "port.tmp")
    with open(tmp, "w") as f:
        f.write(str(port))
    os.replace(tmp, os.path.join(args.state, "port"))

    def watch_parent():
        sys.stdin.read()
        os._exit(0)

    threading.Thread(target=watch_parent, daemon=True).start()
    server.serve_forever()


if __name__ == "__main__":
    main()
