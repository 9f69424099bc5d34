#!/usr/bin/env python3
"""Sends the map manager's messages to a running map server through its control socket.

    scripts/control.py [--root DIR] [--process NAME] start|stop|close|reload|error TEXT|clear

The socket is <root>/run/<process>.sock (root: MAPSERVER_ROOT, else build/run of this checkout;
process: SampleMap_1).
"""
import argparse
import os
import socket
import struct
import sys

NUMBERS = {"close": 1025, "reload": 1026, "start": 1027, "stop": 1028}


def main():
    parser = argparse.ArgumentParser()
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--root", default=os.environ.get("MAPSERVER_ROOT", os.path.join(here, "..", "build", "run")))
    parser.add_argument("--process", default="SampleMap_1")
    parser.add_argument("message", choices=sorted(NUMBERS) + ["error", "clear"])
    parser.add_argument("text", nargs="?", default="")
    args = parser.parse_args()
    if args.message in NUMBERS:
        data = struct.pack("<I", NUMBERS[args.message])
    else:
        body = args.text.encode("gb18030", "surrogateescape")
        data = struct.pack("<III", 74, 0 if args.message == "error" else 2, len(body)) + body
    path = os.path.join(os.path.abspath(args.root), "run", args.process + ".sock")
    try:
        with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as sock:
            sock.connect(path)
            sock.sendall(data)
    except OSError as error:
        print(f"No map server {args.process} is listening on {path} ({error.strerror or error}).", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
