// Runs the Z80 core against the public single-instruction vectors: every
// case of every *.jsonl file in a folder (argument 1, default the shared
// test-data folder). Each case starts the core from the vector's initial
// registers and memory, runs one instruction and compares registers, flags
// (bits 5 and 3 included), MEMPTR, memory, port accesses and T-states: once
// with z80_step, every access through the callbacks, and once with z80_run
// reading and writing the memory directly.
// Prints every failing case with what differs and ends with
// "N passed, N failed". Exit status 0 when every failure is a known one,
// 1 otherwise, 77 (skipped) when the folder is missing.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "z80.h"

namespace {

using nlohmann::json;

// Cases expected to fail, each with the reason. Matched by the case name's
// prefix (the opcode bytes).
struct KnownFailure {
    const char* prefix;
    const char* reason;
};
constexpr std::array<KnownFailure, 0> kKnownFailures{};

const char* known_reason(const std::string& name) {
    for (const auto& k : kKnownFailures)
        if (name.rfind(k.prefix, 0) == 0) return k.reason;
    return nullptr;
}

struct PortAccess {
    uint16_t addr;
    uint8_t value;
    char dir;
};

// The machine a vector runs on: 64 KB of RAM and a scripted port bus.
struct Bench {
    uint8_t mem[0x10000] = {};
    std::vector<uint16_t> written;
    std::vector<PortAccess> ports;      // accesses made
    std::vector<uint8_t> port_inputs;   // values the port reads return, in order
    size_t next_input = 0;
    bool high_from_a = false;  // IN A,(n) / OUT (n),A put A, not B, on the high address lines
};

Bench* g_bench;

uint8_t bench_read(void* user, uint16_t a) { return static_cast<Bench*>(user)->mem[a]; }
void bench_write(void* user, uint16_t a, uint8_t v) {
    auto* b = static_cast<Bench*>(user);
    b->mem[a] = v;
    b->written.push_back(a);
}
uint16_t port_address(const Z80Core* z, uint8_t port) {
    return uint16_t((g_bench->high_from_a ? z->a : z->b) << 8 | port);
}
uint8_t bench_in(Z80Core* z, uint8_t port) {
    uint8_t v = g_bench->next_input < g_bench->port_inputs.size() ? g_bench->port_inputs[g_bench->next_input++] : 0xFF;
    g_bench->ports.push_back({port_address(z, port), v, 'r'});
    return v;
}
void bench_out(Z80Core* z, uint8_t port, uint8_t v) { g_bench->ports.push_back({port_address(z, port), v, 'w'}); }

void load_state(Z80Core* z, const json& s) {
    z->pc = s["pc"], z->sp = s["sp"], z->ix = s["ix"], z->iy = s["iy"], z->mem_ptr = s["wz"];
    z->a = s["a"], z->b = s["b"], z->c = s["c"], z->d = s["d"], z->e = s["e"], z->h = s["h"], z->l = s["l"];
    z80_set_f(z, s["f"]);
    z->i = s["i"], z->r = s["r"];
    uint16_t af = s["af_"], bc = s["bc_"], de = s["de_"], hl = s["hl_"];
    z->a_ = uint8_t(af >> 8), z->f_ = uint8_t(af);
    z->b_ = uint8_t(bc >> 8), z->c_ = uint8_t(bc);
    z->d_ = uint8_t(de >> 8), z->e_ = uint8_t(de);
    z->h_ = uint8_t(hl >> 8), z->l_ = uint8_t(hl);
    z->interrupt_mode = s["im"];
    z->iff1 = int(s["iff1"]) & 1, z->iff2 = int(s["iff2"]) & 1;
    // The vectors' Q latch holds F after a flag-writing instruction, else 0.
    z->q_latch = int(s["q"]) != 0;
}

void compare(std::ostringstream& out, const char* what, unsigned got, unsigned want) {
    if (got != want) out << " " << what << " got " << got << " want " << want << ";";
}

// The bench's memory as direct pages, for z80_run.
Z80Memory direct_pages(Bench& b) {
    Z80Memory m{};
    for (int p = 0; p < 256; ++p) m.read[p] = m.write[p] = b.mem + p * 256;
    return m;
}

// Runs one case, through the callbacks or on direct pages; returns the
// description of what differs (empty on a pass).
std::string run_case(Bench& b, const json& t, bool direct) {
    const json& ini = t["initial"];
    const json& fin = t["final"];
    for (const auto& m : ini["ram"]) b.mem[uint16_t(m[0])] = uint8_t(m[1]);
    b.written.clear();
    b.ports.clear();
    b.port_inputs.clear();
    b.next_input = 0;
    std::vector<PortAccess> want_ports;
    if (t.contains("ports"))
        for (const auto& p : t["ports"]) {
            std::string dir = p[2];
            want_ports.push_back({uint16_t(p[0]), uint8_t(p[1]), dir[0]});
            if (dir == "r") b.port_inputs.push_back(uint8_t(p[1]));
        }
    uint16_t pc = ini["pc"];
    uint16_t at = pc;
    while (b.mem[at] == 0xDD || b.mem[at] == 0xFD) at = uint16_t(at + 1);
    b.high_from_a = b.mem[at] == 0xDB || b.mem[at] == 0xD3;

    Z80Core z;
    z80_init(&z);
    z.read_byte = bench_read, z.write_byte = bench_write, z.port_in = bench_in, z.port_out = bench_out;
    z.userdata = &b;
    load_state(&z, ini);
    static uint8_t before[0x10000];
    if (direct) {
        std::copy(std::begin(b.mem), std::end(b.mem), before);
        const Z80Memory pages = direct_pages(b);
        z80_run(&z, &pages, z.cyc + 1);
        // Direct writes leave no trace: every byte that changed counts as
        // written.
        for (int a = 0; a < 0x10000; ++a)
            if (b.mem[a] != before[a]) b.written.push_back(uint16_t(a));
    } else {
        z80_step(&z);
    }

    std::ostringstream out;
    compare(out, "pc", z.pc, fin["pc"]);
    compare(out, "sp", z.sp, fin["sp"]);
    compare(out, "ix", z.ix, fin["ix"]);
    compare(out, "iy", z.iy, fin["iy"]);
    compare(out, "wz", z.mem_ptr, fin["wz"]);
    compare(out, "a", z.a, fin["a"]);
    compare(out, "f", z80_get_f(&z), fin["f"]);
    compare(out, "b", z.b, fin["b"]);
    compare(out, "c", z.c, fin["c"]);
    compare(out, "d", z.d, fin["d"]);
    compare(out, "e", z.e, fin["e"]);
    compare(out, "h", z.h, fin["h"]);
    compare(out, "l", z.l, fin["l"]);
    compare(out, "i", z.i, fin["i"]);
    compare(out, "r", z.r, fin["r"]);
    compare(out, "af'", unsigned(z.a_ << 8 | z.f_), fin["af_"]);
    compare(out, "bc'", unsigned(z.b_ << 8 | z.c_), fin["bc_"]);
    compare(out, "de'", unsigned(z.d_ << 8 | z.e_), fin["de_"]);
    compare(out, "hl'", unsigned(z.h_ << 8 | z.l_), fin["hl_"]);
    compare(out, "im", z.interrupt_mode, fin["im"]);
    compare(out, "iff1", z.iff1, fin["iff1"]);
    compare(out, "iff2", z.iff2, fin["iff2"]);
    compare(out, "tstates", unsigned(z.cyc), t["tstates"]);

    // Every byte the final state lists must match, and nothing else may
    // have been written with a changed value.
    std::vector<uint16_t> listed;
    for (const auto& m : fin["ram"]) {
        uint16_t a = m[0];
        listed.push_back(a);
        if (b.mem[a] != uint8_t(m[1])) out << " ram[" << a << "] got " << int(b.mem[a]) << " want " << int(m[1]) << ";";
    }
    for (uint16_t a : b.written) {
        if (std::find(listed.begin(), listed.end(), a) == listed.end() && b.mem[a] != 0)
            out << " stray write to " << a << ";";
    }
    if (b.ports.size() != want_ports.size()) {
        out << " port accesses got " << b.ports.size() << " want " << want_ports.size() << ";";
    } else {
        for (size_t k = 0; k < b.ports.size(); ++k) {
            const auto &g = b.ports[k], &w = want_ports[k];
            if (g.addr != w.addr || g.value != w.value || g.dir != w.dir)
                out << " port " << k << " got " << g.dir << " " << g.addr << "=" << int(g.value) << " want " << w.dir
                    << " " << w.addr << "=" << int(w.value) << ";";
        }
    }

    // Clear the RAM for the next case.
    for (const auto& m : ini["ram"]) b.mem[uint16_t(m[0])] = 0;
    for (const auto& m : fin["ram"]) b.mem[uint16_t(m[0])] = 0;
    for (uint16_t a : b.written) b.mem[a] = 0;
    return out.str();
}

}  // namespace

