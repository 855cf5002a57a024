// The trainer: up to eight on/off cheats and one optional multiple-choice
// row, and the menu that shows them over the picture.
//
// It knows nothing of the game. The labels, the choice row and what each
// item does come from the game adapter, whose trainer_apply hook the frame
// loop calls before every frame with trainer_mask() and trainer_choice(), so
// the mask and the choice act whether the menu is open or not.
#pragma once

#include <cstdint>

constexpr int kTrainerMaxItems = 8;

// Sets the items (the adapter owns the label texts; count is limited to
// 0..8, 0 with no labels) and clears the choice row, the mask, the selection
// and the open flag. GENESIS_TRAINER_MASK (decimal, 0x hexadecimal or 0
// octal), when set, presets the mask, limited to the items that exist.
void trainer_init(const char* const* labels, int count);
// Sets the choice row (no row unless title and values are given and count
// is not negative); GENESIS_TRAINER_CHOICE, when set, presets the value
// index modulo the count.
void trainer_set_choice(const char* title, const char* const* values, int count);

// The current value index of the choice row (0 without one) and the item
// mask (bit i = item i on).
int trainer_choice();
uint32_t trainer_mask();

// Non-zero while the menu is open; it never opens without items.
int trainer_menu_open();
void trainer_menu_set_open(int open);
// Moves the highlight over the item rows and the choice row, wrapping.
void trainer_menu_move(int delta);
// Steps the choice row's value, wrapping; only while the choice row is
// highlighted.
void trainer_menu_adjust(int delta);
// Flips the highlighted item (the choice row is not an item).
void trainer_toggle_selected();

// Draws the open menu, centred in the visible width x height area of an ARGB
// buffer of `stride` pixels per row; everything is clipped to stride x
// height. `rows` is not used. Nothing is drawn while the menu is closed.
void trainer_draw(uint32_t* pixels, int stride, int rows, int width, int height);
