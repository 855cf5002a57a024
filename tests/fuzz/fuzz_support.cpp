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

// The program, from $200: a start-up screen called once (a countdown that
// lasts about a frame and a half), after which the start-up installs the
// pass's work routine in RAM, and the main loop, which calls one pass at a
// time; the pass calls the installed routine, which counts in D0, stores
// the count at $FFF000 and waits a little. Only the start-up's installation
// makes a pass work: a pass run over the screen's RAM calls address 0.
const uint8_t kProgram[] = {
    0x60, 0x04,                                      // $200        bra.s   start
    0x61, 0x1A,                                      // $202 loop:  bsr.s   pass
    0x60, 0xFC,                                      // $204        bra.s   loop
    0x61, 0x0A,                                      // $206 start: bsr.s   screen
    0x21, 0xFC, 0x00, 0x00, 0x02, 0x26, 0xF0, 0x04,  // $208        move.l  #work,($F004).w
    0x60, 0xF0,                                      // $210        bra.s   loop
    0x22, 0x3C, 0x00, 0x00, 0x88, 0xB8,              // $212 screen: move.l #35000,d1
    0x53, 0x81,                                      // $218 .down: subq.l  #1,d1
    0x66, 0xFC,                                      // $21A        bne.s   .down
    0x4E, 0x75,                                      // $21C        rts
    0x20, 0x78, 0xF0, 0x04,                          // $21E pass:  movea.l ($F004).w,a0
    0x4E, 0x90,                                      // $222        jsr     (a0)
    0x4E, 0x75,                                      // $224        rts
    0x52, 0x80,                                      // $226 work:  addq.l  #1,d0
    0x31, 0xC0, 0xF0, 0x00,                          // $228        move.w  d0,($F000).w
    0x34, 0x3C, 0x00, 0xC8,                          // $22C        move.w  #200,d2
    0x51, 0xCA, 0xFF, 0xFE,                          // $230 .wait: dbra    d2,.wait
    0x4E, 0x75,                                      // $234        rts
};

// Where a portable load takes the program up: in a pass of its loop (the
// loop's code lies from $200 to the start-up), never in the start-up.
const GameResumeSite kSites[] = {{0x000200, 0x000206, kLoopPc}, {0x000206, 0x000212, 0}};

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

void start_machine(void (*in_start_up)()) {
    static bool started = false;
    if (started) return;
    started = true;
    dir();
    static std::vector<uint8_t> rom(0x1000, 0);
    put32(rom, 0, 0x00FFFE00);
    put32(rom, 4, 0x200);
    memcpy(rom.data() + 0x200, kProgram, sizeof kProgram);
    testadapter::use_cart(static_cast<uint32_t>(rom.size()), 0);
    testadapter::spec.save_resume_pc = [](uint8_t) { return kLoopPc; };
    testadapter::spec.resume_sites = kSites;
    testadapter::spec.resume_site_count = 2;
    machine_init();
    glue_init(rom.data(), rom.size());
    audio_mixer_init();
    audio_event_queue_reset();
    run_frames(1);
    if (in_start_up) in_start_up();
    run_frames(2);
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
