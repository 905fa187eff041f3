#!/usr/bin/env python3
"""Opens a tollvane.html in headless Chromium and checks what a reader sees.

    check_report.py REPORT_DIR [--screenshot OUT.png] [--later-rows N]

The page is loaded from disk (file://) together with the arrow images beside
it. The script counts the rows of both tables and the images in the file's
text with a plain parse of its own, then compares those counts with the
document that the browser built and laid out:

- the ranking table has one row for each later-list line and a header row
  before rows 1, 26, 51 and so on; every row spans seven columns;
- the movers table has one header row and twenty rows of seven cells;
- every row is laid out with a height;
- every image has loaded, 10 pixels wide and as high as its height attribute.

--later-rows N also requires exactly N ranking rows besides the header rows.
Exit status: 0 when every check passes, 1 when one fails or the browser
misbehaves, 2 for a usage error, 77 (a skipped test for CTest) when no
Chromium is installed.
"""

import argparse
import json
import math
import os
import pathlib
import re
import sys

# The helper is imported from beside this script; leave no bytecode in the tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from devtools import SKIP_STATUS, Browser, Checks, DevToolsError, find_chromium  # noqa: E402

HEADER_EVERY = 25
MOVERS_ROWS = 20
COLUMNS = 7
IMAGE_WIDTH = 10
IMAGE_HEIGHTS = {"up.gif": 14, "down.gif": 14, "equal.gif": 12}

TABLE_START = re.compile(rb"<table\b", re.IGNORECASE)
TABLE_END = re.compile(rb"</table\s*>", re.IGNORECASE)
ROW_START = re.compile(rb"<tr\b", re.IGNORECASE)
HEADER_CELL = re.compile(rb"<th\b", re.IGNORECASE)
IMAGE = re.compile(rb"<img\b[^>]*>", re.IGNORECASE)
SOURCE = re.compile(rb"""\bsrc\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s>]+))""", re.IGNORECASE)

# Runs in the page once it has loaded; returns what the browser made of it.
DOM_PROBE = r"""
(() => {
  const rowInfo = row => ({
    header: row.querySelector('th') !== null,
    columns: [...row.cells].reduce((sum, cell) => sum + cell.colSpan, 0),
    height: row.getBoundingClientRect().height,
  });
  return JSON.stringify({
    tables: [...document.querySelectorAll('table')].map(table => ({
      rows: [...table.rows].map(rowInfo),
      height: table.getBoundingClientRect().height,
    })),
    images: [...document.images].map(image => ({
      src: image.getAttribute('src'),
      heightAttribute: image.getAttribute('height'),
      complete: image.complete,
      naturalWidth: image.naturalWidth,
      naturalHeight: image.naturalHeight,
    })),
  });
})()
"""


def parse_report(text):
    """Counts tables, rows and images in the report's bytes.

    Returns a list with one entry per table, each a list of booleans, one per
    row: True for a header row. Names in the report cannot hold a raw "<", so
    tags are found by their names alone.
    """
    tables = []
    position = 0
    while True:
        start = TABLE_START.search(text, position)
        if not start:
            break
        end = TABLE_END.search(text, start.end())
        body = text[start.end():end.start() if end else len(text)]
        starts = [m.start() for m in ROW_START.finditer(body)] + [len(body)]
        tables.append([bool(HEADER_CELL.search(body[a:b])) for a, b in zip(starts, starts[1:])])
        position = end.end() if end else len(text)
    return tables


def image_sources(text):
    """Returns the src attribute of every IMG tag, in document order."""
    sources = []
    for tag in IMAGE.finditer(text):
        match = SOURCE.search(tag.group(0))
        value = next((g for g in match.groups() if g is not None), b"") if match else b""
        sources.append(value.decode("latin-1"))
    return sources


def expected_header_positions(data_rows):
    """Row indexes of the header rows: before data rows 1, 26, 51, ..."""
    groups = math.ceil(data_rows / HEADER_EVERY)
    return [group * (HEADER_EVERY + 1) for group in range(groups)]


