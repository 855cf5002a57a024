// The product's own run on the fixture cartridge: brmk_fixture (brmk's own
// main, host, game and adapter, the adapter accepting the fixture's image)
// plays a flow's script (flows/FLOW.script, FLOW from BRMK_FIXTURE_FLOW,
// "main" when it is not set) headless, and every screenshot the script
// takes must show what the stored picture of that screen shows
// (pictures/FLOW/NAME.png). A picture that differs, or has no stored
// picture yet, is written beside the stored ones as NAME.got.png for a
// person to look at.
//
// The same run with the whole program forced into the interpreter floor
// (GENESIS_FORCE_INTERP) must get through the game's start-up as the
// translation does, play the script to its end and show the same screens: in force-interpret mode the
// interrupts reach their handlers through the cartridge's exception vectors,
// which on this cartridge lead to the game's RAM jump slots, the way the
// translated game takes them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "asm.h"

namespace {

using Result = testasm::Captured;

std::string flow() {
    const char* name = std::getenv("BRMK_FIXTURE_FLOW");
    return name && *name ? name : "main";
}
std::string script() { return std::string(BRMK_FLOWS_DIR) + "/" + flow() + ".script"; }
std::string pictures() { return std::string(BRMK_FIXTURE_PICTURES) + "/" + flow(); }

// The names the script's SCREENSHOT directives give, in order.
std::vector<std::string> screenshots() {
    std::vector<std::string> names;
    std::ifstream in(script());
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string keyword, name;
        words >> keyword >> name;
        if (keyword == "SCREENSHOT" && !name.empty()) names.push_back(name);
    }
    return names;
}

// An 8-bit RGB picture: its size and its rows, each a filter byte and the
// pixels, as a PNG's image data holds them.
struct Picture {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rows;
    bool operator==(const Picture&) const = default;
};

uint32_t be32(const uint8_t* p) { return static_cast<uint32_t>(p[0] << 24 | p[1] << 16 | p[2] << 8 | p[3]); }

// Reads an 8-bit RGB PNG (deflated at any level); false when it cannot.
bool read_png(const std::string& path, Picture* out) {
    const std::vector<uint8_t> d = testasm::read_file(path);
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (d.size() < 8 || !std::equal(kSignature, kSignature + 8, d.begin())) return false;
    std::vector<uint8_t> idat;
    for (size_t at = 8; at + 12 <= d.size();) {
        const uint32_t length = be32(&d[at]);
        if (at + 12 + length > d.size()) return false;
        const std::string kind(d.begin() + static_cast<long>(at) + 4, d.begin() + static_cast<long>(at) + 8);
        const uint8_t* body = &d[at + 8];
        if (kind == "IHDR" && length >= 13) {
            out->width = be32(body);
            out->height = be32(body + 4);
            if (body[8] != 8 || body[9] != 2) return false;
        } else if (kind == "IDAT") {
            idat.insert(idat.end(), body, body + length);
        }
        at += 12 + length;
    }
    uLongf size = static_cast<uLongf>((1 + 3 * out->width) * out->height);
    out->rows.assign(size, 0);
    return uncompress(out->rows.data(), &size, idat.data(), static_cast<uLong>(idat.size())) == Z_OK &&
           size == out->rows.size();
}

void put_chunk(std::vector<uint8_t>& png, const char* kind, const std::vector<uint8_t>& body) {
    for (int i = 3; i >= 0; --i) png.push_back(static_cast<uint8_t>(body.size() >> (8 * i)));
    const size_t from = png.size();
    png.insert(png.end(), kind, kind + 4);
    png.insert(png.end(), body.begin(), body.end());
    const uint32_t crc = static_cast<uint32_t>(crc32(0, &png[from], static_cast<uInt>(png.size() - from)));
    for (int i = 3; i >= 0; --i) png.push_back(static_cast<uint8_t>(crc >> (8 * i)));
}

