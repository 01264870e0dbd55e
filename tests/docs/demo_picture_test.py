#!/usr/bin/env python3
"""The README's picture, docs/demo.png, is the demo's first frame as o2vrax-render draws it now.

Compares the picture's palette indices with the frame `o2vrax-render --raw` writes in the demo's
directory, and its palette with the one of `o2vrax-render --png`, so that a change of the demo or of the renderer that shows in the frame also asks
for a new picture (`cd build/release/demo && ../o2vrax-render --png demo.png`). The picture must
stay small: at most 100 KB.

Usage: demo_picture_test.py PICTURE RENDER_EXE DEMO_DIR
"""
import os
import struct
import subprocess
import sys
import tempfile
import zlib

MAX_BYTES = 100 * 1024


def png_chunks(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    at = 8
    while at + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        yield kind, data[at + 8:at + 8 + length]
        at += 12 + length


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    return a if pa <= pb and pa <= pc else (b if pb <= pc else c)


def indexed_png_pixels(data):
    """(width, height, palette indices row by row) of an 8-bit indexed, non-interlaced PNG."""
    header, compressed = None, b""
    for kind, body in png_chunks(data):
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            compressed += body
    if header is None:
        raise ValueError("no IHDR chunk")
    width, height, depth, colour, _, _, interlace = header
    if (depth, colour, interlace) != (8, 3, 0):
        raise ValueError(f"not an 8-bit indexed non-interlaced PNG: depth {depth}, colour type {colour}")
    raw = zlib.decompress(compressed)
    if len(raw) != height * (width + 1):
        raise ValueError("image data of the wrong size")
    pixels, previous = bytearray(), bytearray(width)
    for y in range(height):
        kind = raw[y * (width + 1)]
        row = bytearray(raw[y * (width + 1) + 1:(y + 1) * (width + 1)])
        for x in range(width):
            left = row[x - 1] if x else 0
            up = previous[x]
            corner = previous[x - 1] if x else 0
            predictor = (0, left, up, (left + up) // 2, paeth(left, up, corner))[kind]
            row[x] = (row[x] + predictor) & 0xFF
        pixels += row
        previous = row
    return width, height, bytes(pixels)


def main(argv):
    if len(argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    picture, render, demo = (os.path.abspath(a) for a in argv[1:])
    with open(picture, "rb") as f:
        data = f.read()
    problems = []
    if len(data) > MAX_BYTES:
        problems.append(f"{picture}: {len(data)} bytes, more than {MAX_BYTES}")
    width, height, pixels = indexed_png_pixels(data)
    with tempfile.TemporaryDirectory() as scratch:
        frame_file, png_file = os.path.join(scratch, "frame.raw"), os.path.join(scratch, "frame.png")
        subprocess.run([render, "--raw", frame_file, "--png", png_file], cwd=demo, check=True, timeout=60)
        with open(frame_file, "rb") as f:
            frame = f.read()
        with open(png_file, "rb") as f:
            palette = dict(png_chunks(f.read())).get(b"PLTE")
    if dict(png_chunks(data)).get(b"PLTE") != palette:
        problems.append(f"{picture}: its palette is not the demo's")
    if (width, height) != (640, 400):
        problems.append(f"{picture}: {width} x {height}, not the 640 x 400 frame")
    elif pixels != frame:
        differing = sum(1 for a, b in zip(pixels, frame) if a != b)
        problems.append(f"{picture}: {differing} pixels differ from the demo's first frame; render it again "
                        "with `../o2vrax-render --png demo.png` in build/release/demo")
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
