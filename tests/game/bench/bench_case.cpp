// Cases in their JSON form (README.md gives the format), read with one
// message naming the first faulty field, and the helpers that build cases
// in C++.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>

#include "bench_internal.h"

namespace bench {

using detail::hex;
using nlohmann::json;

namespace {

// Data registers take indexes 0 to 7 and address registers 8 to 15, so 8 is a0 and 15 is a7. The
// checker's reg() reads a CPU state by the same numbering, so the two must stay in step.
constexpr const char* kRegisterNames[16] = {"d0", "d1", "d2", "d3", "d4", "d5", "d6", "d7",
                                            "a0", "a1", "a2", "a3", "a4", "a5", "a6", "a7"};
// A letter's position is its shift: z stands at index 2 and gives 1 << 2 = $04, x at index 4 gives
// $10. Checker::flags keeps its own copy of this string, which must hold the same order.
constexpr const char* kFlagNames = "cvznx";  // bit order of the condition codes

// The cast to unsigned char matters because tolower is undefined for a negative char, which a byte
// of UTF-8 text can be where char is signed.
std::string lower(std::string s) {
    for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
}

// Reads unsigned text of at most 32 bits, hex after "$" or "0x" and decimal otherwise. The whole
// text has to be digits, so a sign, a space or a trailing letter gives nullopt, which lets
// parse_value go on to try the text as a name.
std::optional<uint64_t> parse_number(const std::string& text) {
    if (text.empty()) return std::nullopt;
    size_t pos = 0;
    int base = 10;
    if (text[0] == '$') {
        pos = 1;
        // "0x" needs at least one character after it to count as a prefix. Bare "0x" is read as
        // decimal and fails at the x.
        base = 16;
    } else if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        pos = 2;
        base = 16;
    }
    // Catches a lone "$", which would otherwise run no loop and come out as 0.
    if (pos >= text.size()) return std::nullopt;
    uint64_t v = 0;
    for (size_t i = pos; i < text.size(); ++i) {
        const int ch = std::tolower(static_cast<unsigned char>(text[i]));
        int digit;
        if (ch >= '0' && ch <= '9') digit = ch - '0';
        else if (base == 16 && ch >= 'a' && ch <= 'f') digit = ch - 'a' + 10;
        else return std::nullopt;
        v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
        // Testing after each digit keeps v below 2^32 before the next multiplication, so the
        // 64-bit sum can't overflow however long the text is.
        if (v > 0xFFFFFFFFull) return std::nullopt;
    }
    return v;
}

// A value as a case writes it: a JSON number (a negative one as its 32-bit
// two's complement), "$hex", "0xhex", decimal text, a routine's name
// ("func_0B676A"), or a layout name with an optional "+n" or "-n".
std::optional<uint32_t> parse_value(const json& j) {
    // The unsigned test has to come first, because nlohmann's is_number_integer is true for
    // unsigned numbers as well, and a huge one read as int64_t would change its value.
    if (j.is_number_unsigned()) {
        const uint64_t v = j.get<uint64_t>();
        if (v > 0xFFFFFFFFull) return std::nullopt;
        return static_cast<uint32_t>(v);
    }
    if (j.is_number_integer()) {
        const int64_t v = j.get<int64_t>();
        if (v < -0x80000000ll) return std::nullopt;
        // The conversion to unsigned keeps the low 32 bits, so -1 becomes $FFFFFFFF and -2 becomes
        // $FFFFFFFE.
        return static_cast<uint32_t>(v);
    }
    if (!j.is_string()) return std::nullopt;
    const std::string text = j.get<std::string>();
    // Numbers are tried before names, so a layout name made only of digits could not be reached
    // from a case.
    if (auto v = parse_number(text)) return static_cast<uint32_t>(*v);
    // A routine by its name: func_ and six hex digits.
    if (text.size() == 11 && text.rfind("func_", 0) == 0) {
        // Putting "$" in front makes the six digits parse as hex: "func_0B676A" gives $0B676A. If
        // they are not all hex digits the text falls through and is looked up as a layout name.
        if (auto v = parse_number("$" + text.substr(5))) return static_cast<uint32_t>(*v);
    }
    // The name ends at the first sign, so a layout name that itself holds + or - would never
    // match. With no sign op is npos and substr returns the whole text.
    size_t op = text.find_first_of("+-");
    const std::string name = text.substr(0, op);
    const auto& names = detail::layout_names();
    auto it = names.find(name);
    if (it == names.end()) return std::nullopt;
    uint32_t v = it->second;
    if (op != std::string::npos) {
        auto off = parse_number(text.substr(op + 1));
        if (!off) return std::nullopt;
        // The offset takes any form parse_number knows, so "+16", "+$10" and "+0x10" are equal.
        // The sum wraps modulo 2^32. For a name standing for $FF0100, "-$10" gives $FF00F0.
        v = text[op] == '+' ? v + static_cast<uint32_t>(*off) : v - static_cast<uint32_t>(*off);
    }
    return v;
}

// Pairs hex digits into bytes and skips white space wherever it stands, even between the two
// digits of one byte. Blank text gives an empty vector and not nullopt, so callers that need data
// test for empty themselves.
std::optional<std::vector<uint8_t>> parse_hex_bytes(const std::string& text) {
    std::vector<uint8_t> out;
    int high = -1;
    for (char ch : text) {
        if (std::isspace(static_cast<unsigned char>(ch))) continue;
        const int c = std::tolower(static_cast<unsigned char>(ch));
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else return std::nullopt;
        // high holds the first digit of a pair, or -1 between pairs. For "4E" it becomes 4, then 4
        // << 4 | 14 gives $4E and it returns to -1.
        if (high < 0) {
            high = digit;
        } else {
            out.push_back(static_cast<uint8_t>(high << 4 | digit));
            high = -1;
        }
    }
    // A digit left without its partner, as in "4E7", makes the whole text invalid.
    if (high >= 0) return std::nullopt;
    return out;
}

// Reads one case, stopping at the first fault with its field's path.
class Reader {
public:
    // Empty until the first fault. parse_case copies it to the caller when read() returns false.
    std::string error;

