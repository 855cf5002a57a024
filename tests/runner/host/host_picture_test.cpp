// Picture tools of the frame loop: the row sink, the PNG screenshot (read
// back with a standard decoder: Python's zlib and struct), the picture hash
// and the frame log line.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "asm.h"
#include "fnv1a64.h"
#include "genesis_runtime.h"
#include "main_internal.h"
#include "test_adapter.h"

namespace {

// Opaque pixels with red from x, green from y and blue from both, so swapped channels or shifted
// rows show up. For x = 100 and y = 5, red is 300 mod 256 = 44, green 5 and blue 97, giving
// 0xFF2C0561.
uint32_t pattern(int x, int y) {
    return 0xFF000000u | static_cast<uint32_t>(x * 3 & 0xFF) << 16 | static_cast<uint32_t>(y & 0xFF) << 8 |
           static_cast<uint32_t>((x ^ y) & 0xFF);
}

void fill_rows(int w, int h) {
    // Room for 512 pixels, so w must not exceed that.
    std::vector<uint32_t> row(512);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) row[x] = pattern(x, y);
        own_scanline_sink(nullptr, y, row.data(), w);
    }
    // The sink records the width of the row it is given; the height is set here by hand for the
    // screenshot and the hash to read.
    s_screen_height = h;
}

TEST(Picture, SinkClipsRowsAndLines) {
    memset(s_framebuf, 0, sizeof s_framebuf);
    std::vector<uint32_t> row(600, 0xFF123456u);
    own_scanline_sink(nullptr, 3, row.data(), 600);  // wider than the stride: clipped
    EXPECT_EQ(s_screen_width, 600);
    EXPECT_EQ(s_framebuf[3 * 512 + 511], 0xFF123456u);
    EXPECT_EQ(s_framebuf[4 * 512], 0u);
    own_scanline_sink(nullptr, 480, row.data(), 320);  // past the buffer: ignored
    own_scanline_sink(nullptr, -1, row.data(), 320);
    // The width is now 320, so a line outside the buffer writes no pixels but can still update the
    // recorded width.
    EXPECT_EQ(s_screen_width, 320);
}

