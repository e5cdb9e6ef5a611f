#!/usr/bin/python3
"""smtpsink.py HOST PORT FOLDER USER PASSWORD: an SMTP server on loopback for
the tests and the local default. It speaks plain text, requires AUTH LOGIN
(or PLAIN) with USER and PASSWORD, and writes each accepted message to
FOLDER as NNNNNN.eml with its envelope in NNNNNN.json."""
import json
import os
import signal
import sys

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword


class Sink:
    def __init__(self, folder):
        self.folder = folder
        os.makedirs(folder, exist_ok=True)

    def _next_name(self):
        taken = [int(n[:6]) for n in os.listdir(self.folder) if n.endswith(".eml") and n[:6].isdigit()]
        return "%06d" % (max(taken, default=0) + 1)

    async def handle_DATA(self, server, session, envelope):
        name = self._next_name()
        tmp = os.path.join(self.folder, name + ".tmp")
        with open(tmp, "wb") as f:
            f.write(envelope.original_content or envelope.content)
        with open(os.path.join(self.folder, name + ".json"), "w") as f:
            json.dump({"from": envelope.mail_from, "to": envelope.rcpt_tos,
                       "login": (session.auth_data.login.decode() if isinstance(session.auth_data, LoginPassword) else None)}, f)
        os.rename(tmp, os.path.join(self.folder, name + ".eml"))
        return "250 Message accepted for delivery"


def main():
    host, port, folder, user, password = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4], sys.argv[5]

    def authenticator(server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword) and auth_data.login.decode() == user
              and auth_data.password.decode() == password)
        # handled=False: aiosmtpd answers a refusal with 535 (handled=True
        # would leave the client waiting for a reply that never comes).
        return AuthResult(success=ok, handled=False)

    controller = Controller(Sink(folder), hostname=host, port=port, authenticator=authenticator,
                            auth_required=True, auth_require_tls=False, data_size_limit=64 * 1024 * 1024)
    controller.start()
    signal.sigwait({signal.SIGTERM, signal.SIGINT})
    controller.stop()


if __name__ == "__main__":
    main()
