#!/usr/bin/env python3
"""The record generator refuses tables that would give wrong records, naming the row."""
import os
import subprocess
import sys
import tempfile

GEN = sys.argv[1]
COLUMNS = "record\theader\trule\tmodule\tfield\ttype\tcount\tgetter\tflags\n"

CASES = [
    ("count after its text", "tagA\t1/1\texact\t\tText\ttext\tLen\n" "tagA\t\t\t\tLen\tu8\n", "count field Len"),
    ("signed count", "tagA\t1/1\texact\t\tLen\ti8\n" "tagA\t\t\t\tText\ttext\tLen\n", "count field Len"),
    ("unknown type", "tagA\t1/1\texact\t\tX\tu64\n", "unknown type u64"),
    ("list without count", "tagA\t1/1\texact\t\tL\tlist<u8>\n", "needs its count field"),
    ("rule on a later row", "tagA\t1/1\texact\t\tX\tu8\n" "tagA\t\ttolerant\t\tY\tu8\n", "rule belongs on the first row"),
    ("record split in two", "tagA\t-\texact\t\tX\tu8\n" "tagB\t-\texact\t\tX\tu8\n" "tagA\t\t\t\tY\tu8\n", "defined twice"),
    ("unknown element", "tagA\t1/1\texact\t\tN\tu8\n" "tagA\t\t\t\tL\tlist<tagNone>\tN\n", "unknown element record"),
    ("one count for two texts", "tagA\t1/1\texact\t\tN\tu8\n" "tagA\t\t\t\tT\ttext\tN\n" "tagA\t\t\t\tU\ttext\tN\n", "counts two fields"),
    ("type byte not first", "tagA\ttype=3\texact\t\tX\tu32\n", "type-byte record"),
    ("viewed text without getter rule", "tagA\t1/1\texact\t_M\tN\tu8\n" "tagA\t\t\t\tT\ttext\tN\n", "need getter"),
    ("checked on a plain field", "tagA\t1/1\texact\t\tX\tu8\t\tchecked\n", "checked is for lists"),
    ("partial list of integers", "tagA\t1/1\texact\t\tN\tu8\n" "tagA\t\t\t\tL\tlist<u8>\tN\t\tpartial\n",
     "partial is for lists of records"),
    ("partial list of variable records", "tagE\t-\texact\t\tN\tu8\n" "tagE\t\t\t\tT\ttext\tN\n"
     "tagA\t1/1\texact\t\tN\tu8\n" "tagA\t\t\t\tL\tlist<tagE>\tN\t\tpartial\n", "fixed-size records"),
    ("partial list outside a packet", "tagE\t-\texact\t\tX\tu8\n"
     "tagA\t-\texact\t\tN\tu8\n" "tagA\t\t\t\tL\tlist<tagE>\tN\t\tpartial\n", "stands in a packet record"),
    ("field after a header-only row", "tagA\t1/1\texact\t\t-\n" "tagA\t\t\t\tX\tu8\n", "takes no fields"),
    ("header-only row after a field", "tagA\t1/1\texact\t\tX\tu8\n" "tagA\t\t\t\t-\n", "header-only record"),
    ("header-only without Cmd/SubCmd", "tagA\t-\texact\t\t-\n", "header-only record"),
]


def run(body, tmp):
    path = os.path.join(tmp, "Family.tsv")
    with open(path, "w", encoding="utf-8") as fh:
        fh.write(COLUMNS + body)
    return subprocess.run([sys.executable, GEN, "--out", os.path.join(tmp, "out"), path],
                          capture_output=True, text=True)


def main():
    failures = 0
    with tempfile.TemporaryDirectory() as tmp:
        for name, body, message in CASES:
            r = run(body, tmp)
            if r.returncode == 0 or message not in r.stderr or "Family.tsv:" not in r.stderr:
                print(f"FAIL {name}: rc={r.returncode} stderr={r.stderr.strip()}")
                failures += 1
        ok = run("tagA\t1/1\texact\t\tN\tu16\n" "tagA\t\t\t\tT\ttext\tN\n"
                 "tagH\t1/2\texact\t_M\t-\n"
                 "tagE\t-\texact\t_M\tX\tu8\n"
                 "tagL\t1/3\texact\t_M\tN\tu8\n" "tagL\t\t\t\tL\tlist<tagE>\tN\tchecked\tpartial\n"
                 "tagL\t\t\t\tK\tu8\n" "tagL\t\t\t\tI\tlist<i32>\tK\tchecked\n", tmp)
        if ok.returncode != 0 or not os.path.exists(os.path.join(tmp, "out", "Family.h")):
            print(f"FAIL good table: {ok.stderr.strip()}")
            failures += 1
    print(f"{len(CASES) + 1 - failures} of {len(CASES) + 1} passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
