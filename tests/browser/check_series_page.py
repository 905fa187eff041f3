#!/usr/bin/env python3
"""Checks the page of a series of dates in headless Chromium.

    check_series_page.py DIR

DIR holds page.html and rows.csv of one run (series_page.py writes them).
Against the CSV, which gives every row's rank and price on every date:

- the table has a path column, and the path of every row of every page of
  the table names the row's price (or none) on each date, in order;
- each choice of "Order by" (the price change or the rank move between two
  neighbouring dates) shows the rows with that change first, the largest
  first and equal ones in rank order, then those without one, each with the
  change as the cell says it; choosing a column heading again leaves it;
- no console error, warning or exception.

Exits with 77 (skipped) when Chromium cannot be found or started.
"""

import csv
import json
import math
import os
import pathlib
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from devtools import SKIP_STATUS, Browser, Checks, DevToolsError, find_chromium  # noqa: E402
from check_page import problems  # noqa: E402

# The code, the path's label and the last cell of every row shown, page by
# page from the first.
ALL_ROWS = r"""
(() => {
  const rows = [];
  document.getElementById('first-page').click();
  for (;;) {
    for (const tr of document.querySelectorAll('#ranking tbody tr')) {
      const svg = tr.lastChild.querySelector('svg');
      rows.push([tr.cells[4].textContent, svg ? svg.getAttribute('aria-label') : null,
                 tr.lastChild.textContent.trim()]);
    }
    const next = document.getElementById('next-page');
    if (next.disabled) break;
    next.click();
  }
  return JSON.stringify(rows);
})()
"""

CHOOSE = r"""
(() => {
  const order = document.getElementById('order');
  order.value = %s;
  order.dispatchEvent(new Event('change'));
})()
"""


def read_rows(path):
    with open(path, encoding="utf-8", newline="") as f:
        reader = csv.reader(f)
        header = next(reader)
        rows = list(reader)
    dates = [name[len("rank_"):] for name in header if name.startswith("rank_")]
    first = header.index(f"rank_{dates[0]}")
    points = []
    for row in rows:
        cells = row[first:]
        points.append([(int(cells[2 * d]), float(cells[2 * d + 1])) if cells[2 * d] else None
                       for d in range(len(dates))])
    return dates, rows, points


def label_of(points, dates):
    def price(point):
        if point is None:
            return "none"
        if math.isnan(point[1]):
            return "not a number"
        text = repr(point[1])
        return text[:-2] if text.endswith(".0") else text
    return "Price " + ", ".join(f"{price(point)} on {date}" for point, date in zip(points, dates))


def expected_order(points, d, kind):
    """The codes' order for the change from date d to d + 1, and each cell."""
    keyed, rest = [], []
    for index, row in enumerate(points):
        then, now = row[d], row[d + 1]
        if kind == "price":
            value = None if then is None or now is None or then[1] == 0 else (now[1] - then[1]) / abs(then[1]) * 100
        else:
            value = None if then is None or now is None else then[0] - now[0]
        if value is None or not math.isfinite(value):
            rest.append((index, None))
        else:
            keyed.append((index, value))
    keyed.sort(key=lambda item: -item[1])
    return keyed + rest


def cell_text(value, kind):
    if value is None:
        return "\u2013"
    if kind == "price":
        return f"{'+' if value > 0 else ''}{value:.2f}%"
    return f"{'+' if value > 0 else ''}{value} place{'' if abs(value) == 1 else 's'}"


def main(argv):
    if len(argv) != 2:
        print(__doc__)
        return 2
    directory = pathlib.Path(argv[1])
    chromium = find_chromium()
    if chromium is None:
        print("SKIPPED: no chromium or chromium-browser on PATH")
        return SKIP_STATUS
    dates, rows, points = read_rows(directory / "rows.csv")
    codes = [row[2] for row in rows]
    checks = Checks()
    try:
        with Browser(chromium) as browser:
            for domain in ("Runtime", "Log"):
                browser.call(f"{domain}.enable")
            browser.open((directory / "page.html").as_uri())
            heading = browser.evaluate("document.querySelector('#ranking thead tr').lastChild.textContent")
            checks.check(heading == f"Path, {dates[0]} to {dates[-1]}", "the table has a path column", heading)
            shown = json.loads(browser.evaluate(ALL_ROWS))
            checks.check([row[0] for row in shown] == codes, "every row in rank order, as in the CSV")
            wrong = [(row[0], row[1], label_of(p, dates)) for row, p in zip(shown, points) if row[1] != label_of(p, dates)]
            checks.check(not wrong, "every row's path names its price on each date", f"{wrong[:3]}")
            options = json.loads(browser.evaluate(
                "JSON.stringify([...document.getElementById('order').options].map(o => [o.value, o.text]))"))
            checks.check(len(options) == 1 + 2 * (len(dates) - 1), "two orders for each pair of neighbouring dates",
                         f"{options}")
            for value, text in options[1:]:
                kind = "price" if text.startswith("price change") else "rank"
                d = int(value) // 2
                browser.evaluate(CHOOSE % json.dumps(value))
                shown = json.loads(browser.evaluate(ALL_ROWS))
                order = expected_order(points, d, kind)
                checks.check([row[0] for row in shown] == [codes[i] for i, _ in order],
                             f"ordered by the {text}", f"{[row[0] for row in shown][:8]}")
                cells = [row[2] for row in shown]
                wanted = [cell_text(v, kind) for _, v in order]
                checks.check(cells == wanted, f"each row shows its {kind} change", f"{cells[:4]} {wanted[:4]}")
            browser.evaluate(CHOOSE % json.dumps(""))
            shown = json.loads(browser.evaluate(ALL_ROWS))
            checks.check([row[0] for row in shown] == codes, "the column chosen again gives the rank order")
            events = list(browser.events)
    except (DevToolsError, OSError) as error:
        print(f"FAIL: browser: {error}")
        return 1
    found = problems(events)
    checks.check(not found, "no console error, warning or exception", f"{found[:5]}")
    print(f"{checks.passed} passed, {checks.failed} failed")
    return 0 if checks.failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
