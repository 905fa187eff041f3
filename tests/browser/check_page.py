#!/usr/bin/env python3
"""Opens the page that --page writes in headless Chromium and uses it.

    check_page.py PAGE CSV [--rows N]

PAGE and CSV are what one run wrote with --page and --csv. The page is
loaded from disk (file://); the expectations come from its data (the JSON in
#page-data, read here by Python) and from the CSV. The checks:

- every row of the table, read page by page through the pager in rank order,
  shows what the CSV holds for it (the numbers as the reports print them);
  N later-list rows with --rows;
- a click on each column heading sorts every row (not only the first page)
  as computed here from the data: both ways, equal keys in rank order, NaN
  and empty cells last; the heading's aria-sort tells the order;
- the search box, typed into, finds the rows whose code or name holds the
  text (without case and accents), and each status filter its rows; the
  count line says how many match;
- sorting from the keyboard: Tab to the Name heading, Enter, then Space;
- printing shows the rows of the current view, at most 1 000, with a note of
  how many more there are, and (where pdftotext is installed) the print to
  PDF repeats the column headings on every page of the table;
- without scripts: the summary, the movers and the first 200 rows in rank
  order, and a line saying that the full table needs scripts;
- at 390 px width: rank now, the rank change, name, price now and change lie
  within the viewport, the page does not scroll sideways, and no date breaks;
- the browser asks for no file besides the page itself, and no console
  message of level error or warning and no uncaught exception occurs.

Exit status: 0 when every check passes, 1 when one fails or the browser
misbehaves, 2 for a usage error, 77 (a skipped test for CTest) when no
Chromium is installed.
"""

import argparse
import base64
import csv
import json
import math
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import unicodedata

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from devtools import SKIP_STATUS, Browser, Checks, DevToolsError, find_chromium  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "model"))
import tollvane_model  # noqa: E402

DASH = "\u2013"
COLUMNS = ["Rank now", "Rank then", "Rank change", "Name", "Code", "Price now", "Price then", "Change"]
STATUSES = ["rose", "fell", "unchanged", "new", "dropped"]
FIRST_ROWS = 200
PRINT_LIMIT = 1000

# Every row of the current view, page by page through the pager; each row
# as the texts of its cells.
ALL_ROWS = r"""
(() => {
  const rows = [];
  document.getElementById('first-page').click();
  for (;;) {
    for (const tr of document.querySelectorAll('#ranking tbody tr')) rows.push([...tr.cells].map(c => c.textContent));
    const next = document.getElementById('next-page');
    if (next.disabled) break;
    next.click();
  }
  document.getElementById('first-page').click();
  return JSON.stringify(rows);
})()
"""

CLICK = r"""
(() => {
  [...document.querySelectorAll('#ranking thead button')].find(b => b.textContent === %s).click();
  return [...document.querySelectorAll('#ranking thead th')].map(th => th.getAttribute('aria-sort'));
})()
"""

COUNT = "document.getElementById('count').textContent"


def page_data(text):
    start = text.index('<script type="application/json" id="page-data">')
    start = text.index(">", start) + 1
    return json.loads(text[start:text.index("</script>", start)])


def number_of(value):
    """A data value as the page's script reads it."""
    if value is None or isinstance(value, (int, float)):
        return value
    if value.endswith("nan"):
        return math.nan
    if value.endswith("infinity"):
        return -math.inf if value.startswith("-") else math.inf
    return float(value)


def fold(text):
    """Text without case and accents, as the page compares it."""
    if any(not " " <= c <= "~" for c in text):
        text = re.sub("[\u0300-\u036f]", "", unicodedata.normalize("NFD", text))
    return text.lower()


