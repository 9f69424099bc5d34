#!/usr/bin/env python3
"""Prints a running map server's status block, field by field, as the map manager reads it.

    scripts/status.py [--root DIR] [--process NAME] [--map-id N]

The block is the shared memory /dev/shm/<map name>_<map id>_Config, where the map name is the
process name without its last "_" part (process: SampleMap_1). Without --map-id the id is the one
the map list <root>/Map/MapID.txt gives the process (root: MAPSERVER_ROOT, else build/run of this
checkout).

The name holds no folder, so servers of two run folders on one machine share the block, and it
outlives its server. It is shown only while the process it names (ProcessID) is the one that holds
this run folder's lock (<root>/run/<process>.lock); otherwise one line says whose it is or that
its process is gone, and the exit code is 1.
"""
import argparse
import os
import struct
import sys

SIZE = 2200
# (name, offset, struct format); texts are "<n>s". Little-endian throughout.
FIELDS = [
    ("ObjCount", 0, "I"),
    ("OnlinePlayerCount", 4, "I"),
    ("MaxPlayerCount", 8, "I"),
    ("FPS", 12, "I"),
    ("ItemPoolUsed", 16, "I"),
    ("ItemPoolCount", 20, "I"),
    ("ServerState", 24, "I"),
    ("Running", 28, "I"),
    ("ManagerValue", 32, "I"),
    ("WindowHandle", 36, "I"),
    ("ProcessID", 40, "I"),
    ("XMLCount", 44, "I"),
    ("NetPacketCount", 48, "I"),
    ("UsedGameWorldCount", 52, "I"),
    ("UsedPlayerCount", 56, "I"),
    ("ItemRecordCount", 60, "I"),
    ("BackupCost", 64, "f"),
    ("CloseRequest", 68, "I"),
    ("StartOption", 72, "I"),
    ("AdminCmd", 80, "1024s"),
    ("ErrorText", 1104, "1024s"),
    ("InitRequest", 2128, "I"),
    ("LogCounters", 2132, "7B"),
    ("LogStatusText1", 2139, "20s"),
    ("LogStatusText2", 2159, "20s"),
    ("ErrorTime", 2179, "21s"),
]
STATES = {0: "created", 1: "started", 2: "registered", 3: "initialised", 4: "script error", 5: "log error",
          6: "GameServer link lost"}


def map_id_of(root, process):
    path = os.path.join(root, "Map", "MapID.txt")
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            rows = [line.rstrip("\r\n").split("\t") for line in f]
    except OSError:
        return None
    if not rows or "MapID" not in rows[0]:
        return None
    column = rows[0].index("MapID")
    for row in rows[1:]:
        if row and row[0] == process and column < len(row):
            return int(row[column])
    return None


def lock_holders(path):
    """The processes holding a lock on that file, from /proc/locks."""
    try:
        st = os.stat(path)
        with open("/proc/locks") as f:
            rows = [line.split() for line in f]
    except OSError:
        return set()
    holders = set()
    for row in rows:
        # "1: FLOCK  ADVISORY  WRITE <pid> <major>:<minor>:<inode> 0 EOF"; waiters ("->") hold nothing.
        if len(row) < 6 or row[1] == "->":
            continue
        try:
            major, minor, inode = row[5].split(":")
            if (int(major, 16), int(minor, 16), int(inode)) == (os.major(st.st_dev), os.minor(st.st_dev), st.st_ino):
                holders.add(int(row[4]))
        except ValueError:
            continue
    return holders


def owner_problem(root, process, path, pid):
    """None when the block's process is this run folder's server, else the line that says why not."""
    if pid == 0:
        return f"No server has written the status block {path} yet."
    if not os.path.exists(f"/proc/{pid}"):
        return f"The server that wrote the status block {path} (process {pid}) is gone."
    lock = os.path.join(root, "run", process + ".lock")
    if pid not in lock_holders(lock):
        return (f"The status block {path} belongs to process {pid}, which is not the server of {root} "
                f"(it does not hold {lock}).")
    return None


def text(raw):
    # Game texts are GB18030; a field need not end inside itself. One field, one line.
    shown = raw.split(b"\0", 1)[0].decode("gb18030", "replace")
    return shown.replace("\\", "\\\\").replace("\r", "\\r").replace("\n", "\\n").replace("\t", "\\t")


def main():
    parser = argparse.ArgumentParser()
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--root", default=os.environ.get("MAPSERVER_ROOT", os.path.normpath(os.path.join(here, "..", "build", "run"))))
    parser.add_argument("--process", default="SampleMap_1")
    parser.add_argument("--map-id", type=int)
    args = parser.parse_args()
    map_id = args.map_id if args.map_id is not None else map_id_of(args.root, args.process)
    if map_id is None:
        print(f"No map id for {args.process} in {os.path.join(args.root, 'Map', 'MapID.txt')}: give --map-id.",
              file=sys.stderr)
        return 2
    map_name = args.process.rsplit("_", 1)[0] if "_" in args.process else ""
    path = f"/dev/shm/{map_name}_{map_id}_Config"
    try:
        with open(path, "rb") as f:
            block = f.read(SIZE)
    except OSError as error:
        print(f"No status block {path} ({error.strerror or error}).", file=sys.stderr)
        return 1
    if len(block) < SIZE:
        print(f"The status block {path} holds {len(block)} bytes, not {SIZE}.", file=sys.stderr)
        return 1
    problem = owner_problem(os.path.abspath(args.root), args.process, path, struct.unpack_from("<I", block, 40)[0])
    if problem:
        print(problem, file=sys.stderr)
        return 1
    print(f"{'Block':<20} {path}")
    for name, offset, form in FIELDS:
        values = struct.unpack_from("<" + form, block, offset)
        if form.endswith("s"):
            shown = text(values[0])
        elif name == "LogCounters":
            shown = " ".join(str(v) for v in values)
        elif name == "ServerState":
            shown = f"{values[0]} ({STATES.get(values[0], 'unknown')})"
        elif form == "f":
            shown = f"{values[0]:g}"
        else:
            shown = str(values[0])
        print(f"{name:<20} {shown}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
