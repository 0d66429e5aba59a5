#!/usr/bin/python3
# A local FTP server for the tests: one account, a home folder, a free port
# on 127.0.0.1 written to stdout once it listens.
# Arguments: root user password
import logging
import sys
import tempfile

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

root, user, password = sys.argv[1:4]
logging.basicConfig(level=logging.CRITICAL)
auth = DummyAuthorizer()
auth.add_user(user, password, root, perm="elr")


class Handler(FTPHandler):
    """A transfer cut short as a server may cut it: a file "<name>.avkortad"
    beside a file holds the number of bytes sent of it, and "utan-storlek"
    when SIZE is not answered. The transfer still ends with "226"."""

    def _avkortad(self, path):
        try:
            with open(path + ".avkortad") as f:
                delar = f.read().split()
        except OSError:
            return None
        return int(delar[0]), "utan-storlek" in delar[1:]

    def ftp_SIZE(self, path):
        a = self._avkortad(path)
        if a and a[1]:
            self.respond("502 SIZE not implemented.")
            return
        return super().ftp_SIZE(path)

    def ftp_RETR(self, file):
        a = self._avkortad(file)
        if not a:
            return super().ftp_RETR(file)
        with open(file, "rb") as f:
            data = f.read()[:a[0]]
        with tempfile.NamedTemporaryFile(delete=False) as t:
            t.write(data)
        return super().ftp_RETR(t.name)


handler = Handler
handler.authorizer = auth
handler.passive_ports = None
server = FTPServer(("127.0.0.1", 0), handler)
print(server.socket.getsockname()[1], flush=True)
server.serve_forever()
