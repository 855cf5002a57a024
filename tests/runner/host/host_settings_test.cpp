// "settings.ini": reading every section and key, the clamps, the reports of
// values that their users will not take as written, case sensitivity,
// malformed lines, and the writer round trip.
#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "app_config.h"
#include "asm.h"
#include "input_map.h"

namespace {

// Gives each test a path in the folder that temp_dir() returns and resets g_app_config and
// g_input_map. Both are globals that outlive a test, and a load changes them in place, so a test
// that loads several texts has to call the two default functions again between loads or values
// from one case could pass for results of the next.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = testasm::temp_dir();
        path_ = dir_ + "/settings.ini";
        app_config_defaults();
        input_map_init_defaults();
    }
    // Replaces the whole file on each call, so the cases of a loop can share path_. Binary mode
    // and the explicit size put every byte on disk as given, including NULs, tabs and carriage
    // returns, which several tests depend on. The return type must stay void because ASSERT_NE
    // returns without a value.
    void write(const std::string& text) {
        FILE* f = fopen(path_.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fwrite(text.data(), 1, text.size(), f);
        fclose(f);
    }
    std::string dir_, path_;
};

TEST_F(SettingsTest, DefaultsAndMissingFile) {
    EXPECT_EQ(g_app_config.window_scale, 2);
    EXPECT_EQ(g_app_config.fullscreen, 0);
    EXPECT_EQ(g_app_config.widescreen_cells, 8);
    EXPECT_EQ(g_app_config.volume, 100);
    EXPECT_EQ(g_app_config.rewind_enabled, 1);
    EXPECT_EQ(g_app_config.rewind_depth, 60);
    EXPECT_EQ(g_app_config.rewind_interval, 6);
    // A file that is not there gives 0 and leaves the settings as they were, here the defaults.
    EXPECT_EQ(app_config_load((dir_ + "/absent.ini").c_str()), 0);
    EXPECT_EQ(g_app_config.window_scale, 2);
}

TEST_F(SettingsTest, EverySectionAndKey) {
    // The values up to [mods.widescreen] all differ from the defaults, so a key that was not read
    // would show. "enabled" appears in two sections with opposite values, 0 for [rewind] and 1 for
    // [mods.widescreen], so a lookup that disregarded the section would fail.
    write("[video]\nwindow_scale = 4\nfullscreen = 1\nlinear_filter = 1\nwidescreen = 1\nwidescreen_cells = 5\n"
          "[audio]\nvolume = 40 ; quieter\n"
          "[launcher]\nskip_launcher = 1\n"
          "[rewind]\nenabled = 0\ndepth = 100\ninterval = 3\n"
          "[mods.widescreen]\nenabled = 1\naspect = 21:9\n"
          "[input.p2]\ndevice = 1\npad_type = 1\ndeadzone = 40\nkey.Start = 44\npad.A = button:3\n");
    ASSERT_EQ(app_config_load(path_.c_str()), 1);
    const AppConfig& c = g_app_config;
    EXPECT_EQ(c.window_scale, 4);
    EXPECT_EQ(c.fullscreen, 1);
    EXPECT_EQ(c.linear_filter, 1);
    EXPECT_EQ(c.widescreen, 1);
    EXPECT_EQ(c.widescreen_cells, 5);
    EXPECT_EQ(c.volume, 40);  // text after the number is ignored
    EXPECT_EQ(c.skip_launcher, 1);
    EXPECT_EQ(c.rewind_enabled, 0);
    EXPECT_EQ(c.rewind_depth, 100);
    EXPECT_EQ(c.rewind_interval, 3);
    EXPECT_EQ(c.custom_widescreen, 1);
    // The aspect is stored as an index, not as text: fit is 0, 16:9 is 1, 21:9 is 2 and 32:9 is 3.
    EXPECT_EQ(c.custom_aspect, 2);
    // Sections count players from 1 and the array from 0, so [input.p2] lands in p[1].
    const PlayerInput& p2 = g_input_map.p[1];
    EXPECT_EQ(p2.device, INPUT_DEV_KEYBOARD);
    EXPECT_EQ(p2.pad_type, PAD_6BUTTON);
    EXPECT_EQ(p2.deadzone_pct, 40);
    // 44 is SDL's scancode for the space bar; the file holds the bare number.
    EXPECT_EQ(p2.key[GB_START], SDL_SCANCODE_SPACE);
    EXPECT_EQ(p2.pad[GB_A].kind, GP_BIND_BUTTON);
    EXPECT_EQ(p2.pad[GB_A].code, 3);
}