class Rows:
    """The rows of the page's data: the later-list rows, then the dropped."""

    def __init__(self, data):
        self.later = data["later"]
        self.dropped = data["dropped"]
        self.count = len(self.later) + len(self.dropped)

    def row(self, i):
        return self.later[i] if i < len(self.later) else self.dropped[i - len(self.later)]

    def status(self, i):
        if i >= len(self.later):
            return "dropped"
        earlier = self.later[i][0]
        if earlier == 0:
            return "new"
        return "rose" if earlier > i + 1 else "fell" if earlier < i + 1 else "unchanged"

    def value(self, column, i):
        """The value that column sorts row i by; None for an empty cell."""
        row, status, is_later = self.row(i), self.status(i), i < len(self.later)
        return [
            lambda: i + 1 if is_later else None,
            lambda: None if status == "new" else row[0],
            lambda: None if status in ("new", "dropped") else row[0] - (i + 1),
            lambda: row[2],
            lambda: row[1],
            lambda: number_of(row[3]) if is_later else None,
            lambda: None if status == "new" else number_of(row[4] if is_later else row[3]),
            lambda: None if status in ("new", "dropped") else number_of(row[5]),
        ][column]()

    def order(self, column, descending):
        """Row indexes in the order of column: equal keys in rank order,
        NaN and then empty cells last."""
        values = [self.value(column, i) for i in range(self.count)]
        text = column in (3, 4)
        valued = [i for i in range(self.count) if values[i] not in (None, "") and not (
            not text and math.isnan(values[i]))]
        nans = [i for i in range(self.count) if not text and values[i] is not None and math.isnan(values[i])]
        empty = [i for i in range(self.count) if values[i] in (None, "")]
        key = (lambda i: fold(values[i])) if text else (lambda i: values[i])
        # Python's sort is stable with reverse=True as well.
        return sorted(valued, key=key, reverse=descending) + nans + empty

    def identity(self, i):
        """What the first two cells of row i show."""
        if i < len(self.later):
            earlier = self.later[i][0]
            return [str(i + 1), str(earlier) if earlier else DASH]
        return [DASH, str(self.dropped[i - len(self.later)][0])]


def grouped(n):
    return f"{n:,}".replace(",", "\u00a0")


def expected_cells(record, direction):
    """The eight cells of a CSV record as the page shows them."""
    status = record["status"]
    rank, earlier = record["rank"], record["earlier_rank"]
    if status == "dropped":
        change_places = "dropped"
    elif status == "new":
        change_places = "new"
    else:
        places = int(earlier) - int(rank)
        change_places = f"+{places}" if places > 0 else str(places)
    change = record["change_percent"]
    if change == "":
        change_cell = DASH
    else:
        change_cell = ("+" if direction == "u" and not change.startswith("-") else "") + change + "%"
    return [rank or DASH, earlier or DASH, change_places, record["name"], record["code"],
            report_price(record["price"]) or DASH, report_price(record["earlier_price"]) or DASH, change_cell]


def report_price(text):
    """A CSV price, the number as the list holds it, as the reports and the
    page print it (12.5 as 12.50, 8.1751 as 8.175)."""
    if text == "":
        return ""
    return tollvane_model.price_text(float(text)).decode("ascii").replace(",", ".")


def csv_field(text):
    # Text fields that a spreadsheet would take for a formula carry an apostrophe.
    return text[1:] if text[:1] == "'" and text[1:2] in ("=", "+", "-", "@", "\t", "\r") else text


def price_direction(row):
    if len(row) > 6:
        return "u" if row[6] > 0 else "d"
    now, then = number_of(row[3]), number_of(row[4])
    return "u" if now > then else "d" if now < then else "e" if now == then else "n"


def problems(events):
    """Console errors and warnings, exceptions and log errors among the events."""
    found = []
    for event in events:
        method, params = event["method"], event.get("params", {})
        if method == "Runtime.exceptionThrown":
            found.append(params["exceptionDetails"].get("text", "exception"))
        elif method == "Runtime.consoleAPICalled" and params.get("type") in ("error", "warning", "assert"):
            found.append(f"console.{params['type']}")
        elif method == "Log.entryAdded" and params["entry"].get("level") in ("error", "warning"):
            found.append(params["entry"].get("text", "log entry"))
    return found


def type_text(browser, text):
    """Types `text` into the search box as key strokes, after emptying it."""
    browser.evaluate("(() => { const s = document.getElementById('search'); s.focus(); s.select(); })()")
    browser.call("Input.dispatchKeyEvent", type="keyDown", key="Backspace", code="Backspace",
                 windowsVirtualKeyCode=8)
    browser.call("Input.dispatchKeyEvent", type="keyUp", key="Backspace", code="Backspace",
                 windowsVirtualKeyCode=8)
    for character in text:
        browser.call("Input.insertText", text=character)


