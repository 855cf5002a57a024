// The unlaid-data watch: a run on a cartridge of made-up data proves only
// what it plays on bytes someone laid. The image's byte map (Image::laid)
// tells the program's code and the case's pieces from the ILLEGAL filler in
// between; the watch sees every data read of the cartridge through the
// runtime's read watch, every word a 68000-to-VDP DMA moves through the
// VDP's bus callback, and every jump through the dispatcher and the bench's
// floor, and keeps one row per kind, routine and caller of what met a byte
// nobody laid. It only looks: the run's state and time are as without it.
#include <algorithm>

#include "bench_internal.h"
#include "genesis_machine.h"
#include "glue_internal.h"
#include "recomp_dispatch.h"

namespace bench::detail {

namespace {

constexpr uint32_t kRamBottom = 0xFF0000;

// The VDP's bus callback as the machine set it up, which the watch's own
// forwards to.
uint16_t (*s_dma_read)(void*, uint32_t) = nullptr;

bool unlaid_run() {
    return g_run && g_run->c->watch_unlaid;
}

bool unlaid_at(uint32_t addr) {
    return addr >= kImageSize || !g_run->image->laid[addr];
}

void rom_read(uint32_t addr, uint32_t bytes) {
    if (!unlaid_run()) return;
    for (uint32_t i = 0; i < bytes; ++i) {
        if (!unlaid_at(addr + i)) continue;
        uint64_t n = 0;
        for (uint32_t j = i; j < bytes; ++j) n += unlaid_at(addr + j) ? 1 : 0;
        unlaid_met(UnlaidKind::Read, addr + i, n, where_now(0));
        return;
    }
}

uint16_t dma_read(void* user, uint32_t addr) {
    const uint32_t a = addr & kAddrMask;
    if (unlaid_run() && a < kRamBottom && unlaid_at(a)) unlaid_met(UnlaidKind::Dma, a, 1, where_now(0));
    return s_dma_read(user, addr);
}

// The range of the case's list that names a read of `addr` by `routine`,
// or -1.
int listed(uint32_t addr, uint32_t routine) {
    const std::vector<ListedRange>& v = g_run->c->unlaid_listed;
    for (size_t i = 0; i < v.size(); ++i)
        if (addr >= v[i].lo && addr <= v[i].hi && (v[i].routine == 0 || v[i].routine == routine))
            return static_cast<int>(i);
    return -1;
}

struct Frames {
    uint32_t skip;
    std::vector<uint32_t> addrs;
};

}  // namespace

void unlaid_watch_install() {
    if (!g_run->c->watch_unlaid) return;
    g_rom_read_watch_fn = rom_read;
    s_dma_read = g_machine.vdp.bus_read;
    g_machine.vdp.bus_read = dma_read;
}

void unlaid_watch_remove() {
    g_rom_read_watch_fn = nullptr;
    if (s_dma_read && g_machine.vdp.bus_read == dma_read) g_machine.vdp.bus_read = s_dma_read;
    s_dma_read = nullptr;
}

bool unlaid_byte(uint32_t addr) {
    return unlaid_run() && addr < kRomCapacity && unlaid_at(addr);
}

Where floor_where(size_t skip) {
    const Run& run = *g_run;
    std::vector<uint32_t> open;
    for (const std::vector<FloorLevel>& levels : run.floor_levels)
        for (const FloorLevel& l : levels) open.push_back(l.routine);
    Where w;
    w.pc = run.floor_pc;
    if (open.size() > skip) w.routine = open[open.size() - 1 - skip];
    if (open.size() > skip + 1) w.caller = open[open.size() - 2 - skip];
    else w.caller = where_now(w.routine).routine;
    return w;
}

Where where_now(uint32_t skip_addr) {
    const Run& run = *g_run;
    if (run.floor_runs > 0 && !run.floor_levels.empty() && !run.floor_levels.back().empty() && skip_addr == 0)
        return floor_where(0);
    Frames f{skip_addr, {}};
    recomp_tail_frame_walk(
        [](int, uint32_t addr, void* user) {
            auto* frames = static_cast<Frames*>(user);
            if (addr != 0 && addr != frames->skip) frames->addrs.push_back(addr);
        },
        &f);
    Where w;
    if (!f.addrs.empty()) w.routine = f.addrs[0];
    if (f.addrs.size() > 1) w.caller = f.addrs[1];
    return w;
}

void unlaid_met(UnlaidKind kind, uint32_t addr, uint64_t count, const Where& w) {
    Run& run = *g_run;
    const int in_list = listed(addr, w.routine);
    const auto key = std::make_tuple(static_cast<int>(kind), w.routine, w.caller, in_list);
    auto [row, fresh] = run.unlaid_of.try_emplace(key, run.r->unlaid.size());
    if (fresh) {
        Unlaid u;
        u.kind = kind;
        u.at = u.lo = u.hi = addr;
        u.frame = run.frame;
        u.routine = w.routine;
        u.caller = w.caller;
        u.pc = w.pc;
        u.listed = in_list;
        run.r->unlaid.push_back(u);
    }
    // A read's count is its unlaid bytes from `addr` on; a DMA moves words.
    const uint32_t last = kind == UnlaidKind::Read ? addr + static_cast<uint32_t>(count) - 1
                          : kind == UnlaidKind::Dma ? addr + 1
                                                    : addr;
    Unlaid& u = run.r->unlaid[row->second];
    u.lo = std::min(u.lo, addr);
    u.hi = std::max(u.hi, last);
    u.count += count;
}

}  // namespace bench::detail
