#!/usr/bin/env python3
"""Checks that the shuffled run of NetCoreTests.ShuffledInOneProcess still runs one case right before
another in every repeat, and names seeds that do when it does not.

    shuffled_seed.py BEFORE AFTER -- COMMAND...

COMMAND is the shuffled run as CTest runs it (the test program, then --gtest_shuffle,
--gtest_repeat=N and --gtest_random_seed=S among its options). The order is read from one run of it,
never predicted: what GoogleTest ran is what is checked. Seeds named on a failure are first guessed
from GoogleTest's shuffle as it stands today, then each is run the same way and named only when the
run shows the pairing.
"""
import re
import subprocess
import sys

RANGE = 1 << 31
MAX_SEED = 99999
# Seeds run to confirm a guess, and seeds named: each run is the whole program (seconds).
MAX_TRIES = 8
MAX_NAMED = 3


def option(command, name, default=None):
    for arg in command:
        if arg.startswith(name + "="):
            return arg.split("=", 1)[1]
    return default


def with_option(command, name, value):
    return [a for a in command if not a.startswith(name + "=")] + ["%s=%s" % (name, value)]


def observe(command):
    """The cases each repeat ran, in their order, and the run's exit code and output."""
    # Brief output leaves out the lines that name each case as it starts.
    run = subprocess.run([a for a in command if not a.startswith("--gtest_brief")], capture_output=True,
                         text=True, errors="replace")
    repeats = []
    for line in run.stdout.splitlines():
        if line.startswith("Repeating all tests"):
            repeats.append([])
        match = re.match(r"\[ RUN      \] (\S+)", line)
        if match:
            if not repeats:
                repeats.append([])
            repeats[-1].append(match.group(1))
    return repeats, run


def pairing_fault(repeats, expected, before, after):
    """What keeps the observed run from pairing the two cases, or None."""
    if len(repeats) != expected:
        return "the run showed %d repeats of %d" % (len(repeats), expected)
    for number, ran in enumerate(repeats, 1):
        for name in (before, after):
            if name not in ran:
                return "repeat %d did not run %s" % (number, name)
        at = ran.index(before)
        if at + 1 >= len(ran) or ran[at + 1] != after:
            following = ran[at + 1] if at + 1 < len(ran) else "nothing"
            return "in repeat %d %s was followed by %s" % (number, before, following)
    return None


# A guess of GoogleTest's shuffle (gtest.cc, ShuffleTests): suites whose name marks death tests run
# first and are shuffled among themselves, then the other suites, then each suite's cases, one
# generator reseeded each repeat with the seed raised by one. Only a guess: a seed is named once a run
# showed it.
class Generator:
    def __init__(self, seed):
        self.state = seed

    def next(self, width):
        self.state = (1103515245 * self.state + 12345) % RANGE
        return self.state % width


def shuffle(generator, items, begin, end):
    for width in range(end - begin, 1, -1):
        last = begin + width - 1
        chosen = begin + generator.next(width)
        items[chosen], items[last] = items[last], items[chosen]


def is_death_suite(name):
    return name.endswith("DeathTest") or "DeathTest/" in name


def listed_suites(binary):
    listing = subprocess.run([binary, "--gtest_list_tests"], capture_output=True, text=True).stdout
    suites = []
    for line in listing.splitlines():
        if not line.strip():
            continue
        # Suite lines are flush left and end their name with a dot; the runner's own banner does not.
        if not line.startswith(" "):
            if line.split()[0].endswith("."):
                suites.append((line.split()[0].rstrip("."), []))
        elif suites:
            suites[-1][1].append(line.split()[0])
    # GoogleTest keeps the death test suites ahead of the others.
    return [s for s in suites if is_death_suite(s[0])] + [s for s in suites if not is_death_suite(s[0])]


def guessed_order(suites, seed):
    generator = Generator(seed)
    deaths = sum(1 for name, _ in suites if is_death_suite(name))
    suite_order = list(range(len(suites)))
    shuffle(generator, suite_order, 0, deaths)
    shuffle(generator, suite_order, deaths, len(suites))
    case_orders = []
    for _, cases in suites:
        case_order = list(range(len(cases)))
        shuffle(generator, case_order, 0, len(cases))
        case_orders.append(case_order)
    return [suites[s][0] + "." + suites[s][1][c] for s in suite_order for c in case_orders[s]]


def guessed_pairs(suites, seed, repeats, before, after):
    for _ in range(repeats):
        ran = guessed_order(suites, seed)
        if before not in ran or after not in ran or ran.index(after) != ran.index(before) + 1:
            return False
        seed = seed % MAX_SEED + 1
    return True


def confirmed_seeds(command, repeats, before, after):
    suites = listed_suites(command[0])
    named = []
    tries = 0
    for seed in range(1, MAX_SEED):
        if tries == MAX_TRIES or len(named) == MAX_NAMED:
            break
        if not guessed_pairs(suites, seed, repeats, before, after):
            continue
        tries += 1
        observed, _ = observe(with_option(command, "--gtest_random_seed", seed))
        if pairing_fault(observed, repeats, before, after) is None:
            named.append(seed)
    return named


def main():
    args = sys.argv[1:]
    if len(args) < 4 or args[2] != "--":
        print("usage: shuffled_seed.py BEFORE AFTER -- COMMAND...", file=sys.stderr)
        return 2
    before, after, command = args[0], args[1], args[3:]
    seed = option(command, "--gtest_random_seed")
    repeats = int(option(command, "--gtest_repeat", "1"))
    observed, run = observe(command)
    fault = pairing_fault(observed, repeats, before, after)
    if fault is None:
        return 0
    print("seed %s no longer runs %s right before %s in each of %d repeats: %s"
          % (seed, before, after, repeats, fault))
    if not observed:
        print(run.stdout[-4000:] + run.stderr[-4000:])
        return 1
    named = confirmed_seeds(command, repeats, before, after)
    if named:
        print("seeds whose run does: %s" % ", ".join(str(s) for s in named))
    else:
        print("no seed guessed from GoogleTest's shuffle did in a run (%d tried)" % MAX_TRIES)
    return 1


if __name__ == "__main__":
    sys.exit(main())
