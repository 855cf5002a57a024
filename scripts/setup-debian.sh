#!/bin/sh
# Installs every Debian package that building, running and testing brmk needs.
# Safe to run again: apt-get skips what is already installed.
set -eu
# As root (a fresh container has no sudo) the commands run as they are; as
# a user they go through sudo.
if [ "$(id -u)" -eq 0 ]; then
    SUDO=
elif command -v sudo >/dev/null 2>&1; then
    SUDO=sudo
else
    echo "setup-debian.sh: installing packages needs root, and sudo is not installed;" >&2
    echo "run it as root (for example: su -c ./scripts/setup-debian.sh)" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends \
    build-essential cmake ninja-build pkg-config git ca-certificates python3 \
    libsdl2-dev libxxhash-dev libsodium-dev nlohmann-json3-dev \
    clang libclang-rt-dev \
    libgtest-dev libgmock-dev googletest libbenchmark-dev zlib1g-dev \
    binutils-m68k-linux-gnu z80asm
