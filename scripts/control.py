#!/usr/bin/env python3
"""Sends the map manager's messages to a running map server through its control socket.

    scripts/control.py [--root DIR] [--process NAME] [--wait SECONDS] start|stop|close|reload|error TEXT|clear
    scripts/control.py [--root DIR] login [NAME]

The socket is <root>/run/<process>.sock (root: MAPSERVER_ROOT, else build/run of this checkout;
process: SampleMap_1). --wait keeps trying for that long while nobody listens yet.

"login" is no map manager message: it asks the test GameServer that scripts/run.sh started beside
the server (through the pipe <root>/run/test_gameserver.in) to log a test player in.
"""
import argparse
import errno
import os
import socket
import struct
import sys
import time

NUMBERS = {"close": 1025, "reload": 1026, "start": 1027, "stop": 1028}
GAMESERVER_PIPE = "test_gameserver.in"


def send_message(path, data, wait):
    deadline = time.monotonic() + wait
    while True:
        try:
            with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as sock:
                sock.connect(path)
                sock.sendall(data)
            return None
        except (FileNotFoundError, ConnectionRefusedError) as error:
            if time.monotonic() >= deadline:
                return error
            time.sleep(0.1)
        except OSError as error:
            return error


def ask_gameserver(root, name):
    path = os.path.join(root, "run", GAMESERVER_PIPE)
    if any(c.isspace() for c in name):
        print("A test player's name has no blanks.", file=sys.stderr)
        return 2
    try:
        # Non-blocking: with nobody reading the pipe the open fails instead of waiting.
        fd = os.open(path, os.O_WRONLY | os.O_NONBLOCK)
    except OSError as error:
        reason = "nobody reads it" if error.errno == errno.ENXIO else (error.strerror or str(error))
        print(f"No test GameServer of scripts/run.sh takes commands at {path} ({reason}).", file=sys.stderr)
        return 1
    try:
        os.write(fd, f"login {name}".rstrip().encode() + b"\n")
    finally:
        os.close(fd)
    return 0


def main():
    parser = argparse.ArgumentParser()
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--root", default=os.environ.get("MAPSERVER_ROOT", os.path.join(here, "..", "build", "run")))
    parser.add_argument("--process", default="SampleMap_1")
    parser.add_argument("--wait", type=float, default=0.0)
    parser.add_argument("message", choices=sorted(NUMBERS) + ["error", "clear", "login"])
    parser.add_argument("text", nargs="?", default="")
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    if args.message == "login":
        return ask_gameserver(root, args.text)
    if args.message in NUMBERS:
        data = struct.pack("<I", NUMBERS[args.message])
    else:
        body = args.text.encode("gb18030", "surrogateescape")
        data = struct.pack("<III", 74, 0 if args.message == "error" else 2, len(body)) + body
    path = os.path.join(root, "run", args.process + ".sock")
    error = send_message(path, data, args.wait)
    if error is not None:
        print(f"No map server {args.process} is listening on {path} ({error.strerror or error}).", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
