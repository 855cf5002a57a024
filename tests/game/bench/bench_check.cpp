// A result against the case's expect block, and the floor comparison.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "bench_internal.h"

namespace bench {

using detail::hex;
using nlohmann::json;

namespace {

// Eight digits, the full width of a register, so values in a message line up for reading.
std::string h32(uint32_t v) { return "$" + hex(v, 8); }

// Strings appear without their JSON quotes, other values as JSON text: "$10" is shown as $10 and
// true as true.
std::string shown(const json& e) { return e.is_string() ? e.get<std::string>() : e.dump(); }

// Two digits for each byte with nothing between them, the form in which the writes check compares
// bytes.
std::string hex_string(const std::vector<uint8_t>& bytes) {
    std::string s;
    for (uint8_t b : bytes) s += hex(b, 2);
    return s;
}

// Takes the numbering of register_name: 0 to 7 are D0 to D7, 8 to 15 are A0 to A7. The caller must
// stay within 0 to 15, as nothing is tested here.
uint32_t reg(const M68KState& cpu, int i) { return i < 8 ? cpu.D[i] : cpu.A[i - 8]; }

// An exact match, so names in an expect block must be lower case, although the case reader also
// takes "D0". USP, SR and flags are not in the table; callers handle them apart.
int register_index(const std::string& name) {
    for (int i = 0; i < 16; ++i)
        if (name == register_name(i)) return i;
    return -1;
}

// Collects differences where Reader stops at the first fault: one run reports as many mismatches
// as it can. Malformed expectations go into the same list, so a mistake in the case fails it too.
class Checker {
public:
    // One line for each failure, in the order found. Empty means that the result met the case.
    std::vector<std::string> out;

    void diff(const std::string& path, const std::string& expected, const std::string& actual) {
        out.push_back(path + ": expected " + expected + ", got " + actual);
    }
    // Returns void, so callers that cannot go on write "return fault(...)" to report and leave in
    // one step.
    void fault(const std::string& path, const std::string& what) { out.push_back(path + ": " + what); }

    // A number given in any of the case's forms against an actual value.
    void number(const json& e, const std::string& path, uint64_t actual, int digits) {
        auto v = parse_case_value(e);
        if (!v) return fault(path, "expected value " + shown(e) + " is not a number");
        // Cuts the actual value to the width shown, so 6 digits give (1 << 24) - 1 = $FFFFFF. The
        // expected value is compared as written and therefore has to fit the width itself.
        const uint64_t mask = digits >= 8 ? 0xFFFFFFFFull : (1ull << (4 * digits)) - 1;
        if (*v != (actual & mask)) diff(path, "$" + hex(*v, digits), "$" + hex(static_cast<uint32_t>(actual), digits));
    }
    // For signed quantities such as the A7 balance. It needs a real JSON integer, so "$10" or a
    // layout name, which number() would take, is reported as a fault.
    void count(const json& e, const std::string& path, int64_t actual) {
        if (!e.is_number_integer()) return fault(path, "expected value " + shown(e) + " is not a whole number");
        if (e.get<int64_t>() != actual) diff(path, std::to_string(e.get<int64_t>()), std::to_string(actual));
    }
    void boolean(const json& e, const std::string& path, bool actual) {
        if (!e.is_boolean()) return fault(path, "expected value " + shown(e) + " is not true or false");
        if (e.get<bool>() != actual) diff(path, e.dump(), actual ? "true" : "false");
    }

