#!/usr/bin/env python3
"""Reference model of tollvane, written independently of the C++ sources.

Given the command-line arguments and the directory the tool runs in, run()
returns the exact bytes the tool must print on standard output, its exit
status, and the exact bytes of TOLLVANE.PRN and tollvane.html (None for a
report that the run does not create).  The model only reads the quote lists;
it never writes into the directory.

Command line use:  tollvane_model.py DIR ARG...
writes the four results into DIR/model.stdout, DIR/model.status,
DIR/model.prn and DIR/model.html (a missing report leaves its file absent).
"""

import math
import os
import stat
import struct
import sys
from decimal import ROUND_HALF_UP, Context, Decimal
from fractions import Fraction

TEXT_REPORT = b"TOLLVANE.PRN"
HTML_REPORT = b"tollvane.html"

LINE_BUFFER = 128          # one line read delivers at most 127 characters
CODE_WIDTH = 10
NAME_WIDTH = 20
BLANKS = b" \t"            # trimmed from the end of code and name
WHITE_SPACE = b" \t\n\v\f\r"  # skipped before a number and by atol


class Result:
    def __init__(self):
        self.stdout = bytearray()
        self.stderr = bytearray()  # the hints for the user, bare LF
        self.status = None
        self.prn = None      # bytes of TOLLVANE.PRN, None when not created
        self.html = None     # bytes of tollvane.html, None when not created


def text_mode(data):
    """What a text-mode stream writes for the characters in data."""
    return bytes(data).replace(b"\n", b"\r\n")


# ---------------------------------------------------------------------------
# Numbers

def atol32(text):
    """atol with the result wrapped to a signed 32-bit value."""
    i = 0
    while i < len(text) and text[i] in WHITE_SPACE:
        i += 1
    negative = False
    if i < len(text) and text[i] in b"+-":
        negative = text[i] == ord("-")
        i += 1
    value = 0
    while i < len(text) and 0x30 <= text[i] <= 0x39:
        value = value * 10 + (text[i] - 0x30)
        i += 1
    if negative:
        value = -value
    value &= 0xFFFFFFFF
    return value - (1 << 32) if value & 0x80000000 else value


def _date_at(name, i):
    """The date written at name[i:] as yyyymmdd or yyyy-mm-dd, no digit after it."""
    digits = lambda j, n: len(name) >= j + n and all(0x30 <= c <= 0x39 for c in name[j:j + n])
    if not digits(i, 4):
        return None
    if digits(i, 8) and not digits(i + 8, 1):
        return int(name[i:i + 8])
    if name[i + 4:i + 5] == b"-" and digits(i + 5, 2) and name[i + 7:i + 8] == b"-" and digits(i + 8, 2) \
            and not digits(i + 10, 1):
        return int(name[i:i + 4] + name[i + 5:i + 7] + name[i + 8:i + 10])
    return None


def list_date(argument):
    """The date of a list argument, from its last path component: the number
    it begins with (as atol reads it) or else the first yyyymmdd or
    yyyy-mm-dd in it with no digit before or after; None when it holds none
    (read as 0)."""
    name = argument.rsplit(b"/", 1)[-1]
    stripped = name.lstrip(WHITE_SPACE)
    if stripped[:1] in (b"+", b"-"):
        stripped = stripped[1:]
    if stripped[:1].isdigit():
        return atol32(name)
    for i in range(len(name)):
        if i > 0 and name[i - 1:i].isdigit():
            continue
        date = _date_at(name, i)
        if date is not None:
            return date
    return None


def u32(value):
    """The value as printf's %u shows an int."""
    return value & 0xFFFFFFFF


def c_divmod(a, b):
    """Integer division truncating towards zero, with its remainder."""
    q = abs(a) // abs(b)
    if (a < 0) != (b < 0):
        q = -q
    return q, a - b * q


def sign_bit(x):
    return struct.pack(">d", x)[0] & 0x80 != 0


def scan_number(s, i):
    """Scan a decimal number at s[i:] the way %lf does.

    The input item is the longest prefix that is still the start of a valid
    number; when that item is not itself a valid number the conversion
    fails.  Returns the double, or None for a failed conversion.
    """
    scanned = scan_number_to(s, i)
    return None if scanned is None else scanned[0]


