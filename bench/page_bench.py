#!/usr/bin/env python3
"""Opens pages that --page wrote in headless Chromium and times their use.

    page_bench.py [--runs R] [--load-limit S] [--json OUT] PAGE...

For every page, R times in a fresh browser each:

- first rows: from the start of the navigation until a frame has been drawn
  with a row in the ranking table's body (a requestAnimationFrame poll that
  is installed before the page's own scripts run);
- load: until the load event;
- sort by name and by change: a click on the heading button until the next
  frame has been drawn (the time the reader waits for the new order);
- order by dates (pages of a series of dates only): the last choice of
  the order of the dates until the next frame;
- keystroke: a character typed into the search box until the next frame,
  for each of the characters of a short query and a backspace (absent on
  pages without a search box);
- memory: the resident size of the tab's renderer process after all that,
  its peak, the JavaScript heap in use, and the heap still in use after a
  garbage collection (what the page keeps).

Prints one line per run and, at the end, the medians per page; with --json
also writes every figure to OUT. A page that does not draw its rows within
the load limit is reported as such and not used further.
"""

import argparse
import json
import os
import pathlib
import statistics
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "browser"))
from devtools import Browser, DevToolsError, find_chromium  # noqa: E402

# Runs before the page's own scripts: records when the first frame with a
# ranking row in it has been drawn. A rAF callback runs before the frame's
# paint, so the time is taken in a task queued from the frame after.
FIRST_ROWS_WATCH = r"""
(() => {
  const poll = () => {
    if (document.querySelector('#ranking tbody tr')) {
      requestAnimationFrame(() => setTimeout(() => { window.__firstRows = performance.now(); }));
      return;
    }
    requestAnimationFrame(poll);
  };
  requestAnimationFrame(poll);
})();
"""

# Clicks a heading button and resolves with the milliseconds until the frame
# that shows the result has been drawn.
CLICK_TIMING = r"""
new Promise(resolve => {
  const button = [...document.querySelectorAll('#ranking thead button')]
    .find(b => b.textContent.trim() === %s);
  const start = performance.now();
  button.click();
  requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - start)));
})
"""

# On the page of a series of dates: chooses the last option of the order
# (the rank move between the last two dates) and resolves with the
# milliseconds until the frame that shows it; null on other pages.
ORDER_TIMING = r"""
new Promise(resolve => {
  const order = document.getElementById('order');
  if (!order) {
    resolve(null);
    return;
  }
  const start = performance.now();
  order.value = order.options[order.options.length - 1].value;
  order.dispatchEvent(new Event('change'));
  requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - start)));
})
"""

# Types `text` into the search box one character at a time, then one
# backspace; resolves with the milliseconds of each keystroke.
TYPING_TIMING = r"""
(async () => {
  const box = document.querySelector('input[type=search]');
  if (!box) return null;
  box.focus();
  const times = [];
  const key = value => new Promise(resolve => {
    const start = performance.now();
    box.value = value;
    box.dispatchEvent(new InputEvent('input', {bubbles: true}));
    requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - start)));
  });
  const text = %s;
  for (let i = 1; i <= text.length; ++i) times.push(await key(text.slice(0, i)));
  times.push(await key(text.slice(0, text.length - 1)));
  await key('');
  return times;
})()
"""


def renderer_memory(browser):
    """Current and peak resident KiB of the largest renderer of the browser."""
    best = (0, 0)
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            if int(fields[2]) != browser.process.pid:  # the process group
                continue
            with open(f"/proc/{entry}/cmdline", "rb") as f:
                if b"--type=renderer" not in f.read():
                    continue
            status = {}
            with open(f"/proc/{entry}/status") as f:
                for line in f:
                    name, _, value = line.partition(":")
                    status[name] = value.strip()
            rss = int(status["VmRSS"].split()[0])
            peak = int(status["VmHWM"].split()[0])
            best = max(best, (rss, peak))
        except (OSError, KeyError, ValueError, IndexError):
            continue
    return best


