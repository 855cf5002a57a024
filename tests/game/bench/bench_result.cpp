// Results as brmk_routine prints them (README.md gives the fields).
#include "bench_internal.h"
#include "register_contract.h"

namespace bench {

using detail::hex;
using nlohmann::json;

namespace {

// Turns a finished case into the JSON and text shown to the user. result_json builds the whole
// report, calling the small helpers for registers, byte strings and enum names, and stops early
// when the result carries an error. describe_breach and first_lines stand apart from it and make
// plain text. Everything here works from its arguments alone, with no shared state and no order of
// calls to keep.
json registers_json(const M68KState& cpu) {
    json r = json::object();
    for (int i = 0; i < 8; ++i) r[register_name(i)] = "$" + hex(cpu.D[i], 8);
    for (int i = 0; i < 8; ++i) r[register_name(8 + i)] = "$" + hex(cpu.A[i], 8);
    r["sr"] = "$" + hex(cpu.SR, 4);
    r["usp"] = "$" + hex(cpu.USP, 8);
    return r;
}

// Two digits a byte with no separators, so three bytes give six characters and an empty vector an
// empty string.
std::string hex_string(const std::vector<uint8_t>& bytes) {
    std::string s;
    for (uint8_t b : bytes) s += hex(b, 2);
    return s;
}

const char* space_name(Space s) {
    switch (s) {
        case Space::Ram: return "ram";
        case Space::Vram: return "vram";
        case Space::Cram: return "cram";
        case Space::Vsram: return "vsram";
        case Space::Z80Ram: return "z80_ram";
    }
    // Reached only by a value outside the cases; without a default label, a compiler can warn when
    // a new enumerator has no case.
    return "?";
}

const char* kind_name(StandInKind k) {
    switch (k) {
        case StandInKind::Return: return "return";
        case StandInKind::Registers: return "registers";
        case StandInKind::Floor: return "floor";
        case StandInKind::Arrive: return "arrive";
    }
    return "?";
}

}  // namespace

// The variable end stays just past the last line kept. With "a\nb\nc" and two lines it goes 0, 2,
// 4; as 4 is short of the size 5, the ellipsis line follows "a\nb\n". Text with no more than that
// many lines comes back unchanged.
std::string first_lines(const std::string& text, int lines) {
    size_t end = 0;
    for (int i = 0; i < lines && end < text.size(); ++i) {
        const size_t eol = text.find('\n', end);
        end = eol == std::string::npos ? text.size() : eol + 1;
    }
    return end < text.size() ? text.substr(0, end) + "\u2026\n" : text;
}

std::string describe_breach(const ContractBreach& b) {
    std::string regs;
    for (int bit = 0; bit < kContractRegisters; ++bit) {
        if (!(b.registers >> bit & 1)) continue;
        // Bits 0 to 7 are D0 to D7 and 8 to 14 are A0 to A6; bit 15 reads USP, not A7.
        auto value = [bit](const M68KState& s) { return bit < 8 ? s.D[bit] : bit < 15 ? s.A[bit - 8] : s.USP; };
        // The mask gathers registers over all the breaching calls, but the values are from the
        // first one. A register that changed only in a later call is therefore listed without
        // values.
        if (value(b.first_in) != value(b.first_out))
            regs += std::string(" ") + contract_register_name(bit) + " $" + hex(value(b.first_in), 8) + " -> $" +
                    hex(value(b.first_out), 8);
    }
    return "func_" + hex(b.routine, 6) + ": " + std::to_string(b.calls) + (b.calls == 1 ? " call" : " calls") +
           " came back changing " + contract_register_list(b.registers) +
           ", which its register contract keeps; the first in frame " + std::to_string(b.first_frame) +
           (b.first_interrupt ? " (an interrupt's call)" : "") + ":" + regs;
}

json result_json(const Case& c, const Result& r) {
    json o = json::object();
    if (!c.name.empty()) o["name"] = c.name;
    // A failed case yields just its name, if it has one, and the error, so a reader must look for
    // the error before using other fields.
    if (!r.error.empty()) {
        o["error"] = r.error;
        return o;
    }
    o["end"] = r.end == End::Returned ? "returned" : r.end == End::Arrived ? "arrived" : "frame_limit";
    o["returned"] = r.end == End::Returned;
    if (r.end == End::Arrived) o["arrived"] = "$" + hex(r.arrived_at, 6);
    if (r.end == End::FrameLimit) {
        json stop = json::object();
        stop["frames"] = r.frames;
        // The run records a PC only for a stop in the floor, so the other branch gives none.
        if (r.stop_in_floor) {
            stop["in"] = "floor";
            stop["pc"] = "$" + hex(r.stop_pc, 6);
        } else {
            stop["in"] = "translation";
        }
        if (r.stop_routine) stop["routine"] = "$" + hex(r.stop_routine, 6);
        o["stopped"] = stop;
    }
    o["frames"] = r.frames;
    uint64_t cycles = 0;
    json calls = json::array();
    for (const CallResult& cr : r.calls) {
        // A call's cycles are set only once it comes back, so the time spent in a call cut short
        // is not measured here.
        cycles += cr.cycles;
        json k = json::object();
        k["at"] = "$" + hex(cr.at, 6);
        k["returned"] = cr.returned;
        // A difference of frame numbers: a call begun and ended in the same frame gives 0, one
        // from frame 3 to frame 5 gives 2.
        k["frames"] = cr.frame_out - cr.frame_in;
        k["cycles"] = cr.cycles;
        k["a7_balance"] = cr.a7_balance;
        k["unwound"] = cr.unwound;
        k["registers"] = registers_json(cr.out);
        calls.push_back(k);
    }
    o["cycles"] = cycles;
    o["registers"] = registers_json(r.cpu);
    o["calls"] = calls;
    json vdp = json::array();
    for (uint8_t v : r.final.vdp_reg) vdp.push_back("$" + hex(v, 2));
    o["vdp_registers"] = vdp;
    json misses = json::array();
    for (const Miss& m : r.misses) {
        json e = {{"at", "$" + hex(m.at, 6)}, {"declined", m.declined}};
        // Without a recorded halt the PC and opcode hold nothing meaningful, so both keys are left
        // out.
        if (m.halt_status) {
            e["halt_pc"] = "$" + hex(m.halt_pc, 6);
            e["opcode"] = "$" + hex(m.halt_opcode, 4);
        }
        misses.push_back(e);
    }
    o["misses"] = misses;
    json journal = json::array();
    for (const JournalEntry& e : r.journal)
        journal.push_back({{"at", "$" + hex(e.at, 6)}, {"kind", kind_name(e.kind)}, {"frame", e.frame},
                           {"registers", registers_json(e.regs)}});
    o["journal"] = journal;
    json writes = json::array();
    // One row may hold up to four bytes, since trace_write joins adjacent bytes of the same frame
    // and cycle.
    for (const Write& w : r.writes)
        writes.push_back({{"at", "$" + hex(w.at, 6)}, {"bytes", hex_string(w.bytes)}, {"frame", w.frame},
                          {"cycle", w.cycle}});
    o["writes"] = writes;
    json dumps = json::array();
    // Dumps carry no address of their own: entry i answers request i of the case, so both lists
    // must keep the same order.
    for (size_t i = 0; i < r.dumps.size() && i < c.dump.size(); ++i)
        dumps.push_back({{"of", space_name(c.dump[i].space)},
                         {"at", "$" + hex(c.dump[i].at, c.dump[i].space == Space::Ram ? 6 : 4)},
                         {"hex", hex_string(r.dumps[i])}});
    o["dumps"] = dumps;
    json searches = json::array();
    for (const auto& [at, n] : r.searches) searches.push_back({{"at", "$" + hex(at, 6)}, {"count", n}});
    o["searches"] = searches;
    // Unlike the lists above, which appear even when empty, this key exists only when there is a
    // halt to report.
    if (!r.floor_halts.empty()) {
        json halts = json::array();
        for (const FloorHalt& h : r.floor_halts)
            halts.push_back({{"routine", "$" + hex(h.entry, 6)}, {"pc", "$" + hex(h.pc, 6)},
                             {"opcode", "$" + hex(h.opcode, 4)}, {"status", h.status}});
        o["floor_halts"] = halts;
    }
    return o;
}

}  // namespace bench
