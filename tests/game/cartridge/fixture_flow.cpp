/*
 * Lays the fixture into a bench case, runs it from the reset entry, and keeps a state hash and a
 * few game variables for each frame. The callbacks handed to the bench give the pads, record the
 * frame's end and decide when to stop; they steer one another through the fields of the play being
 * built. A comparison takes two finished plays, finds the first frame whose hashes part, and then
 * needs the machines captured at that frame to say what differs. The machine and the input script
 * are global state, so plays must run one after another.
 */
#include "fixture_flow.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "brmk_layout.h"
#include "fixture_cartridge.h"
#include "genesis_machine.h"
#include "input_script.h"
#include "recomp_dispatch.h"

namespace fixtureflow {

namespace {

constexpr uint32_t kResetEntry = 0x000200;
// 68000 addresses have 24 bits; the top byte of a 32-bit value is dropped before it is compared
// with a routine entry.
constexpr uint32_t kAddrMask = 0xFFFFFF;

// `digits` is a minimum width, padded with zeros: hex(0x2A, 4) gives "002A", while a wider value
// is printed whole, not cut.
std::string hex(uint32_t v, int digits) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*X", digits, v);
    return buf;
}

// Work RAM is indexed by the low 16 bits, so a full address such as $FF1234 reads g_ram[0x1234],
// high byte first. The second byte is masked by itself, so a word at $FFFF wraps to offset 0.
uint16_t peek16(uint32_t addr) { return static_cast<uint16_t>(g_ram[addr & 0xFFFF] << 8 | g_ram[(addr + 1) & 0xFFFF]); }
uint32_t peek32(uint32_t addr) { return static_cast<uint32_t>(peek16(addr)) << 16 | peek16(addr + 2); }

// Reads the live globals, so it must be called while the machine still stands at the end of the
// wanted frame.
Machine capture() {
    Machine s;
    s.m = bench::memories_now();
    s.audio_cycles = g_audio_cycle_counter;
    s.stamp_rebase = g_68k_stamp_rebase;
    s.master_cycle = g_machine.master_cycle;
    s.z80_debt = g_machine.z80_cycle_debt;
    s.vint_latched = glue_cosim_vint_latched();
    s.z80_pc = g_machine.z80.pc;
    s.z80_sp = g_machine.z80.sp;
    return s;
}

// The script's file actions belong to the product's run; here they are
// taken and dropped.
void drop_requests() {
    char path[kInputScriptPathCap];
    // The || stops at the first request taken, so each pass drops one and the loop goes on until
    // all five kinds answer false.
    while (input_script_take_save_state(path, sizeof path) || input_script_take_load_state(path, sizeof path) ||
           input_script_take_ram_dump(path, sizeof path) || input_script_take_vram_dump(path, sizeof path) ||
           input_script_take_screenshot(path, sizeof path)) {
    }
}

}  // namespace

uint32_t routine_of(uint32_t addr) {
    addr &= kAddrMask;
    uint32_t best = 0;
    for (uint32_t i = 0; i < game_dispatch_table_size(); ++i) {
        const uint32_t a = game_dispatch_table_addr(i);
        // Takes the highest entry not above the address, so the table may be in whatever order. An
        // address below every entry leaves 0.
        if (a <= addr && a > best) best = a;
    }
    // A stubbed entry wins only when it lies nearer than the table's best; otherwise code in a
    // stub would be put down to the routine before it.
    for (const fixturecart::NotBuilt& n : fixturecart::not_built())
        if (n.at <= addr && n.at > best) best = n.at;
    return best;
}

