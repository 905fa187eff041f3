#!/usr/bin/env python3
"""Seeded random generator of tollvane test cases.

generate(seed, directory) writes the quote lists of one case (and, for some
cases, a directory or a dangling link in their place) into the directory and
returns the command-line arguments as a list of bytes.

Command line use:  make_cases.py SEED DIR
prints the arguments as a JSON list of latin-1 strings.
"""

import json
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tollvane_model import atol32  # noqa: E402

LETTERS = b"ABCDEFGHIJKLMNOPQRSTUVWXYZ"
CODE_BYTES = LETTERS + b"0123456789.-_abcxyz"
NAME_BYTES = LETTERS + b"abcdefghijklmnopqrstuvwxyz  &.-'"
EXOTIC = [0x81, 0x9C, 0xA2, 0x82, 0x26, 0x3C, 0x3E, 0x22, 0xFF, 0x80, 0xE9, 0x09, 0x0D, 0x0B, 0x0C]

SPECIAL_PRICES = [
    b"1e", b"1e+", b"1E-", b"infin", b"inf", b"INF", b"Infinity", b"INFINITY", b"-inf",
    b"infinite", b"infx", b"nan", b"NaN", b"-nan", b"+NAN", b"nan(123)", b"nan(", b"na",
    b"1e400", b"-1e400", b"1e-400", b"-1e-400", b"4.9e-324", b"2.2250738585072014e-308",
    b"1.7976931348623157e308", b"1.7976931348623158e308", b"-0", b"0", b"0.0", b"-0.000",
    b"12,50", b"0x1p3", b"0X10", b".5", b"5.", b"-", b"+", b".", b"-.", b"+.5e-3", b"",
    b"abc", b"2.675", b"9.9995", b"0.125", b"12.3455", b"-12.3455", b"0.0005", b"-0.0005",
    b"0.0004999", b"1152921504606846976", b"123456789012345678901234567890",
    b"1e15", b"1e16", b"1e17", b"1e22", b"1e23", b"99999999999.9995", b"-0.0001",
    b"100000000000", b"-10000000000", b"0.1", b"0.3", b"1.005", b"1.0005",
    b"3.14159", b"800", b"817", b"783", b"10.125", b"9.5", b"1e308", b"1e-308",
    b"00012.50", b"12.5.3", b"1e5e3", b"1.e5", b"--5", b"- 5", b"5e+2", b"1e0001",
    b"0.1e-5", b"12 34", b"7\t8", b"123456789.123456789", b"1234567.8915",
]


def price_text(rng):
    roll = rng.random()
    if roll < 0.25:
        return rng.choice(SPECIAL_PRICES)
    if roll < 0.45:
        return b"%d" % rng.choice([rng.randint(0, 20), rng.randint(1, 1000), rng.randint(-50, 50)])
    if roll < 0.6:
        # 17 significant digits and an exponent: exercises the shortest form.
        mantissa = b"%d.%016d" % (rng.randint(1, 9), rng.randint(0, 10 ** 16 - 1))
        return mantissa + b"e%d" % rng.randint(-12, 20)
    if roll < 0.7:
        # Values on or near decimal ties at the third and fourth decimal.
        return b"%d.%03d5" % (rng.randint(0, 999), rng.randint(0, 999))
    decimals = rng.randint(0, 6)
    value = rng.uniform(-1, 1) * 10 ** rng.randint(0, 8) if rng.random() < 0.2 else \
        rng.uniform(0, 1) * 10 ** rng.randint(0, 6)
    return b"%.*f" % (decimals, value)


def random_bytes(rng, alphabet, n, exotic_rate):
    out = bytearray()
    for _ in range(n):
        if rng.random() < exotic_rate:
            out.append(rng.choice(EXOTIC))
        else:
            out.append(rng.choice(alphabet))
    return bytes(out)


def make_code(rng, exotic_rate):
    roll = rng.random()
    if roll < 0.03:
        return b""
    n = rng.randint(1, 10) if roll < 0.85 else rng.randint(1, 4)
    code = random_bytes(rng, CODE_BYTES, n, exotic_rate / 3)
    if rng.random() < 0.05:
        code = (b" " + code)[:10]
    return code


