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
#include <cstring>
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
// States saved along the flows, each loaded in a new process: a state saved
// in a pass of one of the two main loops (map mode, level play past its
// start-up) resumes there, and the flow's own script plays on from it to its
// next stored picture; a state saved anywhere else is refused with its
// reason, the file action counting as failed (status 4), and the new
// process's game goes on exactly as without the load. The new session
// decides from the state itself: a copy with its footer cut off (as an
// earlier version wrote it, naming no image) or with its flag set to say it
// resumes anywhere is refused just the same, and a state the test
// cartridge's program made is refused with or without its footer.

struct StatePoint {
    const char* flow;
    const char* name;
    std::vector<std::string> after;  // the script lines, found in turn, after which it is saved
    const char* then;                // more script before the save, not the flow's own ("" when none)
    const char* resume_to;           // null: refused; else the line the flow's script plays on to
};

const StatePoint kStatePoints[] = {
    {"main", "startup_logo", {"SCREENSHOT logo.png"}, "", nullptr},
    {"main", "title", {"SCREENSHOT title.png"}, "", nullptr},
    {"main", "map", {"SCREENSHOT map.png"}, "", "SCREENSHOT level.png"},
    {"main", "level_start_page", {"WAIT_RAM8 FFD9BA FF"}, "", nullptr},
    {"main", "level", {"SCREENSHOT level.png"}, "", "SCREENSHOT pause.png"},
    {"main", "pause_message", {"SCREENSHOT message.png"}, "", "SCREENSHOT message_graphic.png"},
    {"main", "status_page", {"SCREENSHOT status.png"}, "", nullptr},
    {"main", "life_restart", {"WAIT_RAM16 FFFA9E 0003", "WAIT_RAM8 FFFCF5 00"}, "", nullptr},
    // The map-to-map change, some frames into its wipe.
    {"map", "map_change", {"WAIT_RAM8 FF2799 FF"}, "WAIT 20\n", nullptr},
};

// A copy of a saved state, changed: its 24-byte footer cut off, or the
// footer's flag (its last word) set.
using Bytes = std::vector<uint8_t>;
Bytes footer_cut(Bytes f) {
    f.resize(f.size() - 24);
    return f;
}
Bytes flag_set(Bytes f) {
    f[f.size() - 4] = 1;
    return f;
}

struct DamagedState {
    const char* point;
    const char* copy;  // the name of the copy
    Bytes (*change)(Bytes);
    bool refused;  // else it resumes as its point does
};

const DamagedState kDamagedStates[] = {
    {"title", "title_no_footer", footer_cut, true},
    {"level_start_page", "level_start_page_no_footer", footer_cut, true},
    {"map_change", "map_change_no_footer", footer_cut, true},
    {"title", "title_flag_set", flag_set, true},
    {"map_change", "map_change_flag_set", flag_set, true},
    // An earlier version's state saved in map mode's pass still resumes.
    {"map", "map_no_footer", footer_cut, false},
};

constexpr const char* kSessionOnly = "saved during a screen that resumes only in the session that saved it";
constexpr const char* kNoImage = "names no cartridge image and was not saved in a pass of one of the game's main loops";

