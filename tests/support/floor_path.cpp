/*
 * Decodes instructions through a bus-wide view and prices executed ones from the tables.
 */
#include "floor_path.h"

#include "m68k_interp.h"

namespace floorpath {

M68KInstr decode_at(uint32_t pc) {
    static GenesisRom view{};
    view.rom_data = g_rom;
    view.rom_size = 0x1000000;
    view.read8_override = busview_fetch8;
    M68KInstr ins;
    // Only 24 address bits count: 0xFFFF0200 decodes at 0xFF0200.
    m68k_decode(&view, pc & 0xFFFFFF, &ins);
    return ins;
}

int table_figure(const M68KInstr& ins, const M68KState& before, const M68KState& after) {
    return m68k_table_cycles(ins, before.SR, after.PC);
}

}  // namespace floorpath
