// The contacts flow: the player walks into the kind-8 objects of slot 17's
// level, one contact kind after another.
#include <cstdint>
#include <cstdio>
#include <set>
#include <vector>

#include "brmk_layout.h"
#include "cart_data.h"
#include "fixture_flows.h"

namespace {
uint32_t long_at(const std::vector<uint8_t>& ram, uint32_t at) {
    const size_t o = at & 0xFFFF;
    return static_cast<uint32_t>(ram[o]) << 24 | static_cast<uint32_t>(ram[o + 1]) << 16 |
           static_cast<uint32_t>(ram[o + 2]) << 8 | ram[o + 3];
}
}  // namespace

FIXTURE_FLOW(contacts, 6000) {
    const auto& fr = run.frames();
    std::set<int> fs;
    for (int i = 1800; i < static_cast<int>(fr.size()); i += 4) fs.insert(i);
    const auto ms = run.machines_at(fs);
    for (const auto& [f, m] : ms) {
        const auto& r = m.m.ram;
        std::printf("%d x %d y %d seq %08X pv %02X %02X %02X %02X score %u form %02X pm %02X hp %d prot %d/%d bi %02X act %02X lives %d\n", f, fr[f].x_a, fr[f].y_a,
                    long_at(r, 0xFFF99E), r[0xFCD7], r[0xFCD8], r[0xFCD9], r[0xFCDD], long_at(r, 0xFFFCCC), r[0xFA26], r[0xFCF4],
                    r[0xFAA1], r[0xFADC], r[0xFADD], r[0xFAD5], r[0xFA06 + 0x3B], r[0xFA9F]);
        if (f >= 1800 && f <= 1880) for (uint32_t i = 0; i < 32; ++i) { const uint32_t o = (brmk::object_pool + 130 * i) & 0xFFFF; if (r[o + 30] == 0xFF) continue; std::printf("   obj %u kind %d type %d x %d y %d cs %d bl %d bt %d w %d h %d f3 %02X\n", i, r[o+30], r[o+31], r[o]<<8|r[o+1], r[o+4]<<8|r[o+5], r[o+58], 0, 0, 0, 0, r[o+90]); }
        std::printf("   cam %d lock %02X sw %04X mom %08X xs %08X air %02X\n", r[0xF920]<<8|r[0xF921], r[0xFA06+0xCB], r[0xFA06+0xC4]<<8|r[0xFA06+0xC5], long_at(r,0xFFFA06+0x4A), long_at(r,0xFFFA06+0x2C), r[0xFA06+0x3D]);
    }
}