// Writes the picture as a small PNG: its image data deflated at the highest
// level, the form of the stored pictures.
void write_png(const std::string& path, const Picture& p) {
    std::vector<uint8_t> header;
    for (uint32_t v : {p.width, p.height})
        for (int i = 3; i >= 0; --i) header.push_back(static_cast<uint8_t>(v >> (8 * i)));
    for (uint8_t b : {8, 2, 0, 0, 0}) header.push_back(b);
    uLongf size = compressBound(static_cast<uLong>(p.rows.size()));
    std::vector<uint8_t> packed(size);
    compress2(packed.data(), &size, p.rows.data(), static_cast<uLong>(p.rows.size()), Z_BEST_COMPRESSION);
    packed.resize(size);
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    put_chunk(png, "IHDR", header);
    put_chunk(png, "IDAT", packed);
    put_chunk(png, "IEND", {});
    testasm::write_file(path, png);
}

class ProductRun : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = testasm::temp_dir();
        ASSERT_TRUE(std::filesystem::exists(script())) << "no flow " << flow() << ": " << script();
        const std::string bin = dir_ + "/bin";
        mkdir(bin.c_str(), 0755);
        env_ = {{"APPIMAGE", dir_ + "/brmk.AppImage"},
                {"PATH", bin},
                {"SDL_VIDEODRIVER", "dummy"},
                {"SDL_AUDIODRIVER", "dummy"},
                {"HOME", dir_},
                {"GENESIS_FORCE_INTERP", ""}};
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    Result play() {
        return testasm::run_captured(
            {BRMK_FIXTURE_EXE, BRMK_FIXTURE_IMAGE, "--input-script", script(), "--turbo"}, env_);
    }

    // Every screenshot of the run against its stored picture.
    void expect_pictures(const char* run) {
        for (const std::string& name : screenshots()) {
            SCOPED_TRACE(std::string(run) + ": " + name);
            Picture got, want;
            ASSERT_TRUE(read_png(dir_ + "/" + name, &got)) << "the run wrote no picture " << name;
            const std::string stored = pictures() + "/" + name;
            const bool known = read_png(stored, &want);
            if (known && got == want) continue;
            const std::string beside = stored.substr(0, stored.size() - 4) + ".got.png";
            write_png(beside, got);
            ADD_FAILURE() << (known ? "the screen differs from " : "no stored picture ") << stored
                          << "; what the run showed is in " << beside;
        }
    }

    std::string dir_;
    std::map<std::string, std::string> env_;
};

// ---------------------------------------------------------------------------
// States saved along the first flow, each loaded in a new process: a state
// saved in a pass of one of the two main loops (map mode, level play past
// its start-up) resumes there, and the flow's own script plays on from it
// to its next stored picture; a state saved anywhere else is refused with
// its reason, the file action counting as failed (status 4), and the new
// process's game goes on exactly as without the load.

struct StatePoint {
    const char* name;
    std::vector<std::string> after;  // the script lines, found in turn, after which it is saved
    const char* resume_to;           // null: refused; else the line the flow's script plays on to
};

const StatePoint kStatePoints[] = {
    {"startup_logo", {"SCREENSHOT logo.png"}, nullptr},
    {"title", {"SCREENSHOT title.png"}, nullptr},
    {"map", {"SCREENSHOT map.png"}, "SCREENSHOT level.png"},
    {"level_start_page", {"WAIT_RAM8 FFD9BA FF"}, nullptr},
    {"level", {"SCREENSHOT level.png"}, "SCREENSHOT pause.png"},
    {"pause_message", {"SCREENSHOT message.png"}, "SCREENSHOT message_graphic.png"},
    {"status_page", {"SCREENSHOT status.png"}, nullptr},
    {"life_restart", {"WAIT_RAM16 FFFA9E 0003", "WAIT_RAM8 FFFCF5 00"}, nullptr},
};