def scan_number_to(s, i):
    """scan_number, returning the double and where its item ends, or None."""
    n = len(s)
    j = i
    negative = False
    if j < n and s[j] in b"+-":
        negative = s[j] == ord("-")
        j += 1
    # The words INF, INFINITY and NAN, in any letter case.
    for word, complete in ((b"infinity", (3, 8)), (b"nan", (3,))):
        k = 0
        while k < len(word) and j + k < n and (s[j + k] | 0x20) == word[k]:
            k += 1
        if k == 0:
            continue
        if k not in complete:
            return None     # "i", "infin", "na": the item is only a prefix
        value = math.inf if word == b"infinity" else math.nan
        return (-value if negative else value), j + k
    digits_before = 0
    while j < n and 0x30 <= s[j] <= 0x39:
        j += 1
        digits_before += 1
    digits_after = 0
    if j < n and s[j] == ord("."):
        j += 1
        while j < n and 0x30 <= s[j] <= 0x39:
            j += 1
            digits_after += 1
    if digits_before == 0 and digits_after == 0:
        return None         # "", "+", "-", ".", "-." ...
    if j < n and s[j] in b"eE":
        j += 1
        if j < n and s[j] in b"+-":
            j += 1
        exponent_digits = 0
        while j < n and 0x30 <= s[j] <= 0x39:
            j += 1
            exponent_digits += 1
        if exponent_digits == 0:
            return None     # "1e", "1e+": the item is only a prefix
    return float(s[i:j].decode("ascii")), j


def scan_decimal_comma(s, i):
    """Scan a price at s[i:] with "," as the decimal mark and "." between
    groups of three digits, as %lf would in such a locale: the number ends
    where it can go on no further; a text that begins with neither a digit
    nor the comma can only be one of the words INF, INFINITY and NAN."""
    n = len(s)
    j = i
    plain = bytearray()
    if j < n and s[j] in b"+-":
        plain.append(s[j])
        j += 1

    def digits_from(k):
        end = k
        while end < n and 0x30 <= s[end] <= 0x39:
            end += 1
        return end

    end = digits_from(j)
    group = end - j
    if group == 0 and s[j:j + 1] != b",":
        # No digit and no decimal comma: a point cannot begin the number.
        return None if s[j:j + 1] == b"." else scan_number(s, i)
    plain += s[j:end]
    j = end
    first = True
    while s[j:j + 1] == b"." and (1 <= group <= 3 if first else group == 3):
        end = digits_from(j + 1)
        if end - (j + 1) != 3:
            break
        plain += s[j + 1:end]
        j, group, first = end, 3, False
    if s[j:j + 1] == b",":
        plain += b"."
        end = digits_from(j + 1)
        plain += s[j + 1:end]
        j = end
    if s[j:j + 1] in (b"e", b"E"):
        plain += s[j:j + 1]
        j += 1
        if s[j:j + 1] in (b"+", b"-"):
            plain += s[j:j + 1]
            j += 1
        plain += s[j:digits_from(j)]
    return scan_number(bytes(plain), 0)


_DECIMAL = Context(prec=1200)


def fixed_decimal(x, decimals):
    """printf("%.Nlf") rounding the shortest decimal form half away from zero."""
    if math.isnan(x):
        return b"-nan" if sign_bit(x) else b"nan"
    if math.isinf(x):
        return b"-infinity" if x < 0 else b"infinity"
    shortest = Decimal(repr(abs(x)))
    rounded = shortest.quantize(Decimal(1).scaleb(-decimals), rounding=ROUND_HALF_UP,
                                context=_DECIMAL)
    text = format(rounded, "f").encode("ascii")
    return (b"-" if sign_bit(x) else b"") + text


def to_decimal_comma(text):
    """Replace the last point of the text by a comma."""
    k = text.rfind(b".")
    if k < 0:
        return text
    return text[:k] + b"," + text[k + 1:]


def price_text(price):
    text = fixed_decimal(price, 3)
    while text and text[-1:] == b"0":
        text = text[:-1]
    n = len(text)
    if n != 0 and text[-1:] == b".":
        text += b"00"
    elif n > 1 and text[-2:-1] == b".":
        text += b"0"
    return to_decimal_comma(text)


def round_to_bits(value, bits):
    """Round a Fraction to the given number of significant bits, ties to even."""
    if value == 0:
        return value
    negative = value < 0
    value = -value if negative else value
    num, den = value.numerator, value.denominator
    shift = bits - (num.bit_length() - den.bit_length())
    while True:
        scaled_num = num << shift if shift >= 0 else num
        scaled_den = den if shift >= 0 else den << -shift
        q, r = divmod(scaled_num, scaled_den)
        if q >= 1 << bits:
            shift -= 1
        elif q < 1 << (bits - 1):
            shift += 1
        else:
            break
    if 2 * r > scaled_den or (2 * r == scaled_den and q & 1):
        q += 1
    result = Fraction(q) / (Fraction(2) ** shift)
    return -result if negative else result


def fraction_to_double(value):
    try:
        return float(value)
    except OverflowError:
        return -math.inf if value < 0 else math.inf


