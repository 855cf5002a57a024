// The level loop on the routine bench: the addresses of the loop's routines
// and of the neighbours they call, recording stand-ins for those neighbours
// (each bypassed too, so that it keeps answering once its own routine is
// built) and arrivals at the places the loop continues at, a level state
// with player record A current, and readers of the results.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "routine_bench.h"

namespace loopfix {

// Routines under test.
constexpr uint32_t kRestart = 0x0B71C0;
constexpr uint32_t kSubLoop = 0x0B7234;
constexpr uint32_t kEntry = 0x0B7274;
constexpr uint32_t kLoopRestart = 0x0B72C4;
constexpr uint32_t kHead = 0x0B72C8;
constexpr uint32_t kBody = 0x0B731E;
constexpr uint32_t kOpening = 0x0BC324;
constexpr uint32_t kPlace = 0x0BC408;
constexpr uint32_t kAppend = 0x0BC424;

// Neighbours: game system services.
constexpr uint32_t kHscroll = 0x0B5AE6;
constexpr uint32_t kVscroll = 0x0B5C3C;
constexpr uint32_t kDmaQueue = 0x0B5C7C;
constexpr uint32_t kDmaRun = 0x0B5D3E;
constexpr uint32_t kDmaNow = 0x0B5E08;
constexpr uint32_t kVblankWait = 0x0B61C0;
constexpr uint32_t kLineWait = 0x0B61D0;
constexpr uint32_t kPlainWait = 0x0B620E;
constexpr uint32_t kSine = 0x0B64E0;
constexpr uint32_t kRandom = 0x0B676A;
constexpr uint32_t kRelease = 0x0B67AC;
constexpr uint32_t kPaletteUpload = 0x0B687E;
constexpr uint32_t kFadeIn = 0x0B697C;
constexpr uint32_t kFadeStep = 0x0B6A4A;
constexpr uint32_t kFadeOut = 0x0B6B38;
constexpr uint32_t kDimmed = 0x0B6BFC;
// Sound.
constexpr uint32_t kPlayMusic = 0x1FD83C;
constexpr uint32_t kPlayEffect = 0x1FD922;
constexpr uint32_t kMusicFade2 = 0x1FDC4A;
constexpr uint32_t kMusicFade4 = 0x1FDC52;
// Level flow.
constexpr uint32_t kStartUp = 0x0BA73E;
constexpr uint32_t kPalettesOn = 0x0BA88E;
constexpr uint32_t kProgress = 0x0BB516;
constexpr uint32_t kRangeTest = 0x0BB5EE;
constexpr uint32_t kStatusBar = 0x0BB724;
// Sprites.
constexpr uint32_t kSpriteBuild = 0x0A3336;
constexpr uint32_t kSpriteReset = 0x0A3A3A;
constexpr uint32_t kCellList = 0x0A39DA;
// Scripts, background and camera.
constexpr uint32_t kAnimatedTiles = 0x0A811A;
constexpr uint32_t kTriggers = 0x0B111A;
constexpr uint32_t kPeriodic = 0x0B1D32;
constexpr uint32_t kPlaneA = 0x0B1DB6;
constexpr uint32_t kPlaneB = 0x0B1DD0;
constexpr uint32_t kTileWriter = 0x0B23D4;
constexpr uint32_t kBgScroll = 0x0B24E0;
constexpr uint32_t kCellsWrite = 0x0B2A7C;
constexpr uint32_t kCellsUpdate = 0x0B2AB8;
constexpr uint32_t kLineTable = 0x0B2B9A;
constexpr uint32_t kCameraFollow = 0x0B2CBA;
constexpr uint32_t kCameraCentre = 0x0B2F9E;
// Objects, player, effects.
constexpr uint32_t kPoolB = 0x0A3B3C;
constexpr uint32_t kEffects = 0x0A5126;
constexpr uint32_t kVramRequests = 0x0A81EA;
constexpr uint32_t kRemoveAll = 0x0A888C;
constexpr uint32_t kRemoveUncarried = 0x0A88F0;
constexpr uint32_t kObjects = 0x0A8E80;
constexpr uint32_t kExitRequest = 0x0B0470;
constexpr uint32_t kContactBox = 0x0B340A;
constexpr uint32_t kStopPlayer = 0x0B39B8;
constexpr uint32_t kPlayerControl = 0x0B3A5E;
constexpr uint32_t kPlayerPalette = 0x0BD412;
constexpr uint32_t kSecondAnimation = 0x0BD540;
constexpr uint32_t kPlayerAnimation = 0x0BD81E;
// Message window, map mode, front end, closing screen.
constexpr uint32_t kShowMessage = 0x0A089A;
constexpr uint32_t kMessageWindow = 0x0A08A8;
constexpr uint32_t kButtonAnswer = 0x0A16CA;
constexpr uint32_t kAcceptedButtons = 0x0A16FC;
constexpr uint32_t kMapStart = 0x0A1D44;
constexpr uint32_t kFrontEnd = 0x09F4B8;
constexpr uint32_t kClosingScreen = 0x0C575E;

// The per-frame updates of the frame body in their order; 0 stands for the
// one-shot hook's place.
extern const std::vector<uint32_t> kRows;

// Player records.
constexpr uint32_t kPlayerA = 0xFFFA06;
constexpr uint32_t kPlayerB = 0xFFFAEE;

// A case's own code, above the game's last routine.
constexpr uint32_t kOwnCode = 0x1FF000;

// Return stand-ins, journalled, for each address (bypassed).
void returns(bench::Case& c, std::initializer_list<uint32_t> at);
void returns(bench::Case& c, const std::vector<uint32_t>& at);
// Arrivals (bypassed): the case ends at the first one reached.
void arrivals(bench::Case& c, std::initializer_list<uint32_t> at);
// A stand-in that sets registers and flags, then returns (bypassed).
void answers(bench::Case& c, uint32_t at, bench::Registers set);
// A stand-in that runs the 68000 source laid at its address (bypassed).
void own_code(bench::Case& c, uint32_t at, const std::string& source);
// Removes the stand-in and the bypass of an address (the real routine runs).
void real(bench::Case& c, uint32_t at);

// Every neighbour of the loop head, the message sub-loop, the frame body
// with its pause, and the life restart answers with a return; the places
// they continue at are arrivals: the loop head, the level entry, the life
// restart, the loop restart, the map-mode start, the closing screen and the
// front end. The real routines under test then run one step each.
void stand_in_all(bench::Case& c);

// A level state: level 9, player record A current at (400, 300) with 3
// lives, health 2 of 4, base health 3; record B beside it.
void level_state(bench::Case& c);

// Z set or clear as a stand-in's answer.
bench::Registers z_flag(bool set);

// The journal's addresses, in order.
std::vector<uint32_t> journal_addresses(const bench::Result& r);
// The journal's calls of one address.
std::vector<bench::JournalEntry> calls_of(const bench::Result& r, uint32_t at);
// Addresses as text ("$0B72C8 $0A81EA ...") for failure messages.
std::string addresses_text(const std::vector<uint32_t>& at);

uint8_t ram8(const bench::Memories& m, uint32_t addr);
uint16_t ram16(const bench::Memories& m, uint32_t addr);
uint32_t ram32(const bench::Memories& m, uint32_t addr);
uint16_t vram16(const bench::Memories& m, uint32_t addr);

}  // namespace loopfix