    // Returns false so that a reader can write "return fail(...)". The first message is kept, so a
    // later call on the way out cannot replace the more exact one.
    bool fail(const std::string& path, const std::string& what) {
        if (error.empty()) error = path + ": " + what;
        return false;
    }

    // Refuses both a non-object and a misspelt key. Readers run it before they look up fields, so
    // a typing error in an optional field is reported and not silently passed over.
    bool known(const json& obj, const std::string& path, std::initializer_list<const char*> keys) {
        if (!obj.is_object()) return fail(path, "not an object");
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return it.key() == k; }))
                return fail(join(path, it.key()), "unknown field");
        }
        return true;
    }

    // The top level has an empty path, so its fields appear as plain "pads" and nested ones as
    // "call.registers.d0". bytes_of uses this too, outside the class.
    static std::string join(const std::string& path, const std::string& key) {
        return path.empty() ? key : path + "." + key;
    }
    static std::string at(const std::string& path, size_t i) { return path + "[" + std::to_string(i) + "]"; }

    // Differs from value() only in the mask: the bits outside kAddrMask are dropped and not
    // reported, so an address written with them set still parses.
    bool address(const json& j, const std::string& path, uint32_t* out) {
        auto v = parse_value(j);
        if (!v) return fail(path, "not an address");
        *out = *v & detail::kAddrMask;
        return true;
    }

    bool value(const json& j, const std::string& path, uint32_t* out) {
        auto v = parse_value(j);
        if (!v) return fail(path, "not a value");
        *out = *v;
        return true;
    }

    // parse_value returns negative numbers as large unsigned ones, so comparing in 64 bits rejects
    // them here: -1 arrives as 4294967295, above any hi. For the same reason lo is useful only
    // from 0 up.
    bool integer(const json& j, const std::string& path, int lo, int hi, int* out) {
        auto v = parse_value(j);
        if (!v || static_cast<int64_t>(*v) < lo || static_cast<int64_t>(*v) > hi)
            return fail(path, "not a number from " + std::to_string(lo) + " to " + std::to_string(hi));
        *out = static_cast<int>(*v);
        return true;
    }

    // A plain string is taken as it stands, while an array gets a newline after each line, the
    // last included: ["nop", "rts"] becomes "nop\nrts\n".
    bool text(const json& j, const std::string& path, std::string* out) {
        if (j.is_string()) {
            *out = j.get<std::string>();
            return true;
        }
        if (!j.is_array()) return fail(path, "not text or an array of lines");
        std::string s;
        for (size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_string()) return fail(at(path, i), "not a line of text");
            s += j[i].get<std::string>() + "\n";
        }
        *out = s;
        return true;
    }

    // A value that is not a string and one with bad digits both end as nullopt, so one test covers
    // them. Blank text is refused too.
    bool hex_bytes(const json& j, const std::string& path, std::vector<uint8_t>* out) {
        auto bytes = j.is_string() ? parse_hex_bytes(j.get<std::string>()) : std::nullopt;
        if (!bytes || bytes->empty()) return fail(path, "not hex bytes");
        *out = *bytes;
        return true;
    }

    // Sets just the registers named; the others keep their empty optionals, which apply() leaves
    // alone. Names are matched in lower case, but the error path shows the key as the case wrote
    // it.
    bool registers(const json& j, const std::string& path, Registers* out) {
        if (!j.is_object()) return fail(path, "not an object");
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string key = lower(it.key());
            const std::string p = join(path, it.key());
            uint32_t v = 0;
            if (key == "flags") {
                // Flags are collected as two masks and not merged into sr here, since the base SR
                // may come from the CPU state at the time of apply().
                if (!flags(it.value(), p, &out->flags_set, &out->flags_clear)) return false;
                continue;
            }
            if (key == "sr" || key == "usp" || (key.size() == 2 && (key[0] == 'd' || key[0] == 'a') &&
                                                key[1] >= '0' && key[1] <= '7')) {
                if (!value(it.value(), p, &v)) return false;
            } else {
                return fail(p, "not a register (d0-d7, a0-a7, sr, usp, flags)");
            }
            if (key == "sr") {
                // value() accepts 32 bits, so without this test the cast below would cut a larger
                // number silently.
                if (v > 0xFFFF) return fail(p, "not a 16-bit value");
                out->sr = static_cast<uint16_t>(v);
            } else if (key == "usp") {
                out->usp = v;
            } else if (key[0] == 'd') {
                // The name test above has already limited the second character to 0 to 7, which
                // keeps this index within the array.
                out->d[key[1] - '0'] = v;
            } else {
                out->a[key[1] - '0'] = v;
            }
        }
        return true;
    }

    // Adds each flag's bit to one of two masks: {"x": true, "z": false} gives set $10 and clear
    // $04. Flags not named are in neither mask and keep their value.
    bool flags(const json& j, const std::string& path, uint16_t* set, uint16_t* clear) {
        if (!j.is_object()) return fail(path, "not an object of x, n, z, v, c");
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string key = lower(it.key());
            const char* f = key.size() == 1 ? std::strchr(kFlagNames, key[0]) : nullptr;
            if (!f) return fail(join(path, it.key()), "not a flag (x, n, z, v, c)");
            if (!it.value().is_boolean()) return fail(join(path, it.key()), "not true or false");
            const uint16_t bit = static_cast<uint16_t>(1u << (f - kFlagNames));
            (it.value().get<bool>() ? *set : *clear) |= bit;
        }
        return true;
    }

    // Hands the work to bytes_of, which the checker shares, and splits its "path: what" message at
    // the first ": " so that fail() can join the two halves again.
    bool patch_bytes(const json& j, const std::string& path, std::vector<uint8_t>* out) {
        std::string e;
        if (detail::bytes_of(j, path, out, &e)) return true;
        return fail(e.substr(0, e.find(": ")), e.substr(e.find(": ") + 2));
    }

    // Appends to a list that all memory spaces share, each patch carrying its own space. Entries
    // already added stay there when a later one fails; parse_case drops the whole Case in that
    // event.
    bool patches(const json& j, const std::string& path, Space space, std::vector<Patch>* out) {
        if (!j.is_array()) return fail(path, "not an array");
        for (size_t i = 0; i < j.size(); ++i) {
            const std::string p = at(path, i);
            if (!known(j[i], p, {"at", "bytes", "byte", "word", "long", "text"})) return false;
            Patch patch;
            patch.space = space;
            if (!j[i].contains("at")) return fail(p, "needs at");
            if (!address(j[i]["at"], join(p, "at"), &patch.at)) return false;
            if (!patch_bytes(j[i], p, &patch.bytes)) return false;
            out->push_back(patch);
        }
        return true;
    }

    // Accepts a bare address as shorthand for an object holding just "at". Anything that is not an
    // object goes to address(), so a wrong type is reported as "not an address".
    bool call(const json& j, const std::string& path, Call* out) {
        if (!j.is_object()) return address(j, path, &out->at);
        if (!known(j, path, {"at", "registers", "interrupt", "stack"})) return false;
        if (!j.contains("at")) return fail(path, "needs at");
        if (!address(j["at"], join(path, "at"), &out->at)) return false;
        if (j.contains("registers") && !registers(j["registers"], join(path, "registers"), &out->set)) return false;
        // Has to be read before "stack", because the stack test below looks at out->interrupt.
        if (j.contains("interrupt")) {
            if (!j["interrupt"].is_boolean()) return fail(join(path, "interrupt"), "not true or false");
            out->interrupt = j["interrupt"].get<bool>();
        }
        if (j.contains("stack")) {
            auto bytes = j["stack"].is_string() ? parse_hex_bytes(j["stack"].get<std::string>()) : std::nullopt;
            // The 68000 pushes words and longs and needs A7 even, so an odd number of bytes is
            // refused: "0001" is one word, "000102" is an error.
            if (!bytes || bytes->empty() || bytes->size() % 2 != 0)
                return fail(join(path, "stack"), "not hex bytes of whole words");
            if (out->interrupt) return fail(join(path, "stack"), "not for an interrupt entry");
            out->stack = *bytes;
        }
        return true;
    }

    // Compares against the same five names that read() uses as the patch fields. A value that is
    // not a string matches none of them and gets the same message.
    bool space(const json& j, const std::string& path, Space* out) {
        static const std::pair<const char*, Space> kSpaces[] = {
            {"ram", Space::Ram}, {"vram", Space::Vram}, {"cram", Space::Cram},
            {"vsram", Space::Vsram}, {"z80_ram", Space::Z80Ram}};
        for (const auto& [name, s] : kSpaces) {
            if (j.is_string() && j.get<std::string>() == name) {
                *out = s;
                return true;
            }
        }
        return fail(path, "not one of ram, vram, cram, vsram, z80_ram");
    }

    // Each entry places one piece at an address. The kind of source decides which Piece field is
    // filled, and the others stay empty.
    bool image(const json& im, Case* c) {
        if (!im.is_array()) return fail("image", "not an array");
        for (size_t i = 0; i < im.size(); ++i) {
            const std::string p = at("image", i);
            if (!known(im[i], p, {"at", "bytes", "asm", "z80"})) return false;
            Piece piece;
            if (!im[i].contains("at")) return fail(p, "needs at");
            if (!address(im[i]["at"], join(p, "at"), &piece.at)) return false;
            const int kinds = (im[i].contains("bytes") ? 1 : 0) + (im[i].contains("asm") ? 1 : 0) +
                              (im[i].contains("z80") ? 1 : 0);
            // Counting the kinds catches an entry with none as well as one with two, so no piece
            // has rival contents.
            if (kinds != 1) return fail(p, "needs exactly one of bytes, asm, z80");
            if (im[i].contains("bytes") && !hex_bytes(im[i]["bytes"], join(p, "bytes"), &piece.bytes)) return false;
            if (im[i].contains("asm") && !text(im[i]["asm"], join(p, "asm"), &piece.m68k)) return false;
            if (im[i].contains("z80") && !text(im[i]["z80"], join(p, "z80"), &piece.z80)) return false;
            c->image.push_back(piece);
        }
        return true;
    }

    // JSON object keys are text, so the register number goes through parse_number and may be "16",
    // "$10" or "0x10". Pairs are appended in the object's iteration order.
    bool vdp_registers(const json& v, Case* c) {
        if (!v.is_object()) return fail("vdp_registers", "not an object of register: value");
        for (auto it = v.begin(); it != v.end(); ++it) {
            const std::string p = join("vdp_registers", it.key());
            auto reg = parse_number(it.key());
            if (!reg || *reg > 23) return fail(p, "not a register number from 0 to 23");
            int value = 0;
            if (!integer(it.value(), p, 0, 255, &value)) return false;
            c->vdp_registers.emplace_back(static_cast<int>(*reg), static_cast<uint8_t>(value));
        }
        return true;
    }

    // One entry a frame, either a single mask or an array of one or two. [3, [1, 2]] gives the
    // frames {3, 0} and {1, 2}.
    bool pads(const json& pads, Case* c) {
        if (!pads.is_array()) return fail("pads", "not an array, one entry a frame");
        for (size_t i = 0; i < pads.size(); ++i) {
            // Zeroed first, so a pad the entry does not mention has mask 0 for that frame.
            std::array<uint16_t, 2> frame{};
            const json& e = pads[i];
            const size_t n = e.is_array() ? e.size() : 1;
            if (n < 1 || n > 2) return fail(at("pads", i), "not one or two pad masks");
            for (size_t k = 0; k < n; ++k) {
                int mask = 0;
                // The path follows the form used: "pads[4]" for a bare mask, "pads[4][1]" for the
                // second of a pair.
                const std::string p = e.is_array() ? at(at("pads", i), k) : at("pads", i);
                if (!integer(e.is_array() ? e[k] : e, p, 0, 0xFFF, &mask)) return false;
                frame[k] = static_cast<uint16_t>(mask);
            }
            c->pads.push_back(frame);
        }
        return true;
    }

    // Both pads must be given together; a case that wants to change one has to state the other.
    bool pad_types(const json& t, Case* c) {
        if (!t.is_array() || t.size() != 2) return fail("pad_types", "not two pad types");
        for (size_t k = 0; k < 2; ++k) {
            int v = 0;
            if (!integer(t[k], at("pad_types", k), 0, 1, &v)) return false;
            c->pad_types[k] = static_cast<uint8_t>(v);
        }
        return true;
    }

    bool stand_ins(const json& s, Case* c) {
        if (!s.is_array()) return fail("stand_ins", "not an array");
        for (size_t i = 0; i < s.size(); ++i) {
            const std::string p = at("stand_ins", i);
            if (!known(s[i], p, {"at", "kind", "registers"})) return false;
            StandIn st;
            if (!s[i].contains("at")) return fail(p, "needs at");
            if (!address(s[i]["at"], join(p, "at"), &st.at)) return false;
            // The default kind follows from the fields: with registers it is Registers, without
            // them Return. An explicit "kind" below overrides this.
            st.kind = s[i].contains("registers") ? StandInKind::Registers : StandInKind::Return;
            if (s[i].contains("kind")) {
                const json& k = s[i]["kind"];
                const std::string kind = k.is_string() ? k.get<std::string>() : "";
                if (kind == "return") st.kind = StandInKind::Return;
                else if (kind == "registers") st.kind = StandInKind::Registers;
                else if (kind == "floor") st.kind = StandInKind::Floor;
                else if (kind == "arrive") st.kind = StandInKind::Arrive;
                else return fail(join(p, "kind"), "not one of return, registers, floor, arrive");
            }
            if (s[i].contains("registers") && !registers(s[i]["registers"], join(p, "registers"), &st.set))
                return false;
            c->stand_ins.push_back(st);
        }
        return true;
    }

    bool bypass(const json& b, Case* c) {
        if (!b.is_array()) return fail("bypass", "not an array of addresses");
        for (size_t i = 0; i < b.size(); ++i) {
            uint32_t a = 0;
            if (!address(b[i], at("bypass", i), &a)) return false;
            c->bypass.push_back(a);
        }
        return true;
    }

    // A value that is not an array is one call, with the path "call"; an array gives "call[0]",
    // "call[1]" and so on, kept in order. An empty array is an error, so a parsed case has at
    // least one call.
    bool calls(const json& calls, Case* c) {
        if (!calls.is_array()) {
            Call cl;
            if (!call(calls, "call", &cl)) return false;
            c->calls.push_back(cl);
            return true;
        }
        if (calls.empty()) return fail("call", "no routine to call");
        for (size_t i = 0; i < calls.size(); ++i) {
            Call cl;
            if (!call(calls[i], at("call", i), &cl)) return false;
            c->calls.push_back(cl);
        }
        return true;
    }

    // Both ends are inclusive. A bare address is a range of one, and when "at" is present it is
    // used with "length", without reading from and to.
    bool range(const json& e, const std::string& p, Range* r) {
        if (!e.is_object()) {
            if (!address(e, p, &r->lo)) return false;
            r->hi = r->lo;
            return true;
        }
        if (!known(e, p, {"from", "to", "at", "length"})) return false;
        if (e.contains("at")) {
            int length = 1;
            if (!address(e["at"], join(p, "at"), &r->lo)) return false;
            if (e.contains("length") && !integer(e["length"], join(p, "length"), 1, 0x1000000, &length)) return false;
            // The minus 1 keeps hi inclusive: at $FF0000 with length 16 ends at $FF000F, and the
            // default length 1 gives hi equal to lo.
            r->hi = r->lo + static_cast<uint32_t>(length) - 1;
            return true;
        }
        if (!e.contains("from") || !e.contains("to")) return fail(p, "needs from and to, or at");
        if (!address(e["from"], join(p, "from"), &r->lo)) return false;
        if (!address(e["to"], join(p, "to"), &r->hi)) return false;
        if (r->hi < r->lo) return fail(join(p, "to"), "below from");
        return true;
    }

    bool trace(const json& t, Case* c) {
        if (!t.is_array()) return fail("trace", "not an array");
        for (size_t i = 0; i < t.size(); ++i) {
            Range r;
            if (!range(t[i], at("trace", i), &r)) return false;
            c->trace.push_back(r);
        }
        return true;
    }

    // "at" and "length" are required, while a missing "of" leaves the space that a new Dump starts
    // with.
    bool dumps(const json& d, Case* c) {
        if (!d.is_array()) return fail("dump", "not an array");
        for (size_t i = 0; i < d.size(); ++i) {
            const std::string p = at("dump", i);
            if (!known(d[i], p, {"of", "at", "length"})) return false;
            Dump dump;
            if (d[i].contains("of") && !space(d[i]["of"], join(p, "of"), &dump.space)) return false;
            if (!d[i].contains("at")) return fail(p, "needs at");
            if (!address(d[i]["at"], join(p, "at"), &dump.at)) return false;
            int length = 0;
            if (!d[i].contains("length")) return fail(p, "needs length");
            if (!integer(d[i]["length"], join(p, "length"), 1, 0x10000, &length)) return false;
            dump.length = static_cast<uint32_t>(length);
            c->dump.push_back(dump);
        }
        return true;
    }

    // Fills c field by field and stops at the first fault. The order here, and not the order in
    // the JSON text, decides which of several faults is reported.
    bool read(const json& j, Case* c) {
        // "about" is allowed but not read further, which leaves it free for notes. A new field
        // must be added to this list or every case using it is refused.
        if (!known(j, "", {"name", "about", "image", "registers", "ram", "vram", "cram", "vsram", "z80_ram",
                           "vdp_registers", "pads", "pad_types", "start_line", "power_on", "stand_ins", "bypass",
                           "call", "frame_limit", "trace", "dump", "random_seed", "expect"}))
            return false;
        if (j.contains("name")) {
            if (!j["name"].is_string()) return fail("name", "not text");
            c->name = j["name"].get<std::string>();
        }
        if (j.contains("image") && !image(j["image"], c)) return false;
        if (j.contains("registers") && !registers(j["registers"], "registers", &c->registers)) return false;
        // The patches go into one list in this order of spaces, and within a space in the order of
        // the case.
        const std::pair<const char*, Space> kPatchFields[] = {{"ram", Space::Ram},
                                                             {"vram", Space::Vram},
                                                             {"cram", Space::Cram},
                                                             {"vsram", Space::Vsram},
                                                             {"z80_ram", Space::Z80Ram}};
        for (const auto& [key, s] : kPatchFields)
            if (j.contains(key) && !patches(j[key], key, s, &c->patches)) return false;
        if (j.contains("vdp_registers") && !vdp_registers(j["vdp_registers"], c)) return false;
        if (j.contains("pads") && !pads(j["pads"], c)) return false;
        if (j.contains("pad_types") && !pad_types(j["pad_types"], c)) return false;
        if (j.contains("start_line") && !integer(j["start_line"], "start_line", 0, 261, &c->start_line)) return false;
        if (j.contains("power_on")) {
            if (!j["power_on"].is_boolean()) return fail("power_on", "not true or false");
            c->power_on = j["power_on"].get<bool>();
        }
        if (j.contains("stand_ins") && !stand_ins(j["stand_ins"], c)) return false;
        if (j.contains("bypass") && !bypass(j["bypass"], c)) return false;
        // The only field a case must have.
        if (!j.contains("call")) return fail("call", "missing");
        if (!calls(j["call"], c)) return false;
        if (j.contains("frame_limit") && !integer(j["frame_limit"], "frame_limit", 1, 100000, &c->frame_limit))
            return false;
        if (j.contains("trace") && !trace(j["trace"], c)) return false;
        if (j.contains("dump") && !dumps(j["dump"], c)) return false;
        if (j.contains("random_seed")) {
            uint32_t seed = 0;
            if (!value(j["random_seed"], "random_seed", &seed)) return false;
            c->random_seed = seed;
        }
        if (j.contains("expect")) {
            if (!j["expect"].is_object()) return fail("expect", "not an object");
            c->expect = j["expect"];
            // A case that checks frame ends needs the memories at each of them, so asking for the
            // check turns on keeping them.
            c->keep_frames = c->expect.contains("frame_ends");
        }
        return true;
    }
};

}  // namespace