def change_step1_extended(later, earlier):
    """later x 100 / earlier - 100 with a 64-bit significand, then one double."""
    t = round_to_bits(Fraction(later) * 100, 64)
    t = round_to_bits(t / Fraction(earlier), 64)
    t = round_to_bits(t - 100, 64)
    return fraction_to_double(t)


def c_floor(x):
    if math.isinf(x) or math.isnan(x) or x == 0:
        return x
    return float(math.floor(x))


def change_text(later, earlier):
    """The percentage change text of a matched row."""
    if earlier == 0:
        return b"-------"
    if math.isinf(later) and math.isinf(earlier):
        return b"-------"
    if math.isnan(later) or math.isnan(earlier):
        nan = later if math.isnan(later) else earlier
        return (b"-nan" if sign_bit(nan) else b"nan") + b"%"
    if math.isfinite(later) and math.isfinite(earlier):
        t = change_step1_extended(later, earlier)
        if math.isinf(t):
            return b"-------"
        if earlier < 0:
            t = -t
        t = t * 100
        if math.isinf(t):
            return b"-------"
    elif math.isinf(earlier):
        # later x 100 stays finite with the extended exponent range; a
        # negative earlier price turns the sign round, as below.
        t = (100.0 if earlier < 0 else -100.0) * 100
    else:
        t = later * 100 / earlier - 100
        if earlier < 0:
            t = -t
        t = t * 100
    t = c_floor(t + 0.5)
    t = t / 100
    return to_decimal_comma(fixed_decimal(t, 2)) + b"%"


# ---------------------------------------------------------------------------
# Quote lists

def line_reads(data):
    """Split a file's bytes into the reads of a 128-byte text-mode line read."""
    if data.endswith(b"\x1a"):
        data = data[:-1]
    data = data.replace(b"\r\n", b"\n")
    reads = []
    i = 0
    limit = LINE_BUFFER - 1
    while i < len(data):
        j = data.find(b"\n", i, i + limit)
        end = j + 1 if j >= 0 else min(i + limit, len(data))
        reads.append(data[i:end])
        i = end
    return reads


def c_string(field):
    k = field.find(0)
    return bytes(field if k < 0 else field[:k])


def trim_field(field):
    n = len(c_string(field))
    while n > 0 and field[n - 1] in BLANKS:
        field[n - 1] = 0
        n -= 1


def scan_line(read, code, name, price, number=scan_number):
    """Scan one read with "%10c%20c%lf" into the two fields and a price.

    code and name are bytearrays of 11 and 21 bytes that keep whatever the
    scan does not reach.  Returns the price (the given one when none is
    read).  Terminates and trims both fields afterwards.  number scans the
    price (scan_decimal_comma for --decimal-comma).
    """
    seen = read.split(b"\0", 1)[0]   # the scan sees a C string
    pos = 0
    while True:
        take = min(CODE_WIDTH, len(seen) - pos)
        if take == 0:
            break
        code[0:take] = seen[pos:pos + take]
        pos += take
        take = min(NAME_WIDTH, len(seen) - pos)
        if take == 0:
            break
        name[0:take] = seen[pos:pos + take]
        pos += take
        while pos < len(seen) and seen[pos] in WHITE_SPACE:
            pos += 1
        value = number(seen, pos)
        if value is not None:
            price = value
        break
    code[CODE_WIDTH] = 0
    name[NAME_WIDTH] = 0
    trim_field(code)
    trim_field(name)
    return price


# ---------------------------------------------------------------------------
# Delimited lists

BOM = b"\xef\xbb\xbf"
FIELD_TEXT_BYTES = 1024     # the most UTF-8 bytes of a code or name kept
CODE_NAMES = ("code", "symbol", "ticker", "isin")
NAME_NAMES = ("name", "description", "security")
PRICE_NAMES = ("price", "close", "last")
QUOTE, TAB, SPACE, CR, LF = 0x22, 0x09, 0x20, 0x0D, 0x0A


def reads_as_delimited(argument, form):
    """Whether a list is read as delimited text: form is "csv" or "fixed"
    when --format gives one, else the last path component's suffix decides."""
    if form is not None:
        return form == "csv"
    name = argument.rsplit(b"/", 1)[-1].lower()
    return name.endswith(b".csv") or name.endswith(b".tsv")


def physical_lines(data):
    """(text, line end) of each line: a line ends at LF, a CR right before
    the LF is part of the line end; the last line may have none."""
    if data.startswith(BOM):
        data = data[3:]
    pieces = data.split(b"\n")
    rest = pieces.pop()
    lines = [(p[:-1], b"\r\n") if p.endswith(b"\r") else (p, b"\n") for p in pieces]
    if rest:
        lines.append((rest, b""))
    return lines


