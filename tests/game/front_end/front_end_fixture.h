// The front end's fixture on the routine bench: small cartridge texts and
// tables laid over the image, and stand-ins for the neighbours the title,
// the main menu and the options page call. The neighbours that leave a
// trace the screens depend on are small 68000 pieces: the text printer
// writes name-table cells through the VDP ports and moves the cursor on,
// the fades count palette_fade_count down one step a frame, the music fade
// sets music_fade_active; the others return at once and are read from the
// journal. The services already built (frame waits, DMA, VDP set-up, scroll
// writers, joypad) run as themselves.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "routine_bench.h"

namespace frontend {

// Routines under test.
constexpr uint32_t kTitle = 0x09F510;
constexpr uint32_t kFadeFrame = 0x09F7A2;
constexpr uint32_t kFrameFinisher = 0x09F810;
constexpr uint32_t kNewGameAction = 0x09F846;
constexpr uint32_t kOptionsAction = 0x09F86C;
constexpr uint32_t kPasswordAction = 0x09F89A;
constexpr uint32_t kFindByte = 0x09F972;
constexpr uint32_t kBackToTitle = 0x09F986;
constexpr uint32_t kPicture = 0x09F98A;
constexpr uint32_t kLabelNewGame = 0x09F9D4;
constexpr uint32_t kLabelOptions = 0x09F9EA;
constexpr uint32_t kLabelPassword = 0x09FA00;
constexpr uint32_t kRasterHandler = 0x09FA16;
constexpr uint32_t kMosaicBuilder = 0x09FA3C;
constexpr uint32_t kInfoLine = 0x09FA6E;
constexpr uint32_t kOptionsPage = 0x09FB74;
constexpr uint32_t kOptionsFrame = 0x09FC6E;
constexpr uint32_t kOptionsRedraw = 0x09FD72;
constexpr uint32_t kLabelHighlight = 0x09FEC4;
constexpr uint32_t kScreenSetUp = 0x0A06EA;

// Neighbours with 68000 stand-ins.
constexpr uint32_t kTextPrinter = 0x0B60B0;
constexpr uint32_t kFadeToBlack = 0x0B6B38;
constexpr uint32_t kFadeStart = 0x0B697C;
constexpr uint32_t kFadeStep = 0x0B6A4A;
constexpr uint32_t kFadeWait = 0x0C1E7A;
constexpr uint32_t kMusicFade = 0x1FDC52;
// Neighbours that return at once.
constexpr uint32_t kPaletteUpload = 0x0B687E;
constexpr uint32_t kFontLoad = 0x0B5A6A;
constexpr uint32_t kUnpack = 0x0B6D3E;
constexpr uint32_t kNameBlock = 0x0C1F08;
constexpr uint32_t kStarSetUp = 0x0BD364;
constexpr uint32_t kStarMove = 0x0BD14C;
constexpr uint32_t kStarSprites = 0x0BD1F8;
constexpr uint32_t kPlayMusic = 0x1FD83C;
constexpr uint32_t kPlayEffect = 0x1FD922;
constexpr uint32_t kPasswordScreen = 0x0C14B0;
// Where the front end goes on: arrivals.
constexpr uint32_t kNewGame = 0x0B7042;
constexpr uint32_t kPasswordStart = 0x0B707C;
constexpr uint32_t kTitleAgain = 0x09F50A;
// Built services the screens call, run as themselves.
constexpr uint32_t kFrameWait = 0x0B61C0;
constexpr uint32_t kHScrollWrite = 0x0B5AE6;

// The fade-start log: every call of kFadeStart appends the line-3 source it
// was called with (a long) at kFadeLog; kFadeLogCount counts bytes.
constexpr uint32_t kFadeLog = 0xFF0100;
constexpr uint32_t kFadeLogCount = 0xFF00FE;

// The fixture's highlight attribute words, by phase.
constexpr uint16_t kHighlight[3] = {0x2000, 0x4000, 0x6000};

// The options page's lines: the row of each line's value (and of its
// label, which the fixture prints at kLabelColumn).
constexpr int kLineRows[6] = {4, 7, 14, 17, 19, 22};
constexpr int kLabelColumn = 2;

// Where a case's own code stands.
constexpr uint32_t kCaseCode = 0x1FF000;

// Lays the texts and tables of the title and the options page, the
// neighbours' stand-ins (bypassed too where the neighbour is built, so they
// keep answering), and the arrivals at the places the front end goes on to.
void lay_fixture(bench::Case& c);
// Makes a built routine of the front end itself answer as an arrival
// (bypassed), e.g. the options page when the options action is under test.
void arrive_at(bench::Case& c, uint32_t addr);
// Lays a zero-terminated text at a cartridge address (in place of what the
// fixture laid there).
void text(bench::Case& c, uint32_t at, const std::string& s);
// Lays big-endian longs (words) at a cartridge address.
void longs(bench::Case& c, uint32_t at, const std::vector<uint32_t>& v);
void words(bench::Case& c, uint32_t at, const std::vector<uint16_t>& v);

// Pads of a run of frames: `mask` held in frames [from, to), none elsewhere,
// over `n` frames (merged into what is there).
void hold(bench::Case& c, uint16_t mask, int from, int to, int n);

// Reading results.
uint8_t ram8(const bench::Memories& m, uint32_t addr);
uint16_t ram16(const bench::Memories& m, uint32_t addr);
uint32_t ram32(const bench::Memories& m, uint32_t addr);
uint16_t vram16(const bench::Memories& m, uint32_t addr);
// The name-table word of plane A ($C000) at a column and row.
uint16_t cell(const bench::Memories& m, int column, int row);
// The characters of plane A from a cell on, as text (attribute bits cut).
std::string cells_text(const bench::Memories& m, int column, int row, int count);
// The journal's calls of one neighbour.
std::vector<bench::JournalEntry> calls_of(const bench::Result& r, uint32_t at);
// The line-3 sources logged by the fade starts.
std::vector<uint32_t> fade_log(const bench::Memories& m);

}  // namespace frontend