    // Names every unknown key and not just the first. Most callers skip the block when this
    // returns false, so a misspelt expectation cannot pass unnoticed.
    bool known(const json& e, const std::string& path, std::initializer_list<const char*> keys) {
        if (!e.is_object()) {
            fault(path, "not an object");
            return false;
        }
        bool ok = true;
        for (auto it = e.begin(); it != e.end(); ++it) {
            if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return it.key() == k; })) {
                fault(path.empty() ? it.key() : path + "." + it.key(), "unknown expectation");
                ok = false;
            }
        }
        return ok;
    }

    // Checks just the flags named, each as its own boolean, so two wrong flags give two lines.
    void flags(const json& e, const std::string& path, uint16_t sr) {
        if (!e.is_object()) return fault(path, "not an object of x, n, z, v, c");
        static const char* kNames = "cvznx";
        for (auto it = e.begin(); it != e.end(); ++it) {
            const std::string key = it.key();
            const char* f = key.size() == 1 ? std::strchr(kNames, std::tolower(key[0])) : nullptr;
            if (!f) {
                fault(path + "." + key, "not a flag");
                continue;
            }
            // Shifting by the letter's position brings its bit down to bit 0. With SR $2704, z
            // gives ($2704 >> 2) & 1 = 1 and c gives 0.
            boolean(it.value(), path + "." + key, (sr >> (f - kNames)) & 1);
        }
    }

    // Registers seen at one moment (a frame's end, a stand-in's call): only
    // those given are checked, USP among them.
    void state_registers(const json& e, const std::string& path, const M68KState& cpu) {
        for (auto it = e.begin(); it != e.end(); ++it) {
            const int i = register_index(it.key());
            if (it.key() == "usp") number(it.value(), path + ".usp", cpu.USP, 8);
            else if (i < 0) fault(path + "." + it.key(), "not a register");
            else number(it.value(), path + "." + it.key(), reg(cpu, i), 8);
        }
    }

    // The registers after a call: those given must match; every other one
    // must be as the routine found it unless declared clobbered.
    void registers(const json& e, const json* clobbers, const std::string& path, const CallResult& c) {
        // Marks the registers with an expected value. They are left out of the unchanged test
        // below even when the value was wrong, so one register is not reported twice.
        bool given[16] = {};
        bool usp_given = false;
        // Null stands for "no registers given". The unchanged test below still runs then, with no
        // register exempt but the clobbered ones.
        if (!e.is_null()) {
            if (!e.is_object()) return fault(path + ".registers", "not an object");
            for (auto it = e.begin(); it != e.end(); ++it) {
                const std::string name = it.key();
                const std::string p = path + ".registers." + name;
                if (name == "usp") {
                    usp_given = true;
                    number(it.value(), p, c.out.USP, 8);
                    continue;
                }
                const int i = register_index(name);
                if (i < 0) {
                    fault(p, "not a register (d0-d7, a0-a7, usp; SR is given as sr or flags)");
                    continue;
                }
                given[i] = true;
                number(it.value(), p, reg(c.out, i), 8);
            }
        }
        // Being clobbered lifts the demand that a register be unchanged, but does not cancel a
        // value given for it above.
        bool clobbered[16] = {};
        bool usp_clobbered = false;
        if (clobbers) {
            if (!clobbers->is_array()) return fault(path + ".clobbers", "not an array of register names");
            for (const json& n : *clobbers) {
                const std::string name = n.is_string() ? n.get<std::string>() : "";
                if (name == "usp") {
                    usp_clobbered = true;
                    continue;
                }
                const int i = register_index(name);
                if (i < 0) fault(path + ".clobbers", shown(n) + " is not a register");
                else clobbered[i] = true;
            }
        }
        for (int i = 0; i < 16; ++i) {
            // Say d0 went from 1 to 2. Given as 2 it passes in number(), listed as clobbered it is
            // ignored, and with neither it is reported here. A register that was changed and
            // restored passes, since just entry and exit are compared.
            if (given[i] || clobbered[i] || reg(c.in, i) == reg(c.out, i)) continue;
            fault(path + ".registers." + register_name(i),
                  "changed from " + h32(reg(c.in, i)) + " to " + h32(reg(c.out, i)) + " (not declared clobbered)");
        }
        if (!usp_given && !usp_clobbered && c.in.USP != c.out.USP)
            fault(path + ".registers.usp",
                  "changed from " + h32(c.in.USP) + " to " + h32(c.out.USP) + " (not declared clobbered)");
    }

    // Checks one call's expectations. An empty object still has an effect, because registers()
    // runs regardless and demands that all registers come back unchanged.
    void call(const json& e, const std::string& path, const CallResult& c) {
        // "unwound" is allowed here but compared in check(), which looks at it for each call made,
        // whether or not the case mentions the call.
        if (!known(e, path, {"at", "registers", "clobbers", "sr", "flags", "cycles", "frames", "a7_balance",
                             "unwound", "returned"}))
            return;
        if (e.contains("at")) number(e["at"], path + ".at", c.at, 6);
        registers(e.contains("registers") ? e["registers"] : json(), e.contains("clobbers") ? &e["clobbers"] : nullptr,
                  path, c);
        if (e.contains("sr")) number(e["sr"], path + ".sr", c.out.SR, 4);
        if (e.contains("flags")) flags(e["flags"], path + ".flags", c.out.SR);
        if (e.contains("cycles")) count(e["cycles"], path + ".cycles", static_cast<int64_t>(c.cycles));
        // Counts the frame boundaries passed during the call, so a routine that ends in the frame
        // it began in gives 0.
        if (e.contains("frames")) count(e["frames"], path + ".frames", c.frame_out - c.frame_in);
        if (e.contains("a7_balance")) count(e["a7_balance"], path + ".a7_balance", c.a7_balance);
        if (e.contains("returned")) boolean(e["returned"], path + ".returned", c.returned);
    }

    // Each entry stands alone: a faulty one is reported and skipped, and the rest are still
    // compared.
    void memory(const json& list, const std::string& path, const Memories& m) {
        if (!list.is_array()) return fault(path, "not an array");
        for (size_t i = 0; i < list.size(); ++i) {
            const json& e = list[i];
            const std::string p = path + "[" + std::to_string(i) + "]";
            if (!known(e, p, {"of", "at", "bytes", "byte", "word", "long", "text"})) continue;
            // Main RAM is the default, so most entries need just an address and a value.
            Space space = Space::Ram;
            if (e.contains("of")) {
                const std::string of = e["of"].is_string() ? e["of"].get<std::string>() : "";
                if (of == "ram") space = Space::Ram;
                else if (of == "vram") space = Space::Vram;
                else if (of == "cram") space = Space::Cram;
                else if (of == "vsram") space = Space::Vsram;
                else if (of == "z80_ram") space = Space::Z80Ram;
                else {
                    fault(p + ".of", "not one of ram, vram, cram, vsram, z80_ram");
                    continue;
                }
            }
            // A missing address and an unreadable one both end as nullopt and share one message.
            auto at = e.contains("at") ? parse_address(e["at"]) : std::nullopt;
            if (!at) {
                fault(p + ".at", "not an address");
                continue;
            }
            std::vector<uint8_t> want;
            std::string error;
            if (!detail::bytes_of(e, p, &want, &error)) {
                // Pushed directly, since bytes_of has already put the path in front of the
                // message.
                out.push_back(error);
                continue;
            }
            // The expected bytes set the length read, so an entry covers exactly what it spells
            // out: a "word" compares two bytes.
            const auto got = detail::read_memory(m, space, *at, static_cast<uint32_t>(want.size()));
            if (got == want) continue;
            if (e.contains("text")) {
                std::string text(got.begin(), got.end());
                for (char& ch : text)
                    if (!std::isprint(static_cast<unsigned char>(ch))) ch = '.';
                // e["text"] is known to be a string here, since bytes_of accepted it. Unprintable
                // bytes show as dots, so the hex follows to tell them apart.
                diff(p, "\"" + e["text"].get<std::string>() + "\"", "\"" + text + "\" (" + hex_string(got) + ")");
            } else {
                diff(p, hex_string(want), hex_string(got));
            }
        }
    }

    // Pairs expected entries with actual ones by position. A wrong count is reported once, and
    // then the part both have is still compared, which helps to show where the two lists parted.
    template <class T, class F>
    void list(const json& e, const std::string& path, const std::vector<T>& actual, F each) {
        if (!e.is_array()) return fault(path, "not an array");
        if (e.size() != actual.size())
            diff(path, std::to_string(e.size()) + " entries", std::to_string(actual.size()));
        for (size_t i = 0; i < e.size() && i < actual.size(); ++i)
            each(e[i], path + "[" + std::to_string(i) + "]", actual[i]);
    }

    // With no expect block at all this still demands that the case end by returning, that no call
    // unwind past its caller, that no miss be declined and that the floor not halt.
    void check(const json& x, const Result& r) {
        // A case that could not be run has no results worth comparing, so its error stands alone.
        if (!r.error.empty()) return fault("case", r.error);
        if (!x.is_null() && !known(x, "expect", {"end", "arrived", "stopped", "calls", "registers", "clobbers", "sr",
                                                 "flags", "cycles", "frames", "a7_balance", "unwound", "memory",
                                                 "frame_ends", "vdp_registers", "misses", "journal", "writes"}))
            return;
        // Gives nullptr both for a missing key and for a null expect block, so each check below
        // can be written as one if.
        const auto get = [&](const char* k) -> const json* { return x.is_object() && x.contains(k) ? &x[k] : nullptr; };

        // These spellings are what "end" in a case is compared with. end_name() further down has
        // its own wording for messages.
        const std::string end = r.end == End::Returned ? "returned" : r.end == End::Arrived ? "arrived" : "frame_limit";
        const json* want_end = get("end");
        const std::string want = want_end && want_end->is_string() ? want_end->get<std::string>() : "returned";
        if (want != end) {
            std::string got = end;
            // A run that hit the limit also tells where it was stuck: the pc if it stopped in the
            // floor, the routine if it stopped in the translation.
            if (r.end == End::FrameLimit)
                got += r.stop_in_floor ? " (stopped in the floor at $" + hex(r.stop_pc, 6) + ")"
                                       : " (stopped in the translation, in $" + hex(r.stop_routine, 6) + ")";
            if (r.end == End::Arrived) got += " (at $" + hex(r.arrived_at, 6) + ")";
            diff("end", want, got);
        }
        if (const json* a = get("arrived")) number(*a, "arrived", r.arrived_at, 6);
        if (const json* s = get("stopped")) {
            if (known(*s, "stopped", {"in", "pc", "routine"})) {
                if (s->contains("in")) {
                    const std::string in = r.stop_in_floor ? "floor" : "translation";
                    if (shown((*s)["in"]) != in) diff("stopped.in", shown((*s)["in"]), in);
                }
                if (s->contains("pc")) number((*s)["pc"], "stopped.pc", r.stop_pc, 6);
                if (s->contains("routine")) number((*s)["routine"], "stopped.routine", r.stop_routine, 6);
            }
        }

        // Calls: the list, and the last call's shorthand at the top.
        std::vector<const json*> per_call(r.calls.size(), nullptr);
        if (const json* calls = get("calls")) {
            if (!calls->is_array()) {
                fault("calls", "not an array");
            } else {
                for (size_t i = 0; i < calls->size(); ++i) {
                    const std::string p = "calls[" + std::to_string(i) + "]";
                    // Expected calls beyond those made are faults. The reverse is allowed: calls
                    // made but not listed get no fault here, so a case may describe just the first
                    // few.
                    if (i >= r.calls.size()) fault(p, "the call was not made");
                    else call((*calls)[i], p, r.calls[i]);
                    if (i < per_call.size()) per_call[i] = &(*calls)[i];
                }
            }
        }
        // Gathers the top-level fields into an object of the same shape as a "calls" entry, so
        // that call() serves both. It is declared outside the block because per_call keeps a
        // pointer to it for the loop below.
        json last = json::object();
        for (const char* k : {"registers", "clobbers", "sr", "flags", "cycles", "frames", "a7_balance", "unwound"})
            if (const json* v = get(k)) last[k] = *v;
        // With none of these fields given the last call is not checked here, and so its registers
        // are not compared with their entry values.
        if (!last.empty()) {
            if (r.calls.empty()) {
                fault("calls", "no call was made");
            } else {
                call(last, "calls[" + std::to_string(r.calls.size() - 1) + "]", r.calls.back());
                per_call.back() = &last;
            }
        }
        // Runs over the calls made and not those expected, so an unwind nobody mentioned is
        // reported: want_unwound is 0 unless the case gives a whole number.
        for (size_t i = 0; i < r.calls.size(); ++i) {
            const json* e = per_call[i];
            const int64_t want_unwound = e && e->contains("unwound") && (*e)["unwound"].is_number_integer()
                                             ? (*e)["unwound"].get<int64_t>()
                                             : 0;
            if (r.calls[i].unwound != want_unwound)
                diff("calls[" + std::to_string(i) + "].unwound", std::to_string(want_unwound),
                     std::to_string(r.calls[i].unwound) + " (the routine returned past its caller)");
        }

        if (const json* m = get("memory")) memory(*m, "memory", r.final);
        if (const json* f = get("frame_ends")) {
            // Each frame end holds full memories and a CPU state, so the same memory() check
            // serves here as for the final state, with a longer path.
            list(*f, "frame_ends", r.frame_ends, [&](const json& e, const std::string& p, const Memories& m) {
                if (!known(e, p, {"memory", "registers"})) return;
                if (e.contains("memory")) memory(e["memory"], p + ".memory", m);
                if (e.contains("registers")) state_registers(e["registers"], p + ".registers", m.cpu);
            });
        }
        if (const json* v = get("vdp_registers")) {
            if (!v->is_object()) {
                fault("vdp_registers", "not an object of register: value");
            } else {
                for (auto it = v->begin(); it != v->end(); ++it) {
                    // Wrapping the key as a JSON string lets it take any form of a number a case
                    // allows, such as "$10". The limit of 23 is tested before the value is used as
                    // an index.
                    auto n = parse_case_value(json(it.key()));
                    if (!n || *n > 23) fault("vdp_registers." + it.key(), "not a register number");
                    else number(it.value(), "vdp_registers." + it.key(), r.final.vdp_reg[*n], 2);
                }
            }
        }

        // Misses: declined ones fail unless the case expects its misses.
        if (const json* m = get("misses")) {
            // Giving "misses" means listing them all: list() reports a different count, and an
            // empty array demands that there were none.
            list(*m, "misses", r.misses, [&](const json& e, const std::string& p, const Miss& a) {
                if (!known(e, p, {"at", "declined"})) return;
                if (e.contains("at")) number(e["at"], p + ".at", a.at, 6);
                if (e.contains("declined")) boolean(e["declined"], p + ".declined", a.declined);
            });
        } else {
            for (const Miss& a : r.misses) {
                // A miss that was not declined passes without comment when the case says nothing
                // about misses.
                if (!a.declined) continue;
                std::string why = a.halt_status ? " (the floor halted at $" + hex(a.halt_pc, 6) + " on opcode $" +
                                                      hex(a.halt_opcode, 4) + ")"
                                                : "";
                fault("misses", "the dispatcher missed $" + hex(a.at, 6) + " and the floor declined it" + why);
            }
        }
        // Not tied to any expectation, so a case cannot declare a halt in the floor as wanted.
        for (const FloorHalt& h : r.floor_halts)
            fault("floor", "the bypassed routine or floor stand-in $" + hex(h.entry, 6) + " halted in the floor at $" + hex(h.pc, 6) +
                               " (opcode $" + hex(h.opcode, 4) + ", status " + std::to_string(h.status) + ")");

        if (const json* j = get("journal")) {
            list(*j, "journal", r.journal, [&](const json& e, const std::string& p, const JournalEntry& a) {
                if (!known(e, p, {"at", "frame", "kind", "registers"})) return;
                if (e.contains("at")) number(e["at"], p + ".at", a.at, 6);
                if (e.contains("frame")) count(e["frame"], p + ".frame", a.frame);
                if (e.contains("registers")) state_registers(e["registers"], p + ".registers", a.regs);
            });
        }
        if (const json* w = get("writes")) {
            list(*w, "writes", r.writes, [&](const json& e, const std::string& p, const Write& a) {
                if (!known(e, p, {"at", "bytes", "frame", "cycle"})) return;
                if (e.contains("at")) number(e["at"], p + ".at", a.at, 6);
                if (e.contains("bytes")) {
                    std::string want = shown(e["bytes"]);
                    // Both sides are compared as text. Upper-casing turns "4e75" into "4E75", but
                    // spaces are not removed as they are for memory, so the digits must be written
                    // without gaps.
                    for (char& ch : want) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
                    if (want != hex_string(a.bytes)) diff(p + ".bytes", want, hex_string(a.bytes));
                }
                if (e.contains("frame")) count(e["frame"], p + ".frame", a.frame);
                if (e.contains("cycle")) count(e["cycle"], p + ".cycle", a.cycle);
            });
        }
    }
};

