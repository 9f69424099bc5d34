#!/usr/bin/env python3
"""Fails when a file includes a header from a higher floor of the house.

The floors below run from the ground up. A file may include files of its own folder and of any
lower floor; two folders on one floor never include each other. Tests, benchmarks and tools stand
above the house and are not read.
"""
import os
import re
import sys

FLOORS = [
    ["Platform"],
    ["Platform/Interfaces"],
    ["Platform/SiblingSupport"],
    ["Platform/EvtlinkDll", "Platform/HalcyonCollector", "Platform/Quillog", "Platform/Tickwell",
     "Platform/ZoneNetCore", "Platform/ZoneSharedTables"],
    ["ShareDefine"],
    ["GameLogic/Control", "GameLogic/PythonHost"],
    ["GameLogic/ScriptLoader"],
    ["GameLogic/ClientDispatch"],
    ["GameLogic/ScriptBase"],
    ["GameLogic/GameWorld"],
    ["GameLogic/Script"],
    ["GameLogic/Logic"],
    ["GameLogic/Server"],
    ["GameLogic/Console"],
    ["Console"],
]
ROOTS = ("Platform", "ShareDefine", "GameLogic", "Console")
SOURCE_ENDINGS = (".h", ".hpp", ".cpp", ".c", ".i", ".swg")
INCLUDE = re.compile(r'^\s*[#%]\s*(?:include|import)\s*"([^"]+)"')

FOLDERS = {folder: floor for floor, folders in enumerate(FLOORS) for folder in folders}


def folder_of(path):
    """The longest listed folder that holds path, or None."""
    parts = path.split("/")
    for n in range(len(parts) - 1, 0, -1):
        folder = "/".join(parts[:n])
        if folder in FOLDERS:
            return folder
    return None


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    os.chdir(root)
    faults = []
    for top in ROOTS:
        for dirpath, dirnames, filenames in os.walk(top):
            dirnames.sort()
            for name in sorted(filenames):
                if not name.endswith(SOURCE_ENDINGS):
                    continue
                path = os.path.join(dirpath, name)
                here = folder_of(path)
                if here is None:
                    faults.append(f"{path}: its folder stands on no floor of scripts/check-includes.py")
                    continue
                with open(path, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m or not m.group(1).startswith(ROOTS):
                            continue
                        there = folder_of(m.group(1))
                        if there is None or there == here:
                            continue
                        if FOLDERS[there] >= FOLDERS[here]:
                            faults.append(f"{path}:{number}: {here} includes {m.group(1)} ({there} is not below it)")
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) point up or sideways", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
