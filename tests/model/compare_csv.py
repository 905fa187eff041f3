#!/usr/bin/env python3
"""Compare the CSV of --csv with a model of it, value by value.

    compare_csv.py BINARY [COUNT] [FIRST_SEED]

For the generated cases of make_cases.py whose run completes, the binary is
run with --csv, and the file is read back with Python's csv module. The
expected lines come from the reference model's own reading of the lists
(tollvane_model.py: line reads, the scan with its carry-over, prices and
change texts), not from the C++ sources: one line per later-list line, then
one per earlier-list line whose code no later-list line has. The console
and both reports must also be those of the run without the option, plus
the one line that announces the CSV.
"""

import csv
import decimal
import io
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_cases  # noqa: E402
import tollvane_model as model  # noqa: E402

CSV_NAME = "comparison.csv"
HEADER = ["rank", "earlier_rank", "code", "name", "price", "earlier_price", "change_percent", "status"]


def number(text):
    """A number text of the reports as the CSV writes it."""
    if text is None or text == b"-------":
        return ""
    return text.decode("ascii").replace(",", ".").removesuffix("%")


def csv_price(value):
    """A price as the CSV writes it: the shortest plain decimal that reads
    back as the same double, without exponent."""
    if math.isnan(value):
        return "-nan" if math.copysign(1.0, value) < 0 else "nan"
    if math.isinf(value):
        return "-infinity" if value < 0 else "infinity"
    if value == int(value):
        # Every digit before the point is needed, and the exact integer is
        # the nearest text of that length.
        return ("-" if math.copysign(1.0, value) < 0 else "") + str(abs(int(value)))
    return format(decimal.Decimal(repr(value)), "f")


def text(field):
    """A code or name as the CSV reads back: an apostrophe before what a
    spreadsheet would take for a formula."""
    value = field.decode("cp850")
    return "'" + value if value[:1] in ("=", "+", "-", "@", "\t", "\r") else value


def expected_rows(directory, first, second):
    """The CSV lines, as lists of strings, that the two lists must give."""
    slots = [None]  # slot m is the earlier list's line m: (code, name, price)
    for read in model.line_reads(open(os.path.join(directory, first), "rb").read()):
        code, name = bytearray(model.CODE_WIDTH + 1), bytearray(model.NAME_WIDTH + 1)
        price = model.scan_line(read, code, name, 0.0)
        slots.append((model.c_string(code), model.c_string(name), price))
    first_slot = {}
    for m in range(len(slots) - 1, 0, -1):
        first_slot[slots[m][0]] = m
    matched = set()

    rows = []
    code0, name0 = bytearray(model.CODE_WIDTH + 1), bytearray(model.NAME_WIDTH + 1)
    price0 = 0.0
    for rank, read in enumerate(model.line_reads(open(os.path.join(directory, second), "rb").read()), 1):
        price0 = model.scan_line(read, code0, name0, price0)
        code, name = model.c_string(code0), model.c_string(name0)
        later = csv_price(price0)
        m = first_slot.get(code)
        if m is None:
            rows.append([str(rank), "", text(code), text(name), later, "", "", "new"])
            continue
        matched.add(m)
        earlier_price = slots[m][2]
        rows.append([str(rank), str(m), text(code), text(name), later, csv_price(earlier_price),
                     number(model.change_text(price0, earlier_price)), "matched"])
    for m in range(1, len(slots)):
        code, name, earlier = slots[m]
        if first_slot[code] not in matched:
            rows.append(["", str(m), text(code), text(name), "", csv_price(earlier), "", "dropped"])
    return rows


def run_case(binary, seed):
    """Returns a list of problems, or None when the run does not complete
    (those runs write no CSV line worth comparing)."""
    directory = tempfile.mkdtemp(prefix="tollvane-csv-")
    try:
        args = make_cases.generate(seed, directory)
        expected = model.run(args, directory)
        if expected.status != 0:
            return None
        proc = subprocess.run([binary, "--csv=" + CSV_NAME] + args, cwd=directory, stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=20)
        problems = []
        console = bytes(expected.stdout) + b"File %s created.\r\n" % CSV_NAME.encode()
        # Hints of lines not read as they look are the only text on standard
        # error; compare.py holds them to what --check lists.
        stray = [line for line in proc.stderr.splitlines(keepends=True)
                 if not re.match(rb"^tollvane: .*: \d+ lines? not read as they look; tollvane --check lists them\n$",
                                 line)]
        if proc.returncode != 0 or proc.stdout != console or stray:
            problems.append(f"console {proc.stdout!r}, status {proc.returncode}, stderr {proc.stderr[:100]!r}")
        for name, report in ((b"TOLLVANE.PRN", expected.prn), (b"tollvane.html", expected.html)):
            with open(os.path.join(os.fsencode(directory), name), "rb") as f:
                if f.read() != report:
                    problems.append(f"{name.decode()} differs from the run without --csv")
        with open(os.path.join(directory, CSV_NAME), "rb") as f:
            data = f.read()
        if data.startswith(b"\xef\xbb\xbf"):
            problems.append("the CSV starts with a byte order mark")
        if not data.endswith(b"\r\n"):
            problems.append("the CSV does not end in CR LF")
        lines = list(csv.reader(io.StringIO(data.decode("utf-8"), newline=""), strict=True))
        if not lines or lines[0] != HEADER:
            problems.append(f"header {lines[:1]}")
        want = expected_rows(directory, args[0].decode(), args[1].decode())
        got = lines[1:]
        if len(got) != len(want):
            problems.append(f"{len(got)} lines, expected {len(want)}")
        for i, (g, w) in enumerate(zip(got, want), 1):
            if g != w:
                problems.append(f"line {i + 1}: {g}, expected {w}")
                break
        return problems
    finally:
        shutil.rmtree(directory, ignore_errors=True)


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    binary = os.path.abspath(argv[1])
    count = int(argv[2]) if len(argv) > 2 else 200
    first = int(argv[3]) if len(argv) > 3 else 1
    failures = 0
    compared = 0
    for seed in range(first, first + count):
        problems = run_case(binary, seed)
        if problems is None:
            continue
        compared += 1
        if problems:
            failures += 1
            print(f"seed {seed}:")
            for problem in problems[:5]:
                print("  " + problem)
    print(f"{failures} of {compared} complete runs differ ({count - compared} of {count} cases do not complete)")
    return 1 if failures or compared == 0 else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