// Memories compared byte for byte: the first difference and how many more.
void compare_bytes(std::vector<std::string>& out, const std::string& what, const uint8_t* a, const uint8_t* b,
                   size_t n, uint32_t base, int digits) {
    // n serves as "none found yet", since no valid index equals it.
    size_t first = n, count = 0;
    for (size_t i = 0; i < n; ++i) {
        if (a[i] == b[i]) continue;
        if (first == n) first = i;
        ++count;
    }
    if (count == 0) return;
    std::string line = what + " $" + hex(static_cast<uint32_t>(base + first), digits) + ": translation $" +
                       hex(a[first], 2) + ", floor $" + hex(b[first], 2);
    // The count takes in the byte already shown: three differing bytes give the first one's values
    // and "(3 bytes differ)". A single difference gets no count.
    if (count > 1) line += " (" + std::to_string(count) + " bytes differ)";
    out.push_back(line);
}

// Reports the first differing word and returns, without a count. N comes from the arrays, so both
// sides must have the same length.
template <size_t N>
void compare_words(std::vector<std::string>& out, const std::string& what, const std::array<uint16_t, N>& a,
                   const std::array<uint16_t, N>& b) {
    for (size_t i = 0; i < N; ++i) {
        if (a[i] == b[i]) continue;
        out.push_back(what + " word " + std::to_string(i) + ": translation $" + hex(a[i], 4) + ", floor $" +
                      hex(b[i], 4));
        return;
    }
}

