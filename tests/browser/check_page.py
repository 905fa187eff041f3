#!/usr/bin/env python3
"""Opens the page that --page writes in headless Chromium and uses it.

    check_page.py PAGE [--rows N] [--screenshot OUT.png]

The page is loaded from disk (file://). The checks:

- the browser asks for no file besides the page itself;
- no console message of level error or warning and no uncaught exception,
  from loading the page or from clicking;
- the ranking table has one row per later-list line (as many as the text of
  the file holds, and N with --rows), in rank order, eight cells each;
- the summary is laid out above the ranking table;
- a mouse click on a column heading sorts the rows by that column: the names
  alphabetically, the price change from the largest down on a second click,
  back to rank order on "Rank now" and from the last rank up on a second click.

Exit status: 0 when every check passes, 1 when one fails or the browser
misbehaves, 2 for a usage error, 77 (a skipped test for CTest) when no
Chromium is installed.
"""

import argparse
import json
import os
import pathlib
import re
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from devtools import SKIP_STATUS, Browser, Checks, DevToolsError, find_chromium  # noqa: E402

COLUMNS = 8

ROWS_PROBE = r"""
(() => {
  const table = document.getElementById('ranking');
  return JSON.stringify([...table.tBodies[0].rows].map(row => [...row.cells].map(cell => cell.textContent)));
})()
"""

LAYOUT_PROBE = r"""
(() => JSON.stringify({
  summary: document.querySelector('.summary').getBoundingClientRect().top,
  ranking: document.getElementById('ranking').getBoundingClientRect().top,
}))()
"""

# Scrolls a heading's button into view and returns its centre.
BUTTON_PROBE = r"""
(() => {
  const button = [...document.querySelectorAll('#ranking thead button')].find(b => b.textContent === %s);
  button.scrollIntoView({block: 'center'});
  const box = button.getBoundingClientRect();
  return JSON.stringify({x: box.x + box.width / 2, y: box.y + box.height / 2});
})()
"""


def click(browser, label):
    """Clicks the heading button `label` with the mouse, as a reader would."""
    point = json.loads(browser.evaluate(BUTTON_PROBE % json.dumps(label)))
    for kind in ("mousePressed", "mouseReleased"):
        browser.call("Input.dispatchMouseEvent", type=kind, x=point["x"], y=point["y"],
                     button="left", clickCount=1)
    return json.loads(browser.evaluate(ROWS_PROBE))


def percent(text):
    """The number of a change cell, None where it has none."""
    plain = re.sub(r"^[\u25b2\u25bc=] ", "", text).rstrip("%")
    try:
        return float(plain)
    except ValueError:
        return None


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


def main(argv):
    parser = argparse.ArgumentParser(description="Check the page of --page in headless Chromium.")
    parser.add_argument("page", help="the HTML page that --page wrote")
    parser.add_argument("--rows", type=int, metavar="N", help="number of later-list lines")
    parser.add_argument("--screenshot", metavar="OUT.png", help="also save a PNG of the page")
    args = parser.parse_args(argv[1:])

    chromium = find_chromium()
    if not chromium:
        print("SKIPPED: no chromium found")
        return SKIP_STATUS

    page = pathlib.Path(args.page).resolve()
    try:
        text = page.read_bytes().decode("utf-8")
    except (OSError, UnicodeDecodeError) as error:
        print(f"FAIL: cannot read {page} as UTF-8: {error}")
        return 1
    body = text[text.index('<table id="ranking">'):]
    body = body[body.index("<tbody>"):body.index("</tbody>")]
    text_rows = len(re.findall(r"<tr[\s>]", body))

    checks = Checks()
    try:
        with Browser(chromium) as browser:
            for domain in ("Network", "Runtime", "Log"):
                browser.call(f"{domain}.enable")
            browser.open(page.as_uri())
            rows = json.loads(browser.evaluate(ROWS_PROBE))
            layout = json.loads(browser.evaluate(LAYOUT_PROBE))
            by_name = click(browser, "Name")
            click(browser, "Change")
            by_change_down = click(browser, "Change")
            by_rank = click(browser, "Rank now")
            by_rank_down = click(browser, "Rank now")
            if args.screenshot:
                browser.evaluate("window.scrollTo(0, 0)")
                browser.screenshot(args.screenshot, max_height=1400)
            events = list(browser.events)
    except (DevToolsError, OSError) as error:
        print(f"FAIL: browser: {error}")
        return 1

    requests = [e["params"]["request"]["url"] for e in events if e["method"] == "Network.requestWillBeSent"]
    others = [url for url in requests if url != page.as_uri() and not url.startswith("data:")]
    checks.check(page.as_uri() in requests and not others, "the browser asks for the page and no other file",
                 f"{requests[:5]}")
    found = problems(events)
    checks.check(not found, "no console error, warning or exception", f"{found[:5]}")

    checks.check(len(rows) == text_rows, f"the browser has the text's {text_rows} ranking rows",
                 f"browser has {len(rows)}")
    if args.rows is not None:
        checks.check(len(rows) == args.rows, f"{args.rows} ranking rows", f"found {len(rows)}")
    checks.check(all(len(r) == COLUMNS for r in rows), f"every ranking row has {COLUMNS} cells")
    ranks = [int(r[0]) for r in rows]
    checks.check(ranks == list(range(1, len(rows) + 1)), "without a click the rows are in rank order")
    checks.check(layout["summary"] < layout["ranking"], "the summary is shown above the ranking",
                 f"{layout}")

    names = [r[3] for r in by_name]
    checks.check(sorted(by_name) == sorted(rows), "sorting keeps every row")
    checks.check(names == sorted(names, key=str.casefold) or names == sorted(names),
                 "a click on Name sorts by name", f"{names[:5]}")
    changes = [percent(r[7]) for r in by_change_down]
    numbers = [c for c in changes if c is not None]
    checks.check(numbers == sorted(numbers, reverse=True) and changes[:len(numbers)] == numbers,
                 "a second click on Change sorts the largest gain first", f"{changes[:5]}")
    checks.check(by_rank == rows, "a click on Rank now after another column restores the rank order")
    checks.check([int(r[0]) for r in by_rank_down] == list(range(len(rows), 0, -1)),
                 "a second click on Rank now sorts from the last rank up")

    if args.screenshot:
        print(f"screenshot: {args.screenshot}")
    print(f"{checks.passed} passed, {checks.failed} failed")
    return 0 if checks.failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
