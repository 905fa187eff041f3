#!/usr/bin/env python3
"""Write a pair of quote lists for benchmarking tollvane.

The two files are named by their dates (default 20240301 and 20240315) and
hold N lines each in the fixed-column layout that tollvane reads: a 10-byte
code, a 20-byte name (code page 850 bytes) and a price with a decimal point
from column 31 on, every line ending in CR LF.

The earlier list has unique codes except for about 0.5 % of its lines, which
repeat a code from elsewhere in the list.  By default the later list is the
earlier list shuffled, with about 5 % of its codes dropped and as many new
codes added, and every price moved a little.  With --reverse the later list
holds the earlier list's lines in reverse order (prices moved as well), which
gives every share a different rank shift and the movers the longest way to
travel when they are ordered.

With --codes numbered the codes are C0000001, C0000002, ... in the earlier
list's order (the new codes of the later list continue the numbering); the
names, prices, repeated codes and order are those of the random codes.

Output depends only on N, the seed and the modes, so runs are repeatable.
"""

import argparse
import math
import os
import random
import sys

UPPER = b"ABCDEFGHIJKLMNOPQRSTUVWXYZ"
ALNUM = b"0123456789" + UPPER
# bytes.translate tables that map any byte onto one of these alphabets.
UPPER_TABLE = bytes(UPPER[b % len(UPPER)] for b in range(256))
ALNUM_TABLE = bytes(ALNUM[b % len(ALNUM)] for b in range(256))
COUNTRIES = ["NL", "BE", "DE", "FR", "GB", "US", "CH", "ES", "IT", "LU", "SE", "DK"]
EXCHANGES = ["", "", "", ".AS", ".BR", ".DE", ".PA", ".L"]
TICKER_LENGTHS = [2, 3, 3, 4, 4, 4, 5, 6]

# Words for names.  The strings are code page 850 bytes written as latin-1
# characters: 0x81 is u-umlaut, 0x9C is the pound sign, 0xA2 is o-acute.
# Some words carry "&" or "<" so that names need HTML escaping.
FIRST_WORDS = [
    "Koninklijke", "Royal", "Nordic", "Atlantic", "Delta", "Harbour", "Lloyd",
    "Vesta", "Orion", "Brabant", "Rhein", "Iberia", "Baltic", "Alpine",
    "Mercator", "Unity", "Crown", "Zephyr", "Polder", "Globe", "Aegon", "Nova",
    "M\x81nchener", "Z\x81rich", "D\x81sseldorf", "Telef\xa2nica", "Le\xa2n",
    "\x9C Sterling", "Smith & Sons", "Marks &", "AT&T", "<Index>", "Fund <A>",
]
LATER_WORDS = [
    "Holding", "Group", "Bank", "Steel", "Energy", "Shipping", "Chemie",
    "Foods", "Telecom", "Insurance", "Rail", "Pharma", "Media", "Property",
    "Spencer", "R\x81ck", "Verm\x81gen", "Inversi\xa2n", "Gilt \x9C",
    "& Co", "Bond <2030>", "Index", "Trust", "Capital",
]
SUFFIXES = ["", "", "", " NV", " AG", " SA", " plc", " Inc", " ASA", " SE", " cert", " pref"]


def make_codes(rng, count):
    """Return count distinct codes of 10 characters, blank-padded.

    Distinctness holds after trailing blanks are removed, which is how
    tollvane compares codes.
    """
    unique = {}                         # a dict keeps first-seen order
    while len(unique) < count:
        batch = count - len(unique) + 16
        # One block of random bytes per batch, 12 for each code: 8 become its
        # characters (mapped onto an alphabet by a C-level translate), the
        # other 4 choose its kind, country or length, and exchange suffix.
        raw = rng.randbytes(12 * batch)
        alnum = raw.translate(ALNUM_TABLE).decode("ascii")
        letters = raw.translate(UPPER_TABLE).decode("ascii")
        unique.update(dict.fromkeys(
            # ISIN-like (65 %): country and eight alphanumerics, all ten columns.
            COUNTRIES[raw[at + 9] % len(COUNTRIES)] + alnum[at:at + 8] if raw[at + 8] < 166
            # Ticker: 2 to 6 letters and perhaps an exchange suffix.
            else letters[at:at + TICKER_LENGTHS[raw[at + 9] & 7]] + EXCHANGES[raw[at + 10] & 7]
            for at in range(0, 12 * batch, 12)))
    return [code.ljust(10) for code, _ in zip(unique, range(count))]


def make_numbered_codes(count):
    """Return the codes C0000001, C0000002, ... (count of them), blank-padded to 10.

    Numbered codes, as many real security numbers are, differ only in their
    last few characters, which is what a hash of the code must cope with.
    """
    digits = max(7, len(str(count)))
    return [("C%0*d" % (digits, i)).ljust(10) for i in range(1, count + 1)]


