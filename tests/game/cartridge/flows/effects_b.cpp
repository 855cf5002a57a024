// The second effects flow (slot 16's room): flows/effects_b.script tells the steps.
#include <cstdio>
#include <set>

#include "brmk_layout.h"
#include "cart_actions.h"
#include "cart_data.h"
#include "fixture_flows.h"

using fixtureflow::ram_byte;
using fixtureflow::ram_word;

FIXTURE_FLOW(effects_b, 4000) {
    const auto& fr = run.frames();
    std::set<int> want;
    for (int f = 0; f <= run.exit_frame(); ++f)
        if (fr[static_cast<size_t>(f)].level_number == fixturecart::actions::kLevel) want.insert(f);
    const auto ms = run.machines_at(want);
    for (const auto& [f, m] : ms) {
        const auto& r = m.m.ram;
        const auto items = fixtureflow::kind4_records(r, fixturecart::effects_b::kThrownType);
        int k34 = 0;
        for (uint32_t i = 0; i < 24; ++i)
            if (ram_word(r, brmk::effect_records + 42 * i + brmk::effect_kind) == 34) ++k34;
        if (items.empty() && k34 == 0) continue;
        std::printf("f%d held=%d px=%d py=%d", f, ram_byte(r, 0xFFFA7D), ram_word(r, 0xFFFA06), ram_word(r, 0xFFFA0A));
        for (uint32_t a : items)
            std::printf(" item x=%d y=%d air=%d l=%d xs=%d", ram_word(r, a), ram_word(r, a + 4), ram_byte(r, a + 61),
                        ram_byte(r, a + 82), ram_word(r, a + 44));
        std::printf(" k34=%d\n", k34);
    }
}
