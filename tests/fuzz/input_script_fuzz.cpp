// Input scripts: loading any text, then running it for a few frames over a
// memory of its own and taking every request it leaves.
#include <strings.h>

#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "input_script.h"

namespace {

uint8_t s_mem[65536];

uint8_t read8(uint32_t a) { return s_mem[a & 0xFFFF]; }
uint16_t read16(uint32_t a) { return static_cast<uint16_t>(read8(a) << 8 | read8(a + 1)); }
void write8(uint32_t a, uint8_t v) { s_mem[a & 0xFFFF] = v; }
void write16(uint32_t a, uint16_t v) {
    write8(a, static_cast<uint8_t>(v >> 8));
    write8(a + 1, static_cast<uint8_t>(v));
}
void write32(uint32_t a, uint32_t v) {
    write16(a, static_cast<uint16_t>(v >> 16));
    write16(a + 2, static_cast<uint16_t>(v));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::write_file("script.txt", data, size);
    if (!input_script_load(path.c_str())) return 0;
    // An assertion that fails ends the process by design: such scripts are
    // loaded but not run.
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (strcasestr(text.c_str(), "assert")) return 0;
    char out[260];
    for (uint64_t frame = 1; frame <= 16 && !input_script_should_exit(); ++frame) {
        input_script_tick(frame, read8, read16, write8, write16, write32);
        for (int p = 0; p < 6; ++p) (void)input_script_player_mask(p);
        while (input_script_take_save_state(out, sizeof out) || input_script_take_load_state(out, sizeof out) ||
               input_script_take_ram_dump(out, sizeof out) || input_script_take_vram_dump(out, sizeof out) ||
               input_script_take_screenshot(out, sizeof out)) {
        }
    }
    return 0;
}
