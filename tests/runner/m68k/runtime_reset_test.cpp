// The runtime's reset against a new process. Before main runs, every global
// the runtime's libraries define (their writable data, found by name in this
// program's own symbol table, whatever file declares it) is copied; a test
// cartridge then runs frames through the whole runtime (the floor through
// the dispatcher's miss path, both interrupts, the scheduler, the miss
// evidence, the tools' switches) and, after runtime_reset, every one of
// those globals must hold the bytes it started with. A global added later
// and left out of its module's reset fails here by name, not silently.
#include <cxxabi.h>
#include <elf.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "crash_report.h"
#include "runtime_evidence.h"
#include "glue_harness.h"
#include "sim_step.h"

namespace {

// Globals that live for the process and that the reset leaves, with why.
const std::map<std::string, const char*> kLiveForTheProcess = {
    {"g_rom", "the cartridge image, loaded once by glue_init"},
    {"g_rom_size", "the cartridge image, loaded once by glue_init"},
    {"genesis_build_info_string()::s_info", "a fact of the build, worked out once"},
    {"genesis_build_exe_fingerprint()::s_fingerprint", "a fact of the executable, worked out once"},
    {"genesis_build_exe_fingerprint()::block", "the fingerprint's read buffer"},
    {"(anonymous namespace)::s_blob_key", "the process's key for its saved states, never written out"},
    {"(anonymous namespace)::blob_key()::made", "the process's key for its saved states, never written out"},
    {"(anonymous namespace)::s_longest_sealed", "the longest blob sealed under the process's key, which outlives a reset"},
    {"(anonymous namespace)::build_identity()::id", "a fact of the build, worked out once"},
    {"(anonymous namespace)::s_thread_stack_bottom", "the host thread's stack, as a sanitizer build tracks it"},
    {"(anonymous namespace)::s_thread_stack_size", "the host thread's stack, as a sanitizer build tracks it"},
    {"(anonymous namespace)::s_thread_tsan_fiber", "the host thread, as a sanitizer build tracks it"},
};

std::string demangled(const std::string& name) {
    int status = 0;
    char* d = abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status);
    if (status != 0 || !d) return name;
    std::string out = d;
    std::free(d);
    const std::string guard = "guard variable for ";
    return out.rfind(guard, 0) == 0 ? out.substr(guard.size()) : out;
}

// A symbol by the object file that defines it (empty for one that is global
// across the program) and its name.
using SymbolKey = std::pair<std::string, std::string>;

struct Global {
    std::string name;  // demangled
    const uint8_t* at;
    size_t size;
    std::vector<uint8_t> start;
};

