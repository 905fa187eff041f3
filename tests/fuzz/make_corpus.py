#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into tests/fuzz/corpus/.

The seeds are the example lists and small edge cases written out byte by
byte here, so that what each seed holds can be read in this file. Run it
again after changing a seed: python3 tests/fuzz/make_corpus.py
"""

import shutil
import struct
from pathlib import Path

HERE = Path(__file__).resolve().parent
CORPUS = HERE / "corpus"
EXAMPLES = HERE.parent.parent / "examples"

EARLIER = (EXAMPLES / "20240301").read_bytes()
LATER = (EXAMPLES / "20240315").read_bytes()


def line(code: bytes, name: bytes, price: bytes, end: bytes = b"\r\n") -> bytes:
    """A quote-list line: code and name padded to columns 10 and 20."""
    return code.ljust(10) + name.ljust(20) + price + end


# Quote lists with one edge each; every target that reads lists uses them.
LISTS = {
    "crlf": line(b"NSH", b"NORDIC SHIPPING", b"3.20") + line(b"HBH", b"HARBOUR HOLDING", b"12.345"),
    "lf_only": line(b"NSH", b"NORDIC SHIPPING", b"3.20", b"\n") + line(b"ALP", b"ALPHA", b"250", b"\n"),
    "lone_cr": line(b"CR\rCODE", b"NAME\rWITH CR", b"1.5\r") + line(b"X", b"Y", b"2", b"\r\r\n"),
    "ctrl_z_end": line(b"NSH", b"NORDIC SHIPPING", b"3.20") + b"\x1a",
    "ctrl_z_inside": line(b"Z\x1aZ", b"CTRL\x1aZ", b"7") + b"\x1a" + line(b"ALP", b"ALPHA", b"1") + b"\x1a\x1a",
    "nul_bytes": line(b"NU\x00L", b"NAME", b"1") + line(b"OK", b"NA\x00ME", b"2") + line(b"P", b"Q", b"3\x004"),
    "long_lines": b"A" * 150 + b"\r\n" + b"B" * 126 + b"\r\n" + b"C" * 127 + b"\r\n" + b"D" * 254 + b"\r\n",
    "blank_lines": b"\r\n\r\n" + line(b"NSH", b"NORDIC SHIPPING", b"3.2") + b"\n\r\n",
    "short_lines": line(b"HBH", b"HARBOUR HOLDING", b"12.5") + b"XYZ       SHORT NAME\r\n" + b"AB\r\n" + b"Q",
    "no_final_end": line(b"NSH", b"NORDIC SHIPPING", b"3.2") + b"ALP       ALPHA               250",
    "blanks": line(b" KRV\t", b"KESTREL RAIL \t", b"\t 45.1") + line(b"", b"", b"1") + line(b"\t\t", b" ", b"2"),
    "special_bytes": line(b"BRU", b"BR\x81CKNER & S\xa2HNE", b"88.4") + line(b"PND", b"\x9c<B>\"Q\"&&", b"1")
    + line(b"AMP", b"R&amp;D", b"2"),
    "prices": b"".join(
        line(b"P%d" % i, b"PRICE %d" % i, price)
        for i, price in enumerate(
            [b"1e", b"1e+", b"infin", b"infinity", b"-INF", b"nan(", b"-nan(1)", b"NaN", b"1e400", b"-1e400",
             b"1e-400", b"4.9e-324", b"1e99999999999999999999", b"-0", b".5", b"5.", b"0x1p3", b"+.5e-3", b"-",
             b".", b"2.675", b"9.9995", b"1.7976931348623157e308", b"1" + b"0" * 90])),
    "duplicates": line(b"DUP", b"FIRST", b"1") + line(b"DUP", b"SECOND", b"2") + line(b"dup", b"LOWER", b"3")
    + line(b" DUP", b"LEADING", b"4"),
    "zero_prices": line(b"Z1", b"ZERO", b"0") + line(b"Z2", b"NEGATIVE ZERO", b"-0.0") + line(b"Z3", b"NO PRICE", b""),
    # Repeated codes, so that read as the later list each second line is a
    # change from a negative earlier price.
    "negative_prices": line(b"N", b"FALL", b"-400") + line(b"N", b"RISE", b"1.1e16") + line(b"M", b"M", b"-inf")
    + line(b"M", b"M", b"5") + line(b"K", b"K", b"-5") + line(b"K", b"K", b"inf") + line(b"J", b"J", b"-5")
    + line(b"J", b"J", b"-10"),
    # Lines that --check has findings for.
    "findings": line(b"HBH", b"HARBOUR HOLDING", b"12.5") + line(b"CMA", b"COMMA", b"12,50")
    + line(b"TSD", b"THOUSANDS", b"1,234.50") + line(b"UTF", b"M\xc3\x9cLLER", b"5")
    + b"CUT       " + b"K" * 19 + b"\xc3\x9c 5\r\n" + b"T\tB       TABBED              1\r\n"
    + b"XYZ       SHORT NAME\r\n" + line(b"NAN", b"NO PRICE", b"n/a") + b"\r\n" + b"AB\r\n",
}


def chunked(selector: int, data: bytes) -> bytes:
    return bytes([selector]) + data


def quote_list_corpus():
    yield "example_earlier_chunk7", chunked(0x06, EARLIER)
    yield "example_earlier_chunk1", chunked(0x00, EARLIER)
    yield "example_later_chunk127", chunked(0x7E, LATER)
    yield "example_later_chunk128", chunked(0x7F, LATER)
    yield "example_later_whole", chunked(0xFF, LATER)
    for selector, (name, data) in zip([0x00, 0x01, 0x02, 0x05, 0x0A, 0x1D, 0x1E, 0x3F, 0x7E, 0x80, 0xF0],
                                      LISTS.items()):
        yield name, chunked(selector, data)
    for name, data in list(LISTS.items())[11:]:
        yield name, chunked(0x03, data)
    # A CR as the last byte of a chunk, its LF in the next one.
    yield "crlf_across_chunks", chunked(0x09, line(b"A", b"B", b"1") + line(b"C", b"D", b"2"))
    # More lines than the table's first 512 slots.
    yield "many_lines", chunked(0x10, b"".join(b"C%d\n" % (i % 300) for i in range(600)))


NUMBER_TEXTS = [
    b"12.345", b"2.675", b"0.125", b"12,50", b"1e", b"1e+", b"1E-x", b"infin", b"infinity", b"InFiNiTy!", b"-INF",
    b"nan(", b"-nan(123)", b"NANA", b"1e400", b"-1e-400", b"4.9e-324", b"2.2250738585072011e-308", b"0x1p3",
    b"1.7976931348623157e308", b"9.9995", b".", b"-", b"+.5e-3", b"1e99999999999999999999",
    b"1e-99999999999999999999", b"0." + b"0" * 100 + b"1", b"1" * 127, b" 5", b"\xb15",
]

RAW_DOUBLES = {
    "two_to_60": 2.0 ** 60,
    "two_to_54": 2.0 ** 54,
    "two_to_minus_44": 2.0 ** -44,
    "largest": 1.7976931348623157e308,
    "smallest_normal": 2.2250738585072014e-308,
    "smallest_subnormal": 5e-324,
    "binary_tie": 0.125,
    "below_tie": 2.675,
    "ten_to_22": 1e22,
    "negative_small": -0.0001,
}

RAW_BITS = {
    "negative_zero": 0x8000000000000000,
    "infinity": 0x7FF0000000000000,
    "negative_infinity": 0xFFF0000000000000,
    "nan_payload": 0x7FF4000000000123,
    "negative_nan": 0xFFF8000000000000,
    "largest_subnormal": 0x000FFFFFFFFFFFFF,
}


def numbers_corpus():
    for i, text in enumerate(NUMBER_TEXTS):
        yield "text_%02d" % i, text
    # Eight bytes of a double, then the byte that picks more decimals.
    for name, value in RAW_DOUBLES.items():
        yield "raw_" + name, struct.pack("<d", value) + bytes([len(name)])
    for name, bits in RAW_BITS.items():
        yield "raw_" + name, struct.pack("<Q", bits) + bytes([len(name)])


def escape_corpus():
    names = {
        "ampersand": b"Smith & Sons",
        "ampersand_last": b"Baker &",
        "two_ampersands": b"A&&B",
        "entity_again": b"R&amp;D",
        "pound_uuml": b"\x9c\x81",
        "code_page_850": b"Br\x81ckner & S\xa2hne",
        "markup": b"<b>\"x\"</b>",
        "other_high_byte": b"\x82",
        "empty": b"",
        "all_oacute": b"\xa2" * 20,
        "longer_than_field": b"\xa2" * 25,
        "nul_inside": b"AB\x00&CD",
        "full_field": b"12345678901234567890EXTRA",
    }
    yield from names.items()


def run_corpus():
    yield "examples", EARLIER + b"@@@@" + LATER
    yield "example_both", EARLIER
    yield "empty_earlier", b"@@@@" + LATER
    yield "empty_later", EARLIER + b"@@@@"
    yield "empty_both", b"@@@@"
    for name, data in LISTS.items():
        yield name, EARLIER[:200] + data + b"@@@@" + data + LATER[:200]
    # Header rows before rows 26 and 51, and more than twenty movers.
    names = [b"S%02d" % i for i in range(60)]
    earlier = b"".join(line(n, b"SHARE " + n, b"%d.5" % i) for i, n in enumerate(names))
    later = b"".join(line(n, b"SHARE " + n, b"%d.25" % i) for i, n in enumerate(reversed(names)))
    yield "sixty_reversed", earlier + b"@@@@" + later


# Delimited lists with one edge each, behind the byte that picks the chunks
# of the second reading and the lines of the earlier list's blocks.
DELIMITED = {
    "comma": b"code,name,price\nHBH,Harbour Holding,12.5\nNSH,\"Nordic, Shipping\",3.2\n",
    "semicolon_decimal_comma": b"Symbol;Description;Close\r\nHBH;Harbour;\"1.234,50\"\r\nNSH;Nordic;12.50\r\n",
    "tab": b"ticker\tsecurity\tlast\nHBH\t Harbour \t1'234.5\n\t\t\nNSH\tNordic\t1\xc2\xa0234,5\n",
    "bom_crlf": b"\xef\xbb\xbfisin,name,price\r\nUS0378331005,Long code,1\r\nUS0378331099,Other,2\r\n",
    "quotes": b"code,name,price\n\"A\",\"x \"\"y\"\" z\",1\nB,\"two\r\nlines\",2\n  \"C\"  , \" c \" ,3\nD,e\"f,4\n",
    "texts": b"code,name,price\n\xc3\x89T\xc3\x89,\xc3\x89t\xc3\xa9 \xe2\x82\xac,1\n\xc9T\xc9,\xc9t\xe9 \x80,2\n"
    b"M,\xc3\xa9 and \xe9,3\nN,A\x00B,4\n",
    "long_fields": b"code,name,price\n" + b"C" * 1100 + b",\"" + b" " * 1020 + b"\xc3\xa9" * 300 + b"\",1\n"
    + b"D," + b"\xe9" * 600 + b",2\n",
    "findings": b"code,name,price\nA,x\nB,y,n/a\nC,z,\"12,50\"\nA,again,1\n\nD,\"1.234 567\",2\nE,\"open,3\n",
    "blank_lines": b"\n\r\ncode,price\n\n   \nA,1\n\t\nB,2\n\n",
    "header_only": b"code,name,price\n",
    "no_price_column": b"code,name\nA,x\n",
    "quoted_header": b"\"co\nde\",\"pr;ice\"\tprice\ncode\tA\t1\n",
    "repeated_codes": b"code;price\n" + b"".join(b"C%d;%d\n" % (i % 7, i) for i in range(40)),
    # A CR that ends a line, then an empty line, which once took that CR.
    "cr_before_empty_line": b"code,price\nA,1\r\r\n\nB,\"x\r\r\n\r\ny\",2\r\n\n",
}


def delimited_list_corpus():
    for selector, (name, data) in zip([0x00, 0x09, 0x12, 0x1b, 0x24, 0x07, 0x00, 0x1f, 0x03, 0x05, 0x06, 0x0e, 0x08, 0x00],
                                      DELIMITED.items()):
        yield name, bytes([selector]) + data


def main():
    targets = {
        "fuzz_quote_list": quote_list_corpus,
        "fuzz_numbers": numbers_corpus,
        "fuzz_escape": escape_corpus,
        "fuzz_run": run_corpus,
        "fuzz_delimited_list": delimited_list_corpus,
    }
    for target, seeds in targets.items():
        directory = CORPUS / target
        shutil.rmtree(directory, ignore_errors=True)
        directory.mkdir(parents=True)
        for name, data in seeds():
            (directory / name).write_bytes(data)


if __name__ == "__main__":
    main()