// Turns one of five spellings into bytes, for patches here and expected memory in the checker. On
// failure *error holds "path: what" and *out is left as it was.
bool detail::bytes_of(const json& j, const std::string& path, std::vector<uint8_t>* out, std::string* error) {
    const auto fail = [&](const std::string& where, const std::string& what) {
        *error = where + ": " + what;
        return false;
    };
    int given = 0;
    // contains() is false for every key of a non-object, so such a value also ends in the message
    // below.
    for (const char* k : {"bytes", "byte", "word", "long", "text"}) given += j.contains(k) ? 1 : 0;
    if (given != 1) return fail(path, "needs exactly one of bytes, byte, word, long, text");
    if (j.contains("bytes")) {
        auto bytes = j["bytes"].is_string() ? parse_hex_bytes(j["bytes"].get<std::string>()) : std::nullopt;
        if (!bytes || bytes->empty()) return fail(Reader::join(path, "bytes"), "not hex bytes");
        *out = *bytes;
        return true;
    }
    if (j.contains("text")) {
        if (!j["text"].is_string()) return fail(Reader::join(path, "text"), "not text");
        const std::string t = j["text"].get<std::string>();
        // The characters go in as they are, with no terminating zero; a case that needs one has to
        // write it in the text.
        out->assign(t.begin(), t.end());
        return true;
    }
    const char* key = j.contains("byte") ? "byte" : j.contains("word") ? "word" : "long";
    const int width = j.contains("byte") ? 1 : j.contains("word") ? 2 : 4;
    auto v = parse_value(j[key]);
    if (!v) return fail(Reader::join(path, key), "not a value");
    // Bits above the field must be all zero or all one, which lets small negatives through: for a
    // byte, -1 is $FFFFFFFF and passes, while $100 | $FF is $1FF and fails. The width < 4 test
    // also avoids a shift by 32, which is undefined.
    if (width < 4 && *v >> (8 * width) != 0 && (*v | (0xFFFFFFFFu >> (32 - 8 * width))) != 0xFFFFFFFFu)
        return fail(Reader::join(path, key), "does not fit");
    out->clear();
    // High byte first, the 68000's order: the word $1234 becomes 12 34.
    for (int i = width - 1; i >= 0; --i) out->push_back(static_cast<uint8_t>(*v >> (8 * i)));
    return true;
}

