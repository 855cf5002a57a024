#!/usr/bin/env python3
"""Decodes an 8-bit RGB PNG with the standard library (struct and zlib),
checking the signature and every chunk's CRC, and writes the pixels as raw
RGB rows. Prints "<width> <height> <idat bytes>"."""
import struct
import sys
import zlib


def main(src, dst):
    data = open(src, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit("bad signature")
    pos, idat, width, height = 8, b"", 0, 0
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        (crc,) = struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])
        if zlib.crc32(kind + body) != crc:
            sys.exit("bad CRC in " + kind.decode())
        if kind == b"IHDR":
            width, height, depth, colour, comp, filt, inter = struct.unpack(">IIBBBBB", body)
            if (depth, colour, comp, filt, inter) != (8, 2, 0, 0, 0):
                sys.exit("not 8-bit RGB")
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = 1 + 3 * width
    if len(raw) != stride * height:
        sys.exit("wrong image size")
    out = bytearray()
    for y in range(height):
        row = raw[y * stride:(y + 1) * stride]
        if row[0] != 0:
            sys.exit("unexpected filter")
        out += row[1:]
    open(dst, "wb").write(out)
    print(width, height, len(idat))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