// The writable data objects of this program's symbol table, by key, with
// their link-time address and size. Local symbols follow the file symbol of
// the source they come from.
std::map<SymbolKey, std::pair<uint64_t, uint64_t>> own_data_symbols() {
    std::ifstream f("/proc/self/exe", std::ios::binary);
    const std::vector<char> elf((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::map<SymbolKey, std::pair<uint64_t, uint64_t>> out;
    if (elf.size() < sizeof(Elf64_Ehdr)) return out;
    Elf64_Ehdr eh;
    std::memcpy(&eh, elf.data(), sizeof eh);
    std::vector<Elf64_Shdr> sh(eh.e_shnum);
    std::memcpy(sh.data(), elf.data() + eh.e_shoff, sh.size() * sizeof(Elf64_Shdr));
    for (const Elf64_Shdr& s : sh) {
        if (s.sh_type != SHT_SYMTAB) continue;
        const char* names = elf.data() + sh[s.sh_link].sh_offset;
        std::string file;
        for (size_t i = 0; i < s.sh_size / sizeof(Elf64_Sym); ++i) {
            Elf64_Sym sym;
            std::memcpy(&sym, elf.data() + s.sh_offset + i * sizeof sym, sizeof sym);
            const std::string name = names + sym.st_name;
            const int type = ELF64_ST_TYPE(sym.st_info);
            if (type == STT_FILE) file = name;
            if (type != STT_OBJECT || sym.st_size == 0 || sym.st_shndx == SHN_UNDEF || sym.st_shndx >= SHN_LORESERVE)
                continue;
            if (!(sh[sym.st_shndx].sh_flags & SHF_WRITE)) continue;
            const bool local = ELF64_ST_BIND(sym.st_info) == STB_LOCAL;
            out[{local ? file : "", name}] = {sym.st_value, sym.st_size};
        }
    }
    return out;
}

// Every writable global of the runtime's libraries that this program links,
// with its bytes now.
std::vector<Global> runtime_globals() {
    const auto own = own_data_symbols();
    const auto cpu = own.find({"", "g_cpu"});
    if (cpu == own.end()) return {};
    const uintptr_t slide = reinterpret_cast<uintptr_t>(&g_cpu) - cpu->second.first;
    std::vector<Global> out;
    std::ifstream list(BRMK_RUNTIME_SYMBOLS);
    std::set<SymbolKey> seen;
    for (std::string line; std::getline(list, line);) {
        // <archive>:<member>:<value> <type> <name>
        const size_t member_end = line.rfind(':', line.find(' '));
        const size_t member_start = line.rfind(':', member_end - 1);
        std::istringstream rest(line.substr(member_end + 1));
        std::string value, type, name;
        if (member_start == std::string::npos || !(rest >> value >> type >> name)) continue;
        if (std::string("bBdDuvV").find(type) == std::string::npos) continue;
        std::string file = line.substr(member_start + 1, member_end - member_start - 1);
        if (file.size() > 2 && file.compare(file.size() - 2, 2, ".o") == 0) file.resize(file.size() - 2);
        const bool local = type == "b" || type == "d";
        const SymbolKey key{local ? file : "", name};
        const auto it = own.find(key);
        if (it == own.end() || !seen.insert(key).second) continue;
        const auto* at = reinterpret_cast<const uint8_t*>(slide + it->second.first);
        out.push_back({demangled(name), at, it->second.second, std::vector<uint8_t>(at, at + it->second.second)});
    }
    return out;
}

// As the process started, before main.
const std::vector<Global> kAtStart = runtime_globals();

// The globals whose bytes differ from the start, with the first differing
// offset.
std::vector<std::string> changed_since_start() {
    std::vector<std::string> out;
    for (const Global& g : kAtStart) {
        if (std::memcmp(g.at, g.start.data(), g.size) == 0) continue;
        size_t i = 0;
        while (g.at[i] == g.start[i]) ++i;
        out.push_back(g.name + " (byte " + std::to_string(i) + ")");
    }
    return out;
}

bool has(const std::vector<std::string>& names, const std::string& name) {
    for (const std::string& n : names)
        if (n.rfind(name + " ", 0) == 0) return true;
    return false;
}

void trace_write(uint32_t, uint8_t, uint32_t) {}
int bypass_nothing(uint32_t, RecompFuncPtr) { return 0; }

TEST(RuntimeReset, ADirtiedRuntimeIsBackAtTheStateOfANewProcess) {
    ASSERT_FALSE(kAtStart.empty()) << "no runtime globals found through " << BRMK_RUNTIME_SYMBOLS;

    // The tools' switches, as the command server and the host set them.
    const std::string symbols = testing::TempDir() + "runtime_reset_symbols.csv";
    {
        std::ofstream csv(symbols);
        csv << "addr,name\n000200,reset\n";
    }
    ASSERT_EQ(crash_report_load_symbols(symbols.c_str()), 1);
    s_io_log_enabled = 1;
    g_mem_write_trace_fn = trace_write;
    g_recomp_bypass = bypass_nothing;

    // The cartridge boots in the floor through the dispatcher's miss path
    // and runs frames with both interrupts, as the frame loop runs them.
    const std::vector<uint8_t> image = glue_harness::boot_cart(glue_harness::kFrameCountingCart);
    g_recomp_runaway_dispatches = 64;
    GenesisSimInput in{};
    for (int frame = 0; frame < 8; ++frame) ASSERT_EQ(genesis_sim_step(&in, nullptr, nullptr), 1);
    ASSERT_GT(glue_peek32(testadapter::kCartFrameCounter), 0u);

    // Two addresses without a routine, as the dispatcher hands them on: one
    // past the image, one in its padding, where the floor's capsule halts
    // and the miss is blacklisted and recorded.
    genesis_log_dispatch_miss(0x3FFFFE);
    genesis_log_dispatch_miss(0x01F000);

    const std::vector<std::string> dirtied = changed_since_start();
    for (const char* name : {"g_cpu", "g_frame_count", "s_bus_ring", "g_miss_count_any", "s_floor_bl", "g_m68ki_bad_pc",
                             "s_main_fiber", "g_interrupts_served", "(anonymous namespace)::s_files",
                             "g_recomp_runaway_dispatches"})
        EXPECT_TRUE(has(dirtied, name)) << name << " did not change: the run does not reach it";

    glue_harness::stop();
    runtime_reset();
    std::vector<std::string> left;
    for (const std::string& n : changed_since_start())
        if (!kLiveForTheProcess.count(n.substr(0, n.find(" (byte ")))) left.push_back(n);
    std::string list;
    for (const std::string& n : left) list += "  " + n + "\n";
    EXPECT_TRUE(left.empty()) << "not back at the start after runtime_reset:\n" << list;
    std::remove(symbols.c_str());
}

}  // namespace
