#!/usr/bin/env python3
"""Checks that a seed of GoogleTest's shuffle still runs one case right before another in every
repeat of NetCoreTests.ShuffledInOneProcess, and names seeds that do when it does not.

The shuffle is a fixed generator over the cases in their registration order, so the orders a seed
gives move whenever a case is added or removed; this follows GoogleTest's own steps (suites first,
then each suite's cases in registration order, the seed raised by one per repeat).

    shuffled_seed.py BINARY SEED REPEATS BEFORE AFTER
"""
import subprocess
import sys

RANGE = 1 << 31
MAX_SEED = 99999


class Generator:
    def __init__(self, seed):
        self.state = seed

    def next(self, width):
        self.state = (1103515245 * self.state + 12345) % RANGE
        return self.state % width


def shuffle(generator, items):
    for width in range(len(items), 1, -1):
        last = width - 1
        chosen = generator.next(width)
        items[chosen], items[last] = items[last], items[chosen]


def suites_of(binary):
    listing = subprocess.run([binary, "--gtest_list_tests"], check=True, capture_output=True, text=True).stdout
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
    return suites


def order(suites, seed):
    generator = Generator(seed)
    suite_order = list(range(len(suites)))
    shuffle(generator, suite_order)
    case_orders = []
    for _, cases in suites:
        case_order = list(range(len(cases)))
        shuffle(generator, case_order)
        case_orders.append(case_order)
    return [suites[s][0] + "." + suites[s][1][c] for s in suite_order for c in case_orders[s]]


def pairs(suites, seed, repeats, before, after):
    for _ in range(repeats):
        run = order(suites, seed)
        if run.index(after) != run.index(before) + 1:
            return False
        seed = seed % MAX_SEED + 1
    return True


def main():
    binary, seed, repeats, before, after = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4], sys.argv[5]
    suites = suites_of(binary)
    if pairs(suites, seed, repeats, before, after):
        return 0
    found = [s for s in range(1, MAX_SEED) if pairs(suites, s, repeats, before, after)][:5]
    print("seed %d no longer runs %s right before %s in each of %d repeats; seeds that do: %s"
          % (seed, before, after, repeats, found))
    return 1


if __name__ == "__main__":
    sys.exit(main())