Play play(const Options& o) {
    Play p;
    bench::Case c;
    if (!fixturecart::lay(c, &p.error)) return p;
    // Range ends are inclusive: a two-byte piece at $1000 touches a range starting at $1001 but
    // not one starting at $1002. This must come before the run, which takes its image from the
    // case.
    std::erase_if(c.image, [&o](const bench::Piece& piece) {
        const size_t n = piece.bytes.empty() ? 2 : piece.bytes.size();  // sources: at least their first word
        return std::any_of(o.unlay.begin(), o.unlay.end(), [&](const bench::Range& r) {
            return piece.at <= r.hi && r.lo < piece.at + n;
        });
    });
    c.watch_unlaid = o.watch_unlaid;
    c.unlaid_listed = o.unlaid_listed;
    c.stop_at_unlaid = o.stop_at_unlaid;
    c.name = o.floor ? "the fixture cartridge in the floor" : "the fixture cartridge translated";
    c.power_on = true;
    c.call(kResetEntry);
    c.frame_limit = o.frames;
    c.watch_contracts = o.watch_contracts;
    c.watch_unlaid = o.watch_unlaid;
    if (o.floor)
        for (uint32_t i = 0; i < game_dispatch_table_size(); ++i) c.bypass.push_back(game_dispatch_table_addr(i));

    const bool scripted = !o.script.empty();
    if (scripted && !input_script_load(o.script.c_str())) {
        p.error = "the input script " + o.script + " does not load";
        return p;
    }
    // The callbacks hold references to the local play and to the options, which is sound because
    // the run ends before this function returns. `free_pads` must be set whenever `set_up_reached`
    // is, as it is called here without a check.
    c.pad_input = [&p, &o, scripted](int frame) -> std::array<uint16_t, 2> {
        if (p.free_from >= 0) return o.free_pads(frame);
        if (!scripted) return {0, 0};
        return {input_script_player_mask(0), input_script_player_mask(1)};
    };
    c.after_frame = [&p, &o, scripted](int frame) {
        if (o.each_frame) o.each_frame(frame);
        // The injection is applied at once instead of being left pending, so that the hash taken
        // just below already shows the fault in this same frame.
        if (frame == o.fault_frame) {
            cosim_inject_ram(o.fault_addr, o.fault_xor);
            cosim_state_apply_pending_injection();
        }
        FrameEnd e;
        e.hash = cosim_state_hash(&e.sub);
        e.where = o.floor ? g_cpu.PC & kAddrMask : bench::innermost_routine();
        e.level_number = peek16(brmk::level_number);
        e.loop_frames = peek16(brmk::loop_frame_counter);
        e.hblank_target_low = peek16(brmk::ram_hblank_vector + 4);
        e.presentation = g_ram[brmk::presentation_state & 0xFFFF];
        e.script_a = peek32(brmk::player_record_a + brmk::object_script);
        e.script_b = peek32(brmk::player_record_b + brmk::object_script);
        e.x_a = static_cast<int16_t>(peek16(brmk::player_record_a + brmk::object_x));
        e.y_a = static_cast<int16_t>(peek16(brmk::player_record_a + brmk::object_y));
        p.frames.push_back(e);
        // Captures come after the hash and before the caller's `after_frame`, so a kept machine is
        // the one the hash describes, even if that callback changes something.
        if (frame == o.capture_frame) p.captured = capture();
        if (o.capture_frames.count(frame)) p.captured_at.emplace(frame, capture());
        if (o.after_frame) o.after_frame(frame);
        if (p.free_from >= 0) return;
        // Asked before the script's tick, so on the frame that answers true the script does not
        // advance. After that the return above keeps it from being ticked again.
        if (o.set_up_reached && o.set_up_reached(frame)) {
            p.free_from = frame + 1;
            return;
        }
        // The tick follows the frame, with a count one higher: after frame 0 it gets 1, and the
        // masks it sets are for the pads of later frames. Once EXIT has run the script is ticked
        // no more, and a play that goes on keeps reading the masks as they were left.
        if (scripted && p.exit_frame < 0) {
            input_script_tick(static_cast<uint64_t>(frame) + 1, glue_peek8, glue_peek16, glue_poke8, glue_poke16,
                              glue_poke32);
            drop_requests();
            if (input_script_should_exit()) p.exit_frame = frame;
        }
    };
    // Stopping at EXIT takes precedence over a free-play length. For the latter, free play from
    // frame 100 with 50 frames ends after frame 149, as 149 + 1 reaches 100 + 50.
    if (o.stop_at_exit) c.stop_after = [&p](int frame) { return p.exit_frame >= 0 && frame >= p.exit_frame; };
    else if (o.free_frames > 0)
        c.stop_after = [&p, &o](int frame) { return p.free_from >= 0 && frame + 1 >= p.free_from + o.free_frames; };
    cosim_state_reset();
    const auto t0 = std::chrono::steady_clock::now();
    p.result = bench::run(c);
    p.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // An error from the bench is copied here, so callers can test one field for a failed set-up
    // and a failed run alike.
    if (!p.result.error.empty()) p.error = p.result.error;
    return p;
}

// Only hashes are compared: two plays of different length that agree over the shorter one also
// give -1, so a caller that cares must compare the lengths itself.
int first_difference(const Play& a, const Play& b) {
    const size_t n = std::min(a.frames.size(), b.frames.size());
    for (size_t i = 0; i < n; ++i)
        if (a.frames[i].hash != b.frames[i].hash) return static_cast<int>(i);
    return -1;
}

namespace {

// Up to `limit` differing bytes of one memory, "$addr: $tt / $ff".
void memory_lines(std::vector<std::string>& out, const char* name, const std::vector<uint8_t>& a,
                  const std::vector<uint8_t>& b, uint32_t base, int digits) {
    constexpr int kLimit = 8;
    int count = 0;
    std::string shown;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        if (a[i] == b[i]) continue;
        if (count < kLimit)
            shown += " $" + hex(base + static_cast<uint32_t>(i), digits) + " $" + hex(a[i], 2) + "/$" + hex(b[i], 2);
        // Counts past the limit too, so twelve differing bytes read "12 bytes differ" with the
        // first eight listed and then "...".
        ++count;
    }
    if (count) out.push_back(std::string(name) + ": " + std::to_string(count) + " bytes differ (translation/floor):" +
                             shown + (count > kLimit ? " ..." : ""));
}

