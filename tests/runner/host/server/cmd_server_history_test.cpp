// The frame history with the machine running: a test body on the game fiber
// changes registers and work RAM every frame (driven by the V-interrupt),
// the frames are recorded as the frame loop records them, and the history
// commands must give back each frame's own registers and RAM.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "cmd_client.h"
#include "genesis_machine.h"
#include "genesis_runtime.h"
#include "glue_harness.h"
#include "sim_step.h"

using nlohmann::json;

namespace cmdtest {
namespace {

struct Expected {
    uint32_t d3;
    uint32_t a2;
    uint8_t ram_200;
};

// The address space this process uses now, in bytes (0 when unknown).
rlim_t address_space_now() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmSize:", 0) == 0) return static_cast<rlim_t>(std::stoull(line.substr(7))) * 1024;
    }
    return 0;
}

struct Huge {
    const char* request;
    long long first;    // the frame the reply's first element names, or -1 for an error
    size_t elements;    // how many frames the reply gives
    const char* error;  // the whole error text when refused
};

// Frame numbers at the far end of the frame counter and past the int range.
const Huge kHuge[] = {
    {R"({"id":1,"cmd":"frame_range","start":2147483647,"end":2147483647})", 2147483647, 1, nullptr},
    {R"({"id":1,"cmd":"frame_range","start":2147483647,"end":2147484246})", 2147483647, 600, nullptr},
    {R"({"id":1,"cmd":"frame_range","start":2147483648,"end":2147483648})", 2147483648, 1, nullptr},
    {R"({"id":1,"cmd":"frame_range","start":4294967295,"end":4294967295})", 4294967295, 1, nullptr},
    {R"({"id":1,"cmd":"frame_range","start":4294966696,"end":4294967295})", 4294966696, 600, nullptr},
    {R"({"id":1,"cmd":"velko_history","start":2147483647,"end":2147483647})", 2147483647, 1, nullptr},
    {R"({"id":1,"cmd":"velko_history","start":4294967295,"end":4294967295})", 4294967295, 1, nullptr},
    {R"({"id":1,"cmd":"frame_timeseries","from":2147483647,"to":2147483647,"field":"game_mode"})", -1, 1, nullptr},
    {R"({"id":1,"cmd":"frame_timeseries","from":4294967295,"to":4294967295,"field":"wram[0]"})", -1, 1, nullptr},
    {R"({"id":1,"cmd":"frame_timeseries","from":4294966696,"to":4294967295,"field":"game_mode"})", -1, 600, nullptr},
    {R"({"id":1,"cmd":"get_frame","frame":2147483647})", -1, 0, "frame not in ring buffer"},
    {R"({"id":1,"cmd":"get_frame","frame":4294967295})", -1, 0, "frame not in ring buffer"},
    {R"({"id":1,"cmd":"addr_history","addr":"FF0000","start":2147483647,"end":2147483647})", -1, 0,
     "addr_history requires watchpoint recording (use watch + velko_history for now)"},
    // Beyond the frame counter's range: refused, never pinned into it.
    {R"({"id":1,"cmd":"get_frame","frame":1099511627776})", -1, 0, "frame must be 0-4294967295"},
    {R"({"id":1,"cmd":"frame_range","start":4294967296,"end":4294967296})", -1, 0, "start must be 0-4294967295"},
    {R"({"id":1,"cmd":"velko_history","start":0,"end":18446744073709551615})", -1, 0, "end must be 0-4294967295"},
    {R"({"id":1,"cmd":"frame_timeseries","from":4294967296,"to":4294967296,"field":"game_mode"})", -1, 0,
     "from must be 0-4294967295"},
    {R"({"id":1,"cmd":"addr_history","addr":"FF0000","start":0,"end":4294967296})", -1, 0,
     "end must be 0-4294967295"},
};

// What is wrong with the reply to one case; empty when it is right.
std::string huge_mismatch(const Huge& c, const json& r) {
    if (!r.is_object()) return "no reply";
    if (c.error) return r.value("error", "") == c.error ? "" : "reply " + r.dump();
    if (r.value("ok", false) != true) return "refused: " + r.dump();
    const json& list = r.contains("frames") ? r["frames"] : r["values"];
    if (!list.is_array() || list.size() != c.elements) return "not " + std::to_string(c.elements) + " frames";
    if (c.first >= 0 && list[0] != json{{"frame", c.first}, {"available", false}}) return "first " + list[0].dump();
    if (c.first < 0 && !list[0].is_null()) return "first " + list[0].dump();
    return "";
}

