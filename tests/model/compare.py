#!/usr/bin/env python3
"""Run a tollvane binary against the reference model on generated cases.

usage: compare.py BINARY [COUNT [FIRST_SEED]] [--delimited COUNT] [--keep DIR] [--quiet] [--no-directed]

A set of hand-made cases runs first.  Then for each seed a case is generated
in a fresh temporary directory (first COUNT cases of fixed-column lists, then
as many, or --delimited COUNT, with CSV and TSV lists), the model
is evaluated, the binary is run there with the case's arguments, and the
standard output, the exit status and both reports are compared byte for
byte.  The first difference of each mismatching case is shown; the exit
status is 1 when any case mismatches.  With --keep, the directories of the
mismatching cases are copied below DIR.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # keep the source folder free of caches
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_cases  # noqa: E402
import tollvane_model  # noqa: E402

REPORTS = ("TOLLVANE.PRN", "tollvane.html")


def escaped(data):
    out = []
    for b in data:
        if b == 0x5C:
            out.append("\\\\")
        elif 0x20 <= b < 0x7F:
            out.append(chr(b))
        elif b == 0x0A:
            out.append("\\n")
        elif b == 0x0D:
            out.append("\\r")
        elif b == 0x09:
            out.append("\\t")
        else:
            out.append("\\x%02x" % b)
    return "".join(out)


def first_difference(what, expected, actual):
    """A description of the first difference, or None when equal."""
    if expected == actual:
        return None
    if expected is None or actual is None:
        return "%s: model %s, tool %s" % (
            what, "absent" if expected is None else "%d bytes" % len(expected),
            "absent" if actual is None else "%d bytes" % len(actual))
    k = 0
    while k < min(len(expected), len(actual)) and expected[k] == actual[k]:
        k += 1
    line = expected.count(b"\n", 0, k) + 1
    start = max(0, k - 60)
    return ("%s: first difference at offset %d (line %d); model %d bytes, tool %d bytes\n"
            "    model: ...%s\n"
            "    tool:  ...%s" % (what, k, line, len(expected), len(actual),
                                  escaped(expected[start:k + 60]), escaped(actual[start:k + 60])))


HINT = re.compile(rb"^tollvane: .*: \d+ lines? not read as they look; tollvane --check lists them\n$", re.S)


def hint_ranges(findings):
    """For the standard error of a run with --check: each list it names, in
    order, with the least and the most lines with findings that it can have:
    the lines shown, and as many more as the findings not shown."""
    order, lines, more = [], {}, {}
    for line in findings.splitlines():
        m = re.match(rb"^(.*): (\d+) more findings? not shown$", line)
        if m:
            more[m.group(1)] = int(m.group(2))
            continue
        m = re.match(rb"^(.*?):(\d+): ", line)
        if not m:
            continue
        name = m.group(1)
        if name not in lines:
            order.append(name)
            lines[name] = set()
        lines[name].add(m.group(2))
    return [(name, len(lines[name]), len(lines[name]) + more.get(name, 0)) for name in order]


def hints_agree(hints, findings):
    """Whether the hint lines name the lists that --check lists, in order,
    each with a count of lines that its findings allow."""
    ranges = hint_ranges(findings)
    if len(hints) != len(ranges):
        return False
    for hint, (name, least, most) in zip(hints, ranges):
        m = re.match(rb"^tollvane: (.*): (\d+) (lines?) not read", hint)
        if not m or m.group(1) != name or not least <= int(m.group(2)) <= most:
            return False
        if (m.group(3) == b"line") != (int(m.group(2)) == 1):
            return False
    return True


def read_or_none(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except (FileNotFoundError, IsADirectoryError):
        return None


def run_case(binary, label, prepare, keep):
    """Prepare a case in a fresh directory, run model and tool, compare."""
    directory = tempfile.mkdtemp(prefix="tollvane-model-")
    try:
        args = prepare(directory)
        model = tollvane_model.run(args, directory)
        try:
            proc = subprocess.run([binary] + args, cwd=directory, stdin=subprocess.DEVNULL,
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=20)
            stdout, status, stderr = proc.stdout, proc.returncode, proc.stderr
        except subprocess.TimeoutExpired:
            stdout, status, stderr = b"", "timeout", b""
        problems = []
        # The hints of lines not read as they look must name what --check,
        # run on the same lists, lists; the other hints are the model's.
        hints = [line for line in stderr.splitlines(keepends=True) if HINT.match(line)]
        others = b"".join(line for line in stderr.splitlines(keepends=True) if not HINT.match(line))
        if others != bytes(model.stderr):
            problems.append("stderr: model %r, tool %r" % (bytes(model.stderr)[:200], others[:200]))
        # A complete run has read both lists to their end: it names every
        # list that --check finds lines in.
        if hints or status == 0:
            checked = subprocess.run([binary, "--check"] + args, cwd=directory, stdin=subprocess.DEVNULL,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=20).stderr
            if not hints_agree(hints, checked):
                problems.append("hints %r, but --check lists %r" % (b"".join(hints)[:300], checked[:300]))
        if status != model.status:
            problems.append("exit status: model %s, tool %s" % (model.status, status))
        for what, expected, actual in (
                ("stdout", bytes(model.stdout), stdout),
                (REPORTS[0], model.prn, read_or_none(os.path.join(directory, REPORTS[0]))),
                (REPORTS[1], model.html, read_or_none(os.path.join(directory, REPORTS[1])))):
            difference = first_difference(what, expected, actual)
            if difference:
                problems.append(difference)
        if problems and keep:
            target = os.path.join(keep, "".join(c if c.isalnum() else "-" for c in label))
            shutil.rmtree(target, ignore_errors=True)
            shutil.copytree(directory, target, symlinks=True)
        return args, problems
    finally:
        shutil.rmtree(directory, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description="compare a tollvane binary with the model")
    parser.add_argument("binary")
    parser.add_argument("count", nargs="?", type=int, default=300)
    parser.add_argument("first_seed", nargs="?", type=int, default=1)
    parser.add_argument("--delimited", type=int, metavar="COUNT",
                        help="how many cases with delimited lists follow (default: COUNT)")
    parser.add_argument("--keep", metavar="DIR")
    parser.add_argument("--quiet", action="store_true", help="only count the mismatches")
    parser.add_argument("--no-directed", action="store_true",
                        help="skip the hand-made cases that run before the generated ones")
    options = parser.parse_args()
    # Run a private copy, so that a rebuild during the run cannot interfere.
    snapshot = tempfile.mkdtemp(prefix="tollvane-binary-")
    binary = os.path.join(snapshot, "tollvane")
    shutil.copy2(options.binary, binary)
    try:
        return compare_all(binary, options)
    finally:
        shutil.rmtree(snapshot, ignore_errors=True)


def compare_all(binary, options):
    if options.keep:
        os.makedirs(options.keep, exist_ok=True)
    cases = []
    if not options.no_directed:
        for case in make_cases.directed_cases():
            cases.append(("directed: " + case[0],
                          lambda directory, case=case: make_cases.write_directed(case, directory)))
    for seed in range(options.first_seed, options.first_seed + options.count):
        cases.append(("seed %d" % seed,
                      lambda directory, seed=seed: make_cases.generate(seed, directory)))
    delimited = options.count if options.delimited is None else options.delimited
    for seed in range(options.first_seed, options.first_seed + delimited):
        cases.append(("delimited seed %d" % seed,
                      lambda directory, seed=seed: make_cases.generate_delimited(seed, directory)))
    failures = 0
    for label, prepare in cases:
        args, problems = run_case(binary, label, prepare, options.keep)
        if problems:
            failures += 1
            if not options.quiet:
                print("%s, arguments %s" % (label, [escaped(a) for a in args]))
                for problem in problems:
                    print("  " + problem)
    print("%d of %d cases differ" % (failures, len(cases)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
