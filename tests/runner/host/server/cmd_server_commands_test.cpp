// The command families over a real loopback socket: control and runtime
// diagnostics, registers, memory and watchpoints, the pad port, video and
// Z80 inspection, audio, and the file commands with their bare-name rule.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <string>

#include "asm.h"
#include "audio.h"
#include "cmd_client.h"
#include "genesis_machine.h"
#include "genesis_runtime.h"
#include "runner_output.h"
#include "runtime_evidence.h"

using nlohmann::json;

namespace cmdtest {
namespace {

struct ErrorCase {
    const char* request;
    const char* error;
};

class CmdCommandsTest : public ServerTest {
protected:
    // Compares the whole error text, not a part of it. The EXPECT checks let the remaining cases
    // run after a mismatch, and the request is printed to show which one failed.
    void expect_errors(const ErrorCase* cases, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            const json r = request(cases[i].request);
            EXPECT_EQ(r["ok"], false) << cases[i].request;
            EXPECT_EQ(r["error"], cases[i].error) << cases[i].request;
        }
    }
};

// ---------------------------------------------------------------------------
// Control and runtime diagnostics.

TEST_F(CmdCommandsTest, ControlCommands) {
    // The refusal has to name the commands to use instead, so its full text is fixed here. Because
    // the pause was refused, cmd_server_is_paused() must still be 0 after the "continue" that
    // follows.
    const json pause = request(R"({"id":1,"cmd":"pause"})");
    EXPECT_EQ(pause["ok"], false);
    EXPECT_EQ(pause["error"],
              "pause is disabled by policy; query the always-on rings (frame_timeseries / get_frame / rdb_*) for the "
              "window of interest. If the ring is too small, enlarge it.");
    EXPECT_EQ(request_text(R"({"id":2,"cmd":"continue"})"), R"({"id":2,"ok":true})");
    EXPECT_EQ(cmd_server_is_paused(), 0);
    EXPECT_EQ(request_text(R"({"id":3,"cmd":"video_configure","mode":"x","window_width":640})"),
              R"({"id":3,"ok":false,"error":"invalid custom video mode or window dimensions"})");
    EXPECT_EQ(request_text(R"({"id":4,"cmd":"ws_set","on":0})"), R"({"id":4,"ok":true,"ws_user_on":0})");
    // Leaving out "on" means 1, so the bare command switches the setting on.
    EXPECT_EQ(request_text(R"({"id":5,"cmd":"ws_set"})"), R"({"id":5,"ok":true,"ws_user_on":1})");
    EXPECT_EQ(request_text(R"({"id":6,"cmd":"coverage_dump"})"),
              R"({"id":6,"ok":false,"error":"coverage_dump only available in interpreter mode"})");
}

TEST_F(CmdCommandsTest, SetInputForms) {
    struct Case {
        const char* request;
        bool override_;
        bool release;
        uint8_t keys;
    };
    // Texts are read as hexadecimal and numbers as they are, so "0x81" and 129 are the same keys.
    // Leaving out "keys" is not a release: it overrides the pad with no button held, while
    // "release" and "off" give the pad back.
    const Case cases[] = {
        {R"({"id":1,"cmd":"set_input","keys":"0x81"})", true, false, 0x81},
        {R"({"id":1,"cmd":"set_input","keys":129})", true, false, 0x81},
        {R"({"id":1,"cmd":"set_input","keys":"C0"})", true, false, 0xC0},
        {R"({"id":1,"cmd":"set_input","keys":255})", true, false, 0xFF},
        {R"({"id":1,"cmd":"set_input","keys":"release"})", false, true, 0},
        {R"({"id":1,"cmd":"set_input","keys":"off"})", false, true, 0},
        {R"({"id":1,"cmd":"set_input"})", true, false, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(request_text(c.request), R"({"id":1,"ok":true})") << c.request;
        // request_text clears `last` before it sends, so these flags come from this case and not
        // from the one before.
        EXPECT_EQ(last.merged.input_override, c.override_) << c.request;
        EXPECT_EQ(last.merged.input_release, c.release) << c.request;
        EXPECT_EQ(last.merged.input_keys, c.keys) << c.request;
    }
    // A value beyond the eight buttons, or text that is not hexadecimal, is
    // refused, never cut to its low bits or read as 0.
    for (const char* keys : {R"("0x100000000")", R"("1C0")", "256", "-1", R"("zz")", R"("81x")", R"("")", "true",
                             "null", "1.5"}) {
        // Cut to eight bits, "1C0" would pass as C0, and both "0x100000000" and 256 as 0. The loop
        // also tries wrong types, an empty text and a text with a stray letter at its end.
        const std::string req = std::string(R"({"id":1,"cmd":"set_input","keys":)") + keys + "}";
        const json r = request(req);
        EXPECT_EQ(r["ok"], false) << req;
        // The wording may differ between the cases, but the error has to name the field at fault.
        EXPECT_NE(r["error"].get<std::string>().find("keys"), std::string::npos) << req;
        EXPECT_FALSE(last.merged.input_override) << req;
        EXPECT_FALSE(last.merged.input_release) << req;
    }
}

TEST_F(CmdCommandsTest, RuntimeDiagnostics) {
    s_io_log_enabled = 0;
    // A made-up count shows that a plain query leaves it alone, whereas "enable":1 sets it back to
    // 0.
    s_io_log_count = 7;
    EXPECT_EQ(request_text(R"({"id":1,"cmd":"io_log"})"), R"({"id":1,"ok":true,"enabled":0,"logged":7})");
    EXPECT_EQ(request_text(R"({"id":1,"cmd":"io_log","enable":1})"), R"({"id":1,"ok":true,"enabled":1,"logged":0})");
    s_io_log_enabled = 0;

    // Bits 8 to 10 of SR hold the interrupt mask: 0x2500 gives 5.
    g_cpu.SR = 0x2500;
    g_cycle_accumulator = 1234;
    // More than 32 bits can hold. Cut to 32 bits the reply would show 705032704.
    g_frame_count = 5000000000ull;
    EXPECT_EQ(request_text(R"({"id":2,"cmd":"vblank_info"})"),
              "{\"id\":2,\"ok\":true,\"cycle_accum\":1234,\"threshold\":" + std::to_string(g_vblank_threshold) +
                  ",\"imask\":5,\"frame_count\":5000000000}");
    // The counters are globals of the program, so they are put back before the next check.
    g_frame_count = 0;
    g_cycle_accumulator = 0;

    const json sched = request(R"({"id":3,"cmd":"sched_info"})");
    EXPECT_EQ(sched["id"], 3);
    EXPECT_EQ(sched["ok"], true);
    EXPECT_TRUE(sched.contains("yield_site"));
    EXPECT_EQ(sched["sr"], 0x2500);

    EXPECT_EQ(request_text(R"({"id":4,"cmd":"crash_trail"})"), R"({"id":4,"ok":true,"total":0,"blocks":[]})");
    EXPECT_EQ(request_text(R"({"id":5,"cmd":"crash_trail_main"})"), R"({"id":5,"ok":true,"total":0,"blocks":[]})");

    const json miss = request(R"({"id":6,"cmd":"dispatch_miss_info"})");
    // Compared with the runtime's own counters and not with fixed numbers, so the test holds
    // whatever the counts are when it runs. The list must have one entry for each unique miss
    // counted.
    EXPECT_EQ(miss["count"], g_miss_count_any);
    EXPECT_EQ(miss["unique_count"], g_miss_unique_count);
    EXPECT_EQ(miss["unique"].size(), static_cast<size_t>(g_miss_unique_count));
}

// ---------------------------------------------------------------------------
// Registers, memory, watchpoints, pad port.

TEST_F(CmdCommandsTest, Registers) {
    // Each register gets a value of its own, so a reply that mixes up two registers cannot match:
    // D7 is 0x77777777 and A7 is 0xFF0007.
    for (int i = 0; i < 8; ++i) {
        g_cpu.D[i] = 0x11111111u * static_cast<uint32_t>(i);
        g_cpu.A[i] = 0xFF0000u + static_cast<uint32_t>(i);
    }
    g_cpu.PC = 0x000200;
    // 0x271F sets all five condition flags in the low bits, the mask to 7 in bits 8 to 10, and the
    // supervisor bit 13.
    g_cpu.SR = 0x271F;
    g_cpu.USP = 0xFFFE00;
    const json r = request(R"({"id":1,"cmd":"get_registers"})");
    EXPECT_EQ(r["D7"], 0x77777777u);
    EXPECT_EQ(r["A7"], 0xFF0007u);
    EXPECT_EQ(r["PC"], 0x200);
    EXPECT_EQ(r["SR"], 0x271F);
    EXPECT_EQ(r["USP"], 0xFFFE00);
    for (const char* f : {"C", "V", "Z", "N", "X", "S"}) EXPECT_EQ(r[f], 1) << f;
    EXPECT_EQ(r["imask"], 7);
}

TEST_F(CmdCommandsTest, ReadsAndWrites) {
    // Marks the last two and the first two bytes of work RAM, and below them the first two of the
    // ROM, to show where a read that runs past the top goes on.
    g_ram[0xFFFE] = 0xAA;
    g_ram[0xFFFF] = 0xBB;
    g_ram[0x0000] = 0xCC;
    g_ram[0x0001] = 0xDD;
    g_rom[0] = 0x12;
    g_rom[1] = 0x34;
    // read_memory follows the 24-bit bus: after $FFFFFF comes $000000, so the last two bytes are
    // the ROM's 12 34. The same read through read_ram stays in the 64 KB of RAM and goes on with
    // CC DD.
    EXPECT_EQ(request_text(R"({"id":1,"cmd":"read_memory","addr":"FFFFFE","size":4})"),
              R"({"id":1,"ok":true,"addr":"0xFFFFFE","size":4,"hex":"AABB1234"})");
    EXPECT_EQ(request_text(R"({"id":2,"cmd":"read_ram","addr":"0xFFFE","size":4})"),
              R"({"id":2,"ok":true,"addr":"0xFFFE","size":4,"hex":"AABBCCDD"})");
    // Without "size" 16 bytes are read, which is 32 digits.
    EXPECT_EQ(request(R"({"id":3,"cmd":"read_memory","addr":"FF0000"})")["hex"].get<std::string>().size(), 32u);
    // Put back by hand, because the ROM bytes belong to the whole program and not to this fixture.
    g_rom[0] = g_rom[1] = 0;

    EXPECT_EQ(request_text(R"({"id":4,"cmd":"write_memory","addr":"FF0100","hex":"0A0B"})"),
              R"({"id":4,"ok":true,"bytes_written":2})");
    EXPECT_EQ(g_ram[0x100], 0x0A);
    EXPECT_EQ(g_ram[0x101], 0x0B);
    EXPECT_EQ(g_ram[0x102], 0x00);
    // An empty text is a valid write of no bytes, unlike a missing "hex", which is refused further
    // down.
    EXPECT_EQ(request_text(R"({"id":5,"cmd":"write_memory","addr":"FF0100","hex":""})"),
              R"({"id":5,"ok":true,"bytes_written":0})");
    // Z80 RAM is written directly.
    EXPECT_EQ(request(R"({"id":6,"cmd":"write_memory","addr":"A00010","hex":"5A"})")["bytes_written"], 1);
    EXPECT_EQ(g_machine.bus.z80_ram[0x10], 0x5A);

    // The size 4294967297 is 2^32 + 1 and would pass as 1 if it were cut to 32 bits. "11G1" begins
    // with a valid byte, so it shows whether the digits are all checked before the first byte is
    // written; the reads of $FF0100 after the table confirm it.
    const ErrorCase errors[] = {
        {R"({"id":9,"cmd":"read_memory","size":4})", "missing addr"},
        {R"({"id":9,"cmd":"read_memory","addr":16711680})", "addr must be hexadecimal text within 32 bits"},
        {R"({"id":9,"cmd":"read_memory","addr":"FF0000","size":0})", "size must be 1-4096"},
        {R"({"id":9,"cmd":"read_memory","addr":"FF0000","size":4097})", "size must be 1-4096"},
        {R"({"id":9,"cmd":"read_memory","addr":"FF0000","size":4294967297})", "size must be 1-4096"},
        {R"({"id":9,"cmd":"read_memory","addr":"100000000"})", "addr must be hexadecimal text within 32 bits"},
        {R"({"id":9,"cmd":"read_ram","addr":"0","size":-1})", "size must be 1-4096"},
        {R"({"id":9,"cmd":"write_memory","hex":"00"})", "missing addr"},
        {R"({"id":9,"cmd":"write_memory","addr":"FF0100"})", "missing hex data"},
        {R"({"id":9,"cmd":"write_memory","addr":"FF0100","hex":255})", "hex must be a text"},
        {R"({"id":9,"cmd":"write_memory","addr":"FF0100","hex":"11G1"})", "hex data must be hexadecimal digits"},
        {R"({"id":9,"cmd":"write_memory","addr":"FF0100","hex":"ABC"})",
         "hex data must be whole bytes (an even number of digits)"},
    };
    expect_errors(errors, std::size(errors));
    // Addresses keep 24 bits; one that needs more than 32 was refused above.
    EXPECT_EQ(request(R"({"id":9,"cmd":"read_memory","addr":"1FF0000"})")["addr"], "0xFF0000");
    EXPECT_EQ(g_ram[0x100], 0x0A);  // the refused write changed nothing
    EXPECT_EQ(g_ram[0x101], 0x0B);
}

TEST_F(CmdCommandsTest, WatchpointsPushOneEventPerChangeBeforeReplies) {
    EXPECT_EQ(request_text(R"({"id":1,"cmd":"watch","addr":"FF2799"})"),
              R"({"id":1,"ok":true,"slot":0,"addr":"0xFF2799"})");
    // The 68000's bus has 24 bits: a 32-bit address whose upper eight bits
    // are set (as a short absolute address reads) is the same RAM byte.
    EXPECT_EQ(request_text(R"({"id":2,"cmd":"watch","addr":"FFFF2799"})"),
              R"({"id":2,"ok":true,"slot":1,"addr":"0xFF2799"})");
    // The watch compares values when the server is polled. Both writes come between two polls, so
    // the 3 goes unseen and a single change from 0 to 4 is reported. Two slots watch the byte,
    // hence two event lines.
    g_ram[0x2799] = 3;
    g_ram[0x2799] = 4;
    const std::vector<std::string> lines = [&] {
        // Sent without request(), which would take the first event line for the reply. drain()
        // gathers the events and the reply in the order they came.
        EXPECT_TRUE(client.send_raw("{\"id\":3,\"cmd\":\"ping\"}\n", &last));
        return drain();
    }();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], R"({"watchpoint":{"addr":"0xFF2799","old":0,"new":4,"frame":0}})");
    EXPECT_EQ(lines[1], R"({"watchpoint":{"addr":"0xFF2799","old":0,"new":4,"frame":0}})");
    EXPECT_EQ(lines[2], R"({"id":3,"ok":true,"frame":0})");
    EXPECT_TRUE(drain().empty());  // reported once