def press(browser, key, code, key_code, text=None):
    extra = {"text": text} if text else {}
    browser.call("Input.dispatchKeyEvent", type="keyDown", key=key, code=code, windowsVirtualKeyCode=key_code,
                 **extra)
    browser.call("Input.dispatchKeyEvent", type="keyUp", key=key, code=code, windowsVirtualKeyCode=key_code)


def check_table(checks, browser, rows, records, later_rows):
    shown = json.loads(browser.evaluate(ALL_ROWS))
    checks.check(len(shown) == rows.count, f"the table has all {rows.count} rows, later and dropped",
                 f"found {len(shown)}")
    if later_rows is not None:
        checks.check(len(rows.later) == later_rows, f"{later_rows} later-list rows", f"found {len(rows.later)}")
    checks.check(browser.evaluate(COUNT) == f"1\u2013{min(100, rows.count)} of {grouped(rows.count)}",
                 "the count line shows the first page of all rows", browser.evaluate(COUNT))
    directions = [price_direction(rows.later[i]) if rows.status(i) not in ("new", "dropped") else ""
                  for i in range(len(rows.later))] + [""] * len(rows.dropped)
    expected = [expected_cells(record, direction) for record, direction in zip(records, directions)]
    wrong = [(e, s) for e, s in zip(expected, shown) if e != s]
    checks.check(not wrong and len(expected) == len(shown),
                 "in rank order every row shows the CSV's figures", f"{len(wrong)} differ, first {wrong[:2]}")


def check_sorting(checks, browser, rows):
    for column, label in enumerate(COLUMNS):
        # The first click sorts up, the next down; Rank now starts sorted up.
        for _ in range(2):
            sorts = browser.evaluate(CLICK % json.dumps(label))
            descending = sorts[column] == "descending"
            others = [s for k, s in enumerate(sorts) if k != column]
            shown = [cells[:2] for cells in json.loads(browser.evaluate(ALL_ROWS))]
            expected = [rows.identity(i) for i in rows.order(column, descending)]
            first_wrong = next((k for k, (a, b) in enumerate(zip(shown, expected)) if a != b), None)
            way = "descending" if descending else "ascending"
            checks.check(shown == expected and sorts[column] in ("ascending", "descending") and
                         others == [None] * 7,
                         f"{label} {way}: every row in the order of the data",
                         f"aria-sort {sorts}; first difference at {first_wrong}: "
                         f"{shown[first_wrong] if first_wrong is not None else ''} "
                         f"!= {expected[first_wrong] if first_wrong is not None else ''}")
    browser.evaluate(CLICK % json.dumps("Rank now"))