// The range test makes any index usable, with "?" for one outside 0 to 15.
const char* register_name(int i) { return i >= 0 && i < 16 ? kRegisterNames[i] : "?"; }

// Overwrites just the registers that hold a value, so settings can be laid over an existing CPU
// state.
void Registers::apply(M68KState& cpu) const {
    for (int i = 0; i < 8; ++i) {
        if (d[i]) cpu.D[i] = *d[i];
        if (a[i]) cpu.A[i] = *a[i];
    }
    if (sr) cpu.SR = *sr;
    if (usp) cpu.USP = *usp;
    // Flags come after sr so that they adjust the new value: sr $2700 with x true gives $2710.
    // Clearing is done last, so a bit in both masks ends up clear.
    cpu.SR = static_cast<uint16_t>((cpu.SR | flags_set) & ~flags_clear);
}

// The helpers from here on append and return *this, so a case can be built as one chained
// expression. Unlike the JSON reader they store addresses unmasked. This one makes a plain call:
// no interrupt entry, no stack bytes.
Case& Case::call(uint32_t at, Registers set) {
    calls.push_back({at, set, false, {}});
    return *this;
}

Case& Case::ram8(uint32_t addr, uint8_t v) {
    patches.push_back({Space::Ram, addr, {v}});
    return *this;
}

