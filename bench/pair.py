#!/usr/bin/env python3
"""Time two shell commands pair by pair and print the ratio of their times.

    pair.py DIR ROUNDS "COMMAND A" "COMMAND B"

Both run once to warm the caches, then ROUNDS times each, in alternating
order (A B, B A, ...), in DIR, with their output thrown away.  Prints the
median time of each and the median, smallest and largest ratio B/A of the
rounds: the ratio of one round is taken on a machine in one state, so it is
steadier than the ratio of two medians.
"""

import statistics
import subprocess
import sys
import time


def run(directory, command):
    start = time.perf_counter()
    subprocess.run(command, shell=True, cwd=directory, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.perf_counter() - start


def main(argv):
    if len(argv) != 4 or not argv[1].isdigit() or int(argv[1]) < 1:
        sys.exit(__doc__)
    directory, rounds, a, b = argv[0], int(argv[1]), argv[2], argv[3]
    run(directory, a)
    run(directory, b)
    times_a, times_b, ratios = [], [], []
    for i in range(rounds):
        if i % 2 == 0:
            x, y = run(directory, a), run(directory, b)
        else:
            y, x = run(directory, b), run(directory, a)
        times_a.append(x)
        times_b.append(y)
        ratios.append(y / x)
    print(f"A {statistics.median(times_a) * 1000:.1f} ms  B {statistics.median(times_b) * 1000:.1f} ms  "
          f"B/A median {statistics.median(ratios):.3f} (min {min(ratios):.3f} max {max(ratios):.3f})")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
