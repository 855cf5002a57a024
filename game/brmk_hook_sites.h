// The addresses before whose instructions the game adapter's instruction hook
// runs (its corrections of the game code), in ascending order, ended by 0.
// The dispatch table's hook-site search and the adapter use this one list.
#pragma once

#include <cstdint>

namespace {
constexpr uint32_t kGameHookSites[] = {
    0x0A089A,  // message window entry: the pause's question that a restart left pending
    0x0A1704,  // message window: exit-level patch of the option byte in place
    0x0A1714,  // message window: option byte restored
    0x0AE14C,  // timed effect routine: plane B name table cleared
    0x0B6D88,  // decompressor decoding routine: RTS into the epilogue
    0x0B6DE4,  // decompressor decoding routine: RTS into the epilogue
    0x0B6FA2,  // Z80 bus request: interrupts masked
    0x0B6FB8,  // Z80 bus request: mask restored
    0x0BC324,  // pause opening: already over when the pause reopens at its question
    0x0BD424,  // player palette: jump-table index kept in range
    0,
};
}  // namespace