def make_name(rng, exotic_rate):
    n = rng.choice([0, rng.randint(1, 20), rng.randint(5, 20), 20])
    return random_bytes(rng, NAME_BYTES, n, exotic_rate)


def pad(field, width, rng):
    filler = b"\t" if rng.random() < 0.05 else b" "
    return (field + filler * width)[:width]


def make_line(rng, code, name, price, malformed_rate):
    """One line's bytes, without its line end."""
    ws = rng.choice([b"", b"", b" ", b"   ", b"\t", b" \t ", b"\x0b", b"\x0c"])
    tail = rng.choice([b"", b"", b"", b" ", b"  X", b"\t0", b" 99", b"garbage"])
    line = pad(code, 10, rng) + pad(name, 20, rng) + ws + price + tail
    if rng.random() < malformed_rate:
        kind = rng.randint(0, 9)
        if kind == 0:
            line = line[:rng.randint(0, 35)]                       # short line
        elif kind == 1:
            line = b""                                             # blank line
        elif kind == 2:
            line += random_bytes(rng, NAME_BYTES + b"0123456789.", rng.randint(100, 300), 0.05)
        elif kind == 3:
            line = pad(code, 10, rng) + pad(name, 20, rng)         # no price
        elif kind == 4:
            k = rng.randint(0, len(line))
            line = line[:k] + b"\0" + line[k:]                     # NUL byte
        elif kind == 5:
            k = rng.randint(0, len(line))
            line = line[:k] + b"\x1a" + line[k:]                   # Ctrl-Z inside
        elif kind == 6:
            k = rng.randint(0, len(line))
            line = line[:k] + b"\r" + line[k:]                     # lone CR
        elif kind == 7:
            line = pad(code, 10, rng) + name                       # name not padded
        elif kind == 8:
            line = b"\t" * rng.randint(1, 40)
        else:
            line = line[:rng.randint(0, 10)]
    return line


def make_list(rng, entries, malformed_rate, ending):
    """A file's bytes from (code, name, price) entries."""
    out = bytearray()
    for i, (code, name, price) in enumerate(entries):
        out += make_line(rng, code, name, price, malformed_rate)
        last = i == len(entries) - 1
        if last and rng.random() < 0.2:
            break                                                  # no final line end
        if ending == b"mixed":
            out += rng.choice([b"\r\n", b"\r\n", b"\n", b"\r", b"\r\r\n"])
        else:
            out += ending
    roll = rng.random()
    if roll < 0.1:
        out += b"\x1a"
    elif roll < 0.13:
        out += b"\x1a\x1a"
    elif roll < 0.15:
        out += b"\r\x1a"
    return bytes(out)


def make_dates(rng):
    roll = rng.random()
    if roll < 0.6:
        y = rng.randint(1990, 2030)
        a = b"%04d%02d%02d" % (y, rng.randint(1, 12), rng.randint(1, 28))
        b = b"%04d%02d%02d" % (y + rng.randint(0, 1), rng.randint(1, 12), rng.randint(1, 28))
    else:
        pool = [b"20230115", b"20230220", b"+20230101", b" 20230102", b"20230103.txt",
                b"5", b"7", b"-1", b"-20230101", b"4294967296", b"99999999999",
                b"2147483647", b"2147483648", b"0020230104", b"\t20230105x", b"19991231",
                b"-5", b"123", b"20230101 ", b"1"]
        a, b = rng.sample(pool, 2)
    if not atol32(a) < atol32(b):
        a, b = b, a
    if not atol32(a) < atol32(b):
        a, b = b"20230115", b"20230220"
    return a, b


def make_entries(rng, count, exotic_rate, codes=None):
    entries = []
    for _ in range(count):
        code = make_code(rng, exotic_rate) if codes is None else rng.choice(codes)
        entries.append((code, make_name(rng, exotic_rate), price_text(rng)))
    return entries