    // Two slots watch the byte: each unwatch clears one.
    EXPECT_EQ(request_text(R"({"id":4,"cmd":"unwatch","addr":"FF2799"})"), R"({"id":4,"ok":true,"cleared":"0xFF2799"})");
    EXPECT_EQ(request_text(R"({"id":5,"cmd":"unwatch","addr":"1FF2799"})"), R"({"id":5,"ok":true,"cleared":"0xFF2799"})");
    EXPECT_EQ(request_text(R"({"id":6,"cmd":"unwatch","addr":"FF2799"})"),
              R"({"id":6,"ok":false,"error":"watchpoint not found"})");
    // The unwatch requests above have emptied the table, so all eight slots are free. The same
    // address may fill every one of them, as duplicates are not merged.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(request(R"({"id":6,"cmd":"watch","addr":"FF0000"})")["ok"], true);
    EXPECT_EQ(request_text(R"({"id":7,"cmd":"watch","addr":"FF0001"})"),
              R"({"id":7,"ok":false,"error":"all 8 watchpoint slots full"})");
    // The table is still full at this point, so this also shows that the address is checked before
    // the search for a free slot.
    EXPECT_EQ(request(R"({"id":8,"cmd":"watch"})")["error"], "missing addr");
}

// "unwatch" reads an address as "watch" does: the upper eight bits of 32 do
// not count, and the address a watch reply names, sent back, clears it.
TEST_F(CmdCommandsTest, UnwatchFindsTheWatchByItsTwentyFourBits) {
    struct Case {
        const char* watch;    // the address the watch was set with
        const char* named;    // the address its reply names
        const char* unwatch;  // the address that clears it
    };
    const Case cases[] = {
        {"FFFF0000", "0xFF0000", "FF0000"},
        {"FF0000", "0xFF0000", "FFFF0000"},
        {"0x1FF2799", "0xFF2799", "0xFF2799"},
        {"FFFFFFFF", "0xFFFFFF", "0xFFFFFF"},
    };
    // Each case sets its watch twice: first it is cleared with the address taken from the reply,
    // then with another spelling of it. For "FFFFFFFF" the reply names 0xFFFFFF, and that text
    // must find the slot. Each round clears what it set, so the eight slots do not run out.
    for (const Case& c : cases) {
        const json set = request(std::string(R"({"id":1,"cmd":"watch","addr":")") + c.watch + "\"}");
        EXPECT_EQ(set["addr"], c.named) << c.watch;
        // dump() puts the quotes around the address again, so the text goes back just as the
        // server wrote it.
        const json back = request(std::string(R"({"id":2,"cmd":"unwatch","addr":)") + set["addr"].dump() + "}");
        EXPECT_EQ(back["ok"], true) << c.watch << " " << back.dump();
        request(std::string(R"({"id":3,"cmd":"watch","addr":")") + c.watch + "\"}");
        EXPECT_EQ(request_text(std::string(R"({"id":4,"cmd":"unwatch","addr":")") + c.unwatch + "\"}"),
                  std::string(R"({"id":4,"ok":true,"cleared":")") + c.named + "\"}")
            << c.watch;
    }
}

