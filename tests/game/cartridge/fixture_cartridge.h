// The fixture cartridge: the game's program image with the project's own
// small, made-up data laid where the game reads the cartridge's data (the
// reset's parameter table, the start-up logo, the Z80 programs, the sound
// banks, the system tables and the font, the title's pictures and tables,
// a level with its layouts, tileset and status bar), and a stub of our own
// at every routine entry the game calls that is not built yet. The whole
// program runs on it from reset: the flow test plays it in process,
// translated and in the floor, and the product plays it as brmk_fixture.
//
// The data grows with the game: each subsystem's data is one function in a
// file of its own (cart_<subsystem>.cpp), registered in kLayers
// (fixture_cartridge.cpp); README.md says how to add one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "routine_bench.h"

namespace fixturecart {

// A routine entry that the game calls and that is not built yet: the stub
// of our own laid at it stands in for it until its subsystem lands, when
// the entry leaves this list (the builder refuses a stub over built code).
struct NotBuilt {
    uint32_t at;
    int subsystem;      // the subsystem that will build it
    const char* what;   // what it does for its callers
    const char* stub;   // 68000 source of the stub; empty: a bare RTS
};

// The entries not built yet, ascending.
const std::vector<NotBuilt>& not_built();

// One subsystem's data, laid into a case's image.
struct Layer {
    int subsystem;
    const char* name;
    void (*lay)(bench::Case& c);
};
const std::vector<Layer>& layers();

// Lays the whole fixture into a case: every layer's pieces, and each
// not-built entry's stub with a floor stand-in for it, so that the bench runs
// the stub as translated code would run a routine there. Returns false with
// the reason when the fixture would lay a piece over code of the program
// image (an entry that is built now, or data placed where a routine landed).
bool lay(bench::Case& c, std::string* error);

// The fixture cartridge: 2 MiB, the program image with the fixture's
// pieces and stubs; empty with the reason in `error` when it cannot be
// built.
std::vector<uint8_t> image(std::string* error);

}  // namespace fixturecart