def header_quotes(state, text):
    """The quote state after more of the header: with no delimiter known
    yet, every quote opens or closes.  state is whether it is inside quotes."""
    return state != (text.count(b'"') % 2 == 1)


def data_quotes(state, text, delimiter):
    """The quote state (inside quotes, at a field's start) after more of a
    data record: a quote opens only where a field begins (after blanks), and
    inside quotes a doubled quote is one."""
    inside, start = state
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if inside:
            if c == QUOTE:
                if i + 1 < n and text[i + 1] == QUOTE:
                    i += 1
                else:
                    inside = False
        elif c == delimiter:
            start = True
        elif c == QUOTE and start:
            inside, start = True, False
        elif not (start and c in (SPACE, TAB)):
            start = False
        i += 1
    return inside, start


def is_blank(record, delimiter):
    return all(c == SPACE or (c == TAB and delimiter != TAB) for c in record)


def delimited_records(data):
    """(header, delimiter, data records) of a delimited list: each record as
    raw bytes with the line ends inside its quotes kept, blank records left
    out.  The header is None for a list without any record."""
    lines = physical_lines(data)
    k = 0

    def next_record(start, follow, inside):
        nonlocal k
        while k < len(lines):
            record = bytearray()
            state = start
            while True:
                text, end = lines[k]
                record += text
                k += 1
                state = follow(state, text)
                if not inside(state) or k == len(lines):
                    break       # closed, or the list ends inside the quotes
                record += end
                state = follow(state, end)
            yield bytes(record)

    header = None
    for record in next_record(False, header_quotes, lambda state: state):
        if not is_blank(record, None):
            header = record
            break
    if header is None:
        return None, None, []
    delimiter = TAB if _outside_quotes(header, TAB) else \
        (0x3B if _outside_quotes(header, 0x3B) else 0x2C)
    records = [r for r in next_record((False, True), lambda state, text: data_quotes(state, text, delimiter),
                                      lambda state: state[0])
               if not is_blank(r, delimiter)]
    return header, delimiter, records


def _outside_quotes(record, c):
    inside = False
    for b in record:
        if b == QUOTE:
            inside = not inside
        elif b == c and not inside:
            return True
    return False


def split_fields(record, delimiter):
    """The raw texts of a record's fields: blanks before a field skipped, a
    quoted field's quotes removed (a doubled quote is one) and each line
    break inside them (CR LF, LF or CR) one blank; what follows the closing
    quote up to the delimiter is kept as it stands."""
    fields = []
    i, n = 0, len(record)
    while True:
        while i < n and (record[i] == SPACE or (record[i] == TAB and delimiter != TAB)):
            i += 1
        text = bytearray()
        if i < n and record[i] == QUOTE:
            i += 1
            while i < n:
                c = record[i]
                if c == QUOTE:
                    if i + 1 < n and record[i + 1] == QUOTE:
                        text.append(QUOTE)
                        i += 2
                        continue
                    i += 1
                    break
                if c == CR or c == LF:
                    text.append(SPACE)
                    i += 2 if record[i:i + 2] == b"\r\n" else 1
                    continue
                text.append(c)
                i += 1
        while i < n and record[i] != delimiter:
            text.append(record[i])
            i += 1
        fields.append(bytes(text))
        if i == n:
            return fields
        i += 1


def field_text(raw):
    """A field's text: UTF-8, or Windows-1252 where the field is not UTF-8
    (its unassigned bytes and NUL as U+FFFD), without the spaces and TABs in
    front, cut after the characters that fit in FIELD_TEXT_BYTES bytes, and
    then without those at its end."""
    try:
        text = raw.decode("utf-8")
    except UnicodeDecodeError:
        text = raw.decode("cp1252", errors="replace")
    text = text.replace("\0", "\ufffd").lstrip(" \t")
    if len(text.encode("utf-8")) > FIELD_TEXT_BYTES:
        size = 0
        for k, c in enumerate(text):
            size += len(c.encode("utf-8"))
            if size > FIELD_TEXT_BYTES:
                text = text[:k]
                break
    return text.rstrip(" \t")


THOUSANDS_BLANKS = (" ", "'", "\u00a0", "\u202f")


