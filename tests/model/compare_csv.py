#!/usr/bin/env python3
"""Compare the CSV of --csv with a model of it, value by value.

    compare_csv.py BINARY [COUNT] [FIRST_SEED]

For the generated cases of make_cases.py whose run completes (COUNT cases of
fixed-column lists and as many with delimited lists), the binary is
run with --csv, and the file is read back with Python's csv module. The
expected lines come from the reference model's own reading of the lists
(tollvane_model.py: line reads, the scan with its carry-over, the records
and fields of delimited lists with their whole UTF-8 codes and names,
prices and change texts), not from the C++ sources: one line per later-list line, then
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


def text(value):
    """A code or name as the CSV reads back: an apostrophe before what a
    spreadsheet would take for a formula."""
    return "'" + value if value[:1] in ("=", "+", "-", "@", "\t", "\r") else value


def expected_rows(directory, args):
    """The CSV lines, as lists of strings, that the lists of the arguments
    must give (codes and names whole: a fixed-column list's read in code
    page 850, a delimited list's as its UTF-8 text)."""
    options = model.parse_arguments(args)

    def entries(name, later):
        with open(os.path.join(os.fsencode(directory), name), "rb") as f:
            data = f.read()
        return model.list_entries(data, model.reads_as_delimited(name, options.form),
                                  options.decimal_comma, later)

    first, second = options.operands
    slots = [None] + entries(first, False)  # slot m is the earlier list's line m
    first_slot = {}
    for m in range(len(slots) - 1, 0, -1):
        first_slot[slots[m].code_text] = m
    matched = set()

    rows = []
    for rank, entry in enumerate(entries(second, True), 1):
        later = csv_price(entry.price)
        m = first_slot.get(entry.code_text)
        if m is None:
            rows.append([str(rank), "", text(entry.code_text), text(entry.name_text), later, "", "", "new"])
            continue
        matched.add(m)
        earlier_price = slots[m].price
        rows.append([str(rank), str(m), text(entry.code_text), text(entry.name_text), later,
                     csv_price(earlier_price), number(model.change_text(entry.price, earlier_price)),
                     "matched"])
    for m in range(1, len(slots)):
        s = slots[m]
        if first_slot[s.code_text] not in matched:
            rows.append(["", str(m), text(s.code_text), text(s.name_text), "", csv_price(s.price), "",
                         "dropped"])
    return rows


def run_case(binary, generate, seed):
    """Returns a list of problems, or None when the run does not complete
    (those runs write no CSV line worth comparing)."""
    directory = tempfile.mkdtemp(prefix="tollvane-csv-")
    try:
        args = generate(seed, directory)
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
        want = expected_rows(directory, args)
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
    cases = [("seed", make_cases.generate, seed) for seed in range(first, first + count)]
    cases += [("delimited seed", make_cases.generate_delimited, seed) for seed in range(first, first + count)]
    for label, generate, seed in cases:
        problems = run_case(binary, generate, seed)
        if problems is None:
            continue
        compared += 1
        if problems:
            failures += 1
            print(f"{label} {seed}:")
            for problem in problems[:5]:
                print("  " + problem)
    print(f"{failures} of {compared} complete runs differ ({len(cases) - compared} of {len(cases)} cases do not "
          "complete)")
    return 1 if failures or compared == 0 else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
