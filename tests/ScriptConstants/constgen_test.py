#!/usr/bin/env python3
"""The constant generator's table rules: runs and their breaks, texts, enumerations, and the
tables it refuses. Usage: constgen_test.py <path of constgen.py>"""
import os
import re
import subprocess
import sys
import tempfile

GENERATOR = sys.argv[1]
HEAD = "family\tname\tvalue\tenum\n"


def run(table):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "Probe.tsv")
        with open(path, "w", encoding="utf-8") as f:
            f.write(table)
        out = os.path.join(folder, "out")
        done = subprocess.run([sys.executable, GENERATOR, "--out", out, path], capture_output=True, text=True)
        files = {}
        if done.returncode == 0:
            for name in os.listdir(out):
                with open(os.path.join(out, name), encoding="utf-8") as f:
                    files[name] = f.read()
        return done.returncode, done.stderr, files


def main():
    failures = []

    code, err, files = run(HEAD + "# a comment\n"
                           "a\taOne\t1\n\taTwo\n\taTen\t10\n\taEleven\n"
                           "b\tbZero\t0\teKinds\n\tbOne\n"
                           "single\tTEXT\t\"x.txt\"\n"
                           "single\tNEG\t-2\n")
    if code != 0:
        failures.append("valid table refused: " + err)
    else:
        values = dict(re.findall(r"(\w+) = (-?\d+)", files["ProbeConstants.h"]))
        expected = {"aOne": "1", "aTwo": "2", "aTen": "10", "aEleven": "11", "bZero": "0", "bOne": "1", "NEG": "-2"}
        if values != expected:
            failures.append("values %r, expected %r" % (values, expected))
        if "enum eKinds {" not in files["ProbeConstants.h"]:
            failures.append("family b is not enumeration eKinds")
        if 'inline constexpr char TEXT[] = "x.txt";' not in files["ProbeConstants.h"]:
            failures.append("the text constant is missing")
        order = re.findall(r'\{"(\w+)"', files["ProbeTable.h"])
        if order != ["aOne", "aTwo", "aTen", "aEleven", "bZero", "bOne", "TEXT", "NEG"]:
            failures.append("table order %r" % order)

    refused = [
        ("a family's first row without a value", HEAD + "a\taOne\n"),
        ("a row before any family", HEAD + "\taOne\t1\n"),
        ("a name twice", HEAD + "a\tx\t1\nb\tx\t2\n"),
        ("an enumeration on a later row", HEAD + "a\tx\t1\n\ty\t\teY\n"),
        ("a value that is no number", HEAD + "a\tx\t1a\n"),
        ("a value beyond 32 bits", HEAD + "a\tx\t2147483647\n\ty\n"),
        ("a run after a text", HEAD + "a\tx\t\"t\"\n\ty\n"),
        ("a text in an enumeration", HEAD + "a\tx\t\"t\"\teX\n"),
        ("a wrong column row", "family\tname\tvalue\n" + "a\tx\t1\n"),
        ("a bad name", HEAD + "a\t1x\t1\n"),
    ]
    for label, table in refused:
        code, err, _ = run(table)
        if code == 0 or not err.startswith("constgen: "):
            failures.append("%s: accepted (rc %d, %r)" % (label, code, err))

    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
