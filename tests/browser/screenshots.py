#!/usr/bin/env python3
"""Takes the screenshots of the page of --page for the README, and its print.

    screenshots.py PAGE OUTDIR

Writes into OUTDIR, from PAGE opened in headless Chromium:

- page-1280-light.png, page-1280-dark.png: the first screen at 1280x900;
- page-390-light.png, page-390-dark.png: the first screen of a phone at
  390x844 (drawn at twice the pixels, as a phone does);
- page.png: the whole page at 1280 wide, light, up to 2 600 pixels high;
- page.pdf: the print of the page, A4.

Exit status: 0 when every file is written, 1 when the browser fails, 77
when no Chromium is installed.
"""

import base64
import os
import pathlib
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from devtools import SKIP_STATUS, Browser, DevToolsError, find_chromium  # noqa: E402


def shoot(browser, page, path, width, height, scale, dark, full=False):
    browser.call("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=scale,
                 mobile=width < 600)
    browser.call("Emulation.setEmulatedMedia", media="",
                 features=[{"name": "prefers-color-scheme", "value": "dark" if dark else "light"}])
    browser.open(page.as_uri())
    if full:
        browser.screenshot(path, max_height=2600)
        return
    result = browser.call("Page.captureScreenshot", format="png")
    with open(path, "wb") as f:
        f.write(base64.b64decode(result["data"]))


def main(argv):
    if len(argv) != 3:
        print(__doc__)
        return 2
    chromium = find_chromium()
    if not chromium:
        print("SKIPPED: no chromium found")
        return SKIP_STATUS
    page = pathlib.Path(argv[1]).resolve()
    out = pathlib.Path(argv[2])
    out.mkdir(parents=True, exist_ok=True)
    try:
        with Browser(chromium) as browser:
            for width, height, scale in ((1280, 900, 1), (390, 844, 2)):
                for dark in (False, True):
                    name = f"page-{width}-{'dark' if dark else 'light'}.png"
                    shoot(browser, page, out / name, width, height, scale, dark)
                    print(f"wrote {out / name}")
            shoot(browser, page, out / "page.png", 1280, 900, 1, False, full=True)
            print(f"wrote {out / 'page.png'}")
            browser.call("Emulation.clearDeviceMetricsOverride")
            browser.call("Emulation.setEmulatedMedia", media="", features=[])
            browser.open(page.as_uri())
            pdf = browser.call("Page.printToPDF", paperWidth=8.27, paperHeight=11.69, printBackground=False,
                               displayHeaderFooter=False)
            with open(out / "page.pdf", "wb") as f:
                f.write(base64.b64decode(pdf["data"]))
            print(f"wrote {out / 'page.pdf'}")
    except (DevToolsError, OSError) as error:
        print(f"FAIL: browser: {error}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
