#!/usr/bin/env python3
"""Write the middle lists of a series between a pair of quote lists.

    make_series.py DIR COUNT [--earlier 20240301] [--later 20240315]

DIR holds a pair that make_lists.py wrote.  COUNT middle lists are written
beside it, named by the dates after the earlier one (20240302, 20240303, ...),
each the later list's lines in an order of its own (a shuffle with the
list's number as its seed, which moves every rank), so that nearly every
code of a middle list is found in the last list, as in a real week of lists.
"""

import argparse
import datetime
import os
import random
import sys


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("directory")
    parser.add_argument("count", type=int)
    parser.add_argument("--earlier", default="20240301")
    parser.add_argument("--later", default="20240315")
    args = parser.parse_args(argv)
    with open(os.path.join(args.directory, args.later), "rb") as later:
        lines = later.read().split(b"\r\n")[:-1]
    first = datetime.datetime.strptime(args.earlier, "%Y%m%d").date()
    last = datetime.datetime.strptime(args.later, "%Y%m%d").date()
    names = []
    for k in range(1, args.count + 1):
        day = first + datetime.timedelta(days=k)
        if day >= last:
            sys.exit("the middle dates must lie between the earlier and the later date")
        rng = random.Random(k)
        keys = [rng.random() for _ in lines]
        order = sorted(range(len(lines)), key=keys.__getitem__)
        name = day.strftime("%Y%m%d")
        with open(os.path.join(args.directory, name), "wb") as out:
            out.write(b"".join(lines[i] + b"\r\n" for i in order))
        names.append(name)
    print(" ".join(names))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