class CmdHistoryTest : public ServerTest {
protected:
    void SetUp() override {
        glue_harness::start();
        ServerTest::SetUp();
        cmd_server_history_reset();
        genesis_sim_set_tick_count(0);
        testadapter::spec.call_vblank = [] { g_ram[0x0100] += 1; };
        glue_harness::set_body([] {
            g_cpu.SR = 0x2000;
            m68k_write16(0xC00004, 0x8164);  // display and V-interrupt on
            uint8_t seen = 0;
            uint32_t n = 0;
            for (;;) {
                if (g_ram[0x0100] != seen) {
                    seen = g_ram[0x0100];
                    n += 1;
                    g_cpu.D[3] = n * 3 + 1;
                    g_cpu.A[2] = 0xFF0000 + n;
                    m68k_write8(0xFF0200, static_cast<uint8_t>(n * 7));
                }
                glue_yield_for_interrupt_poll();
            }
        });
    }
    void TearDown() override {
        ServerTest::TearDown();
        glue_harness::stop();
    }
    // Runs frames as the frame loop does and notes what each one left.
    void run(uint32_t frames) {
        for (uint32_t f = 0; f < frames; ++f) {
            ASSERT_EQ(genesis_sim_step(nullptr, nullptr, nullptr), 1);
            cmd_server_record_frame(f);
            expected.push_back({g_cpu.D[3], g_cpu.A[2], g_ram[0x0200]});
        }
    }
    // In the child: every case of kHuge, under the limits; the exit status
    // says whether all were answered right.
    [[noreturn]] void serve_huge_requests(rlim_t address_space) {
        const struct rlimit as{address_space, address_space};
        if (setrlimit(RLIMIT_AS, &as) != 0) _exit(3);
        alarm(10);
        int wrong = 0;
        for (const Huge& c : kHuge) {
            const std::string why = huge_mismatch(c, json::parse(request_text(c.request), nullptr, false));
            if (!why.empty()) {
                fprintf(stderr, "%s: %s\n", c.request, why.c_str());
                wrong += 1;
            }
        }
        fflush(stderr);
        _exit(wrong ? 1 : 0);
    }
    std::vector<Expected> expected;
};

TEST_F(CmdHistoryTest, EmptyRingBeforeTheFirstRecord) {
    EXPECT_EQ(request_text(R"({"id":1,"cmd":"frame_info"})"),
              R"({"id":1,"ok":true,"current_frame":0,"oldest_frame":0,"capacity":600})");
    EXPECT_EQ(request_text(R"({"id":2,"cmd":"get_frame","frame":0})"),
              R"({"id":2,"ok":false,"error":"frame not in ring buffer"})");
    EXPECT_EQ(request_text(R"({"id":3,"cmd":"get_frame"})"), R"({"id":3,"ok":false,"error":"missing or invalid frame"})");
}

TEST_F(CmdHistoryTest, EachFrameGivesBackItsOwnRegistersAndRam) {
    run(700);
    // The body ran: frames differ from each other.
    ASSERT_NE(expected[650].d3, expected[651].d3);
    ASSERT_NE(expected[650].ram_200, expected[651].ram_200);

    EXPECT_EQ(request_text(R"({"id":1,"cmd":"frame_info"})"),
              R"({"id":1,"ok":true,"current_frame":700,"oldest_frame":100,"capacity":600})");
    EXPECT_EQ(request(R"({"id":2,"cmd":"get_frame","frame":99})")["error"], "frame not in ring buffer");
    EXPECT_EQ(request(R"({"id":2,"cmd":"get_frame","frame":700})")["error"], "frame not in ring buffer");
    for (int f : {100, 101, 399, 698, 699}) {
        const json r = request("{\"id\":3,\"cmd\":\"get_frame\",\"include\":\"wram\",\"frame\":" + std::to_string(f) + "}");
        ASSERT_EQ(r["ok"], true) << f;
        EXPECT_EQ(r["frame"], f);
        EXPECT_EQ(r["verify_pass"], -1);
        EXPECT_EQ(r["m68k"]["D"][3], expected[f].d3) << f;
        EXPECT_EQ(r["m68k"]["A"][2], expected[f].a2) << f;
        const std::string wram = r["wram"];
        ASSERT_EQ(wram.size(), 131072u);
        EXPECT_EQ(std::stoul(wram.substr(0x200 * 2, 2), nullptr, 16), expected[f].ram_200) << f;
        EXPECT_FALSE(r["vdp"].contains("vram"));
        EXPECT_FALSE(r["z80"].contains("ram"));
        EXPECT_EQ(r["fm"]["len"], 0);
        EXPECT_EQ(r["game_data"]["velko"]["x"], 0);
    }

    // The same values as a series, and what a series of an unknown field is.
    json s = request(R"({"id":4,"cmd":"frame_timeseries","from":695,"to":700,"field":"wram[200]"})");
    ASSERT_EQ(s["values"].size(), 6u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(s["values"][i], expected[695 + i].ram_200);
    EXPECT_TRUE(s["values"][5].is_null());
    s = request(R"({"id":5,"cmd":"frame_timeseries","from":690,"to":691,"field":"m68k.A7"})");
    EXPECT_EQ(s["values"][0], g_cpu.A[7]);
    s = request(R"({"id":6,"cmd":"frame_timeseries","from":690,"to":692,"field":"nope\"x"})");
    EXPECT_EQ(s["field"], "nope\"x");
    EXPECT_EQ(s["values"], json::parse("[null,null,null]"));
    s = request(R"({"id":7,"cmd":"frame_timeseries","from":690,"to":690,"field":"wram16[201]"})");
    EXPECT_EQ(s["values"][0], expected[690].ram_200 * 256u);  // the word at $0200
}

