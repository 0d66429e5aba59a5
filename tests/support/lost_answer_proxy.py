"""A line between a client and the test's MariaDB server that can lose a commit.

Listens on 127.0.0.1 at a free port (printed on the first line) and passes
every connection on to the server's Unix socket, byte for byte. A line on
standard input arms it for the next COMMIT a client sends:

  after   the COMMIT goes to the server, which commits; its answer is thrown
          away and the client's connection closed, as when a line breaks
          between the server's answer and the client
  before  the client's connection is closed before the COMMIT reaches the
          server, which then rolls the transaction back

  after-write [WORD]   as "after" and "before", for the next statement that
  before-write [WORD]  writes (INSERT, UPDATE, DELETE or REPLACE) and holds
                       WORD when one is given: sent as text, or run as a
                       prepared statement of such a text; outside a
                       transaction the server commits it as it runs it

It answers "armed" when it has taken the line, and "cut after" or "cut before"
once it has cut a connection. Two more lines stand for a server that stays
away and comes back:

  refuse  every new connection is closed at once, before the server's greeting
  accept  new connections go through again

answered "refusing" and "accepting".

Usage: lost_answer_proxy.py SERVER_SOCKET
"""
import socket
import sys
import threading

lock = threading.Lock()
armed = {'mode': None, 'write': False, 'word': b''}
refusing = {'on': False}


def say(text):
    with lock:
        sys.stdout.write(text + '\n')
        sys.stdout.flush()


def is_commit(payload):
    # COM_QUERY (3) with the statement's text.
    return payload[:1] == b'\x03' and payload[1:].strip().rstrip(b';').strip().upper() == b'COMMIT'


WRITES = (b'INSERT', b'UPDATE', b'DELETE', b'REPLACE')


def is_write(text, word):
    t = text.strip().upper()
    return t.startswith(WRITES) and (not word or word in t)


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


def serve(client, server_socket):
    up = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    try:
        up.connect(server_socket)
    except OSError:
        close(client)
        return
    # The texts of the connection's prepared statements by their ids, read
    # from the server's answer to each prepare.
    conn = {'swallow': False, 'preparing': None, 'statements': {}}

    def to_client():
        buf = b''
        try:
            while True:
                data = up.recv(65536)
                if not data:
                    break
                if conn['swallow']:
                    # The server has committed and answered: the answer is lost.
                    close(client, up)
                    say('cut after')
                    return
                buf += data
                while len(buf) >= 4:
                    size = buf[0] | buf[1] << 8 | buf[2] << 16
                    if len(buf) < 4 + size:
                        break
                    packet, buf = buf[:4 + size], buf[4 + size:]
                    text = conn['preparing']
                    if text is not None and packet[3] == 1:
                        conn['preparing'] = None
                        if packet[4:5] == b'\x00' and size >= 5:
                            conn['statements'][packet[5:9]] = text
                client.sendall(data)
        except OSError:
            pass
        close(client, up)

    threading.Thread(target=to_client, daemon=True).start()
    buf = b''
    try:
        while True:
            data = client.recv(65536)
            if not data:
                break
            buf += data
            while len(buf) >= 4:
                size = buf[0] | buf[1] << 8 | buf[2] << 16
                if len(buf) < 4 + size:
                    break
                packet, buf = buf[:4 + size], buf[4 + size:]
                mode = None
                payload = packet[4:]
                if payload[:1] == b'\x16':
                    conn['preparing'] = payload[1:]
                if armed['write']:
                    text = None
                    if payload[:1] == b'\x03':
                        text = payload[1:]
                    elif payload[:1] == b'\x17':
                        text = conn['statements'].get(payload[1:5])
                    if text is not None and is_write(text, armed['word']):
                        with lock:
                            if armed['write']:
                                mode, armed['mode'], armed['write'] = armed['mode'], None, False
                elif is_commit(payload):
                    with lock:
                        if not armed['write']:
                            mode, armed['mode'] = armed['mode'], None
                if mode == 'before':
                    close(client, up)
                    say('cut before')
                    return
                if mode == 'after':
                    conn['swallow'] = True
                up.sendall(packet)
    except OSError:
        pass
    if not conn['swallow']:
        close(client, up)


def commands():
    for line in sys.stdin:
        word = line.strip()
        parts = word.split(None, 1)
        if word in ('after', 'before'):
            with lock:
                armed['mode'] = word
                armed['write'] = False
            say('armed')
        elif parts and parts[0] in ('after-write', 'before-write'):
            with lock:
                armed['mode'] = parts[0].split('-')[0]
                armed['write'] = True
                armed['word'] = parts[1].encode('utf-8').upper() if len(parts) > 1 else b''
            say('armed')
        elif word in ('refuse', 'accept'):
            with lock:
                refusing['on'] = word == 'refuse'
            say('refusing' if word == 'refuse' else 'accepting')


def main():
    server_socket = sys.argv[1]
    listener = socket.socket()
    listener.bind(('127.0.0.1', 0))
    listener.listen(16)
    print(listener.getsockname()[1], flush=True)
    threading.Thread(target=commands, daemon=True).start()
    while True:
        client, _ = listener.accept()
        with lock:
            refuse = refusing['on']
        if refuse:
            close(client)
            continue
        threading.Thread(target=serve, args=(client, server_socket), daemon=True).start()


if __name__ == '__main__':
    main()