// One settings text and the three values expected after loading it over the defaults.
struct ClampCase {
    const char* text;
    int fullscreen;
    int rewind_enabled;
    int custom_widescreen;
};

// The three settings treat odd numbers differently. The fullscreen mode is clamped to 0-2 (7
// becomes 2, -1 becomes 0), the rewind switch takes 2 as on, and the widescreen switch is on only
// for 1, so 2 leaves it off. Text that is no number counts as 0 for all three.
TEST_F(SettingsTest, ClampsAndSwitches) {
    const ClampCase cases[] = {
        {"[video]\nfullscreen = 7\n[rewind]\nenabled = 2\n[mods.widescreen]\nenabled = 2\n", 2, 1, 0},
        {"[video]\nfullscreen = -1\n[rewind]\nenabled = 0\n[mods.widescreen]\nenabled = 1\n", 0, 0, 1},
        {"[video]\nfullscreen = two\n[rewind]\nenabled = x\n[mods.widescreen]\nenabled = on\n", 0, 0, 0},
    };
    for (const ClampCase& k : cases) {
        // Puts the rewind switch back to 1, so the 0 expected for "enabled = x" must come from
        // that line and not from the case before. The input map needs no reset because these texts
        // have no input section.
        app_config_defaults();
        write(k.text);
        ASSERT_EQ(app_config_load(path_.c_str()), 1);
        EXPECT_EQ(g_app_config.fullscreen, k.fullscreen) << k.text;
        EXPECT_EQ(g_app_config.rewind_enabled, k.rewind_enabled) << k.text;
        EXPECT_EQ(g_app_config.custom_widescreen, k.custom_widescreen) << k.text;
    }
}

