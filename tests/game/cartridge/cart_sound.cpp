// Subsystem 5, the game sound interface: two Z80 programs of our own (a
// start-up program that shows it runs, and a driver that answers the
// handshake and reports itself idle), one sound bank, the music loop table
// and the sound-effect table.
#include "brmk_layout.h"
#include "cart_data.h"
#include "cart_frontend_c.h"

namespace fixturecart {

namespace {

// Sets bit 0 of the command flags and waits to be stopped. The upload
// copies the stub's whole room (41 bytes), the rest zeros.
const char* const kStartUp =
    "        di\n"
    "        ld a,1\n"
    "        ld (0x0101),a\n"
    "idle:   jr idle\n"
    "        ds 41 - $\n";

// Loaded at $0800 and entered through the JP the driver start writes over
// the start-up program: answers the first handshake with 1, then idles with
// its status byte 0 (nothing playing). The upload copies the driver's whole
// room (5,599 bytes), the rest zeros.
const char* const kDriver =
    "        ld a,1\n"
    "        ld (0x0277),a\n"
    "idle:   jr idle\n"
    "        ds 5599 - $\n";

// Every song and effect number the game plays lies in the one bank: the
// effects go up to 71, and a number past a bank's count is looked for in
// the next bank of the list.
constexpr uint16_t kSongsInTheBank = 128;

}  // namespace

void lay_sound(bench::Case& c) {
    z80(c, brmk::z80_boot_stub, kStartUp);
    z80(c, brmk::z80_driver_image, kDriver);
    // One bank of 128 songs and effects: its four offset words, its flags,
    // its count.
    const uint32_t header = area(5);
    words(c, header, {0x0000, 0x0100, 0x0200, 0x0300, 0x3000, kSongsInTheBank});
    longs(c, brmk::sound_bank_list, {header});
    // Songs 1-15 loop; song 0 (the driver start's) does not.
    std::vector<uint8_t> loops(16, 1);
    loops[0] = 0;
    bytes(c, brmk::music_loop_table, loops);
    // 72 effects the driver plays itself (FM/PSG), effect n its own number,
    // all of priority 8; but for the sample of effect 69 (its address, its
    // priority and its length, the third front-end flow's).
    std::vector<uint8_t> effects;
    for (uint32_t n = 0; n < 72; ++n) {
        namespace fc = frontend_c;
        const bool sample = n == fc::kSampleEffect;
        const uint32_t entry = sample ? fc::kSample : 0x80000000u | n;
        for (int i = 3; i >= 0; --i) effects.push_back(static_cast<uint8_t>(entry >> (8 * i)));
        for (uint16_t w : {sample ? fc::kSamplePriority : uint16_t{8}, sample ? fc::kSampleLength : uint16_t{0}})
            effects.insert(effects.end(), {static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(w)});
    }
    bytes(c, brmk::sound_effect_table, effects);
}

}  // namespace fixturecart