Case& Case::ram16(uint32_t addr, uint16_t v) {
    // Split by hand into big-endian order, which does not depend on the host: $1234 is stored as
    // 12 34.
    patches.push_back({Space::Ram, addr, {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)}});
    return *this;
}

Case& Case::ram32(uint32_t addr, uint32_t v) {
    patches.push_back({Space::Ram, addr,
                       {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                        static_cast<uint8_t>(v)}});
    return *this;
}

// Fills just the 68000 source, keeping the rule that image() enforces for JSON: one kind of
// content for each piece.
Case& Case::piece_asm(uint32_t at, std::string source) {
    Piece p;
    p.at = at;
    p.m68k = std::move(source);
    image.push_back(std::move(p));
    return *this;
}

Case& Case::piece_bytes(uint32_t at, std::vector<uint8_t> bytes) {
    Piece p;
    p.at = at;
    p.bytes = std::move(bytes);
    image.push_back(std::move(p));
    return *this;
}

Case& Case::stand_in(uint32_t at, StandInKind kind, Registers set) {
    stand_ins.push_back({at, kind, set});
    return *this;
}

// The same parsing and masking as Reader::address, but with no message; the caller words its own.
std::optional<uint32_t> parse_address(const json& j) {
    auto v = parse_value(j);
    if (!v) return std::nullopt;
    return *v & detail::kAddrMask;
}

std::optional<uint32_t> parse_case_value(const json& j) { return parse_value(j); }

// Builds the case in a local and moves it to *out at the end, so a failed parse leaves the
// caller's Case untouched.
bool parse_case(const json& j, Case* out, std::string* error) {
    Reader reader;
    Case c;
    if (!j.is_object()) {
        *error = "the case is not a JSON object";
        return false;
    }
    if (!reader.read(j, &c)) {
        *error = reader.error;
        return false;
    }
    *out = std::move(c);
    return true;
}

bool parse_case_text(const std::string& text, Case* out, std::string* error) {
    // The false turns off exceptions: bad JSON comes back as a discarded value, tested next.
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        *error = "not JSON";
        return false;
    }
    return parse_case(j, out, error);
}

// Parses the text itself and does not call parse_case_text, so that the "not JSON" message can
// name the file. Faults within the case come from parse_case and carry the field path alone.
bool load_case_file(const std::string& path, Case* out, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = path + ": cannot be read";
        return false;
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        *error = path + ": not JSON";
        return false;
    }
    if (!parse_case(j, out, error)) return false;
    // A case without a name, or with an empty one, is known by its path.
    if (out->name.empty()) out->name = path;
    return true;
}

}  // namespace bench