// A value that its user will not take as written is reported on standard
// error with its section, key and the value used; the settings keep it as
// written (the users bound it), except the fullscreen mode, which the
// reader clamps itself. Values in range say nothing.
TEST_F(SettingsTest, OutOfRangeValuesAreReportedWithTheValueUsed) {
    // The message goes without its tag and newline, which the comparison adds. The value used is
    // what remains after reading and then bounding: "0x10" reads as 0 up to the x and is raised to
    // 1, while "1e3" reads as 1. Not every setting goes to its nearest bound: widescreen_cells = 0
    // gives 8, device = 5 gives 1 for the second player, and a binding out of range is unbound.
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"[video]\nwindow_scale = 12\n", "video.window_scale = 12 is out of range (1-8); using 8"},
        {"[video]\nwindow_scale = 0\n", "video.window_scale = 0 is out of range (1-8); using 1"},
        {"[video]\nwindow_scale = big\n", "video.window_scale = big is not a number; using 1"},
        {"[video]\nfullscreen = 7\n", "video.fullscreen = 7 is out of range (0-2); using 2"},
        {"[video]\nfullscreen = two\n", "video.fullscreen = two is not a number; using 0"},
        {"[video]\nlinear_filter = yes\n", "video.linear_filter = yes is not a number; using 0"},
        {"[video]\nwidescreen_cells = 0\n", "video.widescreen_cells = 0 is not above 0; using 8"},
        {"[audio]\nvolume = 150\n", "audio.volume = 150 is out of range (0-100); using 100"},
        {"[audio]\nvolume = -5 ; quiet\n", "audio.volume = -5 ; quiet is out of range (0-100); using 0"},
        {"[rewind]\ndepth = 1000\n", "rewind.depth = 1000 is out of range (4-240); using 240"},
        {"[rewind]\ninterval = 0\n", "rewind.interval = 0 is out of range (1-60); using 1"},
        {"[mods.widescreen]\nenabled = 2\n", "mods.widescreen.enabled = 2 is out of range (0-1); using 0"},
        {"[mods.widescreen]\naspect = 4:3\n", "mods.widescreen.aspect = 4:3 is not adaptive, fit, 16:9, 21:9 or 32:9; using fit"},
        {"[input.p2]\ndevice = 5\n", "input.p2.device = 5 is out of range (0-3); using 1"},
        {"[input.p2]\npad_type = 3\n", "input.p2.pad_type = 3 is out of range (0-1); using 0"},
        {"[input.p2]\ndeadzone = 150\n", "input.p2.deadzone = 150 is out of range (0-100); using 100"},
        {"[input.p1]\nkey.Start = 600\n", "input.p1.key.Start = 600 is out of range (0-511); unbound"},
        {"[input.p1]\npad.A = button:40\n", "input.p1.pad.A = button:40 names no controller button (0-20); unbound"},
        {"[input.p1]\npad.A = axis:9:-\n", "input.p1.pad.A = axis:9:- names no controller axis (0-5); unbound"},
        {"[input.p1]\npad.A = stick:1\n", "input.p1.pad.A = stick:1 is not button:N, axis:N:S or none; unbound"},
        {"[video]\nwindow_scale = 4294967303\n",
         "video.window_scale = 4294967303 is out of range for a number; the line is ignored"},
        // A number with other text around it is used as it reads, and said.
        {"[video]\nwindow_scale = 1e3\n", "video.window_scale = 1e3 is not written as a whole decimal number; using 1"},
        {"[video]\nwindow_scale = +4\n", "video.window_scale = +4 is not written as a whole decimal number; using 4"},
        {"[video]\nwindow_scale = 3abc\n", "video.window_scale = 3abc is not written as a whole decimal number; using 3"},
        {"[video]\nwindow_scale = 0x10\n", "video.window_scale = 0x10 is not written as a whole decimal number; using 1"},
        {"[video]\nwindow_scale = 3 4\n", "video.window_scale = 3 4 is not written as a whole decimal number; using 3"},
        {"[video]\nlinear_filter = 1x\n", "video.linear_filter = 1x is not written as a whole decimal number; using 1"},
        {"[input.p2]\ndevice = 2.5\n", "input.p2.device = 2.5 is not written as a whole decimal number; using 2"},
        {"[input.p1]\nkey.Start = 44abc\n",
         "input.p1.key.Start = 44abc is not written as a whole decimal number; using 44"},
        {"[input.p1]\npad.A = button:3abc\n", "input.p1.pad.A = button:3abc is not written as button:N; using button:3"},
        // A tab, the one control character a line may hold, is written out.
        {"[video]\nwindow_scale = 3\t4\n", "video.window_scale = 3\\t4 is not written as a whole decimal number; using 3"},
        {"[video]\nwin\tdow_scale = 3\n", "line 2: win\\tdow_scale is not a setting of [video]; the line is ignored"},
        {"[video\nwindow_scale = 3\n", "the section header [video has no closing ']'; the keys under it are ignored"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        app_config_defaults();
        // Needed beside app_config_defaults() because the [input.*] cases change the other global.
        input_map_init_defaults();
        write(c.text);
        testing::internal::CaptureStderr();
        ASSERT_EQ(app_config_load(path_.c_str()), 1);
        // Compares the whole captured text, so a second message fails the case as surely as a
        // missing one.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "[settings] " + c.message + "\n");
    }
    // Kept as written where the user bounds it; the fullscreen mode clamped.
    write("[video]\nwindow_scale = 12\nfullscreen = 7\n[audio]\nvolume = 150\n[input.p2]\ndeadzone = 150\n");
    // The reports of these values are checked above; the capture only keeps them out of the test's
    // own output.
    testing::internal::CaptureStderr();
    ASSERT_EQ(app_config_load(path_.c_str()), 1);
    testing::internal::GetCapturedStderr();
    // The report for 12 names 8 as the value used, yet the setting still holds 12: the bound is
    // applied where the value is used, not in the stored settings.
    EXPECT_EQ(g_app_config.window_scale, 12);
    EXPECT_EQ(g_app_config.fullscreen, 2);
    EXPECT_EQ(g_app_config.volume, 150);
    EXPECT_EQ(g_input_map.p[1].deadzone_pct, 150);
    // Every value in range: nothing to say.
    app_config_defaults();
    input_map_init_defaults();
    // Most values sit on a bound of their range, such as window_scale 8, volume 0, interval 60,
    // key 511, button 20 and axis 5. "2   ; exclusive" and "1# cells" show that a comment after
    // the number, even one that touches it, does not count as stray text the way "3abc" does.
    write("[video]\nwindow_scale = 8\nfullscreen = 2   ; exclusive\nwidescreen_cells = 1# cells\n[audio]\nvolume = 0\n"
          "[rewind]\ndepth = 4\ninterval = 60\n[mods.widescreen]\nenabled = 0\naspect = 32:9\n"
          "[input.p2]\ndevice = 3\npad_type = 1\ndeadzone = 100\nkey.Start = 0\nkey.A = 511\n"
          "pad.A = button:20\npad.B = axis:5:-\npad.C = none\n");
    testing::internal::CaptureStderr();
    ASSERT_EQ(app_config_load(path_.c_str()), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(SettingsTest, CommentsCaseAndMalformedLines) {
    // Starts as a valid setting and runs to 617 characters. A reader that took the first part of
    // an overlong line would set window_scale to 7, and one that went on with the rest would meet
    // a stray "x".
    std::string long_line = "window_scale = 7" + std::string(600, ' ') + "x\n";
    // window_scale is given three times, as 5, 6 and 7, each in a place or form that must not
    // count.
    write("window_scale = 5\n"           // before any section: ignored
          "  # comment\n; another\n"
          "[Video]\nwindow_scale = 6\n"  // unknown section (case-sensitive)
          "[video]\n"
          "this line has no equals sign\n" +
          long_line +                    // longer than 511 characters: skipped whole
          "=3\n"
          "linear_filter = 1\n"
          "[input.p1]\nkey.start = 44\nkey.Start = 44\nkey.Bogus = 9\n"
          "[input.p9]\ndevice = 3\n"
          "[audio]\nvolume = 55");       // last line without a newline
    // Lines that are not taken do not make the load fail; the result is still 1.
    ASSERT_EQ(app_config_load(path_.c_str()), 1);
    // The default, so none of 5, 6 and 7 got through.
    EXPECT_EQ(g_app_config.window_scale, 2);
    // Comes after three bad lines of [video], which shows that a bad line does not end its
    // section.
    EXPECT_EQ(g_app_config.linear_filter, 1);
    EXPECT_EQ(g_app_config.volume, 55);
    EXPECT_EQ(g_input_map.p[0].key[GB_START], SDL_SCANCODE_SPACE);
    EXPECT_EQ(g_input_map.p[0].key[GB_UP], SDL_SCANCODE_UP);
}

// A number beyond the int range makes its line malformed: it is refused
// whole and the next line is read as it is.
TEST_F(SettingsTest, OutOfRangeNumbersRefuseTheirLineOnly) {
    // A folder of its own for the files whose hashes are compared after every load, to show that
    // reading settings changes none of them.
    const std::string own_dir = dir_ + "/own";
    ASSERT_EQ(mkdir(own_dir.c_str(), 0755), 0);
    const auto own = testasm::make_protected_files(own_dir);
    const auto before = testasm::file_hashes(own);
    // Each number is chosen so that cutting it to 32 bits would give a believable value.
    // 4294967303 is 2^32 + 7 and -4294967289 is -2^32 + 7, so both would become a scale of 7;
    // 4294967340 would become key 44 and 4294967297 button 1. A reader that wraps would therefore
    // pass a range check and fail here.
    const struct {
        const char* what;
        std::string line;
    } cases[] = {
        {"a number above the int range", "window_scale = 4294967303\n"},
        {"a number below the int range", "window_scale = -4294967289\n"},
        {"a key binding above the int range", "[input.p1]\nkey.Start = 4294967340\n[video]\n"},
        {"a pad binding above the int range", "[input.p1]\npad.A = button:4294967297\n[video]\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        app_config_defaults();
        input_map_init_defaults();
        // A copy of the first player's whole input, so the comparison below also notices a change
        // to a key or button that the case does not name.
        const PlayerInput p1 = g_input_map.p[0];
        // The binding cases end by reopening [video], so "volume = 33" always stands in a section
        // that has no such key, and the 44 under [audio] is what must remain.
        write("[video]\n" + c.line + "volume = 33\n[audio]\nvolume = 44\n");
        ASSERT_EQ(app_config_load(path_.c_str()), 1);
        EXPECT_EQ(g_app_config.window_scale, 2);
        EXPECT_EQ(g_app_config.volume, 44);  // the lines after it were read
        EXPECT_EQ(memcmp(&g_input_map.p[0], &p1, sizeof p1), 0);
        EXPECT_EQ(testasm::file_hashes(own), before);
    }
}

// Bytes that are not text this program reads (not UTF-8, a NUL, a control
// character, UTF-16) make the whole file ignored, said once with what and
// where: none of its lines is read, not even those before the bad byte, and
// the file is left as it is.
TEST_F(SettingsTest, AFileThatIsNotTextIsIgnoredWhole) {
    const std::string good = "[video]\nwindow_scale = 3\n[audio]\nvolume = 40\n";
    std::string utf16 = "\xFF\xFE";
    for (char ch : good) utf16 += std::string{ch, '\0'};
    std::string utf16_bare;
    for (char ch : good) utf16_bare += std::string{ch, '\0'};
    // The strings with a NUL inside are built with an explicit length, 26 bytes in both cases,
    // because a plain literal would end at the NUL. Changing such a text means counting its length
    // again.
    const struct {
        const char* what;
        std::string bytes;
        const char* why;
    } cases[] = {
        {"UTF-16 with its byte-order mark", utf16, "it is UTF-16 text, which this program does not read (save it as UTF-8)"},
        {"UTF-16 without a mark", utf16_bare, "it is not text (a NUL byte on line 1)"},
        {"a NUL inside a value", good + std::string("[video]\nfullscreen = 1\0 2\n", 26),
         "it is not text (a NUL byte on line 6)"},
        {"a NUL in a key", std::string("[video]\nwindow\0_scale = 7\n", 26), "it is not text (a NUL byte on line 2)"},
        {"a Latin-1 comment", good + "# caf\xE9\n", "it is not UTF-8 text (a byte 0xE9 on line 5)"},
        {"a control character", good + "linear_filter = 1\x01\n", "it is not text (a control character 0x01 on line 5)"},
        {"a carriage return inside a line", good + "linear_filter = 1\r2\r\n",
         "it is not text (a control character 0x0D on line 5)"},
        {"an overlong slash", good + "# \xC0\xAF\n", "it is not UTF-8 text (a byte 0xC0 on line 5)"},
        {"a surrogate", good + "# \xED\xA0\x80\n", "it is not UTF-8 text (a byte 0xED on line 5)"},
        {"a sequence cut off at the end", good + "# \xE2\x98", "it is not UTF-8 text (a byte 0xE2 on line 5)"},
        // C1 control characters (U+0080-U+009F) are control characters too.
        {"a C1 control character", good + "# next\xC2\x85line\n", "it is not text (a control character U+0085 on line 5)"},
        {"a C1 control in a value", good + "volume = 4\xC2\x9F\n", "it is not text (a control character U+009F on line 5)"},
        {"the first C1 control", good + "# \xC2\x80\n", "it is not text (a control character U+0080 on line 5)"},
        // The four-byte forms at their bounds.
        {"a code point above U+10FFFF", good + "# \xF4\x90\x80\x80\n", "it is not UTF-8 text (a byte 0xF4 on line 5)"},
        {"an overlong four-byte form", good + "# \xF0\x8F\xBF\xBF\n", "it is not UTF-8 text (a byte 0xF0 on line 5)"},
        {"an overlong four-byte NUL", good + "# \xF0\x80\x80\x80\n", "it is not UTF-8 text (a byte 0xF0 on line 5)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        app_config_defaults();
        input_map_init_defaults();
        const InputMap map = g_input_map;
        write(c.bytes);
        // Taken before the load: a changed inode would mean that the file was replaced by another,
        // a changed time that it was written to, and the contents are compared as well.
        struct stat before;
        ASSERT_EQ(stat(path_.c_str(), &before), 0);
        testing::internal::CaptureStderr();
        // 0, the same result as for a file that is not there; only the message tells the two
        // apart.
        EXPECT_EQ(app_config_load(path_.c_str()), 0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "[settings] " + path_ + " not read: " + c.why +
                                                              "; the whole file is ignored (the defaults are used)\n");
        EXPECT_EQ(g_app_config.window_scale, 2);
        EXPECT_EQ(g_app_config.volume, 100);
        // Compares all players at once, so the input bindings are shown to be untouched too.
        EXPECT_EQ(memcmp(&g_input_map, &map, sizeof map), 0);
        struct stat after;
        ASSERT_EQ(stat(path_.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
        EXPECT_EQ(testasm::read_text(path_), c.bytes);
    }
    // 64 KiB of random bytes: one line names the first bad byte.
    std::string noise(65536, '\0');
    // A fixed seed gives the same bytes on every run, so a failure can be repeated. The
    // multiplication wraps modulo 2^32, which is well defined for unsigned numbers.
    uint32_t x = 0x12345678;
    for (char& ch : noise) {
        x = x * 1103515245u + 12345u;
        // Takes the top byte, since the low bits of such a generator repeat after short periods.
        ch = static_cast<char>(x >> 24);
    }
    write(noise);
    app_config_defaults();
    testing::internal::CaptureStderr();
    EXPECT_EQ(app_config_load(path_.c_str()), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    // Only the start of the message is checked, because the kind and line of the first bad byte
    // depend on the noise. rfind with position 0 tests for a prefix.
    EXPECT_EQ(err.rfind("[settings] " + path_ + " not read: it is not", 0), 0u) << err;
    // The first newline is also the last character, so exactly one line was written.
    EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
    EXPECT_EQ(g_app_config.window_scale, 2);
    // UTF-8 is read, a byte-order mark before it too.
    // The bounds themselves are text: U+00A0 after the C1 controls, U+10000
    // (the first four-byte form) and U+10FFFF (the last).
    for (const std::string& text : {"\xEF\xBB\xBF" + good, "# caf\xC3\xA9 \xE2\x98\x95 \xF0\x9D\x84\x9E\n" + good,
                                    "# \xC2\xA0 \xF0\x90\x80\x80 \xF4\x8F\xBF\xBF\n" + good}) {
        app_config_defaults();
        write(text);
        testing::internal::CaptureStderr();
        EXPECT_EQ(app_config_load(path_.c_str()), 1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        // With the byte-order mark in front, this holds only if the mark is skipped; otherwise the
        // first line would not be the [video] header and the scale would stay 2.
        EXPECT_EQ(g_app_config.window_scale, 3);
        EXPECT_EQ(g_app_config.volume, 40);
    }
}

// Every line the program does not take is said, with its number, and
// ignored alone: the lines around it are read.
TEST_F(SettingsTest, LinesNotTakenAreReported) {
    // The end shared by the messages for an unknown section. It lists the sections that are read,
    // so adding one changes this text.
    const std::string sections = "is not a section this program reads (video, audio, launcher, rewind, "
                                 "mods.widescreen, input.p1 to input.p6); the keys under it are ignored";
    // The player numbers lie on both sides of the valid 1 to 6, and 2147483648 is 2^31, one above
    // the largest 32-bit int. The overlong line is quoted only by its beginning.
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"[input.p99]\ndevice = 3\n", "line 1: [input.p99] " + sections},
        {"[input.p0]\ndevice = 3\n", "line 1: [input.p0] " + sections},
        {"[input.p2147483648]\ndevice = 3\n", "line 1: [input.p2147483648] " + sections},
        {"[Video]\nwindow_scale = 6\n", "line 1: [Video] " + sections},
        {"[video]\nwindow_scale = " + std::string(600, '9') + "\n",
         "line 2 is longer than 511 characters (window_scale = 999999999...); the line is ignored"},
        {"window_scale = 6\n[video]\n", "line 1: window_scale comes before any section; the line is ignored"},
        {"[video]\nwindowscale = 6\n", "line 2: windowscale is not a setting of [video]; the line is ignored"},
        {"[input.p1]\nkey.start = 44\n", "line 2: key.start is not a setting of [input.p1]; the line is ignored"},
        {"[input.p1]\npad.Bogus = none\n", "line 2: pad.Bogus is not a setting of [input.p1]; the line is ignored"},
        {"[audio]\nloud\n", "line 2 is not a key = value line (loud); the line is ignored"},
        {"[audio]\n = 5\n", "line 2 has no key before its '='; the line is ignored"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        app_config_defaults();
        input_map_init_defaults();
        // A valid section after each bad text shows that the keys under an unknown header are
        // ignored only until the next header.
        write(c.text + "[audio]\nvolume = 44\n");
        testing::internal::CaptureStderr();
        ASSERT_EQ(app_config_load(path_.c_str()), 1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "[settings] " + c.message + "\n");
        EXPECT_EQ(g_app_config.window_scale, 2);
        EXPECT_EQ(g_app_config.volume, 44);
    }
    // A file of many such lines is not said line by line: past the first
    // messages, the rest are counted once.
    std::string many = "[video]\n";
    for (int i = 0; i < 50; ++i) many += "bogus" + std::to_string(i) + " = 1\n";
    write(many + "[audio]\nvolume = 44\n");
    testing::internal::CaptureStderr();
    ASSERT_EQ(app_config_load(path_.c_str()), 1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[settings] line 2: bogus0 is not a setting of [video]; the line is ignored\n"),
              std::string::npos);
    EXPECT_EQ(err.find("bogus49"), std::string::npos) << err;
    // 50 bad lines less 30 that are only counted means that 20 messages are written out, the last
    // of them for bogus19.
    const std::string last = "[settings] 30 more messages about settings.ini are not shown\n";
    // min() keeps the start position from wrapping below zero when the captured text is shorter
    // than the expected line.
    EXPECT_EQ(err.substr(err.size() - std::min(err.size(), last.size())), last) << err;
    // The limit is on messages, not on reading: a setting after all 50 bad lines is still taken.
    EXPECT_EQ(g_app_config.volume, 44);
}

// A binding as written in the file and what it must turn into. "negative" says whether the axis
// direction is below 0; for GP_BIND_NONE the code and direction are not compared.
struct BindCase {
    const char* value;
    int kind;
    int code;
    int negative;
};

TEST_F(SettingsTest, PadBindings) {
    // An axis without a sign means its positive direction, the same as "+". A form that is not
    // known, such as "stick:1", leaves the button unbound.
    const BindCase cases[] = {
        {"axis:5:-", GP_BIND_AXIS, 5, 1}, {"axis:5", GP_BIND_AXIS, 5, 0},   {"axis:2:+", GP_BIND_AXIS, 2, 0},
        {"button:7", GP_BIND_BUTTON, 7, 0}, {"none", GP_BIND_NONE, 0, 0}, {"stick:1", GP_BIND_NONE, 0, 0},
    };
    for (const BindCase& k : cases) {
        input_map_init_defaults();
        write(std::string("[input.p1]\npad.A = ") + k.value + "\n");
        ASSERT_EQ(app_config_load(path_.c_str()), 1);
        const GamepadBind& b = g_input_map.p[0].pad[GB_A];
        EXPECT_EQ(b.kind, k.kind) << k.value;
        if (k.kind != GP_BIND_NONE) {
            EXPECT_EQ(b.code, k.code) << k.value;
            // Only the sign of the direction matters, not its size.
            EXPECT_EQ(b.axis_dir < 0, k.negative != 0) << k.value;
        }
    }
}

TEST_F(SettingsTest, WriterRoundTrip) {
    // A reference to the global, so after the load below it shows what was read from the file; the
    // copy in "saved" keeps what was written.
    AppConfig& c = g_app_config;
    // The values follow the order in which the struct declares its fields, so moving or inserting
    // a field there changes what this line sets.
    c = AppConfig{3, 2, 1, 1, 12, 1, 3, 77, 1, 0, 90, 9};
    g_input_map.p[1].device = INPUT_DEV_BOTH;
    g_input_map.p[1].pad_type = PAD_6BUTTON;
    // Above the range of 0-100 on purpose: neither the writer nor the reader may bound it, so 150
    // has to come back.
    g_input_map.p[2].deadzone_pct = 150;
    // This binding and the next cover both directions of an axis, since the sign has to survive as
    // text.
    g_input_map.p[0].pad[GB_C] = GamepadBind{GP_BIND_AXIS, 4, -1};
    g_input_map.p[0].pad[GB_X] = GamepadBind{GP_BIND_AXIS, 1, 1};
    // A button without a binding is written out too and must come back as unbound.
    g_input_map.p[3].pad[GB_MODE] = GamepadBind{GP_BIND_NONE, 0, 0};
    g_input_map.p[5].key[GB_Z] = 300;
    const AppConfig saved = c;
    const InputMap saved_map = g_input_map;
    ASSERT_EQ(app_config_save(path_.c_str()), 1);

    // Clears both globals between saving and loading; without this the comparisons would pass even
    // if the load read nothing.
    app_config_defaults();
    input_map_init_defaults();
    ASSERT_EQ(app_config_load(path_.c_str()), 1);
    EXPECT_EQ(memcmp(&c, &saved, sizeof c), 0);
    // The input map is compared field by field, not with memcmp as above, because the file does
    // not promise every byte: an unbound button has no code to keep, and of an axis direction only
    // the sign counts.
    for (int p = 0; p < INPUT_MAX_PLAYERS; ++p) {
        const PlayerInput& a = g_input_map.p[p];
        const PlayerInput& b = saved_map.p[p];
        EXPECT_EQ(a.device, b.device);
        EXPECT_EQ(a.pad_type, b.pad_type);
        EXPECT_EQ(a.deadzone_pct, b.deadzone_pct);
        for (int k = 0; k < GB_COUNT; ++k) {
            EXPECT_EQ(a.key[k], b.key[k]);
            EXPECT_EQ(a.pad[k].kind, b.pad[k].kind) << p << " " << k;
            if (b.pad[k].kind != GP_BIND_NONE) {
                EXPECT_EQ(a.pad[k].code, b.pad[k].code);
            }
            if (b.pad[k].kind == GP_BIND_AXIS) {
                EXPECT_EQ(a.pad[k].axis_dir < 0, b.pad[k].axis_dir < 0);
            }
        }
    }
}

TEST_F(SettingsTest, WriterText) {
    ASSERT_EQ(app_config_save(path_.c_str()), 1);
    FILE* f = fopen(path_.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // Room for the whole file, cut to the number of bytes read on the next line. The check for
    // [input.p6] near the end needs the text to fit, so a much longer file would need a larger
    // buffer.
    std::string text(20000, '\0');
    text.resize(fread(text.data(), 1, text.size(), f));
    fclose(f);
    // The exact beginning of a file of defaults, comments and order included, so a changed
    // default, key or comment shows up here. The 82 for key.Up is SDL's scancode for the up arrow.
    const std::string head =
        "# cartforge launcher settings. Edited by the launcher;\n# hand-editable. SDL scancodes are numeric (see "
        "SDL_scancode.h).\n\n[video]\nwindow_scale = 2\nfullscreen = 0\nlinear_filter = 0\nwidescreen = 0\n"
        "widescreen_cells = 8\n\n[audio]\nvolume = 100\n\n[launcher]\nskip_launcher = 0\n\n[rewind]\nenabled = 1\n"
        "depth = 60\ninterval = 6\n\n[mods.widescreen]\nenabled = 0\naspect = fit\n\n[input.p1]\n"
        "device = 3        ; 0 none, 1 keyboard, 2 gamepad, 3 both\npad_type = 0      ; 0 = 3-button, 1 = 6-button\n"
        "deadzone = 25\nkey.Up = 82\n";
    EXPECT_EQ(text.substr(0, head.size()), head);
    // In SDL's numbering button 0 is A and 1 is B, so by default the two are crossed.
    EXPECT_NE(text.find("pad.A = button:1\npad.B = button:0\n"), std::string::npos);
    EXPECT_NE(text.find("[input.p6]\n"), std::string::npos);
}

TEST(AppConfigNames, AspectAndVideoDefault) {
    EXPECT_STREQ(app_config_aspect_mode(0), "fit");
    EXPECT_STREQ(app_config_aspect_mode(3), "32:9");
    // An index outside the table falls back to "fit" and does not fail.
    EXPECT_STREQ(app_config_aspect_mode(9), "fit");
    // "adaptive" is accepted as another name for index 0, which is written back as "fit".
    EXPECT_EQ(app_config_aspect_index("adaptive"), 0);
    EXPECT_EQ(app_config_aspect_index("16:9"), 1);
    // -1 marks an unknown name, since 0 is a valid index; a null name gives the same result.
    EXPECT_EQ(app_config_aspect_index("4:3"), -1);
    EXPECT_EQ(app_config_aspect_index(nullptr), -1);
    EXPECT_EQ(app_config_set_video_default("nonsense"), 0);
    // Sets what later calls of app_config_defaults() produce, which is why the defaults are
    // applied again before the values are checked.
    ASSERT_EQ(app_config_set_video_default("21:9"), 1);
    app_config_defaults();
    EXPECT_EQ(g_app_config.custom_widescreen, 1);
    EXPECT_EQ(g_app_config.custom_aspect, 2);
    // Null takes the chosen default away again. It is kept outside g_app_config, so leaving it set
    // would change the defaults for tests that run later in the same process.
    ASSERT_EQ(app_config_set_video_default(nullptr), 1);
    app_config_defaults();
    EXPECT_EQ(g_app_config.custom_widescreen, 0);
}

// Follows one path through writing and reading, first with no file there, which gives 0. The space
// in the path must survive.
TEST(RomCfg, FirstLine) {
    const std::string dir = testasm::temp_dir();
    const std::string p = dir + "/rom-x.cfg";
    char out[64];
    EXPECT_EQ(rom_cfg_read(p.c_str(), out, sizeof out), 0);
    rom_cfg_write(p.c_str(), "/games/a b.md");
    ASSERT_EQ(rom_cfg_read(p.c_str(), out, sizeof out), 1);
    EXPECT_STREQ(out, "/games/a b.md");
    // The path has 13 characters and needs 14 bytes with its terminator, so it cannot fit in 5.
    char small[5];
    EXPECT_EQ(rom_cfg_read(p.c_str(), small, sizeof small), 0);  // never a shortened path
}

}  // namespace
