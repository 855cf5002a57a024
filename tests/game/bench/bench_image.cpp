// The cartridge image of a case: the game's program image (so every
// translated routine's own 68000 code is at its address, and unused space
// holds ILLEGAL words) with the case's pieces laid over it; and the names of
// the game's layout, which cases may use for addresses and values.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>

#include "asm.h"
#include "asm_program.h"
#include "bench_internal.h"
#include "contract_check.h"
#include "elf_image.h"
#include "recomp_dispatch.h"
#include "register_contract.h"
#include "genesis_runtime.h"

namespace bench::detail {

namespace {

constexpr uint64_t kFnvBasis = 0xCBF29CE484222325ull;
constexpr uint64_t kFnvPrime = 0x100000001B3ull;

uint64_t fnv(uint64_t h, const void* data, size_t n) {
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * kFnvPrime;
    return h;
}

const std::vector<uint8_t>& program_image() {
    static const std::vector<uint8_t> image = [] {
        std::ifstream in(BRMK_PROGRAM_IMAGE, std::ios::binary);
        std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (bytes.size() != kImageSize) {
            std::fprintf(stderr, "[bench] the program image %s is missing or not 2 MiB\n", BRMK_PROGRAM_IMAGE);
            bytes.assign(kImageSize, 0);
            for (size_t i = 0; i < kImageSize; i += 2) bytes[i] = 0x4A, bytes[i + 1] = 0xFC;
        }
        return bytes;
    }();
    return image;
}

// The linked program: its notes and its blocks.
const ElfFile& program_elf() {
    static const ElfFile elf = [] {
        ElfFile e;
        std::string error;
        if (!elf_read(BRMK_GENERATED_DIR "/brmk.elf", e, error))
            std::fprintf(stderr, "[bench] %s: no notes or code blocks of the program for the floor\n", error.c_str());
        return e;
    }();
    return elf;
}

const std::vector<AsmNote>& program_notes() {
    static const std::vector<AsmNote> notes = [] {
        std::vector<AsmNote> v;
        asm_read_notes(program_elf(), v);
        return v;
    }();
    return notes;
}

// The program's CODE blocks, [start, end), ascending.
const std::vector<std::pair<uint32_t, uint32_t>>& code_blocks() {
    static const std::vector<std::pair<uint32_t, uint32_t>> blocks = [] {
        std::vector<std::pair<uint32_t, uint32_t>> v;
        for (const ElfSection& s : program_elf().sections)
            if ((s.flags & kElfShfAlloc) && (s.flags & kElfShfExec) && s.size != 0) v.push_back({s.addr, s.addr + s.size});
        std::sort(v.begin(), v.end());
        return v;
    }();
    return blocks;
}

// The addresses of one kind of note, ascending: where it stands, plus its
// argument for the kinds that point into the instruction.
std::vector<uint32_t> note_addresses(uint32_t kind, bool plus_arg) {
    std::vector<uint32_t> v;
    for (const AsmNote& n : program_notes())
        if (n.kind == kind) v.push_back((n.addr + (plus_arg ? n.arg : 0)) & kAddrMask);
    std::sort(v.begin(), v.end());
    return v;
}

// Assembled pieces, by kind, origin and text: a table test that lays the
// same source in many cases assembles it once.
std::map<std::string, std::vector<uint8_t>>& assembled() {
    static std::map<std::string, std::vector<uint8_t>> cache;
    return cache;
}

// 68000 pieces see the game's layout names and the recompiler's macros, as
// the game's own source does.
std::vector<uint8_t> assemble(const Piece& p, std::string* log) {
    const bool z80 = !p.z80.empty();
    std::ostringstream key;
    key << (z80 ? "z80 " : "m68k ") << p.at << "\n" << (z80 ? p.z80 : p.m68k);
    auto& cache = assembled();
    if (auto it = cache.find(key.str()); it != cache.end()) return it->second;
    std::vector<uint8_t> bytes;
    if (z80) {
        bytes = testasm::assemble_z80(p.z80, log);
    } else {
        const std::string source = "        .include \"brmk_layout.inc\"\n"
                                   "        .include \"recomp_macros.inc\"\n" +
                                   p.m68k;
        bytes = testasm::assemble_m68k(source, p.at, {BRMK_GENERATED_DIR, BRMK_RECOMP_MACROS_DIR}, log);
    }
    if (log->empty()) cache.emplace(key.str(), bytes);
    return bytes;
}

struct Laid {
    size_t index;
    uint32_t lo, hi;  // [lo, hi)
};

std::string span(const Laid& l) { return "$" + hex(l.lo, 6) + "-$" + hex(l.hi - 1, 6); }

}  // namespace

std::string hex(uint32_t v, int digits) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*X", digits, v);
    return buf;
}

bool inner_entry(uint32_t addr) {
    static const std::vector<uint32_t> entries = note_addresses(kNoteInnerEntry, true);
    return std::binary_search(entries.begin(), entries.end(), addr);
}

uint32_t code_block_end(uint32_t addr) {
    const auto& v = code_blocks();
    auto it = std::upper_bound(v.begin(), v.end(), std::make_pair(addr, 0xFFFFFFFFu));
    if (it == v.begin() || addr >= std::prev(it)->second) return 0x1000000;
    return std::prev(it)->second;
}