TEST_F(CmdCommandsTest, AddrHistoryChecksThenRefuses) {
    // Both ends of the range count: 0 to 600 is 601 frames and too many, while 0 to 599 is exactly
    // 600. That last request passes every check before it, and so reaches the refusal that the
    // command gives to valid requests.
    const ErrorCase errors[] = {
        {R"({"id":1,"cmd":"addr_history","start":0,"end":1})", "missing addr"},
        {R"({"id":1,"cmd":"addr_history","addr":"FF0000","start":5,"end":4})", "invalid start/end"},
        {R"({"id":1,"cmd":"addr_history","addr":"FF0000","start":0,"end":600})", "max 600 frames per request"},
        {R"({"id":1,"cmd":"addr_history","addr":"FF0000","start":0,"end":599})",
         "addr_history requires watchpoint recording (use watch + velko_history for now)"},
    };
    expect_errors(errors, std::size(errors));
}

TEST_F(CmdCommandsTest, JoypadPortReadsLikeTheGameAndLeavesThePortAsItWas) {
    g_machine.bus.io_ctrl[0] = 0x40;  // TH is an output, as the game sets it
    machine_set_pad(0, GPAD_START | GPAD_UP | GPAD_C);
    g_ram[0xF604] = 0x12;
    g_ram[0xF605] = 0x34;
    // The pad shows its eight buttons in two halves, one with TH high and one with TH low, so
    // reading them all disturbs the port. These three values are kept to prove that the command
    // restores it; otherwise a game in the middle of its own read would get the wrong half.
    const uint8_t count = g_machine.bus.pad_th_count[0];
    const uint8_t prev = g_machine.bus.pad_th_prev[0];
    const uint8_t data = g_machine.bus.io_data[0];
    const json r = request(R"({"id":1,"cmd":"read_joypad_port"})");
    // Start is 0x80, C is 0x20 and Up is 0x01, which add up to 0xA1.
    EXPECT_EQ(r["buttons"], "0xA1");  // Start, C, Up
    // These two come straight from the RAM bytes set above and have nothing to do with the buttons
    // held.
    EXPECT_EQ(r["F604_held"], "0x12");
    EXPECT_EQ(r["F605_press"], "0x34");
    EXPECT_EQ(g_machine.bus.pad_th_count[0], count);
    EXPECT_EQ(g_machine.bus.pad_th_prev[0], prev);
    EXPECT_EQ(g_machine.bus.io_data[0], data);
}