def grouped_price(text, decimal_mark):
    """The price of a delimited field's text; NaN when it is empty or no
    number.  The other mark, a blank, an apostrophe, U+00A0 or U+202F may
    stand between groups of three digits (the same one throughout); the
    whole text must be the number."""
    if text == "":
        return math.nan
    separators = ("," if decimal_mark == "." else ".",) + THOUSANDS_BLANKS
    n = len(text)
    i = 0
    plain = ""
    if text[:1] in ("+", "-"):
        plain, i = text[0], 1

    def digits_from(k):
        while k < n and "0" <= text[k] <= "9":
            k += 1
        return k

    end = digits_from(i)
    groups = [end - i]
    plain += text[i:end]
    i = end
    used = None
    while i < n and text[i] in separators:
        end = digits_from(i + 1)
        last = groups[-1]
        if end - (i + 1) != 3 or (used is not None and text[i] != used) or \
                not (1 <= last <= 3 if len(groups) == 1 else last == 3):
            return math.nan
        used = text[i]
        plain += text[i + 1:end]
        groups.append(3)
        i = end
    if i < n and text[i] == decimal_mark:
        plain += "."
        i += 1
    plain += text[i:]
    encoded = plain.encode("utf-8")
    scanned = scan_number_to(encoded, 0)
    if scanned is None or scanned[1] != len(encoded):
        return math.nan
    return scanned[0]


class Entry:
    """One line of a list as the run takes it: the code and the name as the
    classic reports show them (bytes), the texts that the CSV shows and that
    codes match by, and the price."""

    def __init__(self, code, name, price, code_text, name_text):
        self.code, self.name, self.price = code, name, price
        self.code_text, self.name_text = code_text, name_text


class MissingColumn(Exception):
    """A delimited list whose header names no code or no price column."""


def classic_field(text, width):
    """A text as a fixed column would hold it: its first width characters
    in code page 850, "?" for a character that it lacks, no trailing blanks."""
    return text[:width].encode("cp850", errors="replace").rstrip(BLANKS)


def lower_ascii(text):
    return "".join(chr(ord(c) + 32) if "A" <= c <= "Z" else c for c in text)


def delimited_entries(data):
    """The entries of a delimited list, in rank order."""
    header, delimiter, records = delimited_records(data)
    columns = {}
    if header is not None:
        for k, raw in enumerate(split_fields(header, delimiter)):
            name = lower_ascii(field_text(raw))
            for kind, names in (("code", CODE_NAMES), ("name", NAME_NAMES), ("price", PRICE_NAMES)):
                if name in names:
                    columns.setdefault(kind, k)
    for kind in ("code", "price"):
        if kind not in columns:
            raise MissingColumn(kind)
    decimal_mark = "," if delimiter == 0x3B else "."
    entries = []
    for record in records:
        fields = split_fields(record, delimiter)

        def text(kind):
            k = columns.get(kind)
            return field_text(fields[k]) if k is not None and k < len(fields) else ""

        code, name = text("code"), text("name")
        price = grouped_price(text("price"), decimal_mark)
        entries.append(Entry(classic_field(code, CODE_WIDTH), classic_field(name, NAME_WIDTH),
                             price, code, name))
    return entries


def fixed_entries(data, decimal_comma, later):
    """The entries of a fixed-column list: every read of an earlier list is
    scanned afresh, those of a later list over the line before."""
    number = scan_decimal_comma if decimal_comma else scan_number
    entries = []
    code, name = bytearray(CODE_WIDTH + 1), bytearray(NAME_WIDTH + 1)
    price = 0.0
    for read in line_reads(data):
        if not later:
            code, name, price = bytearray(CODE_WIDTH + 1), bytearray(NAME_WIDTH + 1), 0.0
        price = scan_line(read, code, name, price, number)
        c, n = c_string(code), c_string(name)
        entries.append(Entry(c, n, price, c.decode("cp850"), n.decode("cp850")))
    return entries


def list_entries(data, delimited, decimal_comma, later):
    """The entries of a list's bytes; raises MissingColumn."""
    return delimited_entries(data) if delimited else fixed_entries(data, decimal_comma, later)


class Options:
    """The options of a command line that change how the lists are read."""

    def __init__(self):
        self.form = None            # "csv" or "fixed" from --format
        self.decimal_comma = False
        self.usage = False          # a wrong option value or a missing one
        self.operands = []


def parse_arguments(args):
    options = Options()
    ended = False
    i = 0
    while i < len(args):
        a = args[i]
        i += 1
        if ended:
            options.operands.append(a)
        elif a == b"--":
            ended = True
        elif a == b"--decimal-comma":
            options.decimal_comma = True
        elif a == b"--format" or a.startswith(b"--format="):
            if a == b"--format":
                if i == len(args):
                    options.usage = True
                    continue
                value = args[i]
                i += 1
            else:
                value = a[len(b"--format="):]
            if value in (b"csv", b"fixed"):
                options.form = value.decode()
            else:
                options.usage = True
        else:
            options.operands.append(a)
    return options


