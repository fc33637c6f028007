#!/usr/bin/python3
# A local FTP server for the transfer tests: ftp_server.py [OPTION] ROOT USER PASSWORD [CERT KEY];
# with a certificate it offers explicit TLS. Listens on 127.0.0.1 on a free port and prints
# "READY <port>"; after every transfer it prints "SENT|RECEIVED <path> control=<tls> data=<tls>",
# whether the control and the data connection were encrypted; after every login "LOGIN <user> ok"
# or "LOGIN <user> refused".
# A storage that breaks uploads: --cut=N stops every received file after N bytes as a full disk
# does (the transfer fails, the bytes so far stay); --drop=N keeps only the first N bytes of every
# received file and still reports the transfer as complete.
# A storage that refuses renames: --keep-existing=1 refuses a rename onto an existing file (as
# some servers do); --no-rename-from=SUFFIX refuses renaming any file whose name ends so.
import errno
import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import FTPHandler, TLS_DTPHandler, TLS_FTPHandler
from pyftpdlib.servers import FTPServer

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from watch_stdin import exit_when_stdin_closes  # noqa: E402

options = [a for a in sys.argv[1:] if a.startswith("--")]
arguments = [a for a in sys.argv[1:] if not a.startswith("--")]
root, user, password = arguments[0:3]
tls = len(arguments) > 4
limits = dict(o[2:].split("=", 1) for o in options)


class LimitedFile:
    """A received file that takes at most `limit` bytes; past them it fails or drops the rest."""

    def __init__(self, file, limit, fail):
        self._file, self._left, self._fail = file, limit, fail

    def write(self, data):
        kept = data[:max(self._left, 0)]
        self._file.write(kept)
        self._left -= len(kept)
        if len(kept) < len(data) and self._fail:
            self._file.flush()
            raise OSError(errno.ENOSPC, os.strerror(errno.ENOSPC))
        return len(data)

    def __getattr__(self, name):
        return getattr(self._file, name)


class Storage(AbstractedFS):
    def rename(self, src, dst):
        if "keep-existing" in limits and os.path.exists(dst):
            raise OSError(errno.EEXIST, os.strerror(errno.EEXIST))
        if "no-rename-from" in limits and src.endswith(limits["no-rename-from"]):
            raise OSError(errno.EACCES, os.strerror(errno.EACCES))
        return super().rename(src, dst)

    def open(self, filename, mode):
        file = super().open(filename, mode)
        if "w" in mode or "a" in mode:
            if "cut" in limits:
                return LimitedFile(file, int(limits["cut"]), True)
            if "drop" in limits:
                return LimitedFile(file, int(limits["drop"]), False)
        return file

base = TLS_FTPHandler if tls else FTPHandler


class Handler(base):
    def report(self, what, file):
        control = bool(getattr(self, "_ssl_established", False))
        data = bool(getattr(self, "_prot", False))
        print("%s %s control=%d data=%d" % (what, os.path.relpath(file, root), control, data),
              flush=True)

    def on_login(self, username):
        print("LOGIN %s ok" % username, flush=True)

    def on_login_failed(self, username, password):
        print("LOGIN %s refused" % username, flush=True)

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
    Handler.certfile = arguments[3]
    Handler.keyfile = arguments[4]
Handler.abstracted_fs = Storage
authorizer = DummyAuthorizer()
authorizer.add_user(user, password, root, perm="elradfmwMT")
Handler.authorizer = authorizer
Handler.banner = "zerib test server"
server = FTPServer(("127.0.0.1", 0), Handler)
print("READY %d" % server.address[1], flush=True)
exit_when_stdin_closes()
server.serve_forever(handle_exit=False)
