#!/usr/bin/env python3
"""Writes the identity (byte size and CRC-32) of a cartridge image as a C++
header, so a test executable's adapter accepts exactly the image the build
made: constants for the test cartridge's adapter, or, with a macro name as a
third argument, that macro defined to the CRC-32 (the game adapter's
BRMK_ROM_CRC32). The header is rewritten only when its text changes."""
import os
import sys
import zlib


def main(image, header, macro=None):
    data = open(image, "rb").read()
    crc = zlib.crc32(data) & 0xFFFFFFFF
    text = "// Generated from the cartridge image the build made; do not edit.\n#pragma once\n\n"
    if macro:
        text += f"#define {macro} 0x{crc:08X}u\n"
    else:
        text += (
            "#include <cstdint>\n\n"
            f"constexpr uint32_t kTestCartSize = {len(data)}u;\n"
            f"constexpr uint32_t kTestCartCrc32 = 0x{crc:08X}u;\n"
        )
    if os.path.exists(header) and open(header).read() == text:
        return
    open(header, "w").write(text)


if __name__ == "__main__":
    main(*sys.argv[1:4])
