#!/usr/bin/env python3
"""Writes a pair of quote lists of ROWS lines and runs the tool on them.

    large_page.py TOOL OUT ROWS

In the fresh directory OUT: the lists 20240301 and 20240315, and the page
page.html and the CSV rows.csv that `TOOL --page=page.html --csv=rows.csv`
writes there. The later list is the earlier one shuffled, with about 5 % of
the codes dropped and as many new; the lines hold what makes sorting and
searching hard: many equal names and prices (ties), empty names, accented
and markup characters, "</script>" in a name, and prices that are negative,
zero, NaN, infinite, huge, a negative zero once rounded, or that move less
than the three decimals show. The same ROWS always give the same bytes.
"""

import os
import random
import shutil
import subprocess
import sys

WORDS = [b"HARBOUR", b"SMITH", b"NORDIC", b"ALPHA", b"GLENFIELD", b"KESTREL", b"CAF\x90", b"M\x81LLER",
         b"CR\x82DIT", b"A&B", b"<BIG>", b"O'NEIL", b'"Q"', b"BACK\\SLASH", b"\xA2RO", b"\x9C FUND", b"zeta",
         b"Alpha", b"alpha"]

# Earlier and later prices of the special cases.
SPECIAL_PRICES = [(b"-37.63", b"12.5"), (b"0", b"3"), (b"1", b"nan"), (b"2", b"1e999"), (b"-1e999", b"4"),
                  (b"123456789012345678.5", b"1.5"), (b"-0.0001", b"0.0001"), (b"100", b"100.0004"),
                  (b"100.0004", b"100"), (b"5", b"5"), (b"-5", b"-10")]


def line(code, name, price):
    return code.ljust(10) + name[:20].ljust(20) + b" " + price + b"\r\n"


def make_lists(rows, seed=20240315):
    rng = random.Random(seed)
    shares = []
    for number in range(rows):
        code = b"C%07d" % number if number % 3 else b"X%05d.%s" % (number, b"AS" if number % 2 else b"PA")
        kind = rng.random()
        if kind < 0.03:
            name = b""
        elif kind < 0.2:
            name = b"SAME NAME"
        else:
            name = b" ".join(rng.choice(WORDS) for _ in range(rng.randint(1, 3)))
        if number == 7:
            name = b"</script><!--"
        if number % 97 < len(SPECIAL_PRICES):
            earlier, later = SPECIAL_PRICES[number % 97]
        else:
            base = rng.choice([1.0, 9.99, 10.0, 250.0]) if rng.random() < 0.2 else rng.uniform(0.5, 3000)
            earlier = b"%.*f" % (rng.choice([2, 3]), base)
            moved = base if rng.random() < 0.1 else base * rng.uniform(0.94, 1.06)
            later = b"%.*f" % (rng.choice([2, 3]), moved)
        shares.append((code, name, earlier, later))
    earlier_list = b"".join(line(code, name, price) for code, name, price, _ in shares)
    kept = [share for share in shares if rng.random() >= 0.05]
    new = [(b"N%07d" % n, b"NEW " + rng.choice(WORDS), b"", b"%.2f" % rng.uniform(1, 100))
           for n in range(rows - len(kept))]
    later_shares = kept + new
    rng.shuffle(later_shares)
    later_list = b"".join(line(code, name, price) for code, name, _, price in later_shares)
    return earlier_list, later_list


def main(argv):
    if len(argv) != 4:
        print(__doc__)
        return 2
    tool, out, rows = os.path.abspath(argv[1]), argv[2], int(argv[3])
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    earlier, later = make_lists(rows)
    for name, data in (("20240301", earlier), ("20240315", later)):
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)
    run = subprocess.run([tool, "--page=page.html", "--csv=rows.csv", "20240301", "20240315"], cwd=out,
                         capture_output=True)
    if run.returncode != 0:
        print(f"the tool ended with {run.returncode}: {run.stdout!r}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