def check_tables(checks, text_tables, dom_tables, later_rows):
    checks.check(len(text_tables) == 2, "the report text holds two tables",
                 f"found {len(text_tables)}")
    checks.check(len(dom_tables) == len(text_tables),
                 "the browser shows as many tables as the text holds",
                 f"text {len(text_tables)}, browser {len(dom_tables)}")
    if len(text_tables) < 2 or len(dom_tables) < 2:
        return

    for name, text_rows, dom in zip(("ranking", "movers"), text_tables, dom_tables):
        dom_headers = [row["header"] for row in dom["rows"]]
        checks.check(dom_headers == text_rows,
                     f"{name} table: the browser has the text's {len(text_rows)} rows, "
                     f"{sum(text_rows)} of them header rows",
                     f"browser has {len(dom_headers)} rows, {sum(dom_headers)} header rows")
        wrong = [i + 1 for i, row in enumerate(dom["rows"]) if row["columns"] != COLUMNS]
        checks.check(not wrong, f"{name} table: every row spans {COLUMNS} columns",
                     f"rows {wrong[:10]}")
        flat = [i + 1 for i, row in enumerate(dom["rows"]) if row["height"] <= 0]
        checks.check(not flat and (dom["height"] > 0 or not dom["rows"]),
                     f"{name} table: every row is laid out with a height", f"rows {flat[:10]}")

    ranking = text_tables[0]
    data_rows = ranking.count(False)
    headers = [i for i, header in enumerate(ranking) if header]
    checks.check(headers == expected_header_positions(data_rows),
                 f"ranking table: a header row before rows 1, 26, 51, ... of its {data_rows} rows",
                 f"header rows at row indexes {headers[:10]}")
    if later_rows is not None:
        checks.check(data_rows == later_rows, f"ranking table: {later_rows} rows besides headers",
                     f"found {data_rows}")

    movers = text_tables[1]
    checks.check(movers == [True] + [False] * MOVERS_ROWS,
                 f"movers table: one header row and {MOVERS_ROWS} rows",
                 f"{len(movers)} rows, header rows at {[i for i, h in enumerate(movers) if h]}")


def check_images(checks, sources, dom_images, ranking_rows):
    expected = 2 * ranking_rows + MOVERS_ROWS
    checks.check(len(sources) == expected,
                 f"the text holds {expected} images: two per ranking row, one per movers row",
                 f"found {len(sources)}")
    checks.check([image["src"] for image in dom_images] == sources,
                 "the browser has the text's images, in the same order",
                 f"text {len(sources)}, browser {len(dom_images)}")

    unknown = sorted({s for s in sources if s not in IMAGE_HEIGHTS})
    checks.check(not unknown, "every image is up.gif, down.gif or equal.gif", f"{unknown}")
    not_loaded = [i["src"] for i in dom_images if not i["complete"] or i["naturalWidth"] == 0]
    checks.check(not not_loaded, "every image has loaded",
                 f"{len(not_loaded)} did not, among them {sorted(set(not_loaded))}")
    narrow = [i for i in dom_images if i["naturalWidth"] != IMAGE_WIDTH]
    checks.check(not narrow, f"every image is {IMAGE_WIDTH} pixels wide",
                 ", ".join(sorted({f"{i['src']} {i['naturalWidth']}" for i in narrow})))
    mismatched = [i for i in dom_images
                  if i["src"] in IMAGE_HEIGHTS
                  and (i["naturalHeight"] != IMAGE_HEIGHTS[i["src"]]
                       or i["heightAttribute"] != str(IMAGE_HEIGHTS[i["src"]]))]
    checks.check(not mismatched, "every image is as high as its height attribute says",
                 ", ".join(sorted({f"{i['src']} {i['naturalHeight']} (attribute "
                                   f"{i['heightAttribute']})" for i in mismatched})))


def main(argv):
    parser = argparse.ArgumentParser(
        description="Check tollvane.html in headless Chromium.")
    parser.add_argument("report_dir", help="directory holding tollvane.html and the images")
    parser.add_argument("--screenshot", metavar="OUT.png", help="also save a PNG of the page")
    parser.add_argument("--later-rows", type=int, metavar="N",
                        help="number of ranking rows that the report must have")
    args = parser.parse_args(argv[1:])

    chromium = find_chromium()
    if not chromium:
        print("SKIPPED: no chromium found")
        return SKIP_STATUS

    report = pathlib.Path(args.report_dir).resolve() / "tollvane.html"
    try:
        text = report.read_bytes()
    except OSError as error:
        print(f"FAIL: cannot read {report}: {error.strerror}")
        return 1

    text_tables = parse_report(text)
    sources = image_sources(text)

    try:
        with Browser(chromium) as browser:
            browser.open(report.as_uri())
            dom = json.loads(browser.evaluate(DOM_PROBE))
            if args.screenshot:
                browser.screenshot(args.screenshot)
    except (DevToolsError, OSError) as error:
        print(f"FAIL: browser: {error}")
        return 1

    checks = Checks()
    check_tables(checks, text_tables, dom["tables"], args.later_rows)
    ranking_rows = text_tables[0].count(False) if text_tables else 0
    check_images(checks, sources, dom["images"], ranking_rows)
    if args.screenshot:
        print(f"screenshot: {args.screenshot}")
    print(f"{checks.passed} passed, {checks.failed} failed")
    return 0 if checks.failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
