// Running a case: the start state the game's initialisation leaves, the
// test adapter with this game's corrections and the bench's stand-ins, the
// body on the game fiber that makes the calls, and the frames that
// genesis_sim_step runs until the calls return, arrive or reach the frame
// limit.
#include <algorithm>
#include <cstring>
#include <random>

#include "bench_internal.h"
#include "brmk_layout.h"
#include "brmk_spec.h"
#include "contract_check.h"
#include "event_queue.h"
#include "genesis_bus.h"
#include "genesis_machine.h"
#include "genesis_vdp.h"
#include "glue_internal.h"
#include "runtime_evidence.h"
#include "sim_step.h"
#include "sn76489.h"
#include "test_adapter.h"
#include "ym2612.h"

namespace bench::detail {

Run* g_run = nullptr;

namespace {

constexpr uint16_t kSrIrqMask = 0x0700;
constexpr uint16_t kJmpAbsL = 0x4EF9;
constexpr uint32_t kEmptyDmaQueue = 0xFFFF63AE;  // dma_queue_ptr as the game keeps it
constexpr uint32_t kDmaQueueWords = 640;
constexpr uint16_t kReg1DisplayOn = 0x8164;
constexpr uint8_t kPlaneSize64x32 = 0x01;
constexpr uint8_t kTHOutput = 0x40;
// Routine entries lie in the cartridge's first 2 MiB: a bit per even
// address.
constexpr uint32_t kEnteredBits = kImageSize / 2;

// The register words the game's set-up of play and menu screens sends, in
// its order (register 11 and 16 from the RAM values, both 0 and 64 x 32
// cells here).
constexpr uint16_t kScreenSetUp[] = {0x8230, 0x8407, 0x8334, 0x8D2F, 0x8558, 0x8700, 0x8B00,
                                     0x8C81, 0x9001, 0x9100, 0x9200, 0x8164, 0x8004};

// The image in g_rom, so that runs of one image do not copy it again.
uint64_t s_loaded_image = 0;

void poke_jmp(uint32_t slot, uint32_t target) {
    glue_poke16(slot, kJmpAbsL);
    glue_poke32(slot + 2, target);
}

// The game after its initialisation: A6 on the VDP data port, interrupts
// enabled, both RAM interrupt slots, the armed frame flag, sound effects
// accepted as the sound start-up leaves them, the play/menu VDP
// registers with their RAM mirrors, the pads' TH lines as outputs, the
// button map and an empty DMA queue.
void lay_start_state(M68KState& cpu) {
    using namespace brmk;
    cpu.A[6] = vdp_data_port;
    cpu.A[7] = glue_peek32(0);
    cpu.SR = 0x2000;
    poke_jmp(ram_hblank_vector, 0x0B600E);
    poke_jmp(ram_vblank_vector, 0x0B5FF0);
    glue_poke8(vblank_armed_flag, 0xFF);
    glue_poke8(sfx_enable, 0xFF);
    glue_poke16(vdp_reg1_mirror, kReg1DisplayOn);
    glue_poke8(vdp_plane_size, kPlaneSize64x32);
    for (uint32_t i = 0; i < 3; ++i) glue_poke32(button_map_ptrs + 4 * i, 0xFF000000u | (action_flags + i));
    for (uint32_t i = 0; i < kDmaQueueWords; ++i) glue_poke16(dma_queue_buffer + 2 * i, 0xFFFF);
    glue_poke32(dma_queue_ptr, kEmptyDmaQueue);
    for (uint16_t w : kScreenSetUp) gvdp_write_control(&g_machine.vdp, w);
    gbus_write8(&g_machine.bus, io_ctrl_port_1, kTHOutput);
    gbus_write8(&g_machine.bus, io_ctrl_port_2, kTHOutput);
}

void randomize(uint64_t seed, M68KState& cpu) {
    std::mt19937_64 rng(seed);
    for (uint32_t i = 0; i < kRamSize; i += 8) {
        const uint64_t v = rng();
        std::memcpy(&g_ram[i], &v, 8);
    }
    for (int i = 0; i < 8; ++i) cpu.D[i] = static_cast<uint32_t>(rng());
    // Address registers mostly point into work RAM, where game pointers do.
    for (int i = 0; i < 6; ++i) {
        const uint32_t v = static_cast<uint32_t>(rng());
        cpu.A[i] = (v & 3) ? 0xFFFF0000u | (v >> 16 & 0xFFFE) : v;
    }
    cpu.SR = static_cast<uint16_t>(cpu.SR | (rng() & 0x1F));
}

void put_patch(const Patch& p) {
    GVDP& vdp = g_machine.vdp;
    for (size_t i = 0; i < p.bytes.size(); ++i) {
        const uint32_t at = p.at + static_cast<uint32_t>(i);
        const uint8_t v = p.bytes[i];
        switch (p.space) {
            case Space::Ram: g_ram[at & 0xFFFF] = v; break;
            case Space::Vram:
                vdp.vram[at & 0xFFFF] = v;
                gvdp_vram_changed();
                break;
            case Space::Cram: {
                uint16_t& w = vdp.cram[(at >> 1) & 63];
                w = (at & 1) ? (w & 0xFF00) | v : static_cast<uint16_t>(v << 8 | (w & 0xFF));
                break;
            }
            case Space::Vsram: {
                uint16_t& w = vdp.vsram[(at >> 1) % 40];
                w = (at & 1) ? (w & 0xFF00) | v : static_cast<uint16_t>(v << 8 | (w & 0xFF));
                break;
            }
            case Space::Z80Ram: g_machine.bus.z80_ram[at & 0x1FFF] = v; break;
        }
    }
    for (auto& w : vdp.cram) w &= 0x0EEE;
    for (auto& w : vdp.vsram) w &= 0x03FF;
}

}  // namespace

std::vector<uint8_t> read_memory(const Memories& m, Space space, uint32_t from, uint32_t length) {
    std::vector<uint8_t> out;
    for (uint32_t i = 0; i < length; ++i) {
        const uint32_t at = from + i;
        switch (space) {
            case Space::Ram: out.push_back(m.ram[at & 0xFFFF]); break;
            case Space::Vram: out.push_back(m.vram[at & 0xFFFF]); break;
            case Space::Cram: {
                const uint16_t w = m.cram[(at >> 1) & 63];
                out.push_back(static_cast<uint8_t>((at & 1) ? w : w >> 8));
                break;
            }
            case Space::Vsram: {
                const uint16_t w = m.vsram[(at >> 1) % 40];
                out.push_back(static_cast<uint8_t>((at & 1) ? w : w >> 8));
                break;
            }
            case Space::Z80Ram: out.push_back(m.z80_ram[at & 0x1FFF]); break;
        }
    }
    return out;
}

namespace {

// Scanlines given back at interrupt-poll loops: every yield of the game
// fiber that was not for the cycle budget, a spin or the Z80 mailbox.
uint64_t poll_yields() { return g_game_fiber_yields - g_chunk_yield_count - g_spin_yields - g_z80poll_yields; }

// Ends the case with the registers as they are; a call cut short by an
// arrival or the frame limit keeps them as its out registers.
void finish(End end) {
    Run& run = *g_run;
    if (run.done) return;
    run.r->end = end;
    run.r->cpu = g_cpu;
    run.done = end != End::FrameLimit;
    if (!run.r->calls.empty() && !run.r->calls.back().returned) {
        run.r->calls.back().out = g_cpu;
        run.r->calls.back().frame_out = run.frame;
    }
}

// After the calls, the game fiber idles with interrupts masked, so nothing
// changes the results while the host completes the frame.
[[noreturn]] void idle() {
    g_cpu.SR |= kSrIrqMask;
    for (;;) glue_yield_for_interrupt_poll();
}

void push16(uint16_t v) {
    g_cpu.A[7] -= 2;
    m68k_write16(g_cpu.A[7], v);
}
void push32(uint32_t v) {
    g_cpu.A[7] -= 4;
    m68k_write32(g_cpu.A[7], v);
}

// The entry point of the game fiber: the case's calls in order.
void body() {
    Run& run = *g_run;
    g_cpu = run.start;
    while (g_machine.vdp.scanline < run.c->start_line) glue_yield_for_interrupt_poll();
    for (const Call& call : run.c->calls) {
        call.set.apply(g_cpu);
        run.r->calls.emplace_back();
        CallResult& cr = run.r->calls.back();
        cr.at = call.at;
        cr.in = g_cpu;
        cr.frame_in = run.frame;
        const uint64_t c0 = clock();
        const uint64_t y0 = poll_yields();
        const uint32_t pre = g_cpu.A[7];
        if (call.interrupt) {
            push32(kCallerReturn);
            push16(g_cpu.SR);
        } else if (!run.c->power_on) {
            recomp_push_return(kCallerReturn);
        }
        const uint32_t slot = g_cpu.A[7];
        // What a jumping caller left over the return address goes on top,
        // with the split count a jump hands on.
        for (size_t i = call.stack.size(); i > 0; --i) {
            g_cpu.A[7] -= 1;
            m68k_write8(g_cpu.A[7], call.stack[i - 1]);
        }
        g_split_sp_popped = -static_cast<int>(call.stack.size());
        run.interrupt_call_next = call.interrupt;
        run.pushed_next = static_cast<uint32_t>(call.stack.size());
        recomp_call_addr(call.at);
        g_split_sp_popped = 0;
        CallResult& done = run.r->calls.back();
        // An interrupt entry ends with its RTE, which ends the dispatch.
        done.unwound = *g_rte_pending_ptr - (call.interrupt && *g_rte_pending_ptr > 0 ? 1 : 0);
        *g_rte_pending_ptr = 0;
        // As a JSR takes its return address back (the callee may have
        // taken it already).
        if (!call.interrupt && !run.c->power_on && (g_cpu.A[7] == slot || g_cpu.A[7] == slot + 4))
            g_cpu.A[7] = slot + 4;
        done.out = g_cpu;
        done.returned = true;
        done.cycles = clock() - c0;
        done.frame_out = run.frame;
        done.a7_balance = static_cast<int32_t>(g_cpu.A[7] - pre);
        done.poll_yields = poll_yields() - y0;
    }
    finish(End::Returned);
    idle();
}

void arrive(uint32_t addr) {
    Run& run = *g_run;
    if (run.done) return;
    run.r->arrived_at = addr;
    finish(End::Arrived);
    // Inside an interrupt handler the case ends with the frame.
    if (glue_in_vblank_service()) return;
    idle();
}

void call_handler(uint32_t slot) {
    const uint32_t c0 = g_audio_cycle_counter;
    if (g_run) g_run->interrupt_call_next = true;
    recomp_call_addr(slot);
    if (g_run) g_run->handler_cycles += g_audio_cycle_counter - c0;
}
void vblank() { call_handler(brmk::ram_vblank_vector); }
void hblank() { call_handler(brmk::ram_hblank_vector); }

int dispatch_override(uint32_t addr) {
    if (!g_run) return 0;
    if (unlaid_byte(addr)) unlaid_met(UnlaidKind::Jump, addr, 1, where_now(addr));
    if (const StandIn* s = stand_in_at(addr)) {
        take_stand_in(*s, addr);
        return 1;
    }
    if (bypassed(addr) && recomp_lookup(addr)) {
        floor_run(addr);
        return 1;
    }
    miss(addr);
    return 1;
}

// The dispatcher asks before it runs anything; an address it would look up
// in the table (no routine named by the translated code) and may is
// counted as a search.
int bypass(uint32_t addr, RecompFuncPtr known) {
    if (!g_run) return 0;
    const bool b = bypassed(addr);
    if (!b) {
        if (!known) g_run->r->searches[addr] += 1;
        const uint32_t bit = addr >> 1;
        if (bit < kEnteredBits) g_run->entered[bit >> 6] |= uint64_t{1} << (bit & 63);
    }
    return b ? 1 : 0;
}

// The contract watch: each call's registers as it began, and at its end,
// for a routine with a contract that came back to its caller (A7 at its
// return address, or past it as the JSR template accepts, past what a
// jumping caller left over it for the bench's own call of such an entry;
// an interrupt handler past its exception frame through its RTE) with
// nothing else unwound, the registers it changed beyond its contract.
void watch_call(int entering, uint32_t addr, const RecompTailFrame* frame) {
    Run* run = g_run;
    if (!run) return;
    auto& open = run->watched;
    if (entering) {
        const uint32_t routine = addr ? recomp_resolve_ram_trampoline(addr) : 0;
        const bool translated = routine && recomp_lookup(routine) && !stand_in_at(routine) && !bypassed(routine);
        open.push_back({frame, routine, run->interrupt_call_next, g_cpu, 0, translated, run->pushed_next});
        run->interrupt_call_next = false;
        run->pushed_next = 0;
        return;
    }
    // The innermost open call with this frame; any opened after it were
    // left on a native stack that was discarded (a restarted game fiber).
    auto it = std::find_if(open.rbegin(), open.rend(), [frame](const Run::WatchedCall& w) { return w.frame == frame; });
    if (it == open.rend()) return;
    const Run::WatchedCall w = *it;
    open.erase(std::prev(it.base()), open.end());
    const uint16_t changed = contractcheck::changed_registers(w.in, g_cpu);
    if (w.interrupt)
        for (Run::WatchedCall& outer : open) outer.by_interrupts |= changed;
    if (!w.routine) return;
    const auto own = run->c->contracts.find(w.routine);
    const std::optional<uint16_t> contract =
        own != run->c->contracts.end() ? std::optional<uint16_t>(own->second) : register_contract(w.routine);
    if (!contract) return;
    const int unwinding = *g_rte_pending_ptr;
    const uint32_t a7 = g_cpu.A[7] - w.pushed;
    const bool returned = w.interrupt ? unwinding == 1 && a7 == w.in.A[7] + 6
                                      : unwinding == 0 && (a7 == w.in.A[7] || a7 == w.in.A[7] + 4);
    if (!returned) return;
    if (w.translated) run->checked.insert(w.routine);
    const uint16_t beyond = static_cast<uint16_t>(changed & ~*contract & ~w.by_interrupts);
    if (!beyond) return;
    auto& breaches = run->r->contract_breaches;
    auto [row, fresh] = run->breach_of.try_emplace(w.routine, breaches.size());
    if (fresh) {
        ContractBreach b;
        b.routine = w.routine;
        b.first_frame = run->frame;
        b.first_interrupt = w.interrupt;
        b.first_in = w.in;
        b.first_out = g_cpu;
        breaches.push_back(b);
    }
    ContractBreach& b = breaches[row->second];
    b.registers |= beyond;
    b.calls += 1;
}

void trace_write(uint32_t addr, uint8_t v, uint32_t cycle) {
    Run* run = g_run;
    if (!run) return;
    bool traced = false;
    for (const Range& r : run->c->trace) traced = traced || (addr >= r.lo && addr <= r.hi);
    if (!traced) return;
    std::vector<Write>& w = run->r->writes;
    // The bytes of one word or long access arrive one after another with
    // one cycle stamp.
    if (!w.empty()) {
        Write& last = w.back();
        if (last.cycle == cycle && last.frame == run->frame && last.bytes.size() < 4 &&
            last.at + last.bytes.size() == addr) {
            last.bytes.push_back(v);
            return;
        }
    }
    w.push_back({addr, {v}, run->frame, cycle});
}

int after_frame(void*) {
    Run& run = *g_run;
    // The frame's end needs the real threshold, whatever the fiber waits in.
    if (run.floor_stepping) g_vblank_threshold = run.threshold;
    run.clock_base += g_audio_cycle_counter;
    if (run.c->keep_frames) run.r->frame_ends.push_back(memories_now());
    if (run.c->after_frame) run.c->after_frame(run.frame);
    return 1;
}

// The game fiber: created once per process, then started afresh per run.
void start_fiber() {
    if (!s_main_fiber || !s_game_fiber) {
        glue_init(nullptr, 0);
        return;
    }
    fiber_reset(s_game_fiber, game_fiber_func, nullptr);
    s_game_fiber_resume_pc = 0;
    s_game_running = 1;
}

void install_adapter(const Case& c) {
    testadapter::reset();
    GameSpec& s = testadapter::spec;
    s.call_entry_point = body;
    s.call_vblank = vblank;
    s.call_hblank = hblank;
    s.instruction_hook = brmk_instruction_hook;
    s.rts_continuation = brmk_rts_continuation;
    s.dispatch_override = dispatch_override;
    brmk_adapter_reset();
    g_recomp_bypass = bypass;
    g_recomp_call_watch = c.watch_contracts ? watch_call : nullptr;
    g_mem_write_trace_fn = c.trace.empty() ? nullptr : trace_write;
}

void remove_adapter() {
    g_recomp_bypass = nullptr;
    g_recomp_call_watch = nullptr;
    g_mem_write_trace_fn = nullptr;
    testadapter::reset();
    g_run = nullptr;
}

}  // namespace

uint64_t clock() {
    const Run& run = *g_run;
    return run.clock_base + g_audio_cycle_counter - run.handler_cycles;
}

const StandIn* stand_in_at(uint32_t addr) {
    const auto& v = g_run->stand_ins;
    auto it = std::lower_bound(v.begin(), v.end(), addr, [](const StandIn& s, uint32_t a) { return s.at < a; });
    return it != v.end() && it->at == addr ? &*it : nullptr;
}

bool in_piece(uint32_t addr) {
    const auto& v = g_run->image->pieces;
    auto it = std::upper_bound(v.begin(), v.end(), addr, [](uint32_t a, const auto& p) { return a < p.first; });
    return it != v.begin() && addr < std::prev(it)->second;
}

bool bypassed(uint32_t addr) {
    const auto& v = g_run->bypass;
    return std::binary_search(v.begin(), v.end(), addr);
}

void journal_stand_in(const StandIn& s, uint32_t addr) {
    Run& run = *g_run;
    run.r->journal.push_back({addr, run.frame, g_cpu, s.kind, reinterpret_cast<uintptr_t>(__builtin_frame_address(0))});
}

void answer_stand_in(const StandIn& s, uint32_t addr) {
    switch (s.kind) {
        case StandInKind::Return: break;
        case StandInKind::Registers: s.set.apply(g_cpu); break;
        case StandInKind::Floor: break;
        case StandInKind::Arrive: arrive(addr); break;
    }
}

void take_stand_in(const StandIn& s, uint32_t addr) {
    journal_stand_in(s, addr);
    if (s.kind == StandInKind::Floor) floor_stand_in(addr);
    else answer_stand_in(s, addr);
}

void miss(uint32_t addr) {
    Run& run = *g_run;
    const uint32_t a = addr & kAddrMask;
    // A capsule restarts the floor's instruction count; its halt leaves the
    // PC and opcode.
    g_m68ki_insn_count = ~0ull;
    g_m68ki_bad_pc = 0;
    g_m68ki_bad_op = 0;
    const int declined_before = s_floor_bl_count;
    genesis_log_dispatch_miss(a);
    const bool ran = g_m68ki_insn_count != ~0ull;
    bool blacklisted = false;
    for (int i = 0; i < s_floor_bl_count; ++i) blacklisted = blacklisted || s_floor_bl[i] == a;
    const bool declined = !ran || blacklisted;
    auto& misses = run.r->misses;
    auto it = std::find_if(misses.begin(), misses.end(), [a](const Miss& m) { return m.at == a; });
    if (it == misses.end()) {
        misses.push_back({a, false, 0, 0, 0, run.frame});
        it = misses.end() - 1;
    }
    it->declined = it->declined || declined;
    if (s_floor_bl_count > declined_before && g_m68ki_bad_pc != 0) {
        it->halt_pc = g_m68ki_bad_pc & kAddrMask;
        it->halt_opcode = g_m68ki_bad_op;
        it->halt_status = 1;
    }
}

const std::vector<uint32_t>& routine_entries() {
    static const std::vector<uint32_t> entries = [] {
        std::vector<uint32_t> v;
        for (uint32_t i = 0; i < game_dispatch_table_size(); ++i) {
            const uint32_t a = game_dispatch_table_addr(i);
            if (!inner_entry(a)) v.push_back(a);
        }
        return v;
    }();
    return entries;
}

uint32_t routine_end(uint32_t entry) {
    const auto& v = routine_entries();
    auto it = std::upper_bound(v.begin(), v.end(), entry);
    return std::min(it == v.end() ? 0x1000000 : *it, code_block_end(entry));
}

}  // namespace bench::detail

