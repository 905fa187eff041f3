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

sys.dont_write_bytecode = True  # keep the source folder free of caches
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tollvane_model import list_date  # noqa: E402

LETTERS = b"ABCDEFGHIJKLMNOPQRSTUVWXYZ"
CODE_BYTES = LETTERS + b"0123456789.-_abcxyz"
NAME_BYTES = LETTERS + b"abcdefghijklmnopqrstuvwxyz  &.-'"
EXOTIC = [0x81, 0x9C, 0xA2, 0x82, 0x26, 0x3C, 0x3E, 0x22, 0xFF, 0x80, 0xE9, 0x09, 0x0D, 0x0B, 0x0C]

ODD_PRICES = [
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
        return rng.choice(ODD_PRICES)
    if roll < 0.45:
        return b"%d" % rng.choice([rng.randint(0, 20), rng.randint(1, 1000), rng.randint(-50, 50)])
    if roll < 0.6:
        # 17 significant digits and an exponent: exercises the shortest form.
        mantissa = b"%d.%016d" % (rng.randint(1, 9), rng.randint(0, 10 ** 16 - 1))
        exponent = rng.randint(-12, 20) if rng.random() < 0.8 else rng.randint(-330, 310)
        return mantissa + b"e%d" % exponent
    if roll < 0.7:
        # Values on or near decimal ties at the third and fourth decimal.
        return b"%d.%03d5" % (rng.randint(0, 999), rng.randint(0, 999))
    decimals = rng.randint(0, 6)
    value = rng.uniform(-1, 1) * 10 ** rng.randint(0, 8) if rng.random() < 0.2 else \
        rng.uniform(0, 1) * 10 ** rng.randint(0, 6)
    return b"%.*f" % (decimals, value)


def near_tie_price(rng, earlier_text):
    """A later price whose change lies close to a half hundredth of a percent.

    Such changes are where rounding the quotient once with a 64-bit
    significand and rounding it in plain doubles give different texts.
    """
    try:
        earlier = float(earlier_text.decode("ascii"))
    except ValueError:
        return price_text(rng)
    if not 0 < abs(earlier) < 1e300:
        return price_text(rng)
    k = rng.randint(-9999, 30000) + 0.5
    later = earlier * (1 + k / 10000)
    return b"%.*g" % (rng.randint(4, 17), later)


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
        kind = rng.randint(0, 10)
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
        elif kind == 9:
            line = line[:rng.randint(0, 10)]
        else:
            line = bytes(rng.randrange(256) for _ in range(rng.randint(0, 300)))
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
                b"-5", b"123", b"20230101 ", b"1", b"prices-2023-01-16.txt", b"q_20230221",
                b"nodate", b"x2023-02-30y", b"v120230301"]
        a, b = rng.sample(pool, 2)
    if not (list_date(a) or 0) < (list_date(b) or 0):
        a, b = b, a
    if not (list_date(a) or 0) < (list_date(b) or 0):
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
        roll = rng.random()
        if roll < 0.25:
            price = near_tie_price(rng, price)
        elif roll < 0.7:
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


def fixed_line(code, name, price=b""):
    return b"%-10s%-20s%s" % (code, name, price)


HARD_PRICES = [
    b"0.30000000000000004", b"9007199254740993", b"2.2250738585072011e-308",
    b"4.9406564584124654e-324", b"2.4703282292062328e-324", b"2.4703282292062327e-324",
    b"1e-5000", b"1e5000", b"-1e5000", b"0." + b"0" * 80 + b"1", b"1" + b"0" * 90,
    b"179769313486231580793728971405303415079934132710037826936173778980444968292764",
    b"0.1000000000000000055511151231257827", b"0.10000000000000000555111512312578271",
    b"123456789012.3455", b"99999999999.9995", b"0.0005", b"-0.0005", b"0.00049999999999999999",
    b"1.0005", b"1.00049999999999", b"2.675", b"-2.675", b"1e-7", b"-1e-7", b"5e-324",
    b"INFINITYx", b"infinit", b"-infinity", b"+inf", b"nAn", b"-nan(0x1)", b"nanx", b"n",
    b"1e+", b"1E", b"1e-", b"-.5", b"+.", b"0e0", b"0e", b"00", b"-0", b"-0.0", b"+0",
]


DIRECTORY = object()
FIFO = object()