def later_from_earlier(rng, earlier, exotic_rate):
    """A later list that reorders, drops, repeats and adds codes."""
    later = []
    order = list(earlier)
    style = rng.random()
    if style < 0.2:
        pass                                                       # same order
    elif style < 0.6:
        rng.shuffle(order)
    else:
        for _ in range(max(1, len(order) // 3)):                   # a few moves
            if len(order) > 1:
                i, j = rng.randrange(len(order)), rng.randrange(len(order))
                order.insert(j, order.pop(i))
    drop = rng.choice([0, 0, 0.1, 0.3])
    for code, name, price in order:
        if rng.random() < drop:
            continue
        if rng.random() < 0.6:
            price = price_text(rng)
        if rng.random() < 0.05:
            code = code.lower()
        later.append((code, name, price))
        if rng.random() < 0.05:
            later.append((code, make_name(rng, exotic_rate), price_text(rng)))
        if rng.random() < 0.1:
            later.append((make_code(rng, exotic_rate), make_name(rng, exotic_rate),
                          price_text(rng)))
    if rng.random() < 0.1:
        later.reverse()
    return later


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def generate(seed, directory):
    rng = random.Random(seed)
    directory = os.fsencode(directory)
    first, second = make_dates(rng)
    exotic_rate = rng.choice([0, 0.02, 0.1, 0.3])
    malformed_rate = rng.choice([0, 0, 0.05, 0.15, 0.4])
    ending = rng.choice([b"\r\n", b"\r\n", b"\r\n", b"\n", b"mixed"])

    size = rng.random()
    if size < 0.08:
        count = 0
    elif size < 0.16:
        count = rng.randint(505, 620)
    elif size < 0.3:
        count = rng.randint(20, 80)
    else:
        count = rng.randint(1, 30)
    earlier = make_entries(rng, count, exotic_rate)
    if earlier and rng.random() < 0.15:
        for _ in range(rng.randint(1, 5)):                         # duplicates
            earlier.insert(rng.randrange(len(earlier) + 1), rng.choice(earlier))
    if rng.random() < 0.08:
        later = []
    elif earlier:
        later = later_from_earlier(rng, earlier, exotic_rate)
        if count < 100 and rng.random() < 0.05:
            # Repeats of matched codes: more mover entries than earlier entries.
            later = later * rng.randint(2, 40)
    else:
        later = make_entries(rng, rng.randint(0, 30), exotic_rate)

    write(os.path.join(directory, first), make_list(rng, earlier, malformed_rate, ending))
    write(os.path.join(directory, second), make_list(rng, later, malformed_rate, ending))

    roll = rng.random()
    if roll < 0.02:
        return []
    if roll < 0.04:
        return [first]
    if roll < 0.06:
        return [first, second, second]
    if roll < 0.08:
        return [second, first]
    if roll < 0.09:
        return [first, first]
    if roll < 0.10:
        return [b"alpha", b"beta"]
    if roll < 0.11:
        os.remove(os.path.join(directory, first))
        return [first, second]
    if roll < 0.12:
        os.remove(os.path.join(directory, second))
        return [first, second]
    if roll < 0.125:
        os.remove(os.path.join(directory, first))
        os.remove(os.path.join(directory, second))
        return [first, second]
    if roll < 0.135:
        os.remove(os.path.join(directory, first))
        os.mkdir(os.path.join(directory, first))
        return [first, second]
    if roll < 0.145:
        os.remove(os.path.join(directory, second))
        os.mkdir(os.path.join(directory, second))
        return [first, second]
    if roll < 0.15:
        os.remove(os.path.join(directory, first))
        os.symlink(b"nowhere", os.path.join(directory, first))
        return [first, second]
    return [first, second]


def main(argv):
    if len(argv) != 3:
        sys.stderr.write("usage: make_cases.py SEED DIR\n")
        return 2
    args = generate(int(argv[1]), argv[2])
    print(json.dumps([a.decode("latin-1") for a in args]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
