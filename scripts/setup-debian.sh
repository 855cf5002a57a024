#!/bin/sh
# Installs every Debian package that building, running and testing brmk needs.
# Safe to run again: apt-get skips what is already installed.
set -eu
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends \
    build-essential cmake ninja-build pkg-config git ca-certificates python3 \
    libsdl2-dev libxxhash-dev nlohmann-json3-dev \
    libgtest-dev libgmock-dev googletest libbenchmark-dev \
    binutils-m68k-linux-gnu z80asm