class Slot:
    """One record of the share table."""

    def __init__(self):
        self.code = b""
        self.earlier_price = 0.0
        self.later_price = 0.0
        self.earlier_rank = 0
        self.shift_abs = 0
        self.shift_right = 0
        self.shift_left = 0
        self.name_abs = b""
        self.name_right = b""
        self.name_left = b""


class ShareTable:
    """Slot 1 and up; grows with zero-filled slots as needed."""

    def __init__(self):
        self.slots = [Slot() for _ in range(512)]

    def slot(self, k):
        while k >= len(self.slots):
            self.slots.append(Slot())
        return self.slots[k]


# ---------------------------------------------------------------------------
# Reports

def escape_html(name):
    out = bytearray()
    for b in name:
        if b == 0x26:
            out += b"&amp;"
        elif b == 0x9C:
            out += b"&pound;"
        elif b == 0xA2:
            out += b"&oacute;"
        elif b == 0x81:
            out += b"&uuml;"
        elif b == 0x3C:
            out += b"&lt;"
        elif b == 0x3E:
            out += b"&gt;"
        elif b == 0x22:
            out += b"&quot;"
        else:
            out.append(b)
    return bytes(out)


def date_parts(value):
    """Day, month and year of a date value as %u prints them."""
    q, day = c_divmod(value, 100)
    _, month = c_divmod(q, 100)
    year, _ = c_divmod(value, 10000)
    return u32(day), u32(month), u32(year)


HTML_HEAD_1 = (b'<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.01 Transitional//EN" '
               b'"http://www.w3.org/TR/html4/loose.dtd">\n')
HTML_HEAD_2_TO_4 = (b"<HTML><HEAD><TITLE>Tollvane</TITLE></HEAD>\n"
                    b'<BODY bgcolor="#0070bf" text="#ffffff" link="#ffff00" vlink="#00ffff" alink="#ffc0cb">\n'
                    b'<CENTER><BR><H2>Tollvane</H2><HR align="center" width="80%">\n')
HTML_HEAD_6_7 = (b'<HR align="center" width="80%"><BR clear="all">\n'
                 b'<TABLE border="1" align="center" bgcolor="#0090bf">\n')
TABLE_END = b'</TABLE><HR align="center" width="87%"></CENTER></BODY></HTML>\n'
TH = b'<TH bgcolor="#00a0cf">'


def header_row(later_value, earlier_value):
    return (b"<TR>" + TH + b"Name</TH>" + TH + b"Rank</TH>"
            + b'<TH bgcolor="#00a0cf" colspan="2">%02d-%02d-%04d</TH>\n' % date_parts(later_value)
            + b'<TH bgcolor="#00a0cf" colspan="2">%02d-%02d-%04d</TH>' % date_parts(earlier_value)
            + TH + b"Move</TH></TR>\n")


def image_cell(image, alt, height):
    return (b'<TD align="center"><IMG src="%s" align="center" alt="(%s)" title="(%s)" '
            b'width="10" height="%d"></TD>' % (image, alt, alt, height))


def text_line(later_rank, earlier_rank, name, later_text, earlier_text):
    if earlier_rank:
        out = b"%8d (%3d) %-21s" % (later_rank, earlier_rank, name)
    else:
        out = b"%8d (---) %-21s" % (later_rank, name)
    if later_text[-3:-2] == b",":
        out += b"%10s  (" % later_text
    else:
        out += b"%11s (" % later_text
    if earlier_rank:
        if earlier_text[-3:-2] == b",":
            out += b"%10s )\n" % earlier_text
        else:
            out += b"%11s)\n" % earlier_text
    else:
        out += b"%10s )\n" % b"-------"
    return out


def ranking_row(later_rank, earlier_rank, name, later_text, earlier_text, change,
                later_price, earlier_price):
    out = b'<TR><TD align="left">&nbsp;%s</TD>' % escape_html(name)
    if earlier_rank == 0:
        out += image_cell(b"up.gif", b"---", 14)
    elif earlier_rank < later_rank:
        out += image_cell(b"down.gif", b"%d" % earlier_rank, 14)
    elif earlier_rank == later_rank:
        out += image_cell(b"equal.gif", b"%d" % earlier_rank, 12)
    else:
        out += image_cell(b"up.gif", b"%d" % earlier_rank, 14)
    out += b'<TD align="right">%d&nbsp;</TD>' % later_rank
    out += b'<TD align="right">%s&nbsp;</TD><TD align="right">' % later_text
    if earlier_rank:
        out += b"%d&nbsp;</TD>" % earlier_rank
        out += b'<TD align="right">%s' % earlier_text
    else:
        out += b"---&nbsp;</TD>"
        out += b'<TD align="right">-------'
    out += b"&nbsp;</TD>"
    if earlier_rank == 0:
        image, height = b"up.gif", 14
    elif later_price < earlier_price:
        image, height = b"down.gif", 14
    elif later_price == earlier_price:
        image, height = b"equal.gif", 12
    else:
        image, height = b"up.gif", 14
    out += image_cell(image, change, height)
    out += b"</TR>\n"
    return out


