#!/usr/bin/env python3
"""Draw the three arrow images that tollvane.html shows beside its figures.

The HTML report refers to up.gif, down.gif and equal.gif by their bare names,
so they have to stand beside the page. This script draws them as small pixel
maps and writes them as GIF89a files with a transparent background, using
nothing but the Python standard library (the LZW encoder is below).

    python3 make_arrows.py [OUTPUT_DIR]

OUTPUT_DIR defaults to the directory of this script. The output is the same
on every run, so the committed images can be checked against a fresh run.
"""

import os
import struct
import sys

# Palette index 0 is the transparent background. Its colour is a blue between
# the page (#0070bf) and the tables (#0090bf), so that a viewer which ignores
# transparency still shows the arrow on a matching ground. Every shape has a
# dark outline, which keeps it sharp against both blues.
TRANSPARENT = 0

# Pixel maps: "." background, "o" outline, "x" fill.
UP = [
    "....oo....",
    "...oxxo...",
    "..oxxxxo..",
    ".oxxxxxxo.",
    "oxxxxxxxxo",
    "oooxxxxooo",
    "..oxxxxo..",
    "..oxxxxo..",
    "..oxxxxo..",
    "..oxxxxo..",
    "..oxxxxo..",
    "..oxxxxo..",
    "..oxxxxo..",
    "..oooooo..",
]

DOWN = list(reversed(UP))

EQUAL = [
    "..........",
    "oooooooooo",
    "oxxxxxxxxo",
    "oxxxxxxxxo",
    "oooooooooo",
    "..........",
    "..........",
    "oooooooooo",
    "oxxxxxxxxo",
    "oxxxxxxxxo",
    "oooooooooo",
    "..........",
]

BACKGROUND_RGB = (0x00, 0x80, 0xBF)

# name: (pixel map, outline colour, fill colour)
IMAGES = {
    "up.gif": (UP, (0x00, 0x40, 0x00), (0x30, 0xE0, 0x30)),
    "down.gif": (DOWN, (0x50, 0x00, 0x00), (0xFF, 0x38, 0x38)),
    "equal.gif": (EQUAL, (0x30, 0x30, 0x30), (0xD0, 0xD0, 0xD0)),
}

PIXEL_INDEX = {".": TRANSPARENT, "o": 1, "x": 2}

MAX_CODE = 4096  # GIF codes are at most 12 bits wide.


class BitWriter:
    """Packs variable-width codes least significant bit first, as GIF wants."""

    def __init__(self):
        self.bytes = bytearray()
        self.accumulator = 0
        self.bit_count = 0

    def write(self, code, width):
        self.accumulator |= code << self.bit_count
        self.bit_count += width
        while self.bit_count >= 8:
            self.bytes.append(self.accumulator & 0xFF)
            self.accumulator >>= 8
            self.bit_count -= 8

    def flush(self):
        if self.bit_count:
            self.bytes.append(self.accumulator & 0xFF)
        self.accumulator = 0
        self.bit_count = 0
        return bytes(self.bytes)


def lzw_encode(indices, min_code_size):
    """Compresses palette indices into GIF LZW codes.

    Returns the packed code bytes, not yet split into sub-blocks. The stream
    starts with a clear code and ends with the end-of-information code.
    """
    clear_code = 1 << min_code_size
    end_code = clear_code + 1
    writer = BitWriter()

    def reset():
        table = {(i,): i for i in range(clear_code)}
        return table, end_code + 1, min_code_size + 1

    table, next_code, code_size = reset()
    writer.write(clear_code, code_size)

    prefix = ()
    for index in indices:
        candidate = prefix + (index,)
        if candidate in table:
            prefix = candidate
            continue
        writer.write(table[prefix], code_size)
        if next_code < MAX_CODE:
            table[candidate] = next_code
            next_code += 1
            # The decoder learns each entry one code later than the encoder,
            # so the width grows once the entry after 2**code_size exists.
            if next_code > (1 << code_size) and code_size < 12:
                code_size += 1
        else:
            writer.write(clear_code, code_size)
            table, next_code, code_size = reset()
        prefix = (index,)

    if prefix:
        writer.write(table[prefix], code_size)
    writer.write(end_code, code_size)
    return writer.flush()


def sub_blocks(data):
    """Splits data into GIF sub-blocks of at most 255 bytes and a terminator."""
    out = bytearray()
    for start in range(0, len(data), 255):
        chunk = data[start:start + 255]
        out.append(len(chunk))
        out += chunk
    out.append(0)
    return bytes(out)


def gif_bytes(pixel_map, outline, fill):
    """Returns a complete GIF89a file for one pixel map."""
    height = len(pixel_map)
    width = len(pixel_map[0])
    if any(len(row) != width for row in pixel_map):
        raise ValueError("pixel map rows differ in length")

    palette = [BACKGROUND_RGB, outline, fill, fill]  # four entries: 2 bits
    colour_bits = 2
    indices = [PIXEL_INDEX[c] for row in pixel_map for c in row]

    out = bytearray(b"GIF89a")
    # Logical screen: global colour table present, colour resolution and
    # table size both 2 bits (stored as bits - 1), background index 0.
    packed = 0x80 | ((colour_bits - 1) << 4) | (colour_bits - 1)
    out += struct.pack("<HHBBB", width, height, packed, TRANSPARENT, 0)
    for rgb in palette:
        out += bytes(rgb)
    # Graphic control extension: no disposal, no delay, transparency on.
    out += b"\x21\xF9\x04" + struct.pack("<BHB", 0x01, 0, TRANSPARENT) + b"\x00"
    # Image descriptor: whole screen, no local table, not interlaced.
    out += b"\x2C" + struct.pack("<HHHHB", 0, 0, width, height, 0)
    min_code_size = max(2, colour_bits)
    out.append(min_code_size)
    out += sub_blocks(lzw_encode(indices, min_code_size))
    out += b"\x3B"
    return bytes(out)


def main(argv):
    if len(argv) > 2:
        print("usage: make_arrows.py [OUTPUT_DIR]", file=sys.stderr)
        return 2
    out_dir = argv[1] if len(argv) == 2 else os.path.dirname(os.path.abspath(__file__))
    for name, (pixel_map, outline, fill) in IMAGES.items():
        path = os.path.join(out_dir, name)
        with open(path, "wb") as f:
            f.write(gif_bytes(pixel_map, outline, fill))
        print(f"wrote {path} ({len(pixel_map[0])}x{len(pixel_map)})")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
