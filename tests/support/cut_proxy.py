#!/usr/bin/python3
"""A TCP relay on 127.0.0.1 that can cut a connection in the middle of a transfer.

Usage: cut_proxy.py --state STATE --target PORT
Binds a free port, writes it to STATE/port and relays every connection to
127.0.0.1:PORT. Armed by the file STATE/cut_after (one-shot, taken by the
next connection the relay accepts, so the tail of an earlier connection cannot
use it up): once that many bytes have passed in either direction, that
connection is closed on both sides, as when a server drops it. The relay
ends when its standard input closes, so it never outlives the test.
"""

import argparse
import os
import selectors
import socket
import sys
import threading


def take_limit(state):
    path = os.path.join(state, "cut_after")
    try:
        with open(path) as f:
            text = f.read()
        os.remove(path)
        return int(text)
    except (FileNotFoundError, ValueError):
        return None


def relay(client, target_port, state):
    server = socket.create_connection(("127.0.0.1", target_port))
    peers = {client: server, server: client}
    selector = selectors.DefaultSelector()
    for sock in peers:
        selector.register(sock, selectors.EVENT_READ)
    remaining = take_limit(state)
    try:
        while True:
            for key, _ in selector.select():
                data = key.fileobj.recv(65536)
                if not data:
                    return
                if remaining is not None:
                    if len(data) >= remaining:
                        return  # cut: both sides closed below
                    remaining -= len(data)
                peers[key.fileobj].sendall(data)
    except OSError:
        return
    finally:
        for sock in peers:
            try:
                sock.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            sock.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--state", required=True)
    parser.add_argument("--target", type=int, required=True)
    args = parser.parse_args()

    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(8)
    tmp = os.path.join(args.state, "port.tmp")
    with open(tmp, "w") as f:
        f.write(str(listener.getsockname()[1]))
    os.replace(tmp, os.path.join(args.state, "port"))

    def watch_parent():
        sys.stdin.read()
        os._exit(0)

    threading.Thread(target=watch_parent, daemon=True).start()
    while True:
        client, _ = listener.accept()
        threading.Thread(target=relay, args=(client, args.target, args.state), daemon=True).start()


if __name__ == "__main__":
    main()
