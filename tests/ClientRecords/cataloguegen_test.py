#!/usr/bin/env python3
"""The catalogue generator refuses a catalogue and tables that disagree, naming the row."""
import os
import subprocess
import sys
import tempfile

GEN = sys.argv[1]
COLUMNS = "record\theader\trule\tmodule\tfield\ttype\tcount\tgetter\tflags\n"
CATALOGUE = "#!catalogue Pack\ngroup\tsubcmd\trecord\tflags\n"

CASES = [
    ("record missing from the catalogue", "1\t1\ttagCA\n", "tagCB\t1/2\texact\t_M\tX\tu8\n", "not in the catalogue"),
    ("record under another SubCmd", "1\t1\ttagCA\n", "tagCA\t1/2\texact\t_M\tX\tu8\n", "is 1/1 in the catalogue"),
    ("secret packet without secret field", "1\t1\ttagCA\tsecret\n", "tagCA\t1/1\texact\t_M\tPsw\tchar[8]\n",
     "carries a secret"),
    ("pair listed twice", "1\t1\ttagCA\n1\t1\ttagCB\n", "", "is also tagCA"),
    ("record listed twice", "1\t1\ttagCA\n1\t2\ttagCA\n", "", "listed twice"),
    ("unknown flag", "1\t1\ttagCA\tsecrets\n", "", "unknown flag"),
    ("catalogued record without module", "1\t1\ttagCA\n", "tagCA\t1/1\texact\t\tX\tu8\n", "needs its module"),
]


def run(catalogue, table, tmp):
    cat = os.path.join(tmp, "Cat.txt")
    with open(cat, "w", encoding="utf-8") as fh:
        fh.write(CATALOGUE + catalogue)
    args = [sys.executable, GEN, "--out", os.path.join(tmp, "out"), cat]
    if table:
        path = os.path.join(tmp, "Family.tsv")
        with open(path, "w", encoding="utf-8") as fh:
            fh.write(COLUMNS + table)
        args.append(path)
    return subprocess.run(args, capture_output=True, text=True)


def main():
    failures = 0
    with tempfile.TemporaryDirectory() as tmp:
        for name, catalogue, table, message in CASES:
            r = run(catalogue, table, tmp)
            if r.returncode == 0 or message not in r.stderr:
                print(f"FAIL {name}: rc={r.returncode} stderr={r.stderr.strip()}")
                failures += 1
        ok = run("1\t1\ttagCA\tsecret\n1\t2\ttagCB\tsecret\n", "tagCA\t1/1\texact\t_M\tPsw\tchar[8]\t\t\tsecret\n", tmp)
        dispatch = os.path.join(tmp, "out", "PackDispatch.cpp")
        if ok.returncode != 0 or not os.path.exists(dispatch):
            print(f"FAIL good catalogue: {ok.stderr.strip()}")
            failures += 1
        else:
            text = open(dispatch, encoding="utf-8").read()
            # A listed packet without a table is known but has no reader, and hides all but its header.
            if "BUILT(1, 1, tagCA, OnCA, true)" not in text or "LISTED(1, 2, tagCB, OnCB, true)" not in text:
                print("FAIL good catalogue: entries")
                failures += 1
    print(f"{len(CASES) + 1 - failures} of {len(CASES) + 1} passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
