#!/usr/bin/env python3
"""Checks the two pictures of a page that --page wrote against the CSV of
the same run.

    check_pictures.py PAGE CSV

From the CSV's rows of shares in both lists it computes what the pictures
show and compares it with what the page holds:

- the price changes: the count of every bin of one percent either way (the
  bars' tooltips and the table for screen readers), each bar's height
  against the fullest bar, and the line under the picture (the shares that
  gained, lost and stayed, and the median, exact to half a hundredth);
- rank then against rank now: the shade of every cell of the grid (each
  piece of the SVG paths), the table of the bands of rank then, and the
  line under the picture (rose, fell, kept, the largest rise and fall).

It reads the page as text; no browser is needed. Exit status: 0 when every
figure agrees, 1 when one does not, 2 for a usage error.
"""

import csv
import html
import math
import re
import sys
from decimal import Decimal

sys.dont_write_bytecode = True

BINS = 20
EXACT = 2000
BARS_HEIGHT = 150


def percent_text(count, total):
    percent = (count * 200 + total) // (total * 2)
    if percent == 0 and count > 0:
        return "<1"
    if percent == 100 and count < total:
        return ">99"
    return str(percent)


def halves_text(twice):
    size = abs(twice)
    sign = "-" if twice < 0 else "" if twice == 0 else "+"
    if size % 2:
        units = size * 5
        return f"{sign}{units // 1000}.{units % 1000:03}"
    return f"{sign}{size // 2 // 100}.{size // 2 % 100:02}"


