#!/usr/bin/env python3
"""Checks a PNG screenshot of the window: a window's size, and drawn (many colours, not one)."""
import struct
import sys
import zlib

path = sys.argv[1]
data = open(path, "rb").read()
if data[:8] != b"\x89PNG\r\n\x1a\n":
    sys.exit(f"{path}: not a PNG")
chunks, pos = {}, 8
while pos < len(data):
    length, kind = struct.unpack(">I4s", data[pos:pos + 8])
    chunks.setdefault(kind, b"")
    chunks[kind] += data[pos + 8:pos + 8 + length]
    pos += 12 + length
width, height, depth, colour = struct.unpack(">IIBB", chunks[b"IHDR"][:10])
if width < 400 or height < 300:
    sys.exit(f"{path}: {width} x {height} is too small for the window")
channels = {2: 3, 6: 4}.get(colour)
if depth != 8 or channels is None:
    sys.exit(f"{path}: an unexpected pixel format (depth {depth}, colour type {colour})")
raw = zlib.decompress(chunks[b"IDAT"])
stride = width * channels
# Filtered rows differ from the pixels, but a blank picture filters to a handful of rows only.
rows = {raw[y * (stride + 1):(y + 1) * (stride + 1)] for y in range(height)}
if len(rows) < height // 10:
    sys.exit(f"{path}: {len(rows)} different rows of {height}: the picture is blank")
print(f"{path}: {width} x {height}, {len(rows)} different rows")