int main(int argc, char** argv) {
    std::string folder = argc > 1 ? argv[1] : BRMK_TESTDATA_DIR "/z80";
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        if (e.path().extension() == ".jsonl") files.push_back(e.path());
    if (ec || files.empty()) {
        std::printf("no Z80 vectors in %s: skipped\n", folder.c_str());
        return 77;
    }
    std::sort(files.begin(), files.end());

    static Bench bench;
    g_bench = &bench;
    long passed = 0, failed = 0, unexpected = 0;
    for (const auto& path : files) {
        std::ifstream in(path);
        std::string line;
        long lineno = 0;
        while (std::getline(in, line)) {
            ++lineno;
            if (line.empty()) continue;
            json t = json::parse(line, nullptr, false);
            if (t.is_discarded()) {
                std::printf("FAIL %s:%ld: malformed line\n", path.filename().c_str(), lineno);
                ++failed, ++unexpected;
                continue;
            }
            std::string name = t["name"];
            std::string diff = run_case(bench, t, false);
            const std::string direct = run_case(bench, t, true);
            if (!direct.empty()) diff += " [direct]" + direct;
            if (diff.empty()) {
                ++passed;
                continue;
            }
            ++failed;
            const char* reason = known_reason(name);
            if (reason) {
                std::printf("FAIL %s (known: %s):%s\n", name.c_str(), reason, diff.c_str());
            } else {
                std::printf("FAIL %s:%s\n", name.c_str(), diff.c_str());
                ++unexpected;
            }
        }
    }
    std::printf("%ld passed, %ld failed\n", passed, failed);
    return unexpected ? 1 : 0;
}
