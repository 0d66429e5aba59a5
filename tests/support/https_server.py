#!/usr/bin/python3
# A small HTTPS server for the network tests: files from a folder, "medlem/"
# behind basic authentication, redirects and unsized (chunked) answers on
# request, and a log line per request saying whether it carried credentials.
#
# Usage: https_server.py ROOT CERT KEY USER PASSWORD LOG
# Prints the port it listens on (127.0.0.1) as its first line.
import base64
import os
import socket
import ssl
import sys
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

root, cert, key, user, password, log = sys.argv[1:7]
expected = "Basic " + base64.b64encode(f"{user}:{password}".encode("utf-8")).decode("ascii")

context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert, key)


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def record(self, path, status):
        auth = self.headers.get("Authorization") or "-"
        with open(log, "a", encoding="utf-8") as f:
            f.write(f"{path} {auth} {status}\n")

    def answer(self, path, status, headers=(), body=b""):
        self.record(path, status)
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        if path.startswith("/medlem/") and self.headers.get("Authorization") != expected:
            self.answer(path, 401, [("WWW-Authenticate", 'Basic realm="medlem"')])
            return
        local = os.path.join(root, path.lstrip("/"))
        if os.path.isfile(local + ".redirect"):
            with open(local + ".redirect", encoding="utf-8") as f:
                self.answer(path, 302, [("Location", f.read().strip())])
            return
        if os.path.isfile(local + ".stream"):
            with open(local + ".stream", encoding="ascii") as f:
                size = int(f.read().strip())
            self.record(path, 200)
            self.send_response(200)
            self.send_header("Content-Type", "text/plain")
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            block = b"x" * 65536
            try:
                while size > 0:
                    part = block[: min(size, len(block))]
                    self.wfile.write(b"%x\r\n%s\r\n" % (len(part), part))
                    size -= len(part)
                self.wfile.write(b"0\r\n\r\n")
            except OSError:
                self.close_connection = True
            return
        if not os.path.isfile(local):
            self.answer(path, 404)
            return
        size = os.path.getsize(local)
        self.record(path, 200)
        self.send_response(200)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(size))
        self.end_headers()
        try:
            with open(local, "rb") as f:
                while True:
                    data = f.read(65536)
                    if not data:
                        break
                    self.wfile.write(data)
        except OSError:
            self.close_connection = True


class Server(ThreadingHTTPServer):
    daemon_threads = True

    def finish_request(self, request, client_address):
        # The handshake runs in the request's thread: a client that refuses the
        # certificate costs that thread only.
        try:
            conn = context.wrap_socket(request, server_side=True)
        except (ssl.SSLError, OSError):
            return
        try:
            self.RequestHandlerClass(conn, client_address, self)
        except (ssl.SSLError, OSError):
            pass
        finally:
            conn.close()

    def handle_error(self, request, client_address):
        pass


server = Server(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