def directed_cases():
    """Hand-made cases for the corners that random cases rarely reach.

    Each case is (label, {file name: bytes}, arguments).
    """
    cases = []
    date1, date2 = b"20230115", b"20230220"

    def case(label, earlier, later, args=(date1, date2)):
        cases.append((label, {args[0]: earlier, args[1]: later} if len(args) >= 2 else {},
                      list(args)))

    # Line lengths around the 128-byte line buffer, with CR LF straddling it.
    for n in range(124, 131):
        body = fixed_line(b"L%d" % n, b"LONG") + b"1" * (n - 30)
        lines = body + b"\r\n" + fixed_line(b"NEXT", b"AFTER", b"2") + b"\r\n"
        case("line length %d" % n, lines, lines)
        case("line length %d LF" % n, lines.replace(b"\r\n", b"\n"), lines)
        case("line length %d lone CR" % n, lines, lines.replace(b"\r\n", b"\r"))
    # Carry-over of slot 0 through short lines, NUL bytes and blank lines.
    earlier = b"".join(fixed_line(c, b"E", b"1") + b"\r\n" for c in
                       [b"ABCDEFGHIJ", b"XYZ", b"XYCDEFGHIJ", b"", b"\n", b"\nBCDEFGHIJ", b"Q\rR"])
    later = (fixed_line(b"ABCDEFGHIJ", b"HARBOUR HOLDING", b"12.5") + b"\r\n"
             + b"XY\0ZZZ\r\n"
             + b"XYZ       SHORT NAME\r\n"
             + b"\r\n"
             + b"\0\r\n"
             + b"Q\rR       NAME\0WITH NUL  7\r\n"
             + fixed_line(b"Q\rR", b"\t\tTABS\t \t", b"3") + b"\r\n"
             + b"ABC" + b"\r\n"
             + fixed_line(b"   ", b" ", b"") + b"\r\n"
             + fixed_line(b"XYZ", b"LAST", b"4") + b"\x1a")
    case("carry-over", earlier, later)
    case("carry-over reversed", later, earlier)
    # End of file conventions.
    for tail in [b"\x1a", b"\r\x1a", b"\r\n\x1a", b"\x1a\x1a", b"\x1a\r\n", b"\n\x1a", b"\r"]:
        body = fixed_line(b"AA", b"A", b"1") + b"\r\n" + fixed_line(b"BB", b"B", b"2")
        case("tail %r" % tail, body + tail, body[::-1] + tail)
    case("only ctrl-z", b"\x1a", b"\x1a")
    case("empty lists", b"", b"")
    case("ctrl-z inside", fixed_line(b"A\x1aB", b"N\x1a", b"1\x1a2") + b"\r\n",
         fixed_line(b"A\x1aB", b"N\x1a", b"3") + b"\r\n\x1a\r\n")
    # Prices that are hard to read or to print.
    earlier = b"".join(fixed_line(b"P%d" % i, b"PRICE %d" % i, p) + b"\r\n"
                       for i, p in enumerate(HARD_PRICES))
    later = b"".join(fixed_line(b"P%d" % i, b"PRICE %d" % i, p) + b"\r\n"
                     for i, p in enumerate(reversed(HARD_PRICES)))
    case("hard prices", earlier, later)
    same = b"".join(fixed_line(b"P%d" % i, b"SAME %d" % i, p) + b"\r\n"
                    for i, p in enumerate(HARD_PRICES))
    case("hard prices equal", same, same)
    # Changes that cannot be computed, and infinities and NaNs on either side.
    extremes = [b"0", b"-0", b"inf", b"-inf", b"nan", b"-nan", b"1e308", b"-1e308", b"5e-324",
                b"1", b"-1", b"1e-300", b"1e300", b"-37.63", b"12.5", b"-10"]
    earlier = bytearray()
    later = bytearray()
    k = 0
    for e in extremes:
        for lv in extremes:
            earlier += fixed_line(b"S%d" % k, b"E", e) + b"\r\n"
            later += fixed_line(b"S%d" % k, b"%s/%s" % (lv, e), lv) + b"\r\n"
            k += 1
    case("extreme changes", bytes(earlier), bytes(later))
    # Escaping.
    names = [b"&<>\"\x81\x9c\xa2\x82", b"\xa2" * 20, b"Smith & Sons", b"R&amp;D", b"A&&B",
             b"\x9c\x81", b"Br\x81ckner & S\xa2hne", b"Baker &", b"", b"\"quoted\"", b"<b>x</b>"]
    body = b"".join(fixed_line(b"N%d" % i, n, b"1") + b"\r\n" for i, n in enumerate(names))
    case("escaping", body, body[::-1])
    case("escaping same", body, body)
    # Wide figures: more than 999 rows, long price texts, repeats beyond 511 movers.
    big = b"".join(fixed_line(b"B%d" % i, b"BIG %d" % i, b"%d.%d" % (i, i % 7)) + b"\r\n"
                   for i in range(1200))
    rows = big.split(b"\r\n")[:-1]
    rng = random.Random(7)
    shuffled = rows[:]
    rng.shuffle(shuffled)
    case("1200 entries", big, b"\r\n".join(shuffled) + b"\r\n")
    few = b"".join(fixed_line(b"R%d" % i, b"REP %d" % i, b"1") + b"\r\n" for i in range(30))
    case("repeats beyond 511", few, few * 25)
    case("earlier beyond 511, one later", big, rows[1100] + b"\r\n")
    huge = b"".join(fixed_line(b"H%d" % i, b"HUGE", p) + b"\r\n" for i, p in
                    enumerate([b"1e20", b"-1e20", b"123456789012", b"-12345678901", b"1e100"]))
    case("long price texts", huge, huge[::-1].replace(b"\n\r", b"\r\n"))
    # Dates.
    ok = fixed_line(b"A", b"A", b"1") + b"\r\n"
    for a, b in [(b"-1", b"5"), (b"-20230101", b"0"), (b"2147483647", b"4294967295"),
                 (b"-2147483648", b"2147483647"), (b"4294967295", b"4294967296x"),
                 (b" +1", b"\t2"), (b"0x10", b"20"), (b"20230101.txt", b"20230102.txt"),
                 (b"19991231", b"20000101"), (b"1", b"12345678901234567890")]:
        case("dates %r %r" % (a, b), ok, ok, (a, b))
    # Files that are not regular files, links, and reports that exist already.
    for label, kind in (("directory", DIRECTORY), ("fifo", FIFO),
                        ("dangling link", ("link", b"nowhere")), ("link", ("link", b"target"))):
        cases.append(("earlier " + label, {date1: kind, date2: ok, b"target": ok}, [date1, date2]))
        cases.append(("later " + label, {date1: ok, date2: kind, b"target": ok}, [date1, date2]))
    cases.append(("later a device", {b"-1": ok}, [b"-1", b"/dev/null"]))
    cases.append(("reports exist", {date1: ok, date2: ok, b"TOLLVANE.PRN": b"x" * 70000,
                                    b"tollvane.html": b"y" * 70000}, [date1, date2]))
    cases.append(("text report is a directory", {date1: ok, date2: ok, b"TOLLVANE.PRN": DIRECTORY},
                  [date1, date2]))
    cases.append(("html report is a directory", {date1: ok, date2: ok, b"tollvane.html": DIRECTORY},
                  [date1, date2]))
    # An earlier list under a report's name is never written over.
    listed = fixed_line(b"A", b"A", b"1") + b"\r\n" + fixed_line(b"B", b"B", b"2") + b"\r\n"
    cases.append(("earlier list named TOLLVANE.PRN", {b"TOLLVANE.PRN": listed, b"5": listed[::-1]},
                  [b"TOLLVANE.PRN", b"5"]))
    cases.append(("earlier list named tollvane.html", {b"tollvane.html": listed, b"5": listed},
                  [b"tollvane.html", b"5"]))
    cases.append(("no arguments", {}, []))
    cases.append(("three arguments", {date1: ok, date2: ok}, [date1, date2, date2]))
    cases.append(("both missing", {}, [date1, date2]))
    cases.append(("empty argument", {date2: ok}, [b"", date2]))
    return cases


def write_directed(case, directory):
    """Write one directed case into the directory; returns its arguments."""
    _, files, args = case
    for name, data in files.items():
        target = os.path.join(os.fsencode(directory), name)
        if data is DIRECTORY:
            os.mkdir(target)
        elif data is FIFO:
            os.mkfifo(target)
        elif isinstance(data, tuple):
            os.symlink(data[1], target)
        else:
            write(target, data)
    return args


def main(argv):
    if len(argv) != 3:
        sys.stderr.write("usage: make_cases.py SEED DIR\n")
        return 2
    args = generate(int(argv[1]), argv[2])
    print(json.dumps([a.decode("latin-1") for a in args]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
