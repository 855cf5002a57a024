#include "floor_path.h"

#include "m68k_interp.h"
#include "m68k_ops.h"
#include "m68k_timing.h"
#include "recomp_kit_timing.h"

namespace floorpath {

M68KInstr decode_at(uint32_t pc) {
    static GenesisRom view{};
    view.rom_data = g_rom;
    view.rom_size = 0x1000000;
    view.read8_override = busview_fetch8;
    M68KInstr ins;
    m68k_decode(&view, pc & 0xFFFFFF, &ins);
    return ins;
}

int table_figure(const M68KInstr& ins, const M68KState& before, const M68KState& after) {
    M68kPath path = M68K_PATH_ANY;
    const int cc = (ins.words[0] >> 8) & 15;
    const uint32_t next = after.PC & 0xFFFFFF;
    switch (ins.mnemonic) {
        case MN_Bcc: path = next == (ins.target_addr & 0xFFFFFF) ? M68K_PATH_TAKEN : M68K_PATH_NOT_TAKEN; break;
        case MN_Scc: path = m68k_cond(cc, before.SR) ? M68K_PATH_TAKEN : M68K_PATH_NOT_TAKEN; break;
        case MN_DBcc:
            if (m68k_cond(cc, before.SR)) path = M68K_PATH_NOT_TAKEN;
            else path = next == (ins.target_addr & 0xFFFFFF) ? M68K_PATH_TAKEN : M68K_PATH_EXPIRED;
            break;
        default: break;
    }
    return m68k_form_cycles(m68k_form_of(ins, path, kit::cycles::kRegisterShiftCount));
}

}  // namespace floorpath