// The width follows the element type, two hex digits for a byte and four for a word. Every
// differing element is listed, with no limit.
template <size_t N, class T>
void word_lines(std::vector<std::string>& out, const char* name, const std::array<T, N>& a,
                const std::array<T, N>& b) {
    std::string shown;
    for (size_t i = 0; i < N; ++i)
        if (a[i] != b[i])
            shown += " [" + std::to_string(i) + "] $" + hex(a[i], 2 * sizeof(T)) + "/$" + hex(b[i], 2 * sizeof(T));
    if (!shown.empty()) out.push_back(std::string(name) + " (translation/floor):" + shown);
}

// With $000200 as the nearest entry, $000204 gives "$000204 in func_000200", and the entry itself
// just "func_000200".
std::string routine_text(uint32_t addr) {
    if (addr == 0) return "no routine the dispatcher ran";
    const uint32_t r = routine_of(addr);
    return r == addr ? "func_" + hex(r, 6) : "$" + hex(addr, 6) + " in func_" + hex(r, 6);
}

}  // namespace

// `frame` indexes both plays unchecked, so both must have recorded it, and `t` and `f` must have
// been captured at that same frame.
std::vector<std::string> describe(int frame, const Play& translated, const Play& floor, const Machine& t,
                                  const Machine& f) {
    std::vector<std::string> out;
    const FrameEnd& a = translated.frames[static_cast<size_t>(frame)];
    const FrameEnd& b = floor.frames[static_cast<size_t>(frame)];
    // Names and sub-hashes are paired by position: the list must keep the order of the ten 64-bit
    // hashes that start at cpu68k.
    const char* names[] = {"cpu68k", "timing", "ram", "z80", "z80ram", "handshake", "vdp", "fm", "psg", "evq"};
    const uint64_t* x = &a.sub.cpu68k;
    const uint64_t* y = &b.sub.cpu68k;
    std::string parts;
    for (int i = 0; i < 10; ++i)
        if (x[i] != y[i]) parts += std::string(parts.empty() ? "" : ", ") + names[i];
    auto hash_text = [](uint64_t h) {
        return "$" + hex(static_cast<uint32_t>(h >> 32), 8) + hex(static_cast<uint32_t>(h), 8);
    };
    out.push_back("frame " + std::to_string(frame) + ": state hash " + hash_text(a.hash) + " translated, " +
                  hash_text(b.hash) + " in the floor; differing: " + parts);
    out.push_back("translation in " + routine_text(a.where) + "; floor at " + routine_text(b.where));
    std::string regs;
    // Numbers 0 to 7 are the data registers and 8 to 15 the address registers, so 9 is A1.
    for (int i = 0; i < 16; ++i) {
        const uint32_t rt = i < 8 ? t.m.cpu.D[i] : t.m.cpu.A[i - 8];
        const uint32_t rf = i < 8 ? f.m.cpu.D[i] : f.m.cpu.A[i - 8];
        if (rt != rf) regs += std::string(" ") + bench::register_name(i) + " $" + hex(rt, 8) + "/$" + hex(rf, 8);
    }
    if (t.m.cpu.SR != f.m.cpu.SR) regs += " sr $" + hex(t.m.cpu.SR, 4) + "/$" + hex(f.m.cpu.SR, 4);
    if (t.m.cpu.USP != f.m.cpu.USP) regs += " usp $" + hex(t.m.cpu.USP, 8) + "/$" + hex(f.m.cpu.USP, 8);
    if (!regs.empty()) out.push_back("registers (translation/floor):" + regs);
    std::string timing;
    // These values print in decimal, unlike the registers above: a Z80 PC of $0038 shows as 56.
    auto field = [&timing](const char* n, uint32_t u, uint32_t v) {
        if (u != v) timing += std::string(" ") + n + " " + std::to_string(u) + "/" + std::to_string(v);
    };
    field("68000 cycles of the frame", t.audio_cycles, f.audio_cycles);
    field("stamp rebase", t.stamp_rebase, f.stamp_rebase);
    field("master cycle", t.master_cycle, f.master_cycle);
    field("Z80 debt", t.z80_debt, f.z80_debt);
    field("latched V-interrupt", static_cast<uint32_t>(t.vint_latched), static_cast<uint32_t>(f.vint_latched));
    field("Z80 PC", t.z80_pc, f.z80_pc);
    field("Z80 SP", t.z80_sp, f.z80_sp);
    if (!timing.empty()) out.push_back("timing and Z80 (translation/floor):" + timing);
    // The base makes work-RAM offsets read as 68000 addresses; VRAM and Z80 RAM are shown by their
    // own offsets.
    memory_lines(out, "work RAM", t.m.ram, f.m.ram, 0xFF0000, 6);
    memory_lines(out, "VRAM", t.m.vram, f.m.vram, 0, 4);
    memory_lines(out, "Z80 RAM", t.m.z80_ram, f.m.z80_ram, 0, 4);
    word_lines(out, "CRAM", t.m.cram, f.m.cram);
    word_lines(out, "VSRAM", t.m.vsram, f.m.vsram);
    word_lines(out, "VDP registers", t.m.vdp_reg, f.m.vdp_reg);
    return out;
}

}  // namespace fixtureflow
