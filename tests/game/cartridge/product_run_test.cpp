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
