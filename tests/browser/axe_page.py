#!/usr/bin/env python3
"""Runs axe-core over pages that --page writes, in light and in dark mode.

    axe_page.py AXE_JS PAGE...

Each PAGE is opened in headless Chromium, once with prefers-color-scheme
light and once dark, at 1280x900 and at 390x844; axe-core (the file AXE_JS,
axe.min.js of the npm package, which .ci/run installs) is put into the page
and run over the whole document. Every violation is printed with its
impact and the first nodes; a serious or critical one fails the test.

Exit status: 0 when no page has a serious or critical violation, 1 when
one has or the browser fails, 77 (a skipped test for CTest) when Chromium
or axe-core is missing.
"""

import json
import os
import pathlib
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from devtools import SKIP_STATUS, Browser, Checks, DevToolsError, find_chromium  # noqa: E402

RUN_AXE = r"""
axe.run(document, {resultTypes: ['violations']}).then(result => JSON.stringify(result.violations.map(v => ({
  id: v.id, impact: v.impact, help: v.help,
  nodes: v.nodes.slice(0, 3).map(n => n.target.join(' ') + ': ' + (n.failureSummary || '').split('\n')[1]),
  count: v.nodes.length,
}))))
"""


def main(argv):
    if len(argv) < 3:
        print(__doc__)
        return 2
    axe, pages = pathlib.Path(argv[1]), argv[2:]
    chromium = find_chromium()
    if not chromium:
        print("SKIPPED: no chromium found")
        return SKIP_STATUS
    if not axe.is_file():
        print(f"SKIPPED: no axe-core at {axe} (npm install --prefix build/tools axe-core; .ci/run does)")
        return SKIP_STATUS
    source = axe.read_text(encoding="utf-8")
    checks = Checks()
    try:
        with Browser(chromium, timeout=120) as browser:
            for name in pages:
                page = pathlib.Path(name).resolve()
                for width, height in ((1280, 900), (390, 844)):
                    for scheme in ("light", "dark"):
                        browser.call("Emulation.setDeviceMetricsOverride", width=width, height=height,
                                     deviceScaleFactor=1, mobile=width < 600)
                        browser.call("Emulation.setEmulatedMedia", media="",
                                     features=[{"name": "prefers-color-scheme", "value": scheme}])
                        browser.open(page.as_uri(), timeout=120)
                        browser.evaluate(source + "\n;0")
                        violations = json.loads(browser.evaluate(RUN_AXE))
                        where = f"{page.parent.name}/{page.name} at {width} px, {scheme}"
                        for violation in violations:
                            print(f"  {where}: {violation['impact']} {violation['id']} ({violation['count']} nodes): "
                                  f"{violation['help']}; {violation['nodes']}")
                        bad = [v for v in violations if v["impact"] in ("serious", "critical")]
                        checks.check(not bad, f"{where}: no serious or critical axe-core violation",
                                     ", ".join(f"{v['id']} ({v['count']})" for v in bad))
    except (DevToolsError, OSError) as error:
        print(f"FAIL: browser: {error}")
        return 1
    print(f"{checks.passed} passed, {checks.failed} failed")
    return 0 if checks.failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