def check_finding(checks, browser, rows):
    queries = ["c00001", "alpha", "cafe", "CAFÉ", "</script>", "same name", "zzzz-nothing"]
    for query in queries:
        type_text(browser, query)
        wanted = fold(query)
        expected = [i for i in range(rows.count)
                    if wanted in fold(rows.row(i)[2]) or wanted in fold(rows.row(i)[1])]
        shown = [cells[:2] for cells in json.loads(browser.evaluate(ALL_ROWS))]
        count = browser.evaluate(COUNT)
        line = (f"No row matches, {grouped(rows.count)} in all" if not expected else
                f"1\u2013{min(100, len(expected))} of {grouped(len(expected))} matching, {grouped(rows.count)} in all")
        checks.check(shown == [rows.identity(i) for i in expected] and count == line,
                     f"typing {query!r} finds its {len(expected)} rows", f"{len(shown)} shown, count {count!r}")
    type_text(browser, "")
    checks.check(browser.evaluate(COUNT).endswith(f"of {grouped(rows.count)}"), "an empty search shows every row",
                 browser.evaluate(COUNT))

    for status in STATUSES + ["all"]:
        browser.evaluate("(() => { const s = document.getElementById('status'); s.value = %s;"
                         " s.dispatchEvent(new Event('change')); })()" % json.dumps(status))
        expected = [i for i in range(rows.count) if status == "all" or rows.status(i) == status]
        shown = [cells[:2] for cells in json.loads(browser.evaluate(ALL_ROWS))]
        checks.check(shown == [rows.identity(i) for i in expected] and len(expected) > 0,
                     f"the status filter {status!r} shows its {len(expected)} rows", f"{len(shown)} shown")

    browser.evaluate("(() => { const s = document.getElementById('status'); s.value = 'fell';"
                     " s.dispatchEvent(new Event('change')); })()")
    type_text(browser, "alpha")
    expected = [i for i in range(rows.count) if rows.status(i) == "fell" and "alpha" in fold(rows.row(i)[2])]
    shown = [cells[:2] for cells in json.loads(browser.evaluate(ALL_ROWS))]
    checks.check(shown == [rows.identity(i) for i in expected], "search and status filter together",
                 f"{len(shown)} shown, {len(expected)} expected")
    # Sorting keeps the search and the filter, in the new order.
    browser.evaluate(CLICK % json.dumps("Price now"))
    shown = [cells[:2] for cells in json.loads(browser.evaluate(ALL_ROWS))]
    found = set(expected)
    in_order = [i for i in rows.order(5, False) if i in found]
    checks.check(shown == [rows.identity(i) for i in in_order], "a sort keeps the search and the filter",
                 f"{len(shown)} shown, {len(in_order)} expected")
    browser.evaluate(CLICK % json.dumps("Rank now"))
    live = browser.evaluate("document.getElementById('count').getAttribute('aria-live')")
    checks.check(live == "polite", "the count line is an aria-live region", f"{live}")
    type_text(browser, "")
    browser.evaluate("(() => { const s = document.getElementById('status'); s.value = 'all';"
                     " s.dispatchEvent(new Event('change')); })()")


def check_keyboard(checks, browser, rows):
    browser.evaluate("document.activeElement.blur(); window.scrollTo(0, 0)")
    for _ in range(40):
        press(browser, "Tab", "Tab", 9)
        if browser.evaluate("document.activeElement.textContent") == "Name" and browser.evaluate(
                "document.activeElement.closest('#ranking thead') !== null"):
            break
    checks.check(browser.evaluate("document.activeElement.textContent") == "Name",
                 "Tab reaches the Name heading")
    name_order = lambda descending: [rows.identity(i) for i in rows.order(3, descending)[:100]]
    first_page = "JSON.stringify([...document.querySelectorAll('#ranking tbody tr')].map(r => [r.cells[0].textContent, r.cells[1].textContent]))"
    press(browser, "Enter", "Enter", 13, "\r")
    sort = browser.evaluate("document.activeElement.parentElement.getAttribute('aria-sort')")
    checks.check(sort == "ascending" and json.loads(browser.evaluate(first_page)) == name_order(False),
                 "Enter on the Name heading sorts by name", f"aria-sort {sort}")
    press(browser, " ", "Space", 32, " ")
    sort = browser.evaluate("document.activeElement.parentElement.getAttribute('aria-sort')")
    checks.check(sort == "descending" and json.loads(browser.evaluate(first_page)) == name_order(True),
                 "Space on it sorts the other way round", f"aria-sort {sort}")


def check_print(checks, browser, rows):
    browser.call("Emulation.setEmulatedMedia", media="print")
    browser.evaluate("window.dispatchEvent(new Event('beforeprint'))")
    printed = browser.evaluate("document.querySelectorAll('#ranking tbody tr').length")
    note = browser.evaluate("document.getElementById('print-note').textContent")
    hidden = browser.evaluate("[...document.querySelectorAll('.controls, .pager')]"
                              ".every(e => getComputedStyle(e).display === 'none')")
    more = rows.count - min(rows.count, PRINT_LIMIT)
    checks.check(printed == min(rows.count, PRINT_LIMIT), f"a print shows {min(rows.count, PRINT_LIMIT)} rows",
                 f"{printed}")
    checks.check((note == f"{grouped(more)} more rows of this view are not printed.") if more else note == "",
                 "the print says how many more rows there are", repr(note))
    checks.check(hidden, "the print leaves out the controls and the pager")
    browser.evaluate("window.dispatchEvent(new Event('afterprint'))")
    browser.call("Emulation.setEmulatedMedia", media="")
    check_printed_headings(checks, browser)
    checks.check(browser.evaluate("document.querySelectorAll('#ranking tbody tr').length") == min(100, rows.count),
                 "after the print the page of rows is back")


