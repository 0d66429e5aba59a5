"""A line between a MySQL client and server that can lose the answer of a commit.

Listens on 127.0.0.1 at a free port (printed on the first line) and passes
every connection on to the server at 127.0.0.1:PORT, byte for byte. A line
"cut N" on standard input arms it (it answers "armed"): the N-th COMMIT a
client sends from then on (a request that ends with it, or with it and the
session's mark of it) goes to the server, which commits, but its answer
never reaches the client: the proxy closes both ends of that connection as a
broken line does, and prints "cut". Other connections, and connections made
afterwards, pass as before. The server must offer no TLS, so that the
statements can be read.

Usage: mysql_cut_proxy.py PORT
"""
import re
import socket
import sys
import threading

# A request ending with a COMMIT, or with a COMMIT and the session's mark of it
# (sent where a commit goes before the answer of the one before is read).
COMMIT = re.compile(rb'(^|;)\s*commit\s*(;\s*set\s+@pelmoran_enhet\s*=\s*\d+\s*)?;?\s*$', re.IGNORECASE)
state = {'arm': 0, 'count': 0}
lock = threading.Lock()


def close(*socks):
    for s in socks:
        try:
            s.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        try:
            s.close()
        except OSError:
            pass


def server_to_client(srv, cli, conn):
    try:
        while True:
            data = srv.recv(65536)
            if not data or conn['cutting']:
                break
            cli.sendall(data)
    except OSError:
        pass
    close(cli, srv)
    if conn['cutting']:
        print('cut', flush=True)


def client_to_server(cli, srv, conn):
    buf = b''
    try:
        while True:
            data = cli.recv(65536)
            if not data:
                break
            buf += data
            out = b''
            while len(buf) >= 4:
                size = buf[0] | buf[1] << 8 | buf[2] << 16
                if len(buf) < 4 + size:
                    break
                pkt, buf = buf[:4 + size], buf[4 + size:]
                if pkt[4:5] == b'\x03' and COMMIT.search(pkt[5:]):
                    with lock:
                        if state['arm'] > 0:
                            state['count'] += 1
                            if state['count'] == state['arm']:
                                state['arm'] = 0
                                conn['cutting'] = True
                out += pkt
            if out:
                srv.sendall(out)
    except OSError:
        pass
    if not conn['cutting']:
        close(cli, srv)


def serve(listener, port):
    while True:
        cli, _ = listener.accept()
        srv = socket.create_connection(('127.0.0.1', port))
        conn = {'cutting': False}
        threading.Thread(target=server_to_client, args=(srv, cli, conn), daemon=True).start()
        threading.Thread(target=client_to_server, args=(cli, srv, conn), daemon=True).start()


def main():
    port = int(sys.argv[1])
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(('127.0.0.1', 0))
    listener.listen(16)
    print(listener.getsockname()[1], flush=True)
    threading.Thread(target=serve, args=(listener, port), daemon=True).start()
    for line in sys.stdin:
        parts = line.split()
        if len(parts) == 2 and parts[0] == 'cut':
            with lock:
                state['arm'] = int(parts[1])
                state['count'] = 0
            print('armed', flush=True)


if __name__ == '__main__':
    main()