namespace bench {

Memories memories_now() {
    Memories m;
    m.cpu = g_cpu;
    m.ram.assign(g_ram, g_ram + kRamSize);
    const GVDP& vdp = g_machine.vdp;
    m.vram.assign(vdp.vram, vdp.vram + sizeof vdp.vram);
    std::copy(std::begin(vdp.cram), std::end(vdp.cram), m.cram.begin());
    std::copy(std::begin(vdp.vsram), std::end(vdp.vsram), m.vsram.begin());
    std::copy(std::begin(vdp.reg), std::end(vdp.reg), m.vdp_reg.begin());
    m.z80_ram.assign(g_machine.bus.z80_ram, g_machine.bus.z80_ram + sizeof g_machine.bus.z80_ram);
    return m;
}

uint32_t routine_holding(uint32_t addr) {
    const auto& v = detail::routine_entries();
    auto it = std::upper_bound(v.begin(), v.end(), addr);
    if (it == v.begin()) return 0;
    const uint32_t entry = *std::prev(it);
    return entry != addr && !detail::inner_entry(addr) && addr < detail::routine_end(entry) ? entry : 0;
}

uint32_t innermost_routine() {
    uint32_t found = 0;
    recomp_tail_frame_walk(
        [](int, uint32_t addr, void* user) {
            auto* f = static_cast<uint32_t*>(user);
            if (*f == 0) *f = addr;
        },
        &found);
    return found;
}

using namespace detail;

namespace {

// The stand-ins in force: the case's own, a later one at an address
// replacing an earlier one.
void take_stand_ins(Run& run, const Case& c) {
    for (const StandIn& s : c.stand_ins) {
        auto it = std::find_if(run.stand_ins.begin(), run.stand_ins.end(), [&](const StandIn& d) { return d.at == s.at; });
        if (it != run.stand_ins.end()) *it = s;
        else run.stand_ins.push_back(s);
    }
    std::sort(run.stand_ins.begin(), run.stand_ins.end(), [](const StandIn& a, const StandIn& b) { return a.at < b.at; });
    run.bypass = c.bypass;
    std::sort(run.bypass.begin(), run.bypass.end());
}

// A cold runtime and machine, the image, the start state and the case's
// settings over it.
void set_up(Run& run, const Case& c, const Image& image) {
    runtime_reset();
    machine_init();
    // The sound chips and their event queue as at power-on too: a run must
    // not inherit the previous run's sound.
    psg_init();
    ym2612_init();
    audio_event_queue_reset();
    if (s_loaded_image != image.id) {
        std::memcpy(g_rom, image.bytes.data(), image.bytes.size());
        s_loaded_image = image.id;
    }
    g_rom_size = static_cast<uint32_t>(image.bytes.size());
    M68KState cpu{};
    if (c.random_seed) randomize(c.random_seed, cpu);
    if (c.power_on) {
        // As the game fiber's cold start enters the reset entry: interrupts
        // masked, the stack at the cartridge's initial stack pointer.
        cpu.SR = 0x2700;
        cpu.A[7] = glue_peek32(0);
    } else {
        lay_start_state(cpu);
    }
    c.registers.apply(cpu);
    for (const Patch& p : c.patches) put_patch(p);
    for (const auto& [reg, value] : c.vdp_registers)
        gvdp_write_control(&g_machine.vdp, static_cast<uint16_t>(0x8000 | (reg & 0x1F) << 8 | value));
    run.start = cpu;
    run.threshold = g_vblank_threshold;
}

// Frames until the calls are done or the limit is reached.
void step_frames(Run& run, const Case& c) {
    GenesisSimHooks hooks{};
    hooks.post_drain = after_frame;
    for (int frame = 0; frame < c.frame_limit && !run.done; ++frame) {
        run.frame = frame;
        GenesisSimInput in{};
        if (c.pad_input) {
            const std::array<uint16_t, 2> p = c.pad_input(frame);
            in.pad[0] = p[0];
            in.pad[1] = p[1];
        } else if (!c.pads.empty()) {
            const auto& p = c.pads[std::min<size_t>(static_cast<size_t>(frame), c.pads.size() - 1)];
            in.pad[0] = p[0];
            in.pad[1] = p[1];
        }
        in.pad_type[0] = c.pad_types[0];
        in.pad_type[1] = c.pad_types[1];
        in.human_mask = 3;
        genesis_sim_step(&in, nullptr, &hooks);
        run.r->frames = frame + 1;
        if (c.stop_after && c.stop_after(frame)) break;
        if (c.stop_at_unlaid && std::any_of(run.r->unlaid.begin(), run.r->unlaid.end(),
                                            [](const Unlaid& u) { return u.listed < 0; }))
            break;
    }
}

}  // namespace

Result run(const Case& c) {
    Result r;
    std::string error;
    const std::shared_ptr<const Image> image = build_image(c, &error);
    if (!image) {
        r.error = error;
        return r;
    }
    if (c.calls.empty()) {
        r.error = "call: no routine to call";
        return r;
    }

    Run run;
    run.c = &c;
    run.r = &r;
    run.image = image.get();
    take_stand_ins(run, c);
    set_up(run, c, *image);
    g_run = &run;
    run.entered.assign(kEnteredBits / 64, 0);
    install_adapter(c);
    unlaid_watch_install();
    start_fiber();
    step_frames(run, c);
    if (!run.done) {
        finish(End::FrameLimit);
        r.stop_in_floor = run.floor_runs > 0 || s_in_floor != 0;
        r.stop_pc = r.stop_in_floor ? g_cpu.PC & kAddrMask : 0;
        r.stop_routine = innermost_routine();
    }
    r.final = memories_now();
    for (uint32_t i = 0; i < game_dispatch_table_size(); ++i) {
        const uint32_t a = game_dispatch_table_addr(i);
        const uint32_t bit = a >> 1;
        if (bit < kEnteredBits && (run.entered[bit >> 6] >> (bit & 63) & 1)) r.entered.push_back(a);
    }
    r.contracts_checked.assign(run.checked.begin(), run.checked.end());
    for (const Dump& d : c.dump) r.dumps.push_back(read_memory(r.final, d.space, d.at, d.length));
    unlaid_watch_remove();
    remove_adapter();
    return r;
}

}  // namespace bench