TEST_F(CmdHistoryTest, RangesAndIncludes) {
    run(610);
    json r = request(R"({"id":1,"cmd":"frame_range","start":5,"end":5})");
    ASSERT_EQ(r["frames"].size(), 1u);
    EXPECT_EQ(r["frames"][0], json::parse(R"({"frame":5,"available":false})"));
    r = request(R"({"id":2,"cmd":"frame_range","start":10,"end":609})");
    ASSERT_EQ(r["frames"].size(), 600u);
    EXPECT_EQ(r["frames"][0], json::parse(R"({"frame":10,"game_mode":0,"yvel":0,"routine":0,"joy":0,"scroll_x":0})"));
    r = request(R"({"id":3,"cmd":"velko_history","start":609,"end":609})");
    EXPECT_EQ(r["frames"][0]["x"], 0);
    EXPECT_EQ(r["frames"][0]["frame"], 609);

    struct Err {
        const char* request;
        const char* error;
    };
    const Err errors[] = {
        {R"({"id":4,"cmd":"frame_range","start":0,"end":600})", "max 600 frames per request"},
        {R"({"id":4,"cmd":"velko_history","start":2,"end":1})", "invalid start/end"},
        {R"({"id":4,"cmd":"frame_range","start":-1,"end":1})", "invalid start/end"},
        {R"({"id":4,"cmd":"frame_range","start":0,"end":4294967296})", "end must be 0-4294967295"},
        {R"({"id":4,"cmd":"frame_timeseries","from":0,"to":600,"field":"game_mode"})", "range exceeds ring"},
        {R"({"id":4,"cmd":"frame_timeseries","from":1,"to":0,"field":"game_mode"})", "invalid from/to"},
        {R"({"id":4,"cmd":"frame_timeseries","from":0,"to":1})", "missing field"},
        {R"({"id":4,"cmd":"get_frame","frame":-2})", "missing or invalid frame"},
    };
    for (const Err& e : errors) EXPECT_EQ(request(e.request)["error"], e.error) << e.request;

    r = request(R"({"id":5,"cmd":"get_frame","frame":600,"include":"wram,cram"})");
    EXPECT_TRUE(r.contains("wram"));
    EXPECT_TRUE(r["vdp"].contains("cram"));
    EXPECT_FALSE(r["vdp"].contains("vram"));
    EXPECT_FALSE(r["vdp"].contains("vsram"));
    EXPECT_FALSE(r["z80"].contains("ram"));
    r = request(R"({"id":6,"cmd":"get_frame","frame":600,"include":"all"})");
    EXPECT_EQ(r["wram"].get<std::string>().size(), 131072u);
    EXPECT_EQ(r["vdp"]["vram"].get<std::string>().size(), 131072u);
    EXPECT_EQ(r["vdp"]["cram"].size(), 64u);
    EXPECT_EQ(r["vdp"]["vsram"].size(), 64u);
    EXPECT_EQ(r["z80"]["ram"].get<std::string>().size(), 16384u);
    EXPECT_EQ(r["vdp"]["display"], 1);
    EXPECT_EQ(r["vdp"]["vint"], 1);
}

// Every history request answers at once, whatever its frame numbers: the
// frames a reply covers are bounded by the frames kept, counted without
// overflow, and the numbers are taken as given. The requests are served in
// a child process whose address space may grow by 256 MiB at most and
// which a watchdog ends after ten seconds, so a request that loops or grows
// without end fails here rather than hanging the test.
TEST_F(CmdHistoryTest, HugeFrameNumbersAreAnsweredAtOnceInBoundedMemory) {
    run(3);
    const rlim_t limit = address_space_now() + (rlim_t{256} << 20);
    ASSERT_GT(limit, rlim_t{256} << 20);
    EXPECT_EXIT(serve_huge_requests(limit), testing::ExitedWithCode(0), "");
}

TEST_F(CmdHistoryTest, TimingRows) {
    EXPECT_EQ(request(R"({"id":1,"cmd":"frame_performance"})")["rows"], json::array());
    for (uint32_t f = 0; f < 605; ++f) {
        const uint32_t us[8] = {f, 1, 2, 3, 4, 5, 6, 7};
        cmd_server_record_timing(f, us);
    }
    const json r = request(R"({"id":2,"cmd":"frame_performance"})");
    EXPECT_EQ(r["columns"].size(), 9u);
    ASSERT_EQ(r["rows"].size(), 600u);
    EXPECT_EQ(r["rows"][0], json::parse("[5,5,1,2,3,4,5,6,7]"));
    EXPECT_EQ(r["rows"][599][0], 604);
}

}  // namespace
}  // namespace cmdtest