def movers_table(table, mover_count):
    # Sort 1 moves whole records: the earlier-list fields travel along.
    movers = table.slots[1:mover_count + 1]
    movers = sorted(movers, key=lambda s: -abs(s.shift_abs))
    table.slots[1:mover_count + 1] = movers
    right = sorted(((s.shift_right, s.name_right) for s in movers), key=lambda p: -p[0])
    left = sorted(((s.shift_left, s.name_left) for s in movers), key=lambda p: p[0])
    for s, (shift, name) in zip(movers, right):
        s.shift_right, s.name_right = shift, name
    for s, (shift, name) in zip(movers, left):
        s.shift_left, s.name_left = shift, name

    out = bytearray()
    out += b'<TABLE border="1" align="center" bgcolor="#0090bf">\n'
    out += (b"<TR>" + TH + b"Name</TH>" + TH + b"Abs.</TH>" + TH + b"Direction</TH>"
            + TH + b"Name</TH>" + TH + b"Right</TH>\n")
    out += TH + b"Name</TH>" + TH + b"Left</TH></TR>\n"
    for m in range(1, 21):
        s = table.slot(m)
        if s.shift_abs < 0:
            image, height = b"down.gif", 14
        elif s.shift_abs == 0:
            image, height = b"equal.gif", 12
        else:
            image, height = b"up.gif", 14
        out += b'<TR><TD align="left">&nbsp;%s</TD>' % escape_html(s.name_abs)
        out += b'<TD align="right">%d&nbsp;</TD>' % u32(abs(s.shift_abs))
        out += image_cell(image, b"%d" % u32(s.earlier_rank), height)
        out += b'<TD align="left">&nbsp;%s</TD>' % escape_html(s.name_right)
        out += b'<TD align="right">%d&nbsp;</TD>' % s.shift_right
        out += b'<TD align="left">&nbsp;%s</TD>' % escape_html(s.name_left)
        out += b'<TD align="right">%d&nbsp;</TD></TR>\n' % s.shift_left
    out += TABLE_END
    return bytes(out)


# ---------------------------------------------------------------------------
# The run

def _open_list(path):
    """The bytes of a quote list, or None when it cannot be opened as a file."""
    try:
        if not stat.S_ISREG(os.stat(path).st_mode):
            return None
        with open(path, "rb") as f:
            return f.read()
    except OSError:
        return None


def _can_create(path):
    return not os.path.isdir(path)