def change_figures(records):
    """Bins (losses, unchanged, gains) and the text line, from the CSV."""
    gains, losses = [0] * (BINS + 1), [0] * (BINS + 1)
    unchanged = uncounted = 0
    signed = []
    for r in records:
        if r["status"] != "matched":
            continue
        change = r["change_percent"]
        if change in ("", "nan", "-nan"):
            uncounted += 1
            continue
        now, then = float(r["price"]), float(r["earlier_price"])
        if now == then:
            unchanged += 1
            signed.append(0)
            continue
        size = math.inf if "infinity" in change else abs(int(Decimal(change) * 100))
        (gains if now > then else losses)[min(int(size // 100) if size <= EXACT else BINS, BINS)] += 1
        signed.append(EXACT + 1 if size > EXACT and now > then else -(EXACT + 1) if size > EXACT else
                      size if now > then else -size)
    counted = len(signed)
    line = None
    if counted:
        signed.sort()
        low, high = signed[(counted - 1) // 2], signed[counted // 2]
        clamp = lambda v: max(-EXACT, min(EXACT, v))
        if low < -EXACT and high > EXACT:
            median = "median beyond the range of the picture"
        elif high > EXACT:
            median = f"median above {halves_text(clamp(low) + EXACT)} %"
        elif low < -EXACT:
            median = f"median below {halves_text(clamp(high) - EXACT)} %"
        else:
            median = f"median {halves_text(low + high)} %"
        line = (f"{percent_text(sum(gains), counted)} % gained, {percent_text(sum(losses), counted)} % lost, "
                f"{percent_text(unchanged, counted)} % unchanged; {median}")
    slots = [("Down", b, losses[b]) for b in range(BINS, -1, -1)] + [("Unchanged", 0, unchanged)] + \
            [("Up", b, gains[b]) for b in range(BINS + 1)]
    return slots, line, uncounted


def bin_label(way, b):
    if way == "Unchanged":
        return way
    if b == BINS:
        return f"{way} {b} % or more"
    if b == 0:
        return f"{way} less than 1 %"
    return f"{way} {b} % to {b + 1} %"


def rank_figures(records, earlier_entries):
    matched = [(int(r["earlier_rank"]), int(r["rank"])) for r in records if r["status"] == "matched"]
    later_rows = sum(1 for r in records if r["status"] != "dropped")
    ranks = max(earlier_entries, later_rows)
    size = 1
    while size * 64 < ranks:
        size *= 2
    cells = -(-ranks // size)
    grid = {}
    for then, now in matched:
        key = ((then - 1) // size, (now - 1) // size)
        grid[key] = grid.get(key, 0) + 1
    return matched, size, cells, grid, ranks


def shade_of(count, most):
    shade = 1
    while shade < 5 and (count << shade) <= most:
        shade += 1
    return shade


def main(argv):
    if len(argv) != 3:
        print(__doc__)
        return 2
    with open(argv[1], encoding="utf-8", newline="") as f:
        page = f.read()
    with open(argv[2], encoding="utf-8", newline="") as f:
        records = list(csv.DictReader(f))
    failed = 0

    def check(ok, what, detail=""):
        nonlocal failed
        print(("ok: " if ok else "FAIL: ") + what + ("" if ok else f": {detail}"))
        failed += not ok

    changes = page[page.index('<figure class="chart" id="changes">'):page.index('<figure class="chart" id="ranks">')]
    slots, line, uncounted = change_figures(records)
    caption = html.unescape(re.search(r"<figcaption>(.*?)</figcaption>", changes).group(1))
    if line is None:
        check("<svg" not in changes and caption.startswith("No share in both lists"),
              "no price change: no picture, and the line says so", caption)
    else:
        expected_caption = line + (
            "" if uncounted == 0 else " One share in both lists has no price change in percent and is left out."
            if uncounted == 1 else f" {uncounted} shares in both lists have no price change in percent and are left out.")
        check(caption == expected_caption, "the line under the price picture", f"{caption!r} != {expected_caption!r}")
        table = [(html.unescape(label), int(n)) for label, n in
                 re.findall(r'<tr><th scope="row">([^<]*)<td>(\d+)', changes)]
        expected = [(bin_label(way, b), n) for way, b, n in slots]
        check(table == expected, "the table of the price picture holds every bin's count",
              [(a, b) for a, b in zip(table, expected) if a != b][:5])
        bars = [(html.unescape(t), int(n), float(h)) for h, t, n in
                re.findall(r'<rect class="[due]" x="\d+" y="[\d.]+" width="10" height="([\d.]+)"><title>([^<]*): '
                           r'(\d+)</title>', changes)]
        check([(t, n) for t, n, _ in bars] == [e for e in expected if e[1] > 0],
              "a bar for every bin that holds a share, its tooltip its count",
              f"{len(bars)} bars")
        most = max(n for _, n in expected)
        heights = [max(0.5, round(n * BARS_HEIGHT / most, 1)) for _, n, _ in bars]
        check(all(abs(h - e) <= 0.051 for (_, _, h), e in zip(bars, heights)),
              "every bar is as high as its count against the fullest", f"{[b[2] for b in bars][:8]} {heights[:8]}")

    ranks = page[page.index('<figure class="chart" id="ranks">'):]
    ranks = ranks[:ranks.index("</figure>")]
    entries = int(re.search(r"<dt>Entries on <span class=\"date\">[^<]*</span><dd>(\d+)", page).group(1))
    matched, size, cells, grid, last = rank_figures(records, entries)
    caption = html.unescape(re.search(r"<figcaption>(.*?)</figcaption>", ranks).group(1))
    if not matched:
        check(caption == "No share is in both lists.", "no share in both lists: the rank picture says so", caption)
        return 1 if failed else 0
    rose = sum(1 for then, now in matched if then > now)
    fell = sum(1 for then, now in matched if then < now)
    kept = len(matched) - rose - fell
    rise = max((then - now for then, now in matched if then > now), default=None)
    fall = max((now - then for then, now in matched if then < now), default=None)
    n = len(matched)
    expected_line = f"{percent_text(rose, n)} % rose, {percent_text(fell, n)} % fell, {percent_text(kept, n)} % kept their rank"
    def places(count):
        return f"{count} place" if count == 1 else f"{count} places"
    if rise is not None:
        expected_line += f"; the largest rise {places(rise)}"
    if fall is not None:
        expected_line += f", the largest fall {places(fall)}"
    cell_text = "one rank" if size == 1 else f"{size} ranks"
    expected_line += f". Each cell holds {cell_text} each way; the darker, the more shares."
    check(caption == expected_line, "the line under the rank picture", f"{caption!r} != {expected_line!r}")

    most = max(grid.values())
    drawn = {}
    for shade, d in re.findall(r'<path class="g(\d)" d="([^"]*)"/>', ranks):
        for x, y, run in re.findall(r"M(\d+) (\d+)h(\d+)v1h-\d+z", d):
            for k in range(int(run)):
                drawn[(int(x) + k, int(y))] = int(shade)
    expected_cells = {key: shade_of(count, most) for key, count in grid.items()}
    check(drawn == expected_cells, f"every cell of the {cells} x {cells} grid drawn in the shade of its count",
          f"{len(drawn)} cells drawn, {len(expected_cells)} expected; first differences "
          f"{[(k, drawn.get(k), expected_cells.get(k)) for k in sorted(set(drawn) | set(expected_cells)) if drawn.get(k) != expected_cells.get(k)][:5]}")
    check(f'viewBox="0 0 ' in ranks and all(x < cells and y < cells for x, y in drawn) and cells <= 64,
          "the grid has at most 64 cells each way")
    bands = [tuple(int(v) for v in row) for row in
             re.findall(r'<tr><th scope="row">(\d+) to (\d+)<td>(\d+)<td>(\d+)<td>(\d+)<td>(\d+)', ranks)]
    expected_bands = []
    for band in range(cells):
        above = sum(c for (then, now), c in grid.items() if then == band and now < band)
        within = grid.get((band, band), 0)
        below = sum(c for (then, now), c in grid.items() if then == band and now > band)
        if above + within + below:
            expected_bands.append((band * size + 1, min((band + 1) * size, last), above + within + below, above,
                                   within, below))
    check(bands == expected_bands, "the table of the rank picture holds every band of rank then",
          f"{bands[:3]} != {expected_bands[:3]}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