// Lists every differing register, unlike the memory comparisons, which give one line for each
// memory. The at text is put directly before the name, so it has to bring its own separator, as
// "calls[0]." does.
void compare_state(std::vector<std::string>& out, const std::string& at, const M68KState& t, const M68KState& f) {
    for (int i = 0; i < 16; ++i)
        if (reg(t, i) != reg(f, i))
            out.push_back(at + register_name(i) + ": translation " + h32(reg(t, i)) + ", floor " + h32(reg(f, i)));
    if (t.SR != f.SR) out.push_back(at + "sr: translation $" + hex(t.SR, 4) + ", floor $" + hex(f.SR, 4));
    if (t.USP != f.USP) out.push_back(at + "usp: translation " + h32(t.USP) + ", floor " + h32(f.USP));
}

// Adds at most one line for each memory, so a run that went far astray stays readable. RAM offsets
// are shown as addresses from kRamBase; the other memories count from 0.
void compare_memories(std::vector<std::string>& out, const std::string& at, const Memories& t, const Memories& f) {
    compare_bytes(out, at + "ram", t.ram.data(), f.ram.data(), t.ram.size(), detail::kRamBase, 6);
    compare_bytes(out, at + "vram", t.vram.data(), f.vram.data(), t.vram.size(), 0, 4);
    compare_words(out, at + "cram", t.cram, f.cram);
    compare_words(out, at + "vsram", t.vsram, f.vsram);
    compare_bytes(out, at + "vdp register", t.vdp_reg.data(), f.vdp_reg.data(), t.vdp_reg.size(), 0, 2);
    compare_bytes(out, at + "z80 ram", t.z80_ram.data(), f.z80_ram.data(), t.z80_ram.size(), 0, 4);
}

