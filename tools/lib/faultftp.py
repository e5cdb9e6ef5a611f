#!/usr/bin/python3
"""An FTP server on loopback that misbehaves the way real servers do.

faultftp.py HOST PORT ROOT: every user below logs in with password "troca"
and sees ROOT as "/"; the user name picks how the server misbehaves:

  vexa     behaves
  recusa   refuses every listing with 425 (login and CWD work)
  rnto     refuses a rename onto an existing name with 553
  lento    sends and receives data at 2 KB/s
  cai      drops the connection at the end of the next transfer, when the
           file ROOT/../queda exists (the file is removed: one drop each)
  casa     logs in to the folder /casa instead of "/"
  semsize  does not know the SIZE command (502)
"""
import logging
import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer

USERS = ("vexa", "recusa", "rnto", "lento", "cai", "casa", "semsize")


class Lento(ThrottledDTPHandler):
    read_limit = 2048
    write_limit = 2048


class Falhas(FTPHandler):
    queda = None

    def on_login(self, username):
        if username == "lento":
            self.dtp_handler = Lento
        elif username == "casa":
            os.makedirs(os.path.join(self.fs.root, "casa"), exist_ok=True)
            self.fs.cwd = "/casa"

    def ftp_NLST(self, path):
        if self.username == "recusa":
            self.respond("425 Can't open data connection.")
            return None
        return super().ftp_NLST(path)

    def ftp_SIZE(self, path):
        if self.username == "semsize":
            self.respond("502 Command not implemented.")
            return None
        return super().ftp_SIZE(path)

    def ftp_RNTO(self, path):
        if self.username == "rnto" and self._rnfr and os.path.exists(path):
            self._rnfr = None
            self.respond("553 Requested action not taken: file exists.")
            return None
        return super().ftp_RNTO(path)

    def respond(self, resp, logfun=None):
        # The closing reply of a transfer never comes: the line dropped.
        if self.username == "cai" and resp.startswith("226") and os.path.exists(self.queda):
            os.remove(self.queda)
            # Closed once the data channel is done with, never from within it.
            self.call_later(0.05, self.close)
            return
        if logfun is None:
            super().respond(resp)
        else:
            super().respond(resp, logfun)


def main():
    host, port, root = sys.argv[1], int(sys.argv[2]), os.path.abspath(sys.argv[3])
    os.makedirs(root, exist_ok=True)
    authorizer = DummyAuthorizer()
    for user in USERS:
        authorizer.add_user(user, "troca", root, perm="elradfmwMT")
    Falhas.authorizer = authorizer
    Falhas.queda = os.path.join(os.path.dirname(root), "queda")
    Falhas.passive_ports = None
    logging.basicConfig(level=logging.WARNING)
    server = FTPServer((host, port), Falhas)
    server.serve_forever()


if __name__ == "__main__":
    main()
