#!/usr/bin/env python3
"""Seeded random generator of tollvane test cases.

generate(seed, directory) writes the quote lists of one case (and, for some
cases, a directory or a dangling link in their place) into the directory and
returns the command-line arguments as a list of bytes.

generate_delimited(seed, directory) does the same for a case with CSV or TSV
lists (or fixed-column lists read with --format=fixed or --decimal-comma),
from a seed stream of its own.

Command line use:  make_cases.py [--delimited] SEED DIR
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


# ---------------------------------------------------------------------------
# Cases with delimited lists.  They come from their own seed stream
# (generate_delimited), so that the cases of generate() stay as they were.

CODE_CHARS = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-_"
WORDS = ["Holding", "Bank", "Nordic", "Energy", "& Co", "Group", "Industries", "Société Générale",
         "Müller", "Ørsted", "Ærø", "Ibérica", "Łódź", "Česká", "Straße", "Crédit Agricole", "Nestlé",
         "L'Oréal", "Føroya", "Ἀθῆναι", "東京", "Ελλάδα", "«Zürich»", "Coöperatie", "€uro Fund",
         "naïve", "Ægir", "Smith \"Jr\"", "A,B", "C;D", "Tab\tIn", "½ share", "©2024", "œuvre",
         "Šoštanj", "Đakovo", "\U0001F4C8 Growth", "Ltd.", "AG", "N.V.", "S.p.A.", "plc", "Oyj"]
ACCENTED = "ÄÖÜÉÈÊÀÇÑÅØÆäöüéèêàçñåøæßĐŁŠ€Ω"
CP1252_UNASSIGNED = [0x81, 0x8D, 0x8F, 0x90, 0x9D]
SEPARATORS = {".": [",", " ", "'", "\u00a0", "\u202f"], ",": [".", " ", "'", "\u00a0", "\u202f"]}
BAD_PRICES = ["", "", "n/a", "-", "abc", "12.3.4", "1,23", "1 2345", "1,234 567", "12,50", "12.50",
              "1e", "0x10", "€12", "12 €", "nan(1)", "1..2", "+-1", "1,2345", "1234,567", ",123",
              "1'234'56", "--5", "12e+", "infin", "1.5.", "１２"]
WORD_PRICES = ["inf", "-inf", "+INF", "Infinity", "-infinity", "nan", "NaN", "-nan", "+NAN"]
HEADER_NAMES = {"code": ["code", "Code", "CODE", "symbol", "Symbol", "ticker", "TICKER", "isin", "ISIN"],
                "name": ["name", "Name", "description", "Description", "security", "SECURITY"],
                "price": ["price", "Price", "close", "Close", "CLOSE", "last", "Last"]}
EXTRA_COLUMNS = ["volume", "currency", "date", "change", "Closing", "codes", "last price", "ISIN code", "",
                 "a,b", "c;d", "t\tu", "Clos\r\ne", "co\nde"]
RANDOM_FIELD_BYTES = b'ab,;\t "\x00\x80\x81\x9d\xa0\xc3\xa9\xed\xa0\xe2\x80\xaf\xf0\x9f\xc0.\'0123456789eE+-'


def delimited_code(rng):
    roll = rng.random()
    if roll < 0.02:
        return ""
    if roll < 0.6:
        return "".join(rng.choice(CODE_CHARS) for _ in range(rng.randint(1, 10)))
    if roll < 0.75:
        return "".join(rng.choice(CODE_CHARS) for _ in range(rng.randint(11, 30)))
    if roll < 0.87:
        code = list("".join(rng.choice(CODE_CHARS) for _ in range(rng.randint(2, 12))))
        code[rng.randrange(len(code))] = rng.choice(ACCENTED)
        return "".join(code)
    if roll < 0.9:
        # Longer than the 1024 bytes kept, with characters of two and three
        # bytes where the text is cut.
        body = "".join(rng.choice(["A", "é", "€", "Z"]) for _ in range(rng.randint(340, 1100)))
        return "L" + body
    if roll < 0.95:
        return rng.choice(["A,B", "X\"Y", "A;B", "T\tT", "DE0005140008", "US0378331005", "ÅBO", "Ω1",
                           "NESTLÉ", "€STOXX", "MÜNCHENER", "A" * 10 + "B", "  PADDED  "])
    return "".join(rng.choice(CODE_CHARS) for _ in range(rng.randint(1, 4)))


def delimited_name(rng):
    roll = rng.random()
    if roll < 0.05:
        return ""
    if roll < 0.08:
        return "".join(rng.choice(WORDS) for _ in range(rng.randint(60, 200)))  # beyond the 1024 bytes
    words = [rng.choice(WORDS) for _ in range(rng.choice([1, 2, 3, 4, 6]))]
    name = " ".join(words)
    if rng.random() < 0.05:
        name = " " + name + "  "
    if rng.random() < 0.04 and len(name) > 1:
        k = rng.randint(1, len(name) - 1)
        name = name[:k] + rng.choice(["\r\n", "\n", "\r", "\n\n", "\r\r", "\n\r\n", "\r\r\n"]) + name[k:]
    if rng.random() < 0.02:
        k = rng.randint(0, len(name))
        name = name[:k] + "\0" + name[k:]
    return name


def grouped_digits(digits, separator):
    head = len(digits) % 3 or 3
    groups = [digits[:head]] + [digits[k:k + 3] for k in range(head, len(digits), 3)]
    return separator.join(groups)


def delimited_price(rng, mark, may_group=True):
    """A price text with the decimal mark, as a list of this form would hold it."""
    roll = rng.random()
    if roll < 0.12:
        return rng.choice(BAD_PRICES)
    if roll < 0.17:
        return rng.choice(WORD_PRICES)
    if roll < 0.22:
        text = price_text(rng).decode("latin-1")     # the texts of the fixed-column cases
        return text.replace(".", mark) if rng.random() < 0.7 else text
    sign = rng.choice(["", "", "", "", "-", "+"])
    whole = str(rng.choice([rng.randint(0, 20), rng.randint(0, 999), rng.randint(1000, 999999),
                            rng.randint(10 ** 6, 10 ** 10)]))
    if may_group and len(whole) > 3 and rng.random() < 0.4:
        whole = grouped_digits(whole, rng.choice(SEPARATORS[mark]))
    decimals = rng.choice([0, 1, 2, 2, 2, 3, 4, 6])
    text = sign + whole
    if decimals:
        text += mark + "".join(rng.choice("0123456789") for _ in range(decimals))
    if rng.random() < 0.05:
        text += rng.choice(["e3", "E-2", "e+1", "e400", "e-400"])
    if rng.random() < 0.03:
        text = rng.choice(["", " "]) + text + rng.choice([" ", "  "])
    return text


def later_entries(rng, earlier, new_entry):
    """A later list of (code, name, price) entries from an earlier one."""
    order = list(earlier)
    if rng.random() < 0.6:
        rng.shuffle(order)
    later = []
    drop = rng.choice([0, 0.1, 0.3])
    for code, name, price in order:
        if rng.random() < drop:
            continue
        roll = rng.random()
        if roll < 0.05:
            code = code.lower()
        elif roll < 0.08:
            code = code + rng.choice([" ", "\t", "  "])      # trailing blanks: the same code
        elif roll < 0.1:
            code = " " + code
        later.append((code, delimited_name(rng) if rng.random() < 0.3 else name, new_entry()[2]))
        if rng.random() < 0.08:
            later.append(new_entry())
        if rng.random() < 0.03:
            later.append((code, name, new_entry()[2]))          # a repeated code
    return later


def quoted(text, delimiter, rng, quote_rate):
    must = any(c in text for c in (delimiter, '"', "\r", "\n")) or text[:1] in (" ", "\t") or \
        text[-1:] in (" ", "\t")
    if (must and rng.random() > 0.03) or rng.random() < quote_rate:
        return '"' + text.replace('"', '""') + '"'
    return text


def encode_field(text, encoding, rng):
    if encoding == "cp1252" or (encoding == "mixed" and rng.random() < 0.3):
        data = text.encode("cp1252", errors="replace")
        if rng.random() < 0.05:
            k = rng.randint(0, len(data))
            data = data[:k] + bytes([rng.choice(CP1252_UNASSIGNED)]) + data[k:]
        return data
    return text.encode("utf-8")


def delimited_list(rng, entries, delimiter, mark):
    """The bytes of a delimited list holding the entries."""
    # The header: the three columns (the name now and then missing) among
    # others, in any order, with names in any case and with blanks.
    kinds = ["code", "price"] + (["name"] if rng.random() < 0.9 else [])
    kinds += rng.sample(EXTRA_COLUMNS, rng.randint(0, 3))
    rng.shuffle(kinds)
    if rng.random() < 0.05:
        kinds.insert(rng.randint(0, len(kinds)), rng.choice(["code", "price", "name"]))  # leftmost counts
    if rng.random() < 0.03:
        kinds.remove(rng.choice(["code", "price"]))                                      # refused
    header = []
    for kind in kinds:
        title = rng.choice(HEADER_NAMES[kind]) if kind in HEADER_NAMES else kind
        if rng.random() < 0.1:
            title = rng.choice([" ", "  ", "\t" if delimiter != "\t" else " "]) + title + " "
        # A title holding another delimiter is quoted, so that it does not
        # give the header that delimiter.
        header.append(quoted(title, delimiter, rng, 1 if any(c in title for c in "\t;,") else 0.1))
    encoding = rng.choice(["utf8", "utf8", "utf8", "cp1252", "mixed"])
    quote_rate = rng.choice([0, 0.1, 0.5, 1])
    ending = rng.choice([b"\r\n", b"\r\n", b"\n", b"mixed"])
    malformed = rng.choice([0, 0, 0.05, 0.2])

    def line_end(text=None):
        """The line end behind a line (`text` its bytes, unused)."""
        if ending != b"mixed":
            return ending
        return rng.choice([b"\r\n", b"\n", b"\r\r\n"])

    out = bytearray()
    if rng.random() < 0.3:
        out += b"\xef\xbb\xbf"
    if rng.random() < 0.05:
        out += b"\r\n" + rng.choice([b"", b"  ", b" \t "]) + b"\n"                  # blanks first
    out += delimiter.join(header).encode("utf-8") + line_end()
    for i, (code, name, price) in enumerate(entries):
        values = {"code": code, "name": name, "price": price}
        fields = []
        for kind in kinds:
            text = values.get(kind, rng.choice(["", "EUR", "1000", "2024-03-01", "x" + delimiter + "y"]))
            data = encode_field(quoted(text, delimiter, rng, quote_rate), encoding, rng)
            if rng.random() < 0.05:
                data = rng.choice([b" ", b"  "]) + data + rng.choice([b"", b" "])
            fields.append(data)
        if rng.random() < malformed:
            kind = rng.randint(0, 9)
            if kind == 0:
                fields = fields[:rng.randint(0, len(fields) - 1)]                     # short line
            elif kind == 1:
                fields = [rng.choice([b"", b"   ", b"\t", b" \t"])]                   # blank line
            elif kind == 2:
                fields += [b"extra", b"\"more\""]                                     # beyond the header
            elif kind == 3:
                k = rng.randrange(len(fields))
                fields[k] = fields[k][:1] + b'"' + fields[k][1:]                      # stray quote
            elif kind == 4:
                k = rng.randrange(len(fields))
                fields[k] = b'"' + fields[k] + b'"tail'                               # after the quote
            elif kind == 5:
                fields = [b""] * len(fields)                                          # only delimiters
            elif kind == 6 and i == len(entries) - 1:
                fields[0] = b'"' + fields[0]                                          # quote left open
            elif kind == 7:
                k = rng.randrange(len(fields))                                        # any bytes but line ends
                fields[k] = bytes(rng.choice(RANDOM_FIELD_BYTES) for _ in range(rng.randint(0, 30)))
            elif kind == 8:
                k = rng.randrange(len(fields))
                fields[k] += b"\r"                                                    # a lone CR is data
            else:
                blank = rng.choice([b"", b"  ", b"\t"])                               # a blank line more
                out += blank + line_end(blank)
        record = delimiter.encode().join(fields)
        out += record
        if i < len(entries) - 1 or rng.random() < 0.8:
            out += line_end(record)
    return bytes(out)


def fixed_list(rng, entries, decimal_comma):
    """The bytes of a fixed-column list holding the entries (code page 850)."""
    out = bytearray()
    for code, name, price in entries:
        code = code.encode("cp850", errors="replace")[:10]
        name = name.replace("\r", " ").replace("\n", " ").encode("cp850", errors="replace")[:20]
        out += make_line(rng, code, name, price.encode("cp850", errors="replace"), 0.03) + b"\r\n"
    return bytes(out)


def decimal_comma_price(rng):
    """A fixed-column price with a decimal comma, now and then one that
    does not read as it looks."""
    if rng.random() < 0.15:
        return rng.choice(["12.50", "1.2345", "1234.567", ",5", "-,25", ".5", "-.5", "+.5e-3", "1,5e3", "1.234",
                           "123.456.789", "1.234.567,50", "12.345.678", "inf", "nan", "12,5,6", "1,", "-", "abc",
                           "1.234,5e-2", "0,0005", "1.234.56", "12.345.6789", "1.23", ".", "-.", "1.234x"])
    text = delimited_price(rng, ",", may_group=False)
    whole = text.lstrip("+-")
    whole = whole[:len(whole) - len(whole.lstrip("0123456789"))]
    if len(whole) > 3 and "." not in text and rng.random() < 0.4:
        text = text.replace(whole, grouped_digits(whole, "."), 1)
    return text


def generate_delimited(seed, directory):
    """One case with at least one delimited list (or --format=fixed, or
    --decimal-comma on fixed-column lists); returns its arguments."""
    rng = random.Random("delimited %d" % seed)
    directory = os.fsencode(directory)
    forms = ["comma", "semicolon", "tab", "fixed"]
    earlier_form = rng.choice(forms)
    later_form = rng.choice(forms)
    roll = rng.random()
    option = None
    if roll < 0.12:
        option = "csv"
        earlier_form = earlier_form if earlier_form != "fixed" else "comma"
        later_form = later_form if later_form != "fixed" else "semicolon"
    elif roll < 0.2:
        option = "fixed"
        earlier_form = later_form = "fixed"
    decimal_comma = rng.random() < (0.5 if "fixed" in (earlier_form, later_form) else 0.1)

    def new_entry(form):
        if form == "fixed":
            price = decimal_comma_price(rng) if decimal_comma else price_text(rng).decode("latin-1")
        else:
            price = delimited_price(rng, "," if form == "semicolon" else ".")
        return delimited_code(rng), delimited_name(rng), price

    count = rng.choice([0, rng.randint(1, 8), rng.randint(1, 30), rng.randint(1, 30), rng.randint(20, 80)])
    if rng.random() < 0.03:
        count = rng.randint(505, 560)
    earlier = [new_entry(earlier_form) for _ in range(count)]
    later = later_entries(rng, earlier, lambda: new_entry(later_form))

    year = rng.randint(1995, 2030)
    dates = ["%04d%02d%02d" % (year, rng.randint(1, 6), rng.randint(1, 28)),
             "%04d%02d%02d" % (year, rng.randint(7, 12), rng.randint(1, 28))]
    names = []
    for date, form in zip(dates, (earlier_form, later_form)):
        suffix = {"comma": ".csv", "semicolon": ".csv", "tab": ".tsv", "fixed": ".txt"}[form]
        if form != "fixed" and rng.random() < 0.15:
            suffix = rng.choice([".CSV", ".Tsv", ".tsv" if suffix == ".csv" else ".csv"])
        if option == "csv" and rng.random() < 0.5:
            suffix = rng.choice(["", ".txt"])
        if option == "fixed" and rng.random() < 0.6:
            suffix = rng.choice([".csv", ".tsv"])
        if rng.random() < 0.25:
            name = "prices-%s-%s-%s%s" % (date[:4], date[4:6], date[6:], suffix)
        else:
            name = date + suffix
        names.append(name.encode())

    for name, form, entries in zip(names, (earlier_form, later_form), (earlier, later)):
        if form == "fixed":
            data = fixed_list(rng, entries, decimal_comma)
        else:
            delimiter = {"comma": ",", "semicolon": ";", "tab": "\t"}[form]
            data = delimited_list(rng, entries, delimiter, "," if form == "semicolon" else ".")
        if rng.random() < 0.02:
            data = rng.choice([b"", b"\xef\xbb\xbf", b"\r\n\r\n"])                    # no header at all
        write(os.path.join(directory, name), data)

    # The options before, between or after the lists.
    units = [[name] for name in names]
    if option:
        units.insert(rng.randint(0, len(units)), [b"--format=" + option.encode()] if rng.random() < 0.7
                     else [b"--format", option.encode()])
    if decimal_comma:
        units.insert(rng.randint(0, len(units)), [b"--decimal-comma"])
    return [word for unit in units for word in unit]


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
    cases.extend(delimited_directed_cases())
    return cases


def delimited_directed_cases():
    """Hand-made cases of delimited lists, alone and with fixed-column ones."""
    cases = []
    e_csv, l_csv = b"20230115.csv", b"20230220.csv"

    def case(label, earlier, later, args=(e_csv, l_csv), files=None):
        lists = [a for a in args if not a.startswith(b"--") and a not in (b"csv", b"fixed")]
        files = dict(files or {})
        files.update({lists[0]: earlier, lists[1]: later})
        cases.append(("delimited: " + label, files, list(args)))

    # Every column name, in any case and with blanks, the leftmost of each
    # kind counting; other columns ignored.
    earlier = (b"Volume,  TICKER ,Description,Close,Symbol,name,price\r\n"
               b"10,AAA,Alpha Bank,12.5,XXX,no,99\r\n20,BBB,Beta Group,7,YYY,no,98\r\n")
    later = (b"\"isin\"\t\"security\"\tlast\tcode\r\nAAA\tAlpha Bank AG\t13.75\tZZZ\r\n"
             b"CCC\tGamma\t1\tWWW\r\nBBB\tBeta\t6.3\tVVV\r\n")
    case("column names", earlier, later, (e_csv, b"20230220.tsv"))
    # The delimiter: a TAB outside quotes wins, a quoted one does not count.
    earlier = b"\"a\tb\";code;\"x,y\";price\r\n1;K1;2,5;3,25\r\n1;K2;;1.234,5\r\n"
    later = b"note;code\tname\tprice\r\n\"q;r\"\tK1\tOne\t3.5\r\nz\tK2\tTwo\t\"1,234.5\"\r\n"
    case("delimiter from the header", earlier, later)
    # Quoting: delimiters, doubled quotes and line breaks inside quotes,
    # text behind the closing quote, a quote inside a field, a quote left
    # open at the end.
    earlier = (b"code,name,price\r\n"
               b"\"Q,1\",\"Smith \"\"Jr\"\", Sons\",\"1,234.50\"\r\n"
               b"Q2,\"two\r\nlines\",2\r\n"
               b"Q3,\"lf\nand cr\rhere\",3\r\n"
               b"Q4,\"cut\"off,4\r\n"
               b"Q\"5,in\"side,5\r\n"
               b"  \"Q6\"  ,  \" padded \"  , \" 6 \"\r\n"
               b"Q7,\"open to the end,7\r\nQ8,x,8\r\n")
    later = earlier.replace(b"Q7,", b"Q9,")
    case("quoting", earlier, later)
    # Records: a byte order mark, blank lines before the header and among
    # the data, lines of delimiters only, short lines, fields beyond the
    # header, a last line without a line end, a lone CR kept in a field.
    earlier = (b"\xef\xbb\xbf\r\n   \r\ncode,name,price\r\n\r\nA,a,1\r\n \t \r\n,,\r\nB\r\nC,c\r\n"
               b"D,d,4,extra,\"more\"\r\nE\r,e,5\r\nF,f,6")
    later = b"code\tname\tprice\n\t\t\n \nB\tb\t2\n\t\nA\ta\t1.5\r\nF\tf\t6\r"
    case("records", earlier, later, (e_csv, b"20230220.tsv"))
    # Lines that end in CR alone are one line (here a header without a
    # price column); a Ctrl-Z at the end is a line of data.
    case("CR line ends", b"code,name,price\rA,a,1\rB,b,2\r", b"code,price\r\nA,1\r\n")
    case("Ctrl-Z at the end", b"code,price\r\nA,1\r\n\x1a", b"code,price\r\nA,2\r\n\x1a,3\r\n\x1a")
    # Prices: thousands separators between groups of three (each kind, the
    # same one throughout), misplaced ones, words, exponents, empty ones.
    prices = ["1,234.5", "1,234,567.25", "1 234", "1'234'567", "1\u00a0234.5", "1\u202f234", "12,345",
              "123,456,789", "1,23", "1234,567", "1,234 567", ",123", "1,2345", "1,234.5,6", "1.234",
              "inf", "-Infinity", "NaN", "-nan", "+nan", "1e3", "1.5E-2", "1e", "nan(1)", "", " ", "-",
              "+5", "--5", ".5", "5.", "0x10", "12 \u20ac", "1e400", "-0"]
    earlier = "code\tprice\n" + "".join("P%d\t%s\n" % (k, p) for k, p in enumerate(prices))
    later = "code;price;name\n" + "".join("P%d;%s;x\n" % (k, p.replace(".", "#").replace(",", ".")
                                                            .replace("#", ",")) for k, p in enumerate(prices))
    case("grouped prices", earlier.encode(), later.encode(), (b"20230115.tsv", l_csv))
    # Texts: UTF-8 and Windows-1252 fields side by side, its unassigned
    # bytes, a NUL byte, characters beyond code page 850, names and codes
    # beyond the fixed widths and beyond the 1024 bytes kept.
    long_code = b"A" * 1023 + "é".encode()
    earlier = (b"code,name,price\r\n"
               b"NESTL\xc3\x89,Nestl\xc3\xa9 S.A. \xe2\x80\x93 Vevey,1\r\n"
               b"SOC,Soci\xe9t\xe9 G\xe9n\xe9rale \x80 \x81\x8d\x8f\x90\x9d,2\r\n"
               b"NUL\x00,Name\x00With NUL,3\r\n"
               b"EMO,\xf0\x9f\x93\x88 Growth \xce\xa9 \xe2\x82\xac Fund,4\r\n"
               b"LONGERCODE123,A name that is longer than twenty characters,5\r\n"
               b"CUT,Twenty chars here  x blank at the cut,6\r\n"
               + long_code + b"," + b"\xc3\xa9" * 600 + b",7\r\n"
               b"\xc3\xa9,\xc3\x83\xc2\xa9 looks like UTF-8,8\r\n")
    later = earlier.replace(long_code, b"A" * 1023 + "éX".encode()).replace(b"SOC,", b"SOC ,")
    case("texts", earlier, later)
    # The 1024 bytes count from the first character that is not a blank, and
    # a text cut behind a blank loses it.
    spaced = (b'code;name;price\r\n"   ' + b"B" * 1022 + b'""x";"\t ' + b"n" * 1022 + b' \r\nyz";1\r\n'
              b'"  ' + b"C" * 1000 + b'";\xe9' + b"m" * 1030 + b";2\r\n")
    case("blanks and the 1024 bytes", spaced, spaced.replace(b'"   ', b'"', 1) + b"B" * 1022 + b";;3")
    # Codes match across the forms: a fixed-column code in code page 850
    # and the same text in UTF-8; a code the fixed columns cannot hold never
    # matches one of them.
    fixed = b"".join(fixed_line(c, n, p) + b"\r\n" for c, n, p in [
        (b"M\x9aLLER", b"M\x9aller AG", b"10"), (b"\x8fBO", b"\x8fbo Oyj", b"20"), (b"LONGERCODE", b"Cut", b"30"),
        (b"PLAIN", b"Plain", b"40"), (b"E?", b"Euro", b"50"), (b"  LEAD", b"Lead", b"60")])
    delimited = ("code;name;price\r\nMÜLLER;Müller AG;11,5\r\nÅBO;Åbo Oyj;19\r\nLONGERCODE1;Long;31\r\n"
                 "plain;Plain;41\r\nE€;Euro;51\r\nLEAD;Lead;61\r\n").encode()
    case("fixed earlier, CSV later", fixed, delimited, (b"20230115", l_csv))
    case("CSV earlier, fixed later", delimited, fixed, (e_csv, b"20230220.txt"))
    # --format reads every list as it says, whatever the names; a wrong or
    # missing value is a usage failure.
    plain = b"code,name,price\r\nA,Alpha,1.5\r\nB,Beta,2\r\n"
    case("--format=csv", plain, plain[::-1], (b"--format=csv", b"20230115", b"20230220.txt"))
    case("--format csv", plain, plain, (b"20230115.dat", b"--format", b"csv", b"20230220"))
    fixed_csv = fixed_line(b"A", b"Alpha", b"1") + b"\r\n" + fixed_line(b"B", b"Beta", b"2") + b"\r\n"
    case("--format=fixed", fixed_csv, fixed_csv, (e_csv, l_csv, b"--format=fixed"))
    case("--format=xml", plain, plain, (b"--format=xml", e_csv, l_csv))
    case("--format without a value", plain, plain, (e_csv, l_csv, b"--format"))
    # --decimal-comma on fixed-column lists, and none on delimited ones.
    dc = ["1.234,50", "12,5", "-0,75", "123.456.789,5", "1.234.567,89", "12.345.678", ",5", "-,25", ".5", "-.5",
          "12.50", "1.2345", "1234.567", "1,5e3",
          "1.234", "1,", "12,5,6", "inf", "-nan", "abc", "1.23", "0,0005", "1.234,5e-2", "9,9995", "."]
    fixed = b"".join(fixed_line(b"D%d" % k, b"DC %d" % k, p.encode()) + b"\r\n" for k, p in enumerate(dc))
    case("--decimal-comma", fixed, b"".join(reversed(fixed.splitlines(keepends=True))),
         (b"--decimal-comma", b"20230115", b"20230220"))
    case("--decimal-comma, CSV later", fixed, b"code,price\r\nD0,\"1,234.50\"\r\nD1,12.5\r\n",
         (b"20230115", l_csv, b"--decimal-comma"))
    # Lists without a code or a price column: the run stops before any
    # report is emptied.
    ok = b"code,price\r\nA,1\r\n"
    reports = {b"TOLLVANE.PRN": b"old text report\r\n", b"tollvane.html": b"<old/>\r\n"}
    case("earlier without code", b"symbol_x,price\r\nA,1\r\n", ok, files=reports)
    case("later without price", ok, b"code;name;closing\r\nA;a;1\r\n", files=reports)
    case("both without columns", b"name\r\n", b"name\r\n")
    case("earlier empty", b"", ok)
    case("later only a BOM", ok, b"\xef\xbb\xbf")
    case("header only", ok[:12], ok[:12])
    case("later without code, a report a directory", ok, b"price\r\n1\r\n", files={b"tollvane.html": DIRECTORY})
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
    delimited = argv[1:2] == ["--delimited"]
    if delimited:
        argv = argv[:1] + argv[2:]
    if len(argv) != 3:
        sys.stderr.write("usage: make_cases.py [--delimited] SEED DIR\n")
        return 2
    args = (generate_delimited if delimited else generate)(int(argv[1]), argv[2])
    print(json.dumps([a.decode("latin-1") for a in args]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