// ---------------------------------------------------------------------------
// Video and Z80.

TEST_F(CmdCommandsTest, VideoMemories) {
    // Fills the last 16 bytes of video memory, so the read below ends exactly at 0x10000. That is
    // the furthest a read may go: the same address with size 17 is refused.
    for (int i = 0; i < 16; ++i) g_machine.vdp.vram[0xFFF0 + i] = static_cast<uint8_t>(0xF0 + i);
    // The array was written directly, past the VDP's own write path, so the video code has to be
    // told.
    gvdp_vram_changed();
    g_machine.vdp.cram[0] = 0x0EEE;
    g_machine.vdp.cram[63] = 0x0123;
    g_machine.vdp.vsram[39] = 0x3FF;
    EXPECT_EQ(request_text(R"({"id":1,"cmd":"read_vram","addr":"FFF0","size":16})"),
              R"({"id":1,"ok":true,"addr":"0xFFF0","size":16,"hex":"F0F1F2F3F4F5F6F7F8F9FAFBFCFDFEFF"})");
    // Without "size" 32 bytes are read, which is one tile.
    EXPECT_EQ(request(R"({"id":2,"cmd":"read_vram","addr":"0"})")["size"], 32);
    const json cram = request(R"({"id":3,"cmd":"read_cram"})");
    EXPECT_EQ(cram["entries"], 64);
    const std::string hex = cram["hex"];
    // Four digits for each of the 64 colours, so entry 63 starts at digit 252.
    ASSERT_EQ(hex.size(), 256u);
    EXPECT_EQ(hex.substr(0, 4), "0EEE");
    EXPECT_EQ(hex.substr(252), "0123");
    const json vsram = request(R"({"id":4,"cmd":"read_vsram"})")["vsram"];
    // The reply has 64 entries although the VDP's scroll memory has 40 words: entry 39 is the last
    // real one, and the entries checked past it read as 0.
    ASSERT_EQ(vsram.size(), 64u);
    EXPECT_EQ(vsram[39], 0x3FF);
    EXPECT_EQ(vsram[63], 0);

    // The address FFFFFFFF with size 2 adds up to 1 in 32 bits, so a check on the wrapped sum
    // would let it through.
    const ErrorCase errors[] = {
        {R"({"id":5,"cmd":"read_vram","addr":"FFF0","size":17})", "addr+size exceeds 64KB VRAM"},
        {R"({"id":5,"cmd":"read_vram","addr":"10000","size":1})", "addr+size exceeds 64KB VRAM"},
        {R"({"id":5,"cmd":"read_vram","addr":"FFFFFFFF","size":2})", "addr+size exceeds 64KB VRAM"},
        {R"({"id":5,"cmd":"read_vram","addr":"0","size":0})", "size must be 1-4096"},
        {R"({"id":5,"cmd":"read_vram","size":1})", "missing addr"},
    };
    expect_errors(errors, std::size(errors));
}

