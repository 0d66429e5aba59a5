#!/usr/bin/python3
# A local mail server for the tests: STARTTLS required before AUTH, one
# account, every message received stored as <n>.json in the given folder
# (envelope sender, recipients and the message text). Prints its port when
# ready and serves until its standard input closes.
import json
import os
import socket
import ssl
import sys

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult

folder, certfile, keyfile, user, password = sys.argv[1:6]


class Store:
    def __init__(self):
        self.n = 0

    async def handle_DATA(self, server, session, envelope):
        self.n += 1
        with open(os.path.join(folder, '%d.json' % self.n), 'w', encoding='utf-8') as f:
            json.dump({'from': envelope.mail_from, 'to': envelope.rcpt_tos,
                       'tls': session.ssl is not None,
                       'data': envelope.content.decode('utf-8', 'replace')}, f)
        return '250 OK'


def check(server, session, envelope, mechanism, auth_data):
    ok = (auth_data.login.decode() == user and auth_data.password.decode() == password)
    return AuthResult(success=ok, handled=False)


context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
context.load_cert_chain(certfile, keyfile)
s = socket.socket()
s.bind(('127.0.0.1', 0))
port = s.getsockname()[1]
s.close()
controller = Controller(Store(), hostname='127.0.0.1', port=port, tls_context=context, require_starttls=True,
                        authenticator=check, auth_require_tls=True, server_hostname='localhost')
controller.start()
print(port, flush=True)
sys.stdin.read()
controller.stop()