def make_name_pool(rng, size):
    """Return size names, each exactly 20 characters (padded or cut)."""
    pool = []
    for _ in range(size):
        words = [rng.choice(FIRST_WORDS)]
        if rng.random() < 0.8:
            words.append(rng.choice(LATER_WORDS))
        name = " ".join(words) + rng.choice(SUFFIXES)
        pool.append(name[:20].ljust(20))
    return pool


def make_prices(rng, count):
    """Return count prices and their numbers of decimals (2 to 4)."""
    # Log-uniform from a few cents to a few thousand; small prices get more
    # decimals, as penny stocks are quoted that way.
    low, span = math.log(0.02), math.log(9000.0) - math.log(0.02)
    exp, uniform = math.exp, rng.random
    prices = [exp(low + span * uniform()) for _ in range(count)]
    picks = rng.randbytes(count)
    decimals = [4 if price < 1.0 else (2, 3, 3, 4)[pick & 3] if price < 20.0 else (2, 2, 3)[pick % 3]
                for price, pick in zip(prices, picks)]
    return prices, decimals


def moved_prices(rng, prices, decimals):
    """Return the prices each moved by up to 6 % either way, clustering near 0 %.

    A price never drops below the smallest step its decimals can show.
    """
    uniform = rng.random
    return [max(10.0 ** -places, price * (1.0 + 0.06 * (uniform() + uniform() - 1.0)))
            for price, places in zip(prices, decimals)]


# Code and name (30 columns), then the price right-aligned in ten columns.
LINE_FORMAT = "%s%10.*f"


def write_list(path, lines):
    data = ("\r\n".join(lines) + "\r\n").encode("latin-1") if lines else b""
    with open(path, "wb") as out:
        out.write(data)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("directory", help="where to write the two lists (created if missing)")
    parser.add_argument("lines", type=int, help="number of lines in each list")
    parser.add_argument("--reverse", action="store_true",
                        help="later list = earlier list in reverse order")
    parser.add_argument("--codes", choices=["random", "numbered"], default="random",
                        help="random ISIN-like codes and tickers, or numbered codes C0000001 ..."
                             " (default random)")
    parser.add_argument("--seed", type=int, default=1, help="random seed (default 1)")
    parser.add_argument("--earlier", default="20240301", help="earlier date / file name")
    parser.add_argument("--later", default="20240315", help="later date / file name")
    args = parser.parse_args(argv)
    if args.lines < 0:
        parser.error("lines must not be negative")

    n = args.lines
    rng = random.Random(args.seed)
    churn = round(n * 0.05)              # dropped, and as many new, in the shuffled mode
    duplicates = round(n * 0.005)

    # Random codes are drawn in both modes, so that the two modes differ in
    # their codes only: the same names, prices, duplicates and order.
    codes = make_codes(rng, n + churn)
    if args.codes == "numbered":
        codes = make_numbered_codes(n + churn)
    earlier_codes, new_codes = codes[:n], codes[n:]
    # A few lines repeat the code of another line, as a second listing would.
    if n >= 2:
        for position in rng.sample(range(n), duplicates):
            source = rng.randrange(n)
            if source == position:
                source = (source + 1) % n
            earlier_codes[position] = earlier_codes[source]

    pool = make_name_pool(rng, max(1, min(n + churn, 20000)))
    names = rng.choices(pool, k=n + churn)
    heads = [code + name for code, name in zip(earlier_codes + new_codes, names)]
    prices, decimals = make_prices(rng, n + churn)
    later_prices = moved_prices(rng, prices[:n], decimals[:n]) + prices[n:]

    if args.reverse:
        later = list(range(n - 1, -1, -1))
    else:
        keep = [True] * n
        for i in rng.sample(range(n), churn):
            keep[i] = False
        later = [i for i in range(n) if keep[i]] + list(range(n, n + churn))
        # Shuffle by sorting on random keys: the same result for a seed, and
        # quicker than random.shuffle for long lists.
        keys = [rng.random() for _ in later]
        later = [later[j] for j in sorted(range(len(later)), key=keys.__getitem__)]

    earlier_lines = [LINE_FORMAT % share for share in zip(heads[:n], decimals, prices)]
    # Formatting in share order and then picking is quicker than formatting
    # in the scattered later order.
    moved_lines = [LINE_FORMAT % share for share in zip(heads, decimals, later_prices)]
    later_lines = [moved_lines[i] for i in later]

    os.makedirs(args.directory, exist_ok=True)
    write_list(os.path.join(args.directory, args.earlier), earlier_lines)
    write_list(os.path.join(args.directory, args.later), later_lines)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