const char* end_name(End e) { return e == End::Returned ? "returned" : e == End::Arrived ? "arrived" : "frame limit"; }

}  // namespace

// An empty vector means the case passed.
std::vector<std::string> check(const Case& c, const Result& r) {
    Checker checker;
    checker.check(c.expect, r);
    return checker.out;
}

// Runs the case twice, once as given and once with the called routines bypassed, and lists where
// the results differ. The case's own expect block is not checked here.
Comparison compare_with_floor(const Case& c) {
    Comparison cmp;
    Case t = c;
    // Set on t before f is copied from it, so both runs keep their frame ends, which the
    // comparison needs when a run stops at the frame limit.
    t.keep_frames = true;
    cmp.translated = run(t);
    Case f = t;
    // This is all that sets the second run apart: every called address, and the case's
    // floor_bypass list, are added to the bypasses the case already has.
    for (const Call& call : c.calls) f.bypass.push_back(call.at);
    f.bypass.insert(f.bypass.end(), c.floor_bypass.begin(), c.floor_bypass.end());
    cmp.floor = run(f);
    const Result& a = cmp.translated;
    const Result& b = cmp.floor;
    auto& out = cmp.differences;
    // If either run failed there is nothing to compare. The translation's error is preferred when
    // both have one.
    if (!a.error.empty() || !b.error.empty()) {
        out.push_back("case: " + (a.error.empty() ? b.error : a.error));
        return cmp;
    }
    for (const FloorHalt& h : b.floor_halts)
        out.push_back("floor: $" + hex(h.entry, 6) + " halted at $" + hex(h.pc, 6) + " (opcode $" + hex(h.opcode, 4) +
                      ", status " + std::to_string(h.status) + ")");
    if (a.end != b.end) out.push_back(std::string("end: translation ") + end_name(a.end) + ", floor " + end_name(b.end));
    if (a.end == End::Arrived && a.arrived_at != b.arrived_at)
        out.push_back("arrived: translation $" + hex(a.arrived_at, 6) + ", floor $" + hex(b.arrived_at, 6));
    if (a.frames != b.frames)
        out.push_back("frames: translation " + std::to_string(a.frames) + ", floor " + std::to_string(b.frames));

    // Cycles are compared wherever every call returned: the floor gives the
    // scanline back at the program's polling loops as the translation does,
    // so a wait for the blank costs both the same.
    cmp.cycles_compared = a.calls.size() == b.calls.size();
    for (const CallResult& cr : a.calls) cmp.cycles_compared = cmp.cycles_compared && cr.returned;
    // Limits the loop to calls both runs made; a difference in number gets its own line.
    const size_t n = std::min(a.calls.size(), b.calls.size());
    if (a.calls.size() != b.calls.size())
        out.push_back("calls: translation made " + std::to_string(a.calls.size()) + ", floor " +
                      std::to_string(b.calls.size()));
    for (size_t i = 0; i < n; ++i) {
        const CallResult& x = a.calls[i];
        const CallResult& y = b.calls[i];
        const std::string p = "calls[" + std::to_string(i) + "].";
        if (x.returned != y.returned) out.push_back(p + "returned: translation " + (x.returned ? "yes" : "no") +
                                                    ", floor " + (y.returned ? "yes" : "no"));
        // Without a return on both sides there is no matching end point, so the registers, frames
        // and cycles of such a call are not compared.
        if (!x.returned || !y.returned) continue;
        compare_state(out, p, x.out, y.out);
        // The test uses the absolute frame, while the message shows how many each call took. A
        // call that began late can therefore be listed with equal counts.
        if (x.frame_out != y.frame_out)
            out.push_back(p + "frames: translation " + std::to_string(x.frame_out - x.frame_in) + ", floor " +
                          std::to_string(y.frame_out - y.frame_in));
        if (x.unwound != y.unwound)
            out.push_back(p + "unwound: translation " + std::to_string(x.unwound) + ", floor " +
                          std::to_string(y.unwound));
        if (cmp.cycles_compared && x.cycles != y.cycles)
            out.push_back(p + "cycles: translation " + std::to_string(x.cycles) + ", timing tables along the floor's path " +
                          std::to_string(y.cycles));
    }
    // The end of the translated run chooses the method: a run cut off by the limit has no natural
    // end, so its states are matched frame by frame. Otherwise the final memories are enough.
    if (a.end == End::FrameLimit) {
        // Compared at every frame boundary.
        const size_t frames = std::min(a.frame_ends.size(), b.frame_ends.size());
        for (size_t i = 0; i < frames; ++i) {
            const std::string p = "frame " + std::to_string(i) + " end: ";
            compare_state(out, p, a.frame_ends[i].cpu, b.frame_ends[i].cpu);
            compare_memories(out, p, a.frame_ends[i], b.frame_ends[i]);
        }
    } else {
        compare_memories(out, "", a.final, b.final);
    }

    if (a.writes.size() != b.writes.size())
        out.push_back("writes: translation " + std::to_string(a.writes.size()) + ", floor " +
                      std::to_string(b.writes.size()));
    for (size_t i = 0; i < std::min(a.writes.size(), b.writes.size()); ++i) {
        const Write& x = a.writes[i];
        const Write& y = b.writes[i];
        // The cycle counts toward equality just when cycles are comparable at all; address, bytes
        // and frame always do.
        const bool same = x.at == y.at && x.bytes == y.bytes && x.frame == y.frame &&
                          (!cmp.cycles_compared || x.cycle == y.cycle);
        if (same) continue;
        out.push_back("writes[" + std::to_string(i) + "]: translation $" + hex(x.at, 6) + " " + hex_string(x.bytes) +
                      " (frame " + std::to_string(x.frame) + ", cycle " + std::to_string(x.cycle) + "), floor $" +
                      hex(y.at, 6) + " " + hex_string(y.bytes) + " (frame " + std::to_string(y.frame) + ", cycle " +
                      std::to_string(y.cycle) + ")");
        // Once one write is out of step those after it tend to differ as well, so the first is the
        // useful one.
        break;
    }
    // Writes the misses as one line of text, so comparing the two strings checks number, order,
    // address and whether each was declined. Halt details are left out.
    const auto miss_list = [](const Result& r) {
        std::string s;
        for (const Miss& m : r.misses) s += " $" + hex(m.at, 6) + (m.declined ? "(declined)" : "");
        return s.empty() ? std::string(" none") : s;
    };
    if (miss_list(a) != miss_list(b)) out.push_back("misses: translation" + miss_list(a) + ", floor" + miss_list(b));
    // The same method for the journal: an entry appears as its address and frame, such as
    // "$001234@2". The registers recorded with it are not compared.
    const auto journal_list = [](const Result& r) {
        std::string s;
        for (const JournalEntry& e : r.journal) s += " $" + hex(e.at, 6) + "@" + std::to_string(e.frame);
        return s.empty() ? std::string(" none") : s;
    };
    if (journal_list(a) != journal_list(b))
        out.push_back("journal: translation" + journal_list(a) + ", floor" + journal_list(b));
    return cmp;
}

}  // namespace bench