def run_once(chromium, page, load_limit, query):
    figures = {}
    with Browser(chromium, timeout=load_limit + 30) as browser:
        browser.call("Page.enable")
        browser.call("Performance.enable")
        browser.call("Page.addScriptToEvaluateOnNewDocument", source=FIRST_ROWS_WATCH)
        start = time.monotonic()
        result = browser.call("Page.navigate", url=page.as_uri())
        if result.get("errorText"):
            raise DevToolsError(result["errorText"])
        try:
            browser.wait_for_event("Page.loadEventFired", load_limit)
        except DevToolsError:
            figures["failed"] = f"did not load in {load_limit:.0f} s"
            return figures
        figures["load_s"] = time.monotonic() - start
        deadline = start + load_limit
        while True:
            first = browser.evaluate("window.__firstRows === undefined ? null : window.__firstRows / 1000")
            if first is not None:
                break
            if time.monotonic() > deadline:
                figures["failed"] = f"no rows drawn in {load_limit:.0f} s"
                return figures
            time.sleep(0.05)
        # performance.now() counts from the start of the navigation.
        figures["first_rows_s"] = first
        for label, key in (("Name", "sort_name_s"), ("Change", "sort_change_s")):
            figures[key] = browser.evaluate(CLICK_TIMING % json.dumps(label)) / 1000
        order = browser.evaluate(ORDER_TIMING)
        if order is not None:
            figures["order_s"] = order / 1000
        typing = browser.evaluate(TYPING_TIMING % json.dumps(query))
        if typing is not None:
            figures["keystroke_s"] = statistics.median(typing) / 1000
            figures["keystroke_max_s"] = max(typing) / 1000
        rss, peak = renderer_memory(browser)
        figures["tab_rss_mib"] = rss / 1024
        figures["tab_peak_mib"] = peak / 1024
        metrics = {m["name"]: m["value"] for m in browser.call("Performance.getMetrics")["metrics"]}
        figures["js_heap_mib"] = metrics.get("JSHeapUsedSize", 0) / 2**20
        # What the page keeps, without what the next collection would free.
        browser.call("HeapProfiler.collectGarbage")
        metrics = {m["name"]: m["value"] for m in browser.call("Performance.getMetrics")["metrics"]}
        figures["js_heap_kept_mib"] = metrics.get("JSHeapUsedSize", 0) / 2**20
    return figures


COLUMNS = [("first_rows_s", "first rows s"), ("load_s", "load s"), ("sort_name_s", "sort name s"),
           ("sort_change_s", "sort change s"), ("order_s", "order by dates s"), ("keystroke_s", "keystroke s"),
           ("keystroke_max_s", "key max s"), ("tab_rss_mib", "tab MiB"), ("tab_peak_mib", "tab peak MiB"),
           ("js_heap_mib", "JS heap MiB"), ("js_heap_kept_mib", "heap kept MiB")]


def main(argv):
    parser = argparse.ArgumentParser(description="Time pages of --page in headless Chromium.")
    parser.add_argument("pages", nargs="+")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--load-limit", type=float, default=600)
    parser.add_argument("--query", default="hold", help="typed into the search box")
    parser.add_argument("--json", metavar="OUT")
    args = parser.parse_args(argv[1:])
    chromium = find_chromium()
    if not chromium:
        print("no chromium found", file=sys.stderr)
        return 1

    results = {}
    for name in args.pages:
        page = pathlib.Path(name).resolve()
        runs = []
        for run in range(args.runs):
            try:
                figures = run_once(chromium, page, args.load_limit, args.query)
            except (DevToolsError, OSError) as error:
                figures = {"failed": str(error)}
            print(f"{page.parent.name}/{page.name} run {run + 1}: {json.dumps(figures)}", flush=True)
            runs.append(figures)
            if "failed" in figures:
                break
        results[str(page)] = runs

    print()
    print(f"{'page':<28} {'MB':>7} " + " ".join(f"{title:>13}" for _, title in COLUMNS))
    for name, runs in results.items():
        page = pathlib.Path(name)
        size = page.stat().st_size / 1e6
        good = [r for r in runs if "failed" not in r]
        if not good:
            print(f"{page.parent.name + '/' + page.name:<28} {size:7.1f} {runs[-1]['failed']}")
            continue
        cells = []
        for key, _ in COLUMNS:
            values = [r[key] for r in good if key in r]
            cells.append(f"{statistics.median(values):13.3f}" if values else f"{'-':>13}")
        print(f"{page.parent.name + '/' + page.name:<28} {size:7.1f} " + " ".join(cells))
    if args.json:
        with open(args.json, "w") as f:
            json.dump(results, f, indent=1)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