def check_printed_headings(checks, browser):
    """The print to PDF repeats the table's headings on every page that the
    table reaches (read back with pdftotext, skipped visibly without it)."""
    pdftotext = shutil.which("pdftotext")
    if not pdftotext:
        print("SKIPPED: the headings on every printed page: no pdftotext (apt-get install poppler-utils)")
        return
    pdf = base64.b64decode(browser.call("Page.printToPDF", paperWidth=8.27, paperHeight=11.69)["data"])
    with tempfile.TemporaryDirectory(prefix="tollvane-print-") as directory:
        path = os.path.join(directory, "page.pdf")
        with open(path, "wb") as f:
            f.write(pdf)
        text = subprocess.run([pdftotext, "-layout", path, "-"], capture_output=True, text=True).stdout
    pages = text.split("\f")
    if pages and not pages[-1].strip():
        pages.pop()
    with_headings = [k for k, page in enumerate(pages) if re.search(r"Rank now +Rank then", page)]
    first = with_headings[0] if with_headings else len(pages)
    # A last page may hold only the note of the rows not printed.
    missing = [k + 1 for k in range(first, len(pages)) if k not in with_headings and not (
        k == len(pages) - 1 and "not printed" in pages[k] and len(pages[k].split()) < 12)]
    checks.check(with_headings and not missing,
                 f"the print repeats the column headings on each of the table's {len(pages) - first} pages",
                 f"pages without them: {missing[:10]} of {len(pages)}")


PHONE_PROBE = r"""
(() => {
  const row = document.querySelector('#ranking tbody tr');
  const box = c => { const b = row.cells[c].getBoundingClientRect(); return [b.left, b.right, b.width]; };
  const dates = [...document.querySelectorAll('h1 .date, h2 .date')].map(d => d.getClientRects().length);
  return JSON.stringify({
    width: window.innerWidth,
    scrollWidth: document.documentElement.scrollWidth,
    cells: [0, 1, 2, 3, 4, 5, 6, 7].map(box),
    dates,
  });
})()
"""


def check_phone(checks, browser, page):
    browser.call("Emulation.setDeviceMetricsOverride", width=390, height=844, deviceScaleFactor=2, mobile=True)
    browser.open(page.as_uri())
    probe = json.loads(browser.evaluate(PHONE_PROBE))
    shown = [probe["cells"][c] for c in (0, 2, 3, 5, 7)]
    hidden = [probe["cells"][c] for c in (1, 4, 6)]
    checks.check(probe["width"] == 390 and probe["scrollWidth"] <= 390, "at 390 px the page does not scroll sideways",
                 f"{probe['width']} wide, scrolls to {probe['scrollWidth']}")
    checks.check(all(left >= 0 and right <= 390 and width > 0 for left, right, width in shown),
                 "at 390 px rank now, the rank change, name, price now and change are within the viewport",
                 f"{shown}")
    checks.check(all(width == 0 for _, _, width in hidden), "at 390 px the other three columns wait for the switch",
                 f"{hidden}")
    checks.check(all(n == 1 for n in probe["dates"]) and len(probe["dates"]) == 3, "no date breaks inside itself",
                 f"{probe['dates']}")
    browser.evaluate("document.getElementById('all-columns').click()")
    probe = json.loads(browser.evaluate(PHONE_PROBE))
    checks.check(all(width > 0 for _, _, width in probe["cells"]) and probe["scrollWidth"] <= 390,
                 "the All columns switch shows the other columns, scrolling inside the table",
                 f"{probe['cells']}, page scrolls to {probe['scrollWidth']}")
    browser.call("Emulation.clearDeviceMetricsOverride")


