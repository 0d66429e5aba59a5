"""A stand-in for a MySQL server that offers no TLS, for the login tests.

Listens on 127.0.0.1 at a free port (printed on the first line), sends each
client the greeting of a MariaDB server whose capabilities lack SSL, and
writes every byte a client sends to the log file. A client that answers is
asked to switch to the clear-text password method, so that a password that
leaves the client shows in the log as it is, and is then refused.

Usage: mysql_plain_server.py LOGFILE
"""
import socket
import struct
import sys

CAPABILITIES = (0x1 | 0x4 | 0x8 | 0x200 | 0x2000 | 0x8000 | 0x10000 | 0x20000 | 0x80000 | 0x200000)  # no 0x800 (SSL)


def packet(seq, payload):
    return struct.pack('<I', len(payload))[:3] + bytes([seq & 0xff]) + payload


def read_packet(conn, log):
    head = b''
    while len(head) < 4:
        data = conn.recv(4 - len(head))
        if not data:
            return None, None
        log.write(data)
        head += data
    size = head[0] | head[1] << 8 | head[2] << 16
    body = b''
    while len(body) < size:
        data = conn.recv(size - len(body))
        if not data:
            break
        log.write(data)
        body += data
    return head[3], body


def greeting():
    salt = b'abcdefghijklmnopqrst'
    return (b'\x0a' + b'5.5.5-10.11.19-MariaDB\x00' + struct.pack('<I', 7) + salt[:8] + b'\x00'
            + struct.pack('<H', CAPABILITIES & 0xffff) + b'\x2d' + struct.pack('<H', 2)
            + struct.pack('<H', CAPABILITIES >> 16) + bytes([21]) + b'\x00' * 10 + salt[8:] + b'\x00'
            + b'mysql_native_password\x00')


def main():
    log = open(sys.argv[1], 'ab', buffering=0)
    server = socket.socket()
    server.bind(('127.0.0.1', 0))
    server.listen(5)
    print(server.getsockname()[1], flush=True)
    while True:
        conn, _ = server.accept()
        try:
            conn.sendall(packet(0, greeting()))
            seq, body = read_packet(conn, log)
            if body is not None:
                conn.sendall(packet(seq + 1, b'\xfe' + b'mysql_clear_password\x00'))
                seq, body = read_packet(conn, log)
                if body is not None:
                    conn.sendall(packet(seq + 1, b'\xff' + struct.pack('<H', 1045) + b'#28000Access denied'))
        except OSError:
            pass
        conn.close()


if __name__ == '__main__':
    main()
