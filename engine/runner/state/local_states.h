// Nine save slots with picture thumbnails, the rewind history, and the two
// full-window menus through which they are used: the slot menu ("SAVE
// STATES", a 3 x 3 grid of slots) and the rewind strip ("REWIND").
//
// The state files ("native_save_%d.bin") are written and read by the state
// file module; this one chooses the slot, keeps a thumbnail file beside each
// state file ("native_save_%d.bin.thumb") and shows what exists. Rewind keeps
// whole rollback blobs in a snapshot ring, one every few presented frames,
// each with a thumbnail of the frame that was on screen.
//
// Everything runs on the main thread between frames, while the game fiber
// is parked.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kLocalSlotCount = 9;
constexpr int kThumbWidth = 128;
constexpr int kThumbHeight = 90;
constexpr int kThumbPixels = kThumbWidth * kThumbHeight;  // 11,520
constexpr size_t kThumbFileSize = 8 + 4 * static_cast<size_t>(kThumbPixels);  // 46,088
constexpr int kLocalPanelWidth = 640;
constexpr int kLocalPanelHeight = 448;

// Thumbnail file: "GTHUMB1" and a zero byte, then 128 x 90 pixels as u32
// little-endian ARGB, top row first. Bytes after the pixels are ignored.
extern const char kThumbMagic[8];

// One rewind entry beside the ring: the ring tick of the snapshot and the
// thumbnail of the frame presented when it was taken.
struct LocalSnap {
    uint32_t tick;
    uint32_t thumb[kThumbPixels];
};

// What the rewind history is kept within.
constexpr int kRewindDepthMin = 4;
constexpr int kRewindDepthMax = 240;
constexpr int kRewindIntervalMin = 1;
constexpr int kRewindIntervalMax = 60;

// Menu modes.
enum : int { LOCAL_MENU_NONE = 0, LOCAL_MENU_REWIND = 1, LOCAL_MENU_SLOTS = 2 };

// Once at start-up: the directory of the slot files (with its trailing
// separator; null or empty means the working directory) and the rewind
// settings. CARTFORGE_REWIND ('0...' turns rewind off), CARTFORGE_REWIND_DEPTH
// and CARTFORGE_REWIND_INTERVAL override them. The depth is kept within
// 4..240 and the interval within 1..60. Any earlier configuration is shut
// down first.
void genesis_local_states_configure(const char* dir, int rewind_enabled, int depth, int interval);
// Frees the rewind history and closes any menu.
void genesis_local_states_shutdown();

// Once per presented frame, after presentation, with the frame just shown
// (ARGB, `stride` pixels per row): refreshes the live thumbnail and takes a
// rewind snapshot every `interval` frames. Nothing happens while a menu is
// open.
void genesis_local_states_note_frame(const uint32_t* pixels, int stride, int width, int height);
// Empties the rewind history (after a state file was loaded, so rewinding
// never crosses a load).
void genesis_local_states_clear();
// After a successful save of slot 1-9 made outside the menu: writes that
// slot's thumbnail from the live one. Other numbers are ignored.
void genesis_local_states_slot_saved(int slot);

// Opening (1 when opened; never while another menu is open). The rewind
// strip needs rewind on and at least two snapshots.
int genesis_local_states_open_rewind();
int genesis_local_states_open_menu();
// The open menu's mode (LOCAL_MENU_*).
int genesis_local_states_is_open();
// The highlighted slot number (1-9) of the slot menu.
int genesis_local_states_selected_slot();
// Moves the highlight: in the slot menu by `step` slots (left/right 1,
// up/down 3), clamped to slots 1-9; in the rewind strip by `step` snapshots
// toward the newest (-1 is one older), clamped to those that exist.
void genesis_local_states_move(int step);
// Closes any menu.
void genesis_local_states_cancel();
// Loads the highlighted slot or restores the highlighted snapshot; 1 on
// success (the menu then closes), 0 on failure or with nothing open.
int genesis_local_states_accept();
// In the slot menu only: saves into the highlighted slot; 1 on success (the
// menu stays open).
int genesis_local_states_save();
// Draws the open menu into a 640 x 448 ARGB panel and returns it; 0 (the
// outputs untouched) when no menu is open.
int genesis_local_states_overlay(const uint32_t** pixels, int* width, int* height);

// The live thumbnail (128 x 90 ARGB), for tools and tests.
const uint32_t* genesis_local_states_live_thumb();
// Snapshots in the rewind history now.
int genesis_local_states_snapshot_count();
