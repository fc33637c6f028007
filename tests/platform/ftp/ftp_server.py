#!/usr/bin/python3
# A local FTP server for the transfer tests: ftp_server.py ROOT USER PASSWORD [CERT KEY]; with
# a certificate it offers explicit TLS. Listens on 127.0.0.1 on a free port and prints
# "READY <port>"; after every transfer it prints "SENT|RECEIVED <path> control=<tls> data=<tls>",
# whether the control and the data connection were encrypted.
import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, TLS_DTPHandler, TLS_FTPHandler
from pyftpdlib.servers import FTPServer

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from watch_stdin import exit_when_stdin_closes  # noqa: E402

root, user, password = sys.argv[1:4]
tls = len(sys.argv) > 5
base = TLS_FTPHandler if tls else FTPHandler


class Handler(base):
    def report(self, what, file):
        control = bool(getattr(self, "_ssl_established", False))
        data = bool(getattr(self, "_prot", False))
        print("%s %s control=%d data=%d" % (what, os.path.relpath(file, root), control, data),
              flush=True)

    def on_file_sent(self, file):
        self.report("SENT", file)

    def on_file_received(self, file):
        self.report("RECEIVED", file)


class SecureData(TLS_DTPHandler):
    # Clients may start the data connection's TLS handshake as soon as they connect, before
    # the transfer command; the stock handler takes that first read for a dropped connection.
    def readable(self):
        if getattr(self, "_ssl_accepting", False):
            return True
        return super().readable()

    # One read takes one TLS record; records already decrypted wait in the TLS buffer where no
    # socket event announces them, and a closing client would lose them. Read them all.
    def handle_read_event(self):
        super().handle_read_event()
        while self.receive and self.connected and getattr(self, "_ssl_established", False) \
                and self.socket.pending():
            super().handle_read_event()


if tls:
    Handler.dtp_handler = SecureData
    Handler.certfile = sys.argv[4]
    Handler.keyfile = sys.argv[5]
authorizer = DummyAuthorizer()
authorizer.add_user(user, password, root, perm="elradfmwMT")
Handler.authorizer = authorizer
Handler.banner = "zerib test server"
server = FTPServer(("127.0.0.1", 0), Handler)
print("READY %d" % server.address[1], flush=True)
exit_when_stdin_closes()
server.serve_forever(handle_exit=False)
