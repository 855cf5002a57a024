#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "event_queue.h"
#include "genesis_machine.h"
#include "genesis_runtime.h"
#include "mixer.h"
#include "runner_paths.h"
#include "sim_step.h"
#include "test_adapter.h"

namespace fuzz {

namespace {

std::string s_dir;

void put32(std::vector<uint8_t>& rom, uint32_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) rom[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

}  // namespace

const std::string& dir() {
    if (s_dir.empty()) {
        char tmpl[] = "/tmp/brmk-fuzz-XXXXXX";
        if (!mkdtemp(tmpl)) abort();
        s_dir = std::string(tmpl) + "/";
        if (chdir(tmpl) != 0 || !runner_set_exe_dir_text(s_dir.c_str())) abort();
        atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(s_dir, ignored);
        });
    }
    return s_dir;
}

void start_machine() {
    static bool started = false;
    if (started) return;
    started = true;
    dir();
    // Stack at the top of work RAM, and at $200 a loop that never ends.
    static std::vector<uint8_t> rom(0x1000, 0);
    put32(rom, 0, 0x00FFFE00);
    put32(rom, 4, 0x200);
    const uint8_t program[] = {0x52, 0x80,  // loop: addq.l #1,d0
                               0x31, 0xC0, 0xF0, 0x00,  // move.w d0,($F000).w
                               0x60, 0xF8};  // bra.s loop
    memcpy(rom.data() + 0x200, program, sizeof program);
    testadapter::use_cart(static_cast<uint32_t>(rom.size()), 0);
    machine_init();
    glue_init(rom.data(), rom.size());
    audio_mixer_init();
    audio_event_queue_reset();
    run_frames(3);
}

void run_frames(int n) {
    for (int i = 0; i < n; ++i) {
        GenesisSimInput in{};
        genesis_sim_step(&in, nullptr, nullptr);
    }
}

bool game_runs_on() {
    const uint32_t d0 = g_cpu.D[0];
    run_frames(1);
    return g_cpu.D[0] != d0;
}

std::string write_file(const std::string& name, const uint8_t* data, size_t size) {
    const std::string path = dir() + name;
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) abort();
    if (size) fwrite(data, 1, size, f);
    fclose(f);
    return path;
}

std::vector<uint8_t> read_file(const std::string& path) {
    std::vector<uint8_t> out;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return out;
    uint8_t buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
    fclose(f);
    return out;
}

std::vector<uint8_t> damage(const std::vector<uint8_t>& good, const uint8_t* edits, size_t size) {
    std::vector<uint8_t> out = good;
    size_t i = 0;
    for (; i + 5 <= size && !out.empty(); i += 5) {
        uint32_t at;
        memcpy(&at, edits + i, 4);
        out[at % out.size()] ^= edits[i + 4];
    }
    if (size - i == 1) out.resize(out.size() * edits[i] / 255);
    return out;
}

}  // namespace fuzz
