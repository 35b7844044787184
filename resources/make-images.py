#!/usr/bin/env python3
"""Draws the program's images.

Button glyphs: 16-colour indexed PNGs drawn from the pixel maps below, each
with a disabled twin ("-disabled") in the embossed grey look of a disabled
button. Program icon: icons/quillex-engels.svg rendered to PNG at the usual
sizes with rsvg-convert (Debian package librsvg2-bin).

Run from anywhere: python3 resources/make-images.py
Needs only python3 (zlib) for the glyphs and rsvg-convert for the icon.
"""

import os
import shutil
import struct
import subprocess
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

# The classic 16-colour palette. Index 13 (fuchsia) is the transparent colour.
PALETTE = [
    (0, 0, 0),        # 0 k black
    (128, 0, 0),      # 1 m maroon
    (0, 128, 0),      # 2 g green
    (128, 128, 0),    # 3 o olive
    (0, 0, 128),      # 4 n navy
    (128, 0, 128),    # 5 p purple
    (0, 128, 128),    # 6 t teal
    (192, 192, 192),  # 7 s silver
    (128, 128, 128),  # 8 d dark grey
    (255, 0, 0),      # 9 r red
    (0, 255, 0),      # 10 l lime
    (255, 255, 0),    # 11 y yellow
    (0, 0, 255),      # 12 b blue
    (255, 0, 255),    # 13 . transparent
    (0, 255, 255),    # 14 a aqua
    (255, 255, 255),  # 15 w white
]
TRANSPARENT = 13
CODES = {
    "k": 0, "m": 1, "g": 2, "o": 3, "n": 4, "p": 5, "t": 6, "s": 7,
    "d": 8, "r": 9, "l": 10, "y": 11, "b": 12, ".": 13, "a": 14, "w": 15,
}

# A check mark for OK.
OK = """
................
................
.............kk.
............klgk
...........klgk.
..........klgk..
.kk......klgk...
klgk....klgk....
kllgk..klgk.....
.kllgkklgk......
..kllgklgk......
...kllggk.......
....kllk........
.....kk.........
................
................
"""

# A waste bin for emptying the statistics.
LEEG = """
................
......kkkk......
.....k....k.....
.kkkkkkkkkkkkkk.
.kwwssssssssddk.
.kkkkkkkkkkkkkk.
..kwsdsdsdsddk..
..kwsdsdsdsddk..
..kwsdsdsdsddk..
..kwsdsdsdsddk..
..kwsdsdsdsddk..
..kwsdsdsdsddk..
..kwsdsdsdsddk..
..kwsdsdsdsddk..
...kkkkkkkkkk...
................
"""

# A green plus for adding a word.
TOEVOEGEN = """
................
................
......kkkk......
......klgk......
......klgk......
......klgk......
..kkkkklgkkkkk..
..kllllllllggk..
..kggggggggggk..
..kkkkklgkkkkk..
......klgk......
......klgk......
......klgk......
......kkkk......
................
................
"""

# A printer with a sheet coming out.
PRINT = """
................
.....kkkkkkk....
.....kwwwwwk....
.....kwkkkwk....
.....kwwwwwk....
.....kwkkwwk....
...kkkkkkkkkkk..
..kssssssssssdk.
..kwwwwwwwwwwdk.
..kssssssssgsdk.
..kssssssssssdk.
..kkkkkkkkkkkkk.
..kdkwwwwwwwkdk.
....kwkkkkwk....
....kwwwwwwk....
....kkkkkkkk....
"""

# A red cross for closing the program (18 x 18).
SLUITEN = """
..................
..................
..kkk........kkk..
..krrk......krrk..
..krrrk....krrrk..
...krrrk..krrrk...
....krrrkkrrrk....
.....krrrrrrk.....
......krrrrk......
......krrrrk......
.....krrrrrrk.....
....krrrkkrrrk....
...krrrk..krrrk...
..krrrk....krrrk..
..krrk......krrk..
..kkk........kkk..
..................
..................
"""

GLYPHS = [
    ("ok", OK, 16),
    ("leeg", LEEG, 16),
    ("toevoegen", TOEVOEGEN, 16),
    ("print", PRINT, 16),
    ("sluiten", SLUITEN, 18),
]

ICON_SIZES = [16, 32, 48, 64, 128, 256]


def parse(art, size):
    rows = [line for line in art.strip("\n").split("\n")]
    if len(rows) != size or any(len(r) != size for r in rows):
        raise SystemExit(f"pixel map is not {size} x {size}: {[len(r) for r in rows]}")
    return [[CODES[c] for c in row] for row in rows]


def disabled(pixels):
    """The embossed look of a disabled glyph: the dark parts in grey over a
    white copy shifted one pixel right and down; light parts disappear."""
    size = len(pixels)

    def dark(index):
        if index == TRANSPARENT:
            return False
        r, g, b = PALETTE[index]
        return (r * 30 + g * 59 + b * 11) / 100 < 160

    out = [[TRANSPARENT] * size for _ in range(size)]
    for y in range(size):
        for x in range(size):
            if dark(pixels[y][x]) and x + 1 < size and y + 1 < size:
                out[y + 1][x + 1] = CODES["w"]
    for y in range(size):
        for x in range(size):
            if dark(pixels[y][x]):
                out[y][x] = CODES["d"]
    return out


def png_chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def write_indexed_png(path, pixels):
    """A 4-bit palette PNG with the 16 colours and index 13 transparent."""
    height = len(pixels)
    width = len(pixels[0])
    raw = bytearray()
    for row in pixels:
        raw.append(0)  # filter: none
        padded = row + [0] * (width % 2)
        for i in range(0, len(padded), 2):
            raw.append((padded[i] << 4) | padded[i + 1])
    header = struct.pack(">IIBBBBB", width, height, 4, 3, 0, 0, 0)
    palette = b"".join(bytes(c) for c in PALETTE)
    alpha = bytes(0 if i == TRANSPARENT else 255 for i in range(TRANSPARENT + 1))
    data = (b"\x89PNG\r\n\x1a\n"
            + png_chunk(b"IHDR", header)
            + png_chunk(b"PLTE", palette)
            + png_chunk(b"tRNS", alpha)
            + png_chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + png_chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(data)


def make_glyphs():
    folder = os.path.join(HERE, "glyphs")
    os.makedirs(folder, exist_ok=True)
    for name, art, size in GLYPHS:
        pixels = parse(art, size)
        write_indexed_png(os.path.join(folder, f"{name}.png"), pixels)
        write_indexed_png(os.path.join(folder, f"{name}-disabled.png"), disabled(pixels))


def make_icons():
    tool = shutil.which("rsvg-convert")
    if tool is None:
        raise SystemExit("rsvg-convert not found: apt-get install librsvg2-bin")
    folder = os.path.join(HERE, "icons")
    svg = os.path.join(folder, "quillex-engels.svg")
    for size in ICON_SIZES:
        out = os.path.join(folder, f"quillex-engels-{size}.png")
        subprocess.run([tool, "-w", str(size), "-h", str(size), "-o", out, svg], check=True)


def main():
    make_glyphs()
    make_icons()
    return 0


if __name__ == "__main__":
    sys.exit(main())