TEST_F(CmdCommandsTest, VdpStateAndEvents) {
    // A register write is 0x80 plus the register number, then the value. The first sets register 1
    // to 0x74, whose bits 0x40, 0x20, 0x10 and 0x04 are the four things named. The second sets
    // register 2 to 0x30, and 0x30 times 0x400 is $C000.
    gbus_write16(&g_machine.bus, 0xC00004, 0x8174);  // display, V-int, DMA, mode 5
    gbus_write16(&g_machine.bus, 0xC00004, 0x8230);  // plane A at $C000
    gbus_write16(&g_machine.bus, 0xC00004, 0x8C81);  // 40 cells
    json v = request(R"({"id":1,"cmd":"vdp_state"})")["vdp"];
    EXPECT_EQ(v["plane_a"], 0xC000);
    EXPECT_EQ(v["display"], 1);
    EXPECT_EQ(v["vint"], 1);
    EXPECT_EQ(v["dma"], 1);
    EXPECT_EQ(v["h40"], 1);
    EXPECT_FALSE(v.contains("vram"));
    // "include" is a comma-separated list in any order. The memories are left out unless they are
    // asked for.
    v = request(R"({"id":2,"cmd":"vdp_state","include":"vsram,cram"})")["vdp"];
    EXPECT_TRUE(v.contains("cram"));
    EXPECT_TRUE(v.contains("vsram"));
    EXPECT_FALSE(v.contains("vram"));
    // Names must match whole: neither a longer name nor the beginning of one brings in the video
    // memory.
    v = request(R"({"id":3,"cmd":"vdp_state","include":"vram2,vra"})")["vdp"];
    EXPECT_FALSE(v.contains("vram"));

    // A count of 0 yields one event at most, not an unlimited list.
    const json e = request(R"({"id":4,"cmd":"vdp_events","count":0,"kind":1})");
    EXPECT_EQ(e["seq_end"], g_gvdp_event_seq);
    EXPECT_LE(e["emitted"].get<int>(), 1);
    // The event is looked at only if there is one, since the list is empty when nothing matched.
    // seq_end is the number the next event will get, so the newest one has the number just below
    // it.
    if (e["matches"].get<unsigned>() > 0) {
        EXPECT_EQ(e["events"][0]["kind"], 1);
        EXPECT_EQ(e["events"][0]["seq"].get<unsigned>() + 1, g_gvdp_event_seq);  // the newest register write
    }
    const json all = request(R"({"id":5,"cmd":"vdp_events"})");
    // Without "count" no more than 256 events come back, however many matched.
    EXPECT_EQ(all["emitted"].get<unsigned>(), std::min<unsigned>(all["matches"].get<unsigned>(), 256));
}

TEST_F(CmdCommandsTest, Z80StateAndRam) {
    g_machine.z80.a = 0x12;
    // The reply gives IX as its two halves: 0xABCD becomes AB and CD.
    g_machine.z80.ix = 0xABCD;
    g_machine.z80.pc = 0x0150;
    g_machine.bus.z80_ram[8190] = 0xEE;
    g_machine.bus.z80_ram[8191] = 0xFF;
    json z = request(R"({"id":1,"cmd":"z80_state"})")["z80"];
    EXPECT_EQ(z["A"], 0x12);
    EXPECT_EQ(z["IXH"], 0xAB);
    EXPECT_EQ(z["IXL"], 0xCD);
    EXPECT_EQ(z["PC"], 0x150);
    // The test has not let the Z80 out of reset, and a cold machine holds it there.
    EXPECT_EQ(z["reset_held"], 1);
    EXPECT_FALSE(z.contains("ram"));
    // A JSON true is not taken for 1; the field wants a number.
    EXPECT_EQ(request(R"({"id":2,"cmd":"z80_state","include_ram":true})")["error"], "include_ram must be an integer");
    z = request(R"({"id":3,"cmd":"z80_state","include_ram":1})")["z80"];
    // 8192 bytes at two digits each.
    EXPECT_EQ(z["ram"].get<std::string>().size(), 16384u);
    // Unlike read_memory, this command takes a plain number as its address and answers in small
    // letters.
    EXPECT_EQ(request_text(R"({"id":4,"cmd":"read_z80_ram","addr":8190,"len":2})"),
              R"({"id":4,"ok":true,"addr":8190,"len":2,"data":"eeff"})");
    // Address 8192 is one past the end, which is allowed as long as nothing is read there.
    EXPECT_EQ(request(R"({"id":5,"cmd":"read_z80_ram","addr":8192,"len":0})")["data"], "");
    // The sum 1 + 2147483647 overflows a signed 32-bit integer, and the address 4294967296 would
    // turn into 0 if it were cut to 32 bits. Both have to be seen as out of range.
    const ErrorCase errors[] = {
        {R"({"id":6,"cmd":"read_z80_ram","addr":8190,"len":3})", "addr/len out of Z80 RAM range"},
        {R"({"id":6,"cmd":"read_z80_ram","addr":-1,"len":1})", "addr/len out of Z80 RAM range"},
        {R"({"id":6,"cmd":"read_z80_ram","addr":1,"len":2147483647})", "addr/len out of Z80 RAM range"},
        {R"({"id":6,"cmd":"read_z80_ram","addr":4294967296,"len":1})", "addr/len out of Z80 RAM range"},
    };
    expect_errors(errors, std::size(errors));
}