NO_SCRIPT_PROBE = r"""
JSON.stringify({
  view: getComputedStyle(document.getElementById('view')).display,
  summary: [...document.querySelectorAll('.summary dt')].map(dt => dt.textContent),
  summaryTop: document.querySelector('.summary').getBoundingClientRect().top,
  movers: [...document.querySelectorAll('#movers-heading ~ .orders h3')].map(h => h.textContent),
  moverRows: document.querySelectorAll('.orders tbody tr').length,
  firstRows: [...document.querySelectorAll('#first-rows tbody tr')].map(r => r.cells[0].textContent),
  tableTop: document.getElementById('first-rows').getBoundingClientRect().top,
  note: [...document.querySelectorAll('noscript ~ *, noscript *, p')].map(p => p.textContent)
    .filter(t => t.includes('needs scripts')).length,
})
"""


def check_no_script(checks, chromium, page, rows):
    with Browser(chromium) as browser:
        browser.call("Emulation.setScriptExecutionDisabled", value=True)
        browser.open(page.as_uri())
        probe = json.loads(browser.evaluate(NO_SCRIPT_PROBE))
    first = min(FIRST_ROWS, len(rows.later))
    checks.check(probe["view"] == "none", "without scripts the scripted table stays hidden", probe["view"])
    checks.check(len(probe["summary"]) == 9 and probe["summaryTop"] < probe["tableTop"],
                 "without scripts the summary shows, above the table", f"{probe['summary']}")
    checks.check(probe["movers"] == ["Largest moves", "Fell furthest", "Rose furthest"] and probe["moverRows"] > 0,
                 "without scripts the movers show", f"{probe['movers']}, {probe['moverRows']} rows")
    checks.check(probe["firstRows"] == [str(r) for r in range(1, first + 1)],
                 f"without scripts the first {first} rows show in rank order", f"{len(probe['firstRows'])} rows")
    checks.check(probe["note"] == 1, "one line says that the full table needs scripts", f"{probe['note']}")


def main(argv):
    parser = argparse.ArgumentParser(description="Check the page of --page in headless Chromium.")
    parser.add_argument("page", help="the HTML page that --page wrote")
    parser.add_argument("csv", help="the CSV that --csv wrote in the same run")
    parser.add_argument("--rows", type=int, metavar="N", help="number of later-list lines")
    args = parser.parse_args(argv[1:])

    chromium = find_chromium()
    if not chromium:
        print("SKIPPED: no chromium found")
        return SKIP_STATUS

    page = pathlib.Path(args.page).resolve()
    try:
        rows = Rows(page_data(page.read_bytes().decode("utf-8")))
        with open(args.csv, newline="", encoding="utf-8") as f:
            records = [{k: csv_field(v) for k, v in r.items()} for r in csv.DictReader(f)]
    except (OSError, UnicodeDecodeError, ValueError) as error:
        print(f"FAIL: cannot read the page's data or the CSV: {error}")
        return 1

    checks = Checks()
    try:
        with Browser(chromium) as browser:
            for domain in ("Network", "Runtime", "Log"):
                browser.call(f"{domain}.enable")
            browser.open(page.as_uri())
            check_table(checks, browser, rows, records, args.rows)
            check_sorting(checks, browser, rows)
            check_finding(checks, browser, rows)
            check_keyboard(checks, browser, rows)
            check_print(checks, browser, rows)
            check_phone(checks, browser, page)
            events = list(browser.events)
        check_no_script(checks, chromium, page, rows)
    except (DevToolsError, OSError) as error:
        print(f"FAIL: browser: {error}")
        return 1

    requests = [e["params"]["request"]["url"] for e in events if e["method"] == "Network.requestWillBeSent"]
    others = [url for url in requests if url != page.as_uri() and not url.startswith("data:")]
    checks.check(page.as_uri() in requests and not others, "the browser asks for the page and no other file",
                 f"{others[:5]}")
    found = problems(events)
    checks.check(not found, "no console error, warning or exception", f"{found[:5]}")

    print(f"{checks.passed} passed, {checks.failed} failed")
    return 0 if checks.failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
