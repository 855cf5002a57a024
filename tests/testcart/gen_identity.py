#!/usr/bin/env python3
"""Writes the identity (byte size and CRC-32) of a cartridge image as a C++
header, so the test cartridge's adapter accepts exactly the image the build
assembled. The header is rewritten only when its text changes."""
import os
import sys
import zlib


def main(image, header):
    data = open(image, "rb").read()
    text = (
        "// Generated from the assembled test cartridge; do not edit.\n"
        "#pragma once\n\n#include <cstdint>\n\n"
        f"constexpr uint32_t kTestCartSize = {len(data)}u;\n"
        f"constexpr uint32_t kTestCartCrc32 = 0x{zlib.crc32(data) & 0xFFFFFFFF:08X}u;\n"
    )
    if os.path.exists(header) and open(header).read() == text:
        return
    open(header, "w").write(text)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