// ---------------------------------------------------------------------------
// Files: bare names beside the executable, nothing else.

TEST_F(CmdCommandsTest, DumpVramWritesWhatItSaysAndRefusesTheRest) {
    // Neighbouring bytes differ, so a dump that starts at the wrong offset shows. The last byte,
    // 65535 * 7, keeps the low bits 0xF9.
    for (int i = 0; i < 65536; ++i) g_machine.vdp.vram[i] = static_cast<uint8_t>(i * 7);
    gvdp_vram_changed();
    EXPECT_EQ(request_text(R"({"id":1,"cmd":"dump_vram"})"),
              R"({"id":1,"ok":true,"path":"vram_dump.bin","offset":0,"size":65536})");
    struct stat st;
    ASSERT_EQ(stat(file_path("vram_dump.bin").c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 65536);
    // A quote is allowed in a bare name, and the reply must escape it to remain valid JSON. Offset
    // 65535 with size 1 is the last byte there is, so the file holds that byte and then ends.
    EXPECT_EQ(request(R"({"id":2,"cmd":"dump_vram","path":"one\"byte.bin","offset":65535,"size":1})")["path"],
              "one\"byte.bin");
    FILE* f = fopen(file_path("one\"byte.bin").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(fgetc(f), static_cast<uint8_t>(65535 * 7));
    EXPECT_EQ(fgetc(f), EOF);
    fclose(f);

    const size_t files_before = files().size();
    // An offset without a size is refused because the size stays at 65536 and is not shortened to
    // fit. The last two cases add up to 1 in 32 bits and to 0 in 64 bits, so a wrapped sum would
    // look valid.
    const ErrorCase errors[] = {
        {R"({"id":3,"cmd":"dump_vram","offset":1})", "offset+size exceeds 64KB VRAM"},
        {R"({"id":3,"cmd":"dump_vram","offset":-1,"size":1})", "offset+size exceeds 64KB VRAM"},
        {R"({"id":3,"cmd":"dump_vram","offset":65537,"size":0})", "offset+size exceeds 64KB VRAM"},
        {R"({"id":3,"cmd":"dump_vram","offset":2147483647,"size":2147483647})", "offset+size exceeds 64KB VRAM"},
        {R"({"id":3,"cmd":"dump_vram","offset":4294967295,"size":2})", "offset+size exceeds 64KB VRAM"},
        {R"({"id":3,"cmd":"dump_vram","offset":1,"size":18446744073709551615})", "offset+size exceeds 64KB VRAM"},
    };
    expect_errors(errors, std::size(errors));
    // A refusal has to come before the file is opened, or an empty file would be left behind.
    EXPECT_EQ(files().size(), files_before);
}

TEST_F(CmdCommandsTest, ClientPathsMustBeBareNames) {
    // Every command that takes a "path" from the client is tried with every bad name, and each
    // must give the same error. Loading is held to the rule as well as writing.
    const char* commands[] = {
        R"("cmd":"save_state")", R"("cmd":"load_state")",  R"("cmd":"screenshot")",
        R"("cmd":"dump_vram")",  R"("cmd":"audio_delivery_dump")", R"("cmd":"audio_wav","action":"start")",
    };
    // "a..b" would not leave the folder but is refused as well, since the rule bars two dots
    // anywhere. An empty path is refused and does not stand for the default name.
    const char* paths[] = {"../escape.bin", "sub/x.bin", "/tmp/cmdserver_abs.bin", ".hidden", "", "a..b", "tab\there",
                           "..", "x/"};
    for (const char* c : commands) {
        for (const char* p : paths) {
            // dump() escapes the tab, so the request itself is valid JSON and the refusal is about
            // the name.
            const std::string req = std::string("{\"id\":1,") + c + ",\"path\":" + json(p).dump() + "}";
            const json r = request(req);
            EXPECT_EQ(r["ok"], false) << req;
            EXPECT_EQ(r["error"], "path must be a bare file name (no '/', no '..', no leading '.')") << req;
        }
    }
    for (const char* prefix : {"out/", "../", "."}) {
        const json r = request(std::string("{\"id\":2,\"cmd\":\"snd_dump\",\"prefix\":\"") + prefix + "\"}");
        EXPECT_EQ(r["ok"], false) << prefix;
    }
    EXPECT_TRUE(files().empty());
    struct stat st;
    // files() sees the test's folder alone, so the two places outside it that the bad paths point
    // to are checked separately.
    EXPECT_NE(stat("/tmp/cmdserver_abs.bin", &st), 0);
    EXPECT_NE(stat((dir_ + "/../escape.bin").c_str(), &st), 0);
    EXPECT_FALSE(audio_wav_active());
}

TEST_F(CmdCommandsTest, FileActionsAnswerWithTheFrontEndsResult) {
    // The screenshot is the front end's last presented picture.
    const json shot = request(R"({"id":1,"cmd":"screenshot","path":"pic.png"})");
    EXPECT_EQ(shot["ok"], true);
    EXPECT_EQ(shot["cmd"], "screenshot");
    EXPECT_EQ(shot["path"], "pic.png");
    EXPECT_TRUE(file_exists("pic.png"));
    // A state file that does not load: the reply gives the reason its
    // "[LOAD]" line gives.
    std::ofstream(file_path("nope.bin")) << "NOPE";
    std::ofstream(file_path("empty.bin")) << "";
    std::ofstream(file_path("cut.bin")) << "C";  // a state file cut in its first byte
    {
        // A state's magic and a footer that names another image.
        std::ofstream other(file_path("other.bin"), std::ios::binary);
        const char head[8] = {'C', 'F', 'O', 'W', 'N', 'S', '2', 0};
        const char footer[24] = {'C', 'F', 'O', 'R', 'G', '1', 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0x78, 0x56, 0x34, 0x12};
        other.write(head, sizeof head);
        other << std::string(100, '\0');
        other.write(footer, sizeof footer);
    }
    struct Case {
        const char* name;
        std::string line;   // what the "[LOAD]" line says (its start)
        std::string reply;  // the reply's error (its start)
    };
    // A missing, an empty and a cut file share one "[LOAD]" wording, but the reply tells them
    // apart. The line carries the full path and the reply the bare name. The text for other.bin
    // stops before this image's own checksum, which depends on the ROM in use.
    const Case cases[] = {
        {"missing.bin", "empty/missing " + file_path("missing.bin"), "load_state failed: cannot read missing.bin: no such file"},
        {"nope.bin", file_path("nope.bin") + " is not an own-backend save (old format?)",
         "load_state failed: cannot load nope.bin: not an own-backend save (old format?)"},
        {"empty.bin", "empty/missing " + file_path("empty.bin") + "\n",
         "load_state failed: cannot load empty.bin: the file is empty"},
        {"cut.bin", "empty/missing " + file_path("cut.bin") + "\n",
         "load_state failed: cannot load cut.bin: the file ends within the 8 bytes every state file begins with"},
        {"other.bin", "refused " + file_path("other.bin") + ": made with another cartridge image (CRC-32 12345678, this one ",
         "load_state failed: refused other.bin: made with another cartridge image (CRC-32 12345678, this one "},
    };
    for (const Case& c : cases) {
        // The server runs in this process, during the polls of the request, so its messages go to
        // the error stream captured here.
        testing::internal::CaptureStderr();
        const json r = request(std::string(R"({"id":2,"cmd":"load_state","path":")") + c.name + "\"}");
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(r["ok"], false) << c.name;
        EXPECT_EQ(r["error"].get<std::string>().substr(0, c.reply.size()), c.reply) << c.name;
        // The capture may hold other messages too, so the line is searched for anywhere in it.
        // Where the expected text ends in a newline, nothing may follow it on that line.
        EXPECT_NE(err.find("[LOAD] " + c.line), std::string::npos) << err;
    }
}

// ---------------------------------------------------------------------------
// Audio.

TEST_F(CmdCommandsTest, AudioCommands) {
    const json st = request(R"({"id":1,"cmd":"audio_stats"})");
    // Checks that the fields are present and not what they hold, since the numbers depend on the
    // sound produced so far.
    for (const char* k : {"last_fm_frames", "last_psg_frames", "total_fm_frames", "total_psg_frames", "total_flushes",
                          "dropped_flushes", "turbo_dropped_flushes", "underrun_flushes", "min_queued_bytes",
                          "queued_bytes", "wav_active"}) {
        EXPECT_TRUE(st.contains(k)) << k;
    }
    // The action is matched with its case, so "Start" is not "start". A missing action, one of the
    // wrong type and an unknown one each have their own error.
    const ErrorCase errors[] = {
        {R"({"id":2,"cmd":"audio_wav"})", "missing action (start/stop/status)"},
        {R"({"id":2,"cmd":"audio_wav","action":1})", "action must be a text"},
        {R"({"id":2,"cmd":"audio_wav","action":"Start"})", "action must be start/stop/status"},
        {R"({"id":2,"cmd":"fm_state"})", "chip-state snapshot is dev/oracle-only (not on the own backend)"},
        {R"({"id":2,"cmd":"psg_state"})", "chip-state snapshot is dev/oracle-only (not on the own backend)"},
    };
    expect_errors(errors, std::size(errors));
    // Stopping when no capture runs is not an error.
    EXPECT_EQ(request_text(R"({"id":3,"cmd":"audio_wav","action":"stop"})"), R"({"id":3,"ok":true})");
    EXPECT_EQ(request_text(R"({"id":4,"cmd":"audio_wav","action":"start"})"), R"({"id":4,"ok":true})");
    // The capture is written under a temporary name and put in place, whole,
    // when it stops.
    EXPECT_FALSE(file_exists("audio_capture.wav"));
    EXPECT_EQ(request_text(R"({"id":5,"cmd":"audio_wav","action":"status"})"), R"({"id":5,"ok":true,"active":1})");
    EXPECT_EQ(request_text(R"({"id":6,"cmd":"audio_wav","action":"stop"})"), R"({"id":6,"ok":true})");
    EXPECT_TRUE(file_exists("audio_capture.wav"));
    EXPECT_EQ(request_text(R"({"id":7,"cmd":"audio_wav","action":"status"})"), R"({"id":7,"ok":true,"active":0})");

    EXPECT_EQ(request_text(R"({"id":8,"cmd":"audio_delivery_dump"})"),
              R"({"id":8,"ok":true,"path":"audio_delivery_ring.txt"})");
    EXPECT_TRUE(file_exists("audio_delivery_ring.txt"));

    // The sound traces are not built into this program: the dump writes
    // nothing, and says so instead of naming files that never appear.
    const size_t before = files().size();
    for (const char* req : {R"({"id":9,"cmd":"snd_dump","prefix":"run1_"})", R"({"id":9,"cmd":"snd_dump"})"}) {
        EXPECT_EQ(request_text(req),
                  R"({"id":9,"ok":false,"error":"snd_dump: the sound traces are not compiled into this build; nothing was written"})");
    }
    // Neither the request with a prefix nor the one without may leave a file.
    EXPECT_EQ(files().size(), before);
}

// A client's capture holds its name from its start to its stop, as the
// outputs of the run hold theirs: no other writer of the program (a
// script's SAVE_STATE, SCREENSHOT or DUMP_RAM) may write there meanwhile,
// and a file of another kind that another program puts there is kept when
// the capture stops, which says so.
TEST_F(CmdCommandsTest, AClientsCaptureHoldsItsNameUntilItStops) {
    EXPECT_EQ(request_text(R"({"id":1,"cmd":"audio_wav","action":"start","path":"cap.wav"})"), R"({"id":1,"ok":true})");
    // The name is refused to each of these kinds although no file stands there yet: the capture is
    // still under its temporary name, so the check has to know of the claim itself.
    for (RunnerFileKind kind : {RUNNER_FILE_STATE, RUNNER_FILE_PNG, RUNNER_FILE_MEMORY_DUMP}) {
        char why[kRunnerWhyMax] = "";
        EXPECT_EQ(runner_output_allowed(kind, file_path("cap.wav").c_str(), why, sizeof why), 0) << kind;
        EXPECT_STREQ(why, "is the file audio_wav writes when its capture stops");
    }
    // The length is given because the text has a zero byte after its first seven characters;
    // without it the string would end there.
    const std::string state("CFOWNS2\0 a saved game", 21);
    // Written directly, without asking runner_output_allowed, as another program would do.
    std::ofstream(file_path("cap.wav"), std::ios::binary) << state;
    // The count runs on over the whole program, so the test looks at how much it grows.
    const uint32_t lost = audio_wav_incomplete_count();
    EXPECT_EQ(request(R"({"id":2,"cmd":"audio_wav","action":"stop"})")["error"],
              "the capture was not put in place: kept what is at cap.wav: the path names an existing file that is "
              "not a WAV file");
    // The file found at the name must come through byte for byte; the capture gives way and is
    // counted as incomplete.
    EXPECT_EQ(testasm::read_text(file_path("cap.wav")), state);
    EXPECT_EQ(audio_wav_incomplete_count(), lost + 1);
    // Stopped, the name is free again.
    char why[kRunnerWhyMax] = "";
    // The claim has to end even though the capture could not be put in place, or the name would be
    // blocked for the rest of the run.
    EXPECT_EQ(runner_output_allowed(RUNNER_FILE_STATE, file_path("cap.wav").c_str(), why, sizeof why), 1) << why;
    // The temporary file has to be gone as well after a stop that failed.
    for (const std::string& f : files()) EXPECT_EQ(f.find(".tmp."), std::string::npos) << f;
}

// The command line's capture (--wav) runs from the start of the run to its
// end: a client can neither replace it with its own nor stop it, and is
// told so.
TEST_F(CmdCommandsTest, AClientCaptureNeverCutsTheCommandLinesShort) {
    FILE* f = fopen(file_path("cap.wav").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // Starts the capture on an open stream, the way the command line's is started, and not through
    // the server, so the server must treat it as one that no client owns.
    ASSERT_EQ(audio_wav_start_stream(f, "cap.wav"), 1);
    const std::string refused =
        "the command line's capture (--wav) is running; it runs to the end of the run, and a client's capture cannot "
        "start or stop meanwhile";
    // A start with a name, a start with the default name and a stop are all refused with the same
    // text, and after each the running capture must be untouched.
    for (const char* req : {R"({"id":1,"cmd":"audio_wav","action":"start","path":"mine.wav"})",
                            R"({"id":1,"cmd":"audio_wav","action":"start"})", R"({"id":1,"cmd":"audio_wav","action":"stop"})"}) {
        EXPECT_EQ(request(req)["error"], refused) << req;
        EXPECT_TRUE(audio_wav_active()) << req;
        EXPECT_EQ(audio_wav_context(), nullptr) << req;  // still the command line's
    }
    // Asking for the status is still allowed and reports the command line's capture as active.
    EXPECT_EQ(request_text(R"({"id":2,"cmd":"audio_wav","action":"status"})"), R"({"id":2,"ok":true,"active":1})");
    EXPECT_FALSE(file_exists("mine.wav"));
    // Ended by a direct call, since the server refuses to do it. The capture is global, so left
    // running it would carry over into the next test.
    EXPECT_EQ(audio_wav_stop(), 1);
}

}  // namespace
}  // namespace cmdtest
