#!/usr/bin/env python3
"""Writes the page and the CSV of a series of dates for the browser tests.

    series_page.py TOOL DIR

Makes five lists of a few hundred shares in DIR (fixed columns and
spreadsheet exports mixed, shares coming and going, prices moving, a code
repeated, a price that is no number) and runs TOOL on them with
--page=page.html and --csv=rows.csv. The same lists every time.
"""

import os
import random
import subprocess
import sys

DATES = ["20240304", "20240305", "20240306", "20240307", "20240308"]


def main(argv):
    if len(argv) != 2:
        sys.exit(__doc__)
    tool, directory = os.path.abspath(argv[0]), argv[1]
    os.makedirs(directory, exist_ok=True)
    rng = random.Random(5)
    pool = [f"S{n:04d}" for n in range(400)]
    prices = {code: round(rng.uniform(1, 500), 2) for code in pool}
    names = []
    for day, date in enumerate(DATES):
        codes = rng.sample(pool, 300)
        if day == 2:
            codes.insert(5, codes[40])  # a repeat: its first line counts
        lines = []
        for code in codes:
            prices[code] = round(prices[code] * rng.uniform(0.9, 1.1), 2)
            price = "nan" if (day == 3 and code == codes[7]) else f"{prices[code]:.2f}"
            lines.append((code, f"Share {code[1:]}", price))
        if day % 2 == 1:
            name = f"prices-{date[:4]}-{date[4:6]}-{date[6:]}.csv"
            text = "Symbol,Description,Close\r\n" + "".join(f"{c},{n},{p}\r\n" for c, n, p in lines)
        else:
            name = date
            text = "".join(f"{c:<10}{n:<20}{p:>10}\r\n" for c, n, p in lines)
        with open(os.path.join(directory, name), "w", encoding="utf-8", newline="") as out:
            out.write(text)
        names.append(name)
    result = subprocess.run([tool, "--page=page.html", "--csv=rows.csv", *names], cwd=directory,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if result.returncode != 0:
        sys.exit(f"{tool} failed with {result.returncode}: {result.stdout!r} {result.stderr!r}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
