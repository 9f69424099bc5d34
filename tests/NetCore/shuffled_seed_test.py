#!/usr/bin/env python3
"""The shuffled-seed check against stand-in test programs: each prints the repeats a table row gives
it, whatever GoogleTest's shuffle would have made of the seed, so only a check that reads the run
passes every row.

    shuffled_seed_test.py PATH/TO/shuffled_seed.py
"""
import os
import stat
import subprocess
import sys
import tempfile

STAND_IN = r'''#!/usr/bin/env python3
import sys
REPEATS = %r
if "--gtest_list_tests" in sys.argv:
    suites = {}
    for name in REPEATS[0]:
        suite, case = name.split(".")
        suites.setdefault(suite, []).append(case)
    for suite, cases in suites.items():
        print(suite + ".")
        for case in cases:
            print("  " + case)
    sys.exit(0)
for number, ran in enumerate(REPEATS, 1):
    if len(REPEATS) > 1:
        print("\nRepeating all tests (iteration %%d) . . .\n" %% number)
    for name in ran:
        print("[ RUN      ] " + name)
        print("[       OK ] " + name + " (0 ms)")
'''

A, B, C, D = "Net.Send", "Net.Count", "Net.Other", "NetDeathTest.Ends"
# GoogleTest's shuffle of these cases with seed 9070 does not run A right before B in its third
# repeat, so a check that predicts the order instead of reading it fails the first row.
ROWS = [
    # what, repeats the program prints, repeats asked, exit code, text the output holds
    ("the run pairs them in every repeat", [[A, B, C, D], [D, A, B, C], [C, D, A, B]], 3, 0, ""),
    ("one repeat does not", [[A, B, C, D], [A, C, B, D], [C, D, A, B]], 3, 1,
     "in repeat 2 Net.Send was followed by Net.Other"),
    ("a case renamed", [[A, C, D], [A, C, D], [A, C, D]], 3, 1, "repeat 1 did not run Net.Count"),
    ("the run ended early", [[A, B, C, D]], 3, 1, "the run showed 1 repeats of 3"),
    ("one repeat asked", [[D, A, B, C]], 1, 0, ""),
]


def main():
    check = sys.argv[1]
    failures = 0
    with tempfile.TemporaryDirectory() as folder:
        program = os.path.join(folder, "stand_in")
        for what, repeats, asked, code, text in ROWS:
            with open(program, "w") as f:
                f.write(STAND_IN % (repeats,))
            os.chmod(program, stat.S_IRWXU)
            run = subprocess.run([sys.executable, check, A, B, "--", program, "--gtest_shuffle",
                                  "--gtest_repeat=%d" % asked, "--gtest_random_seed=9070", "--gtest_brief=1"],
                                 capture_output=True, text=True)
            output = run.stdout + run.stderr
            if run.returncode != code or text not in output or "Traceback" in output:
                failures += 1
                print("%s: exit %d (expected %d)\n%s" % (what, run.returncode, code, output))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