std::vector<std::string> script_lines(const std::string& flow_name) {
    std::vector<std::string> lines;
    std::ifstream in(std::string(BRMK_FLOWS_DIR) + "/" + flow_name + ".script");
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
    Result run(const std::string& name, const std::string& text, std::vector<std::string> extra = {},
               const char* exe = BRMK_FIXTURE_EXE, const char* image = BRMK_FIXTURE_IMAGE) {
        const std::string path = dir_ + "/" + name;
        testasm::write_file(path, std::vector<uint8_t>(text.begin(), text.end()));
        std::vector<std::string> argv = {exe, image, "--input-script", path, "--turbo"};
        argv.insert(argv.end(), extra.begin(), extra.end());
        return testasm::run_captured(argv, env_);
    }
    // Loads `file` 30 frames into a new session, which must refuse it for
    // `reason` and go on exactly as its own game without a load.
    void expect_refused(const std::string& file, const std::string& reason, const std::string& own_state) {
        const Result r = run(file + ".script", "WAIT 30\nLOAD_STATE " + file + "\n", {"--max-frames", "90"});
        EXPECT_EQ(r.status, 4) << r.err;
        EXPECT_NE(r.err.find("[LOAD] refused " + dir_ + "/" + file + ": " + reason + "\n"), std::string::npos)
            << r.err;
        EXPECT_EQ(run_done_state(r.err), own_state) << r.err;
    }
    // Loads `file`, saved at `p` (`at` its line in the flow's script), 30
    // frames into a new session: the game resumes portably and the flow's
    // script plays on from there to the picture it shows next.
    void expect_resumes(const std::string& file, const StatePoint& p, const std::vector<std::string>& lines,
                        size_t at) {
        const size_t to = static_cast<size_t>(
            std::find(lines.begin() + static_cast<long>(at), lines.end(), std::string(p.resume_to)) - lines.begin());
        ASSERT_LT(to, lines.size()) << p.resume_to;
        const Result r =
            run(file + ".script", "WAIT 30\nLOAD_STATE " + file + "\n" + joined(lines, at, to + 1) + "EXIT 0\n");
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.err.find("[LOAD] loaded " + dir_ + "/" + file + "\n"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("exact fiber resume"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("dispatch miss"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("[input_script] exiting per script directive (code=0)\n"), std::string::npos) << r.err;
        const std::string shot = std::string(p.resume_to).substr(sizeof "SCREENSHOT " - 1);
        Picture got, want;
        ASSERT_TRUE(read_png(dir_ + "/" + shot, &got)) << shot;
        ASSERT_TRUE(read_png(std::string(BRMK_FIXTURE_PICTURES) + "/" + p.flow + "/" + shot, &want)) << shot;
        EXPECT_TRUE(got == want) << shot << " differs after the resume";
        std::filesystem::remove(dir_ + "/" + shot);
    }
};

TEST_F(ProductStates, ResumeInANewSessionOnlyWhereAMainLoopTakesThemUp) {
    if (flow() != "main") GTEST_SKIP() << "the states are taken along the first flows";
    // Each flow's script, played up to each of its points with a save there.
    std::map<std::string, std::vector<std::string>> lines;
    std::map<std::string, size_t> at;  // the point's line in its flow's script
    std::map<std::string, std::string> saving;
    std::map<std::string, size_t> done;
    for (const StatePoint& p : kStatePoints) {
        if (!lines.count(p.flow)) lines[p.flow] = script_lines(p.flow);
        const std::vector<std::string>& l = lines[p.flow];
        size_t from = done[p.flow];
        for (const std::string& line : p.after) {
            from = static_cast<size_t>(std::find(l.begin() + static_cast<long>(from), l.end(), line) - l.begin());
            ASSERT_LT(from, l.size()) << p.name << ": no line " << line;
            from += 1;
        }
        at[p.name] = from;
        saving[p.flow] += joined(l, done[p.flow], from) + p.then + "SAVE_STATE " + p.name + ".bin\n";
        done[p.flow] = from;
    }
    for (const auto& [flow_name, text] : saving) {
        const Result saved = run("saving_" + flow_name + ".script", text + "EXIT 0\n");
        ASSERT_EQ(saved.status, 0) << saved.err;
    }
    // A state of the test cartridge's program, saved by its own executable.
    const Result other = run("testcart.script", "WAIT 60\nSAVE_STATE testcart.bin\nEXIT 0\n", {}, BRMK_TESTCART_EXE,
                             BRMK_TESTCART_IMAGE);
    ASSERT_EQ(other.status, 0) << other.err;

    // The new session's own game after 90 frames, without a load.
    env_["GENESIS_RUN_DONE"] = "1";
    const Result plain = run("plain.script", "WAIT 30\n", {"--max-frames", "90"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    const std::string own_state = run_done_state(plain.err);
    ASSERT_FALSE(own_state.empty()) << plain.err;

    for (const StatePoint& p : kStatePoints) {
        SCOPED_TRACE(p.name);
        if (p.resume_to) expect_resumes(std::string(p.name) + ".bin", p, lines[p.flow], at[p.name]);
        else expect_refused(std::string(p.name) + ".bin", kSessionOnly, own_state);
    }
    for (const DamagedState& d : kDamagedStates) {
        SCOPED_TRACE(d.copy);
        const auto p = std::find_if(std::begin(kStatePoints), std::end(kStatePoints),
                                    [&d](const StatePoint& sp) { return std::string(sp.name) == d.point; });
        ASSERT_NE(p, std::end(kStatePoints));
        const std::string copy = std::string(d.copy) + ".bin";
        testasm::write_file(dir_ + "/" + copy, d.change(testasm::read_file(dir_ + "/" + d.point + ".bin")));
        if (d.refused) expect_refused(copy, d.change == footer_cut ? kNoImage : kSessionOnly, own_state);
        else expect_resumes(copy, *p, lines[p->flow], at[p->name]);
    }
    {
        SCOPED_TRACE("the test cartridge's state");
        const Bytes theirs = testasm::read_file(dir_ + "/testcart.bin");
        ASSERT_GT(theirs.size(), 24u);
        uint32_t their_crc = 0;
        std::memcpy(&their_crc, theirs.data() + theirs.size() - 8, 4);
        const Bytes image = testasm::read_file(BRMK_FIXTURE_IMAGE);
        const auto our_crc = static_cast<uint32_t>(crc32(0, image.data(), static_cast<uInt>(image.size())));
        char reason[128];
        std::snprintf(reason, sizeof reason, "made with another cartridge image (CRC-32 %08X, this one %08X)",
                      their_crc, our_crc);
        expect_refused("testcart.bin", reason, own_state);
        testasm::write_file(dir_ + "/testcart_no_footer.bin", footer_cut(theirs));
        expect_refused("testcart_no_footer.bin", kNoImage, own_state);
    }
}

// A state file an earlier build saved in level play, where the first flow
// shows level.png (zlib-deflated in states/): that build's passes ended at
// the bottom of the frame, after the V-interrupt, where this one's end just
// before it. A new session loads it as the README says of a state of
// another session or version: the game restarts at the loop it was in and
// plays on, and the flow's script shows the picture it shows next as the
// flow's own play does. (Were the fixture's image no longer the one that
// made it, the state would be refused as made with another image.)
TEST_F(ProductStates, AStateAnEarlierBuildSavedLoadsAsOneOfAnotherSession) {
    if (flow() != "main") GTEST_SKIP() << "the state was taken along the first flow";
    const Bytes packed = testasm::read_file(std::string(BRMK_FIXTURE_STATES) + "/level_saved_by_an_earlier_build.z");
    ASSERT_FALSE(packed.empty());
    Bytes state(400u << 10);
    uLongf size = static_cast<uLongf>(state.size());
    ASSERT_EQ(uncompress(state.data(), &size, packed.data(), static_cast<uLong>(packed.size())), Z_OK);
    state.resize(size);
    ASSERT_GT(state.size(), 24u);
    testasm::write_file(dir_ + "/earlier.bin", state);

    // The footer's last two words: the image's CRC-32 and the flags.
    const uint8_t* named = &state[state.size() - 8];
    const uint32_t named_crc = static_cast<uint32_t>(named[0] | named[1] << 8 | named[2] << 16 | named[3] << 24);
    const Bytes image = testasm::read_file(BRMK_FIXTURE_IMAGE);
    const uint32_t image_crc = static_cast<uint32_t>(crc32(0, image.data(), static_cast<uInt>(image.size())));
    if (named_crc != image_crc) {
        const Result r = run("earlier.script", "WAIT 30\nLOAD_STATE earlier.bin\nWAIT 30\n", {"--max-frames", "90"});
        char why[128];
        std::snprintf(why, sizeof why, "made with another cartridge image (CRC-32 %08X, this one %08X)", named_crc,
                      image_crc);
        EXPECT_EQ(r.status, 4) << r.err;
        EXPECT_NE(r.err.find("[LOAD] refused " + dir_ + "/earlier.bin: " + why + "\n"), std::string::npos) << r.err;
        return;
    }
    const std::vector<std::string> lines = script_lines("main");
    const size_t at =
        static_cast<size_t>(std::find(lines.begin(), lines.end(), std::string("SCREENSHOT level.png")) - lines.begin()) +
        1;
    ASSERT_LT(at, lines.size());
    const StatePoint point{"main", "earlier", {"SCREENSHOT level.png"}, "", "SCREENSHOT pause.png"};
    expect_resumes("earlier.bin", point, lines, at);
}

// ---------------------------------------------------------------------------
// The pause's question in a new session. A state saved while the first flow's
// pause has its question on screen is loaded by new processes, each of which
// answers it one way once the question has opened again from its start: A
// restarts the level, the question's time-out leaves for map mode, Start
// resumes play. Each script waits on the game's own variables for what the
// answer does and ends with EXIT 0 only once that is done; an answer that
// comes to nothing leaves the run at its frame limit without it.

constexpr uint32_t kLevelNumber = 0xFFF844;
constexpr uint32_t kLifeLostState = 0xFFF968;
constexpr uint32_t kLevelChangeRequest = 0xFFF9B7;
constexpr uint32_t kSequencePointer = 0xFFF99E;
constexpr uint32_t kLoopFrameCounter = 0xFFE392;
constexpr uint32_t kLivesA = 0xFFFA9E;
constexpr size_t kPlaneA = 0xC000, kPlaneABytes = 0x1000;

uint32_t ram_at(const Bytes& ram, uint32_t addr, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = v << 8 | ram.at((addr & 0xFFFF) + static_cast<uint32_t>(i));
    return v;
}

struct PauseAnswer {
    const char* name;
    const char* script;  // from the question opened again to the answer's work done
};

const PauseAnswer kPauseAnswers[] = {
    // A, once the question is typed and waits for its answer (it is typed
    // within 100 frames of its text phase, and waits 400 more): the pause's
    // restart takes the level through the lost-life states from 1, the fade
    // to black, and the level entry, which clears the restart flag as it
    // restores the lives saved at the level's start.
    {"restart",
     "WAIT_RAM16 FFE394 0100\nPRESS A 3\nWAIT_RAM8 FFE263 01\nWAIT_RAM16 FFF9A0 0000\nWAIT_RAM8 FFF968 01\n"
     "WAIT_RAM8 FFFBDC 00\nDUMP_RAM restart.ram\n"},
    // No button: the question gives up after 400 frames with the answer 2,
    // and the pause's exit request takes the level to map mode, whose count
    // since its start passes $40 on its way to $80.
    {"leave",
     "WAIT_RAM8 FFE263 02\nWAIT_RAM16 FFF9A0 0000\nWAIT_RAM16 FFF844 0000\nWAIT_RAM8 FF279A 40\n"
     "WAIT_RAM8 FF279A 80\n"},
    // Start: the question closes and the level plays on.
    {"resume",
     "WAIT_RAM16 FFE394 0100\nPRESS START 3\nWAIT_RAM16 FFF9A0 0000\nDUMP_RAM resume_closed.ram\n"
     "DUMP_VRAM resume_closed.vram\nWAIT 60\nDUMP_RAM resume_on.ram\n"},
};

TEST_F(ProductStates, ThePausesQuestionAnswersInANewSessionAsInTheSessionThatSavedIt) {
    if (flow() != "main") GTEST_SKIP() << "the state is taken along the first flow";
    // The first flow up to its picture of the question, opened to its full
    // width, and a save there; the saving session then answers Start itself.
    const std::vector<std::string> lines = script_lines("main");
    const auto at = std::find(lines.begin(), lines.end(), std::string("SCREENSHOT message.png"));
    ASSERT_NE(at, lines.end());
    const Result saved = run("saving.script", joined(lines, 0, static_cast<size_t>(at - lines.begin())) +
                                                  "SAVE_STATE question.bin\nDUMP_RAM question.ram\n"
                                                  "WAIT_RAM16 FFE394 0100\nPRESS START 3\nWAIT_RAM16 FFF9A0 0000\n"
                                                  "DUMP_VRAM saving_closed.vram\nEXIT 0\n");
    ASSERT_EQ(saved.status, 0) << saved.err;
    const Bytes at_save = testasm::read_file(dir_ + "/question.ram");
    ASSERT_EQ(ram_at(at_save, kSequencePointer, 4), 0x09C664u) << "the state was not saved at the pause's question";

    for (const PauseAnswer& a : kPauseAnswers) {
        SCOPED_TRACE(a.name);
        // The question opens again from its start: the box from 2 columns
        // wide to its full 30.
        const Result r = run(std::string(a.name) + ".script",
                             std::string("WAIT 30\nLOAD_STATE question.bin\nWAIT_RAM16 FFE24A 0002\n"
                                         "WAIT_RAM16 FFE24A 001E\n") +
                                 a.script + "EXIT 0\n",
                             {"--max-frames", "3000"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.err.find("[LOAD] saved in another session: the game restarts at the loop it was in\n"),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(r.err.find("dispatch miss"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("[input_script] exiting per script directive (code=0)\n"), std::string::npos)
            << "the answer did not do its work within the frame limit\n"
            << r.err;
    }

    // The restart kept the level and the lives it had.
    const Bytes restarted = testasm::read_file(dir_ + "/restart.ram");
    ASSERT_FALSE(restarted.empty());
    EXPECT_EQ(ram_at(restarted, kLevelNumber, 2), ram_at(at_save, kLevelNumber, 2));
    EXPECT_EQ(ram_at(restarted, kLivesA, 2), ram_at(at_save, kLivesA, 2));

    // Resumed: no message, no lost life, no level change pending, the same
    // level, and its frames running on (most of the 60, some of which the
    // pause spends waiting for Start to be let go).
    const Bytes closed = testasm::read_file(dir_ + "/resume_closed.ram");
    const Bytes on = testasm::read_file(dir_ + "/resume_on.ram");
    ASSERT_FALSE(closed.empty());
    ASSERT_FALSE(on.empty());
    for (const Bytes* ram : {&closed, &on}) {
        EXPECT_EQ(ram_at(*ram, kSequencePointer, 4), 0u);
        EXPECT_EQ(ram_at(*ram, kLifeLostState, 1), 0u);
        EXPECT_EQ(ram_at(*ram, kLevelChangeRequest, 1), 0u);
        EXPECT_EQ(ram_at(*ram, kLevelNumber, 2), ram_at(at_save, kLevelNumber, 2));
    }
    const uint32_t frames = (ram_at(on, kLoopFrameCounter, 2) - ram_at(closed, kLoopFrameCounter, 2)) & 0xFFFF;
    EXPECT_GE(frames, 50u);
    // The closed question left plane A as the saving session's own closing
    // left it: the box the interrupted window had drawn is gone with it.
    const Bytes mine = testasm::read_file(dir_ + "/resume_closed.vram");
    const Bytes theirs = testasm::read_file(dir_ + "/saving_closed.vram");
    ASSERT_EQ(mine.size(), 0x10000u);
    ASSERT_EQ(theirs.size(), 0x10000u);
    EXPECT_TRUE(std::equal(mine.begin() + kPlaneA, mine.begin() + kPlaneA + kPlaneABytes, theirs.begin() + kPlaneA))
        << "plane A's name table differs from the saving session's";
}

// ---------------------------------------------------------------------------
// The pause's answer given before the save. The window takes some frames to
// close after the answer before the pause acts on it; a state saved in those
// frames is loaded by a new process, which gives no input: the window closes
// on from where it was and the answer acts as in the session that saved it.
// Each saving session plays the first flow to the question, answers it once
// typed (or lets it time out), saves while the box closes (its rows, the pause
// between, its columns) and goes on to what the answer does; each loading
// session must reach the same within a frame limit that the question asked
// again from its start (its time-out alone is 400 frames) would overrun.

constexpr uint32_t kLevelRestartFlag = 0xFFFBDC;
constexpr uint32_t kAnswer = 0xFFE263;
constexpr uint32_t kBoxWidth = 0xFFE24A, kBoxHeight = 0xFFE24C;  // as it opens and closes
constexpr uint32_t kBoxFullHeight = 0xFFE248;

struct AnsweredPause {
    const char* name;
    uint8_t answer_value;  // msg_answer
    const char* answer;    // from the typed question to the save
    const char* outcome;  // from the save to the answer's work done, in both sessions
};

const AnsweredPause kAnsweredPauses[] = {
    // A: the restart's dim (the lost-life state 1) and the level entry,
    // which clears the restart flag.
    {"restart", 1, "WAIT_RAM16 FFE394 0100\nPRESS A 3\nWAIT_RAM8 FFE263 01\nWAIT_RAM16 FFE24C 0006\n",
     "WAIT_RAM16 FFF9A0 0000\nWAIT_RAM8 FFF968 01\nDUMP_RAM $.dim.ram\nWAIT_RAM8 FFFBDC 00\n"
     "DUMP_RAM $.ram\n"},
    // Start: play goes on in the level.
    {"resume", 0, "WAIT_RAM16 FFE394 0100\nPRESS START 3\nWAIT_RAM16 FFE24A 0010\n",
     "WAIT_RAM16 FFF9A0 0000\nDUMP_VRAM $.vram\nDUMP_RAM $.closed.ram\nWAIT 60\nDUMP_RAM $.ram\n"},
    // The time-out, saved in the pause between the rows and the columns:
    // map mode.
    {"leave", 2, "WAIT_RAM8 FFE263 02\nWAIT_RAM16 FFE24C 0002\nWAIT 5\n",
     "WAIT_RAM16 FFF9A0 0000\nWAIT_RAM16 FFF844 0000\nWAIT_RAM8 FF279A 40\nDUMP_RAM $.ram\n"},
};

// The outcome's script with its dumps named for one session.
std::string named(const char* outcome, const std::string& session) {
    std::string text(outcome);
    for (size_t at; (at = text.find('$')) != std::string::npos;) text.replace(at, 1, session);
    return text;
}

TEST_F(ProductStates, ThePausesAnswerGivenBeforeTheSaveActsInANewSessionAsInTheSessionThatSavedIt) {
    if (flow() != "main") GTEST_SKIP() << "the state is taken along the first flow";
    const std::vector<std::string> lines = script_lines("main");
    const auto typed = std::find(lines.begin(), lines.end(), std::string("SCREENSHOT message_text.png"));
    ASSERT_NE(typed, lines.end());
    const std::string to_the_question = joined(lines, 0, static_cast<size_t>(typed - lines.begin()) + 1);

    for (const AnsweredPause& a : kAnsweredPauses) {
        SCOPED_TRACE(a.name);
        const std::string state = std::string(a.name) + ".bin";
        const Result saved = run(std::string("saving_") + a.name + ".script",
                                 to_the_question + a.answer + "SAVE_STATE " + state + "\nDUMP_RAM " + a.name +
                                     ".at_save.ram\n" + named(a.outcome, std::string("saving_") + a.name) +
                                     "EXIT 0\n",
                                 {"--max-frames", "5000"});
        ASSERT_EQ(saved.status, 0) << saved.err;
        ASSERT_NE(saved.err.find("[input_script] exiting per script directive (code=0)\n"), std::string::npos)
            << saved.err;
        const Bytes at_save = testasm::read_file(dir_ + "/" + a.name + ".at_save.ram");
        ASSERT_EQ(ram_at(at_save, kSequencePointer, 4), 0x09C664u) << "not saved with the question on screen";
        ASSERT_EQ(ram_at(at_save, kAnswer, 1), a.answer_value);
        ASSERT_TRUE(ram_at(at_save, kBoxWidth, 2) < 30 ||
                    ram_at(at_save, kBoxHeight, 2) < ram_at(at_save, kBoxFullHeight, 2))
            << "not saved while the box closes";

        const Result r = run(std::string(a.name) + ".script",
                             "WAIT 30\nLOAD_STATE " + state + "\nWAIT 1\n" +
                                 named(a.outcome, std::string("loading_") + a.name) + "EXIT 0\n",
                             {"--max-frames", "300"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.err.find("[LOAD] saved in another session: the game restarts at the loop it was in\n"),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(r.err.find("dispatch miss"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("[input_script] exiting per script directive (code=0)\n"), std::string::npos)
            << "the answer did not do its work within the frame limit\n"
            << r.err;
    }

    const auto dump = [this](const std::string& name) { return testasm::read_file(dir_ + "/" + name); };
    const Bytes at_save = dump("restart.at_save.ram");
    ASSERT_FALSE(at_save.empty());
    // The restart: the same level, and the lives it had, restored.
    for (const char* session : {"saving_restart", "loading_restart"}) {
        SCOPED_TRACE(session);
        const Bytes dim = dump(std::string(session) + ".dim.ram");
        const Bytes restarted = dump(std::string(session) + ".ram");
        ASSERT_FALSE(dim.empty());
        ASSERT_FALSE(restarted.empty());
        EXPECT_EQ(ram_at(dim, kLevelRestartFlag, 1), 0xFFu) << "the restart's dim without the restart asked for";
        EXPECT_EQ(ram_at(restarted, kLevelNumber, 2), ram_at(at_save, kLevelNumber, 2));
        EXPECT_EQ(ram_at(restarted, kLivesA, 2), ram_at(at_save, kLivesA, 2));
    }
    // Play goes on: no message, no lost life, no level change, the same
    // level, its frames running; plane A as the saving session's closing
    // left it.
    for (const char* session : {"saving_resume", "loading_resume"}) {
        SCOPED_TRACE(session);
        const Bytes closed = dump(std::string(session) + ".closed.ram");
        const Bytes on = dump(std::string(session) + ".ram");
        ASSERT_FALSE(closed.empty());
        ASSERT_FALSE(on.empty());
        for (const Bytes* ram : {&closed, &on}) {
            EXPECT_EQ(ram_at(*ram, kSequencePointer, 4), 0u);
            EXPECT_EQ(ram_at(*ram, kLifeLostState, 1), 0u);
            EXPECT_EQ(ram_at(*ram, kLevelChangeRequest, 1), 0u);
            EXPECT_EQ(ram_at(*ram, kLevelNumber, 2), ram_at(at_save, kLevelNumber, 2));
        }
        EXPECT_GE((ram_at(on, kLoopFrameCounter, 2) - ram_at(closed, kLoopFrameCounter, 2)) & 0xFFFF, 50u);
    }
    const Bytes mine = dump("loading_resume.vram");
    const Bytes theirs = dump("saving_resume.vram");
    ASSERT_EQ(mine.size(), 0x10000u);
    ASSERT_EQ(theirs.size(), 0x10000u);
    EXPECT_TRUE(std::equal(mine.begin() + kPlaneA, mine.begin() + kPlaneA + kPlaneABytes, theirs.begin() + kPlaneA))
        << "plane A's name table differs from the saving session's";
    // The time-out: map mode.
    for (const char* session : {"saving_leave", "loading_leave"}) {
        const Bytes map = dump(std::string(session) + ".ram");
        ASSERT_FALSE(map.empty()) << session;
        EXPECT_EQ(ram_at(map, kLevelNumber, 2), 0u) << session;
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