std::vector<std::string> script_lines() {
    std::vector<std::string> lines;
    std::ifstream in(script());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string joined(const std::vector<std::string>& lines, size_t from, size_t to) {
    std::string text;
    for (size_t i = from; i < to; ++i) text += lines[i] + "\n";
    return text;
}

// The machine's state hash that GENESIS_RUN_DONE prints at an ordinary end.
std::string run_done_state(const std::string& err) {
    const size_t at = err.find("RUN_DONE frames=");
    return at == std::string::npos ? std::string() : err.substr(at, err.find('\n', at) - at);
}

class ProductStates : public ProductRun {
protected:
    Result run(const std::string& name, const std::string& text, std::vector<std::string> extra = {}) {
        const std::string path = dir_ + "/" + name;
        testasm::write_file(path, std::vector<uint8_t>(text.begin(), text.end()));
        std::vector<std::string> argv = {BRMK_FIXTURE_EXE, BRMK_FIXTURE_IMAGE, "--input-script", path, "--turbo"};
        argv.insert(argv.end(), extra.begin(), extra.end());
        return testasm::run_captured(argv, env_);
    }
};

TEST_F(ProductStates, ResumeInANewSessionOnlyWhereAMainLoopTakesThemUp) {
    if (flow() != "main") GTEST_SKIP() << "the states are taken along the first flow";
    const std::vector<std::string> lines = script_lines();
    // Where each point's state is saved: after the line its lines lead to.
    std::vector<size_t> at;
    size_t from = 0;
    for (const StatePoint& p : kStatePoints) {
        for (const std::string& line : p.after) {
            from = static_cast<size_t>(std::find(lines.begin() + static_cast<long>(from), lines.end(), line) -
                                       lines.begin());
            ASSERT_LT(from, lines.size()) << p.name << ": no line " << line;
            from += 1;
        }
        at.push_back(from);
    }
    std::string saving;
    size_t done = 0;
    for (size_t i = 0; i < at.size(); ++i) {
        saving += joined(lines, done, at[i]) + "SAVE_STATE " + kStatePoints[i].name + ".bin\n";
        done = at[i];
    }
    const Result saved = run("saving.script", saving + "EXIT 0\n");
    ASSERT_EQ(saved.status, 0) << saved.err;

    // The new session's own game after 90 frames, without a load.
    env_["GENESIS_RUN_DONE"] = "1";
    const Result plain = run("plain.script", "WAIT 30\n", {"--max-frames", "90"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    const std::string own_state = run_done_state(plain.err);
    ASSERT_FALSE(own_state.empty()) << plain.err;

    for (size_t i = 0; i < at.size(); ++i) {
        const StatePoint& p = kStatePoints[i];
        SCOPED_TRACE(p.name);
        const std::string load = std::string("WAIT 30\nLOAD_STATE ") + p.name + ".bin\n";
        const std::string file = dir_ + "/" + p.name + ".bin";
        if (!p.resume_to) {
            const Result r = run(std::string(p.name) + ".script", load, {"--max-frames", "90"});
            EXPECT_EQ(r.status, 4) << r.err;
            EXPECT_NE(r.err.find("[LOAD] refused " + file +
                                 ": saved during a screen that resumes only in the session that saved it\n"),
                      std::string::npos)
                << r.err;
            EXPECT_EQ(run_done_state(r.err), own_state) << r.err;
            continue;
        }
        const size_t to = static_cast<size_t>(std::find(lines.begin() + static_cast<long>(at[i]), lines.end(),
                                                        std::string(p.resume_to)) -
                                              lines.begin());
        ASSERT_LT(to, lines.size()) << p.resume_to;
        const Result r = run(std::string(p.name) + ".script", load + joined(lines, at[i], to + 1) + "EXIT 0\n");
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.err.find("[LOAD] loaded " + file + "\n"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("exact fiber resume"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("dispatch miss"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("[input_script] exiting per script directive (code=0)\n"), std::string::npos) << r.err;
        const std::string shot = std::string(p.resume_to).substr(sizeof "SCREENSHOT " - 1);
        Picture got, want;
        ASSERT_TRUE(read_png(dir_ + "/" + shot, &got)) << shot;
        ASSERT_TRUE(read_png(pictures() + "/" + shot, &want)) << shot;
        EXPECT_TRUE(got == want) << shot << " differs after the resume";
    }
}

TEST_F(ProductRun, ShowsTheStoredScreens) {
    const Result r = play();
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("[input_script] exiting per script directive (code=0)\n"), std::string::npos) << r.err;
    expect_pictures("translated");
}

TEST_F(ProductRun, ForcedIntoTheFloorShowsTheSameScreens) {
    env_["GENESIS_FORCE_INTERP"] = "1";
    const Result r = play();
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("[FORCE_INTERP] enabled"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("watchdog"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("[input_script] exiting per script directive (code=0)\n"), std::string::npos) << r.err;
    expect_pictures("in the floor");
}

}  // namespace