TEST(Picture, ScreenshotDecodesWithTheStandardReader) {
    const std::string dir = testasm::temp_dir();
    const std::string png = dir + "/shot.png";
    fill_rows(320, 224);
    testing::internal::CaptureStderr();
    ASSERT_EQ(runner_write_screenshot_file(png.c_str()), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[SCREENSHOT] wrote " + png + "\n");
    // 215,264 raw bytes in four stored blocks: IDAT = 2 + 3 x (5 + 65,535)
    // + (5 + 18,659) + 4 = 215,290 bytes; the file adds the signature, IHDR,
    // the IDAT chunk's 12 bytes and IEND.
    struct stat st;
    // The raw size is 224 rows of one filter byte plus 320 x 3 colour bytes: 224 x 961 = 215,264.
    // A stored block holds at most 65,535 bytes, hence three full blocks and one of 18,659.
    ASSERT_EQ(stat(png.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 8 + 25 + 12 + 215290 + 12);

    std::string out;
    const std::string rgb = dir + "/shot.rgb";
    ASSERT_EQ(testasm::run({"python3", BRMK_HOST_TEST_DIR "/png_decode.py", png, rgb}, &out), 0) << out;
    EXPECT_EQ(out, "320 224 215290\n");
    const std::string pixels = testasm::read_text(rgb);
    ASSERT_EQ(pixels.size(), 320u * 224u * 3u);
    std::string want;
    for (int y = 0; y < 224; ++y) {
        for (int x = 0; x < 320; ++x) {
            const uint32_t p = pattern(x, y);
            // The decoder's file holds red, green and blue in that order, without the alpha byte.
            want += static_cast<char>(p >> 16);
            want += static_cast<char>(p >> 8);
            want += static_cast<char>(p);
        }
    }
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing two strings of 215,040 bytes.
    EXPECT_TRUE(pixels == want);
}

TEST(Picture, ScreenshotFailures) {
    fill_rows(320, 224);
    testing::internal::CaptureStderr();
    EXPECT_EQ(runner_write_screenshot_file("/nonexistent-dir/x.png"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[SCREENSHOT] failed to write /nonexistent-dir/x.png\n");
    // A relative path too long for any buffer is an error, not a shorter name.
    const std::string name(5000, 'a');
    testing::internal::CaptureStderr();
    EXPECT_EQ(runner_write_screenshot_file(name.c_str()), 0);
    // The check stops before the file name, so the message may shorten a name this long.
    EXPECT_NE(testing::internal::GetCapturedStderr().find("[SCREENSHOT] failed to write"), std::string::npos);
}

TEST(Picture, ActiveHash) {
    fill_rows(256, 224);
    s_screen_width = 256;
    uint64_t h = kFnv1a64Basis;
    for (int y = 0; y < 224; ++y) {
        for (int x = 0; x < 256; ++x) {
            const uint32_t p = pattern(x, y);
            const uint8_t b[4] = {static_cast<uint8_t>(p), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p >> 16),
                                  static_cast<uint8_t>(p >> 24)};
            // FNV-1a takes each pixel's bytes from the lowest up: blue, green, red, alpha. Rows
            // run from the top, and the unused rest of each 512-pixel line is skipped.
            for (uint8_t c : b) h = (h ^ c) * kFnv1a64Prime;
        }
    }
    EXPECT_EQ(framebuf_active_hash(), h);
    s_framebuf[5 * 512 + 300] ^= 1;  // outside the active width: no change
    EXPECT_EQ(framebuf_active_hash(), h);
    s_framebuf[5 * 512 + 30] ^= 1;
    EXPECT_NE(framebuf_active_hash(), h);
}

TEST(Picture, FrameLogLine) {
    testadapter::reset();
    // The low 16 bits of this address are the object's offset in g_ram, so its x position at +8 is
    // read from 0xB008 and its routine byte at +0x24 from 0xB024.
    testadapter::layout.player_object_addr = 0xFFB000;
    memset(g_ram, 0, sizeof g_ram);
    g_ram[0x2799] = 0x0C;            // game mode
    g_ram[0xF628] = 0x12;            // cnt
    g_ram[0xF629] = 0x34;
    g_ram[0xB008] = 0xAB;            // player x position word
    g_ram[0xB009] = 0xCD;
    g_ram[0xB024] = 0x07;            // routine byte
    g_ram[0xF623] = 0x99;            // tf
    // wh covers the whole of g_ram, so it is computed after the last byte is set. Words are stored
    // high byte first: 0x12 then 0x34 prints as 1234.
    uint64_t wh = kFnv1a64Basis;
    for (uint8_t b : g_ram) wh = (wh ^ b) * kFnv1a64Prime;
    char* text = nullptr;
    size_t len = 0;
    FILE* f = open_memstream(&text, &len);
    runner_write_frame_log(f, 7);
    // The stream's text and len are final once it is closed; the buffer then belongs to the test,
    // which frees it below.
    fclose(f);
    char want[512];
    snprintf(want, sizeof want,
             "F007 wh=%016llX mode=0C vbl=00 cnt=1234 scrl=0000 plc=0000 fcnt=00000000 obj0=00/00 xpos=ABCD "
             "ypos=0000 xvel=0000 yvel=0000 inrt=0000 rtn=07 log=00/00 phys=00/00 st=00 lk=00 pc=000000 tc=00/00 "
             "x=0000 tgt=0000 dur=00 bg=00/00 left=00/00 bottom=00/00 tf=99\n",
             static_cast<unsigned long long>(wh));
    EXPECT_EQ(std::string(text, len), want);
    free(text);
    testadapter::reset();
}

}  // namespace