def run(args, directory="."):
    """Model one run of the tool with the given argument texts (bytes)."""
    args = [a if isinstance(a, bytes) else os.fsencode(a) for a in args]
    directory = os.fsencode(directory)
    r = Result()
    console = r.stdout

    def say(text):
        console.extend(text_mode(text))

    def path(name):
        if name == b"":
            return b""
        return name if name.startswith(b"/") else os.path.join(directory, name)

    options = parse_arguments(args)
    if options.usage or len(options.operands) != 2:
        say(b"\nTollvane. Usage: TOLLVANE.EXE <yyyymmdd> <yyyymmdd>\n\n")
        r.stderr.extend(b"Try 'tollvane --help' for the options.\n")
        r.status = 1
        return r
    args = options.operands
    first, second = args
    earlier_value, later_value = (list_date(a) or 0 for a in args)
    if not earlier_value < later_value:
        say(b"\nError: date %s must be a date before %s.\n" % (first, second))
        for name in args:
            if list_date(name) is None:
                r.stderr.extend(b"tollvane: %s holds no date (yyyymmdd or yyyy-mm-dd)\n" % name)
        r.status = 1
        return r
    for name in (first, second):
        if not os.path.exists(path(name)):
            say(b"Error: file %s not found\n" % name)
            r.status = 1
            return r

    def read_list(name, data, later):
        """The list's entries, or the message of its missing column."""
        try:
            return list_entries(data, reads_as_delimited(name, options.form), options.decimal_comma, later)
        except MissingColumn as missing:
            return b"Error: file %s has no %s column\n" % (name, str(missing).encode())

    table = ShareTable()
    earlier_data = _open_list(path(first))
    if earlier_data is None:
        say(b"Error: cannot open file %s\n" % first)
        r.status = 1
        return r
    earlier = read_list(first, earlier_data, False)
    if isinstance(earlier, bytes):
        # No report is opened yet: those that exist stay as they are.
        say(earlier)
        r.prn, r.html = _open_list(path(TEXT_REPORT)), _open_list(path(HTML_REPORT))
        r.status = 1
        return r
    entry_count = len(earlier)
    first_slot = {}
    for m, entry in enumerate(earlier, 1):
        slot = table.slot(m)
        slot.earlier_price = entry.price
        slot.code = entry.code_text
        first_slot.setdefault(entry.code_text, m)

    # Both reports are opened (created when missing) and checked against the
    # lists before either is emptied: a refused run changes no file.
    def existing(name):
        return _open_list(path(name))

    def same_file(a, b):
        try:
            first, second = os.stat(a), os.stat(b)
        except OSError:
            return False
        return (first.st_dev, first.st_ino) == (second.st_dev, second.st_ino)

    def refuse(message, prn, html):
        say(message)
        r.prn, r.html, r.status = prn, html, 1
        return r

    if not _can_create(path(TEXT_REPORT)):
        return refuse(b"Fout: cannot create file TOLLVANE.PRN\n", None, existing(HTML_REPORT))
    prn_before = existing(TEXT_REPORT) or b""
    if not _can_create(path(HTML_REPORT)):
        return refuse(b"Error: cannot create file tollvane.html\n", prn_before, None)
    html_before = existing(HTML_REPORT) or b""
    later_data = _open_list(path(second))
    lists = [path(first)] + ([path(second)] if later_data is not None else [])
    if any(same_file(path(TEXT_REPORT), name) for name in lists):
        return refuse(b"Fout: cannot create file TOLLVANE.PRN\n", prn_before, html_before)
    if any(same_file(path(HTML_REPORT), name) for name in lists):
        return refuse(b"Error: cannot create file tollvane.html\n", prn_before, html_before)

    # A delimited later list's header is read before any output is emptied.
    later = read_list(second, later_data, True) if later_data is not None else None
    if isinstance(later, bytes):
        return refuse(later, prn_before, html_before)

    prn = bytearray()
    html = bytearray()

    def finish(status):
        r.prn = text_mode(prn)
        r.html = text_mode(html)
        r.status = status
        return r

    prn += b"Period: %02d-%02d-%04d/%02d-%02d-%04d\n\n" % (date_parts(earlier_value)
                                                            + date_parts(later_value))
    html += HTML_HEAD_1 + HTML_HEAD_2_TO_4
    html += b"Number of shares and indices: %d\n" % entry_count
    html += HTML_HEAD_6_7

    if later_data is None:
        say(b"Error: cannot open file %s\n" % second)
        return finish(1)

    later_rank = 0
    mover_count = 0
    for entry in later:
        price0, name = entry.price, entry.name
        later_rank += 1
        earlier_rank = first_slot.get(entry.code_text, 0)
        earlier_price = 0.0
        if earlier_rank:
            matched = table.slots[earlier_rank]
            matched.later_price = price0
            matched.earlier_rank = earlier_rank
            earlier_price = matched.earlier_price
            change = change_text(price0, earlier_price)
            earlier_text = price_text(earlier_price)
        else:
            change = b"-------"
            earlier_text = None
        later_text = price_text(price0)

        prn += text_line(later_rank, earlier_rank, name, later_text, earlier_text)
        if (later_rank - 1) % 25 == 0:
            html += header_row(later_value, earlier_value)
        html += ranking_row(later_rank, earlier_rank, name, later_text, earlier_text,
                            change, price0, earlier_price)
        if earlier_rank:
            mover_count += 1
            s = table.slot(mover_count)
            s.shift_abs = s.shift_right = s.shift_left = later_rank - earlier_rank
            s.name_abs = s.name_right = s.name_left = name

    say(b"File TOLLVANE.PRN created.\n")
    html += TABLE_END
    html += movers_table(table, mover_count)
    say(b"File tollvane.html created.\n")
    return finish(0)


def main(argv):
    if len(argv) < 2:
        sys.stderr.write("usage: tollvane_model.py DIR ARG...\n")
        return 2
    directory = argv[1]
    result = run([os.fsencode(a) for a in argv[2:]], directory)
    with open(os.path.join(directory, "model.stdout"), "wb") as f:
        f.write(result.stdout)
    with open(os.path.join(directory, "model.status"), "w") as f:
        f.write("%d\n" % result.status)
    for name, data in (("model.prn", result.prn), ("model.html", result.html)):
        if data is not None:
            with open(os.path.join(directory, name), "wb") as f:
                f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