bool poll_site(uint32_t pc) {
    if (!game_poll_site(pc)) return false;
    const std::vector<uint8_t>& program = program_image();
    return pc + 1 < kImageSize && g_rom[pc] == program[pc] && g_rom[pc + 1] == program[pc + 1];
}

std::shared_ptr<const Image> build_image(const Case& c, std::string* error) {
    std::vector<Laid> laid;
    std::vector<std::vector<uint8_t>> pieces;
    uint64_t id = kFnvBasis;
    for (size_t i = 0; i < c.image.size(); ++i) {
        const Piece& p = c.image[i];
        const std::string where = "image[" + std::to_string(i) + "]";
        std::vector<uint8_t> bytes = p.bytes;
        if (!p.m68k.empty() || !p.z80.empty()) {
            std::string log;
            bytes = assemble(p, &log);
            if (!log.empty()) {
                *error = where + (p.z80.empty() ? ".asm: " : ".z80: ") + log;
                return nullptr;
            }
        }
        if (bytes.empty()) {
            *error = where + ": no bytes";
            return nullptr;
        }
        if (p.at >= kImageSize || bytes.size() > kImageSize - p.at) {
            *error = where + ".at: $" + hex(p.at, 6) + " + " + std::to_string(bytes.size()) +
                     " bytes does not fit the 2 MiB image";
            return nullptr;
        }
        const Laid mine{i, p.at, static_cast<uint32_t>(p.at + bytes.size())};
        for (const Laid& other : laid) {
            if (mine.lo < other.hi && other.lo < mine.hi) {
                *error = where + " (" + span(mine) + ") overlaps image[" + std::to_string(other.index) + "] (" +
                         span(other) + ")";
                return nullptr;
            }
        }
        laid.push_back(mine);
        id = fnv(fnv(id, &p.at, sizeof p.at), bytes.data(), bytes.size());
        pieces.push_back(std::move(bytes));
    }
    // The last image built is kept: the cases of a table usually share one.
    static std::shared_ptr<const Image> s_last;
    if (s_last && s_last->id == id) return s_last;
    auto image = std::make_shared<Image>();
    image->bytes = program_image();
    // The initial stack long is 0 unless a piece sets the vectors.
    std::fill(image->bytes.begin(), image->bytes.begin() + 4, 0);
    // The program's code is laid; its ILLEGAL words ($4AFC) are the filler
    // between routines and tables, laid only where a piece covers them.
    image->laid.assign(kImageSize, 1);
    for (uint32_t a = 0; a + 1 < kImageSize; a += 2)
        if (image->bytes[a] == 0x4A && image->bytes[a + 1] == 0xFC) image->laid[a] = image->laid[a + 1] = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        std::copy(pieces[i].begin(), pieces[i].end(), image->bytes.begin() + laid[i].lo);
        image->pieces.emplace_back(laid[i].lo, laid[i].hi);
        std::fill(image->laid.begin() + laid[i].lo, image->laid.begin() + laid[i].hi, 1);
    }
    std::sort(image->pieces.begin(), image->pieces.end());
    image->id = id;
    s_last = image;
    return image;
}

const std::map<std::string, uint32_t>& layout_names() {
    // The layout definitions themselves: "kind name value [comment]", with
    // values in $hex or decimal, and # lines as comments.
    static const std::map<std::string, uint32_t> names = [] {
        std::map<std::string, uint32_t> m;
        for (const auto& entry : std::filesystem::directory_iterator(BRMK_LAYOUT_DIR)) {
            if (entry.path().extension() != ".def") continue;
            std::ifstream in(entry.path());
            std::string line;
            while (std::getline(in, line)) {
                std::istringstream fields(line);
                std::string kind, name, value;
                fields >> kind >> name >> value;
                if (kind.empty() || kind[0] == '#' || value.empty()) continue;
                const bool is_hex = value[0] == '$';
                m[name] = static_cast<uint32_t>(std::stoul(value.substr(is_hex ? 1 : 0), nullptr, is_hex ? 16 : 10));
            }
        }
        return m;
    }();
    return names;
}

}  // namespace bench::detail

namespace bench {

std::vector<uint8_t> cartridge_image(const Case& c, std::string* error) {
    const std::shared_ptr<const detail::Image> image = detail::build_image(c, error);
    return image ? image->bytes : std::vector<uint8_t>{};
}

namespace {

// The program's contracts, resolved against its code as the build resolves
// them.
const RegisterContract* program_contract(uint32_t addr) {
    static const std::map<uint32_t, RegisterContract> contracts = [] {
        std::map<uint32_t, RegisterContract> m;
        std::vector<std::string> errors;
        AsmProgram program;
        if (asm_program_load(detail::program_elf(), detail::kImageSize, {}, program, errors))
            register_contracts_resolve(program, m, errors);
        for (const std::string& e : errors) std::fprintf(stderr, "[bench] %s\n", e.c_str());
        return m;
    }();
    auto it = contracts.find(addr & detail::kAddrMask);
    return it == contracts.end() ? nullptr : &it->second;
}

}  // namespace

std::optional<uint16_t> register_contract(uint32_t addr) {
    const RegisterContract* c = program_contract(addr);
    if (!c) return std::nullopt;
    return c->may_change;
}

bool contract_in_range_only(uint32_t addr) {
    const RegisterContract* c = program_contract(addr);
    return c && c->ranged;
}

uint16_t changed_registers(const CallResult& call) { return contractcheck::changed_registers(call.in, call.out); }

}  // namespace bench
