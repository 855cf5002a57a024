#include "loop_fixture.h"

#include <algorithm>
#include <cstdio>

#include "brmk_layout.h"

namespace loopfix {

const std::vector<uint32_t> kRows = {
    kRandom,           kPlayerControl, kContactBox, kPoolB,     kObjects,   kTriggers,
    kPeriodic,         kStatusBar,     kPlayerAnimation, kSecondAnimation, kEffects, kCameraFollow,
    kBgScroll,         kPlaneA,        kPlaneB,     0,          kSpriteBuild, kCellList,
};

namespace {

void drop(bench::Case& c, uint32_t at) {
    std::erase_if(c.stand_ins, [at](const bench::StandIn& s) { return s.at == at; });
    std::erase(c.bypass, at);
}

// Dropping first keeps a repeated address from piling up entries: a Return followed by an Arrive
// leaves just the Arrive and one bypass.
void stand(bench::Case& c, uint32_t at, bench::StandInKind kind, bench::Registers set = {}) {
    drop(c, at);
    c.stand_in(at, kind, set);
    c.bypass.push_back(at);
}

}  // namespace

void returns(bench::Case& c, std::initializer_list<uint32_t> at) {
    for (uint32_t a : at) stand(c, a, bench::StandInKind::Return);
}

void returns(bench::Case& c, const std::vector<uint32_t>& at) {
    // Skips the 0 in kRows, which marks a place in the order and is no routine address.
    for (uint32_t a : at)
        if (a != 0) stand(c, a, bench::StandInKind::Return);
}

void arrivals(bench::Case& c, std::initializer_list<uint32_t> at) {
    for (uint32_t a : at) stand(c, a, bench::StandInKind::Arrive);
}

void answers(bench::Case& c, uint32_t at, bench::Registers set) { stand(c, at, bench::StandInKind::Registers, set); }

void own_code(bench::Case& c, uint32_t at, const std::string& source) {
    c.piece_asm(at, source);
    stand(c, at, bench::StandInKind::Floor);
}

void real(bench::Case& c, uint32_t at) { drop(c, at); }

void stand_in_all(bench::Case& c) {
    returns(c, {kHscroll,       kVscroll,     kDmaQueue,     kDmaRun,       kDmaNow,        kVblankWait,
                kLineWait,      kPlainWait,   kRelease,      kPaletteUpload, kFadeIn,       kFadeStep,
                kFadeOut,       kDimmed,      kPlayMusic,    kPlayEffect,   kMusicFade2,    kMusicFade4,
                kStartUp,       kPalettesOn,  kProgress,     kRangeTest,    kTileWriter,    kCellsWrite,
                kCellsUpdate,   kLineTable,   kCameraCentre, kAnimatedTiles, kVramRequests, kRemoveAll,
                kRemoveUncarried, kExitRequest, kStopPlayer, kPlayerPalette, kShowMessage,  kMessageWindow,
                kButtonAnswer,  kOpening});
    returns(c, kRows);
    arrivals(c, {kHead, kEntry, kRestart, kLoopRestart, kMapStart, kClosingScreen, kFrontEnd});
}

void level_state(bench::Case& c) {
    using namespace brmk;
    c.ram16(level_number, 9);
    c.ram8(presentation_state, 1);
    c.ram8(level_running_flag, 0xFF);
    // The pointer is stored as a sign-extended 68000 RAM address: 0xFFFA06 becomes 0xFFFFFA06.
    c.ram32(player_object_ptr, 0xFF000000u | kPlayerA);
    c.ram32(player_other_ptr, 0xFF000000u | kPlayerB);
    for (uint32_t rec : {kPlayerA, kPlayerB}) {
        // Record B stands 24 to the right of A, at x 424 with previous x 422, so both have just
        // moved by +2, -1.
        const uint16_t dx = rec == kPlayerA ? 0 : 24;
        c.ram16(rec + player_x, static_cast<uint16_t>(400 + dx));
        c.ram16(rec + player_y, 300);
        c.ram16(rec + player_prev_x, static_cast<uint16_t>(398 + dx));
        c.ram16(rec + player_prev_y, 301);
        c.ram16(rec + player_lives, 3);
        c.ram16(rec + player_health, 2);
        c.ram16(rec + player_max_health, 4);
        c.ram16(rec + player_base_health, 3);
    }
}

bench::Registers z_flag(bool set) {
    bench::Registers r;
    // Bit 2 of the 68000 condition codes is Z. Clearing is requested explicitly too, so the answer
    // doesn't depend on earlier flags.
    if (set) r.flags_set = 0x0004;
    else r.flags_clear = 0x0004;
    return r;
}

std::vector<uint32_t> journal_addresses(const bench::Result& r) {
    std::vector<uint32_t> out;
    for (const bench::JournalEntry& e : r.journal) out.push_back(e.at);
    return out;
}

std::vector<bench::JournalEntry> calls_of(const bench::Result& r, uint32_t at) {
    std::vector<bench::JournalEntry> out;
    for (const bench::JournalEntry& e : r.journal)
        if (e.at == at) out.push_back(e);
    return out;
}

std::string addresses_text(const std::vector<uint32_t>& at) {
    std::string s;
    char buf[16];
    for (uint32_t a : at) {
        std::snprintf(buf, sizeof buf, "%s$%06X", s.empty() ? "" : " ", a);
        s += buf;
    }
    return s;
}

// Masking to 16 bits lets 0xFFFA06 and 0xFFFFFA06 read the same byte, at index 0xFA06.
uint8_t ram8(const bench::Memories& m, uint32_t addr) { return m.ram[addr & 0xFFFF]; }
uint16_t ram16(const bench::Memories& m, uint32_t addr) {
    // Big-endian, as on the 68000: bytes 0x01, 0x2C give 300.
    return static_cast<uint16_t>(ram8(m, addr) << 8 | ram8(m, addr + 1));
}
uint32_t ram32(const bench::Memories& m, uint32_t addr) {
    return static_cast<uint32_t>(ram16(m, addr)) << 16 | ram16(m, addr + 2);
}
uint16_t vram16(const bench::Memories& m, uint32_t addr) {
    return static_cast<uint16_t>(m.vram[addr & 0xFFFF] << 8 | m.vram[(addr + 1) & 0xFFFF]);
}

}  // namespace loopfix
