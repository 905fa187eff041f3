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
        return -value if negative else value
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
    return float(s[i:j].decode("ascii"))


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


def scan_line(read, code, name, price):
    """Scan one read with "%10c%20c%lf" into the two fields and a price.

    code and name are bytearrays of 11 and 21 bytes that keep whatever the
    scan does not reach.  Returns the price (the given one when none is
    read).  Terminates and trims both fields afterwards.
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
        value = scan_number(seen, pos)
        if value is not None:
            price = value
        break
    code[CODE_WIDTH] = 0
    name[NAME_WIDTH] = 0
    trim_field(code)
    trim_field(name)
    return price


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

    if len(args) != 2:
        say(b"\nTollvane. Usage: TOLLVANE.EXE <yyyymmdd> <yyyymmdd>\n\n")
        r.stderr.extend(b"Try 'tollvane --help' for the options.\n")
        r.status = 1
        return r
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

    table = ShareTable()
    earlier_data = _open_list(path(first))
    if earlier_data is None:
        say(b"Error: cannot open file %s\n" % first)
        r.status = 1
        return r
    entry_count = 0
    for read in line_reads(earlier_data):
        entry_count += 1
        slot = table.slot(entry_count)
        code, name = bytearray(CODE_WIDTH + 1), bytearray(NAME_WIDTH + 1)
        slot.earlier_price = scan_line(read, code, name, 0.0)
        slot.code = c_string(code)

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

    code0, name0 = bytearray(CODE_WIDTH + 1), bytearray(NAME_WIDTH + 1)
    price0 = 0.0
    later_rank = 0
    mover_count = 0
    for read in line_reads(later_data):
        price0 = scan_line(read, code0, name0, price0)
        later_rank += 1
        code, name = c_string(code0), c_string(name0)

        earlier_rank = 0
        for m in range(1, entry_count + 1):
            if table.slots[m].code == code:
                earlier_rank = m
                break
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
