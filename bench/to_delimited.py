#!/usr/bin/env python3
"""Write a fixed-column quote list as the delimited export of the same lines.

    to_delimited.py FIXED OUT [--semicolon]

FIXED is a list as make_lists.py writes it (10 columns of code, 20 of name
in code page 850, then the price).  OUT gets a header and one line per line
of FIXED: comma-separated in UTF-8 ("code,name,price", a name with a comma
or a quote in quotes), or with --semicolon as a European spreadsheet exports
it ("symbol;name;close", the price with a decimal comma).  Both forms hold
the same codes, names and prices, so a run on them compares with a run on
the fixed-column lists.
"""

import sys


def field(text, delimiter):
    if delimiter in text or '"' in text:
        return '"' + text.replace('"', '""') + '"'
    return text


def main(argv):
    if len(argv) not in (2, 3) or (len(argv) == 3 and argv[2] != "--semicolon"):
        sys.exit(__doc__)
    semicolon = len(argv) == 3
    delimiter = ";" if semicolon else ","
    out = ["symbol;name;close" if semicolon else "code,name,price"]
    with open(argv[0], "rb") as fixed:
        for raw in fixed.read().split(b"\r\n"):
            if not raw:
                continue
            line = raw.decode("cp850")
            code, name, price = line[:10].strip(), line[10:30].strip(), line[30:].strip()
            if semicolon:
                price = price.replace(".", ",")
            out.append(delimiter.join((field(code, delimiter), field(name, delimiter), price)))
    with open(argv[1], "wb") as delimited:
        delimited.write(("\r\n".join(out) + "\r\n").encode("utf-8"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
