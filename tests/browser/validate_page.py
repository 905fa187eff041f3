#!/usr/bin/env python3
"""Runs the W3C Nu HTML checker over pages that --page writes.

    validate_page.py TOOL VNU_JAR [PAGE...]

Besides the PAGEs given, it writes a page of its own from lists whose names
hold every byte from 1 to 255 but the line end (control characters, markup
characters and the whole upper half of code page 850), two ranks in reverse,
a new and a dropped share, and checks that page too. Every page must pass
"java -jar VNU_JAR --errors-only" without a message.

Exit status: 0 when every page passes, 1 when one does not or the tool
fails, 77 (a skipped test for CTest) when Java or the checker is missing.
"""

import os
import shutil
import subprocess
import sys
import tempfile

SKIP_STATUS = 77


def quote_line(code, name, price):
    return code.ljust(10).encode() + name.ljust(20, b" ") + price.encode() + b"\r\n"


def tricky_lists():
    """Earlier and later list whose names hold bytes 1 to 255 but LF."""
    values = [b for b in range(1, 256) if b != 0x0A]
    names = [bytes(values[i:i + 20]) for i in range(0, len(values), 20)]
    earlier = b"".join(quote_line(f"T{i:02}", name, f"{i + 1}.5") for i, name in enumerate(names))
    earlier += quote_line("GONE", b"<GONE> & \"'", "1")
    later = b"".join(quote_line(f"T{i:02}", name, f"{i + 2}.25") for i, name in reversed(list(enumerate(names))))
    later += quote_line("NEW", b"NEW\x0c\x7f\x1b", "nan")
    return earlier, later


def main(argv):
    if len(argv) < 3:
        print(__doc__)
        return 2
    tool, jar, pages = argv[1], argv[2], argv[3:]
    java = shutil.which("java")
    if not java or not os.path.isfile(jar):
        print(f"SKIPPED: needs java and the Nu checker at {jar} (.ci/run installs it with npm)")
        return SKIP_STATUS

    with tempfile.TemporaryDirectory(prefix="tollvane-vnu-") as directory:
        earlier, later = tricky_lists()
        for name, data in (("20240301", earlier), ("20240315", later)):
            with open(os.path.join(directory, name), "wb") as f:
                f.write(data)
        run = subprocess.run([tool, "-C", directory, "--page=tricky.html", "20240301", "20240315"],
                             capture_output=True)
        if run.returncode != 0:
            print(f"FAIL: the tool ended with {run.returncode}: {run.stdout!r}")
            return 1
        tricky = os.path.join(directory, "tricky.html")
        failed = 0
        for page in pages + [tricky]:
            check = subprocess.run([java, "-jar", jar, "--errors-only", page], capture_output=True, text=True)
            messages = (check.stdout + check.stderr).strip()
            if check.returncode == 0 and not messages:
                print(f"ok: {os.path.basename(page)} passes the Nu checker")
            else:
                failed += 1
                print(f"FAIL: {os.path.basename(page)}:\n{messages}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
