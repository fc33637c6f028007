#!/usr/bin/python3
# A local SMTP server for the mail tests: smtp_sink.py MODE USER PASSWORD [CERT KEY], MODE one
# of plain, starttls, implicit. Listens on 127.0.0.1 on a free port and prints "READY <port>";
# every message it takes is read back by Python's own MIME parser and printed as one line
# "MESSAGE <json>". Recipients whose address begins with "nincs" are refused.
import asyncio
import base64
import email
import email.policy
import json
import os
import ssl
import sys

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from watch_stdin import exit_when_stdin_closes  # noqa: E402

mode, user, password = sys.argv[1:4]
context = None
if mode != "plain":
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(sys.argv[4], sys.argv[5])


def authenticate(server, session, envelope, mechanism, data):
    ok = isinstance(data, LoginPassword) and data.login == user.encode() \
        and data.password == password.encode()
    return AuthResult(success=ok, handled=False)


class Sink:
    async def handle_RCPT(self, server, session, envelope, address, options):
        if address.startswith("nincs"):
            return "550 5.1.1 Ismeretlen cimzett"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        message = email.message_from_bytes(envelope.original_content, policy=email.policy.default)
        body = message.get_body(preferencelist=("plain",))
        described = {
            "from": str(message["From"]),
            "to": str(message["To"]),
            "subject": str(message["Subject"]),
            "body": body.get_content() if body else "",
            "attachments": [
                {"name": part.get_filename(),
                 "data": base64.b64encode(part.get_payload(decode=True)).decode()}
                for part in message.iter_attachments()],
            "envelope_to": envelope.rcpt_tos,
            "tls": mode == "implicit" or session.ssl is not None,
            "authenticated": bool(session.authenticated),
        }
        print("MESSAGE " + json.dumps(described), flush=True)
        return "250 OK"


def factory():
    return SMTP(Sink(), hostname="localhost", authenticator=authenticate,
                auth_require_tls=False, tls_context=context if mode == "starttls" else None)


async def main():
    loop = asyncio.get_running_loop()
    server = await loop.create_server(factory, "127.0.0.1", 0,
                                      ssl=context if mode == "implicit" else None)
    print("READY %d" % server.sockets[0].getsockname()[1], flush=True)
    await asyncio.Event().wait()


exit_when_stdin_closes()
asyncio.run(main())
