#include <cstdio>
#include <cstdlib>
#include <set>

#include "brmk_layout.h"
#include "cart_data.h"
#include "fixture_flows.h"

FIXTURE_FLOW(life, 12000) {
    const auto& fr = run.frames();
    for (size_t i = 0; i < fr.size(); ++i)
        if (i % 5 == 0 || (i >= 2186 && i <= 2200) || (i > 0 && fr[i].script_a != fr[i - 1].script_a))
            std::printf("F %zu lvl %d pres %d loop %u x %d y %d sa %06X where %06X\n", i, fr[i].level_number, fr[i].presentation,
                        fr[i].loop_frames, fr[i].x_a, fr[i].y_a, fr[i].script_a, fr[i].where);
    const char* env = std::getenv("LIFE_FRAMES");
    if (env) {
        std::set<int> want;
        for (const char* p = env; *p;) { want.insert(std::atoi(p)); while (*p && *p != ',') ++p; if (*p) ++p; }
        auto ms = run.machines_at(want);
        for (auto& [f, m] : ms) {
            auto& r = m.m.ram;
            auto b = [&r](uint32_t a) { return int(r[a & 0xFFFF]); };
            auto w = [&r](uint32_t a) { return int(r[a & 0xFFFF] << 8 | r[(a + 1) & 0xFFFF]); };
            std::printf("M %d lls %02X %02X timer %d fade %d health %d lives %d maxh %d baseh %d c4 %02X c5 %02X inv %d busy %d 15 %02X 3d %02X flag %02X\n", f,
                        b(0xFFF968), b(0xFFF969), w(0xFFFBEE), b(0xFFF821), w(0xFFFAA0), w(0xFFFA9E), w(0xFFFAA2), w(0xFFFAA4),
                        b(0xFFFACA), b(0xFFFACB), w(0xFFFA9C), b(0xFFFBE5), b(0xFFFA1B), b(0xFFFA43), b(0xFFF9E4));
            std::printf("  fc %04X gm %02X cnt %02X pm %02X sh %04X %04X st %04X %04X ", w(0xFFE390), b(0xFF2799), b(0xFFF821), b(0xFFFCF4), w(0xFF6A58), w(0xFF6A5A), w(0xFF6AD8), w(0xFF6ADA)); std::printf("  pc %06X sr %04X d0 %08X d7 %08X a0 %08X a1 %08X a2 %08X a7 %08X palmode %02X\n", m.m.cpu.PC, m.m.cpu.SR, m.m.cpu.D[0], m.m.cpu.D[7], m.m.cpu.A[0], m.m.cpu.A[1], m.m.cpu.A[2], m.m.cpu.A[7], b(0xFFF823));
            std::printf("  stack");
            for (int k = 0; k < 16; ++k) std::printf(" %04X", w(m.m.cpu.A[7] + 2 * k));
            std::printf("\n");
        }
    }
    ADD_FAILURE() << "exploring";
}
