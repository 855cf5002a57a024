/*
 * Holds the cheat menu's state in file-wide variables and paints it onto a pixel buffer.
 * trainer_init resets all of that state, so trainer_set_choice has to follow it or its row is
 * lost. One index, s_selected, serves both kinds of row: 0 to s_count-1 are the items and s_count
 * is the choice row. Toggling flips a bit of s_mask, adjusting steps s_choice, and trainer_draw
 * only reads what these calls have left.
 */
#include "trainer.h"

#include <cstdlib>
#include <cstring>

#include "util/overlay_draw.h"

namespace {

constexpr uint32_t kPanelFill = 0xE8101A31;  // partly transparent: the game shows through
constexpr uint32_t kPanelEdge = 0xFFB66937;
constexpr uint32_t kHighlight = 0xFFF6C66B;
constexpr uint32_t kText = 0xFFF2F1EA;
constexpr int kPanelWidth = 288;
constexpr int kRowHeight = 18;

// The label and value tables are kept by pointer, not copied, so they must outlive their use here.
const char* const* s_labels;
int s_count;
const char* s_choice_title;
const char* const* s_choice_values;
int s_choice_count;
int s_choice;
// Bit i belongs to s_labels[i]; bits from s_count up stay 0, since both the preset and the toggle
// are limited to existing items.
uint32_t s_mask;
int s_selected;
int s_open;

// Wraps `v` into 0..n-1 (n > 0), also for negative values.
int wrap(long long v, int n) {
    // The remainder takes the sign of v: -1 % 5 is -1, and adding 5 gives 4. The long long
    // argument keeps index plus delta from overflowing an int.
    const long long r = v % n;
    return static_cast<int>(r < 0 ? r + n : r);
}

int menu_rows() { return s_count + (s_choice_count > 0 ? 1 : 0); }

const char* choice_value_text() {
    if (s_choice_count <= 0 || !s_choice_values) return nullptr;
    return s_choice_values[s_choice];
}

}  // namespace

void trainer_init(const char* const* labels, int count) {
    s_labels = labels;
    // The limit of 8 gives each item its own mask bit and keeps the shifts by s_count in range.
    s_count = labels ? (count < 0 ? 0 : count > kTrainerMaxItems ? kTrainerMaxItems : count) : 0;
    s_choice_title = nullptr;
    s_choice_values = nullptr;
    s_choice_count = 0;
    s_choice = 0;
    s_mask = 0;
    s_selected = 0;
    s_open = 0;
    const char* preset = getenv("GENESIS_TRAINER_MASK");
    if (preset && s_count > 0) {
        // Three items give 7, so a preset of 0x1F is cut to 7.
        const uint32_t items = (1u << s_count) - 1u;
        s_mask = static_cast<uint32_t>(strtoul(preset, nullptr, 0)) & items;
    }
}

void trainer_set_choice(const char* title, const char* const* values, int count) {
    s_choice_title = title;
    s_choice_values = values;
    // A count of 0 passes this test but still shows no row, because the users of s_choice_count
    // ask for more than 0.
    if (title && values && count >= 0) {
        s_choice_count = count;
        s_choice = 0;
        const char* preset = getenv("GENESIS_TRAINER_CHOICE");
        if (preset && count > 0) {
            // With 4 values a preset of 6 selects index 2; the count > 0 test above keeps the
            // remainder from dividing by zero.
            s_choice = static_cast<int>(strtoul(preset, nullptr, 0) % static_cast<unsigned long>(count));
        }
    } else {
        s_choice_count = 0;
        s_choice = 0;
    }
}

int trainer_choice() { return s_choice_count > 0 ? s_choice : 0; }

uint32_t trainer_mask() { return s_mask; }

int trainer_menu_open() { return s_open && s_count > 0; }

void trainer_menu_set_open(int open) { s_open = (open && s_count > 0) ? 1 : 0; }

void trainer_menu_move(int delta) {
    const int rows = menu_rows();
    if (rows > 0) s_selected = wrap(static_cast<long long>(s_selected) + delta, rows);
}

void trainer_menu_adjust(int delta) {
    if (s_choice_count > 0 && s_selected == s_count) {
        s_choice = wrap(static_cast<long long>(s_choice) + delta, s_choice_count);
    }
}

void trainer_toggle_selected() {
    if (s_selected >= 0 && s_selected < s_count) s_mask ^= 1u << s_selected;
}

void trainer_draw(uint32_t* pixels, int stride, int rows, int width, int height) {
    (void)rows;
    if (!trainer_menu_open() || !pixels) return;
    const int n = s_count;
    const int r = menu_rows();
    // 26 pixels above the first row and 8 below the last. Three items and a choice row give 18 * 4
    // + 34 = 106, which in a 320 x 224 picture puts the panel at x = 16, y = 59.
    const int panel_h = kRowHeight * r + 34;
    // Centred; integer division truncates toward zero, so a panel one pixel
    // taller than the picture still sits at 0.
    const int x = width > kPanelWidth - 2 ? (width - kPanelWidth) / 2 : 0;
    const int y = height - panel_h >= -1 ? (height - panel_h) / 2 : 0;

    gen_ovl_fill_rect(pixels, stride, height, x, y, kPanelWidth, panel_h, kPanelFill);
    gen_ovl_stroke_rect(pixels, stride, height, x, y, kPanelWidth, panel_h, kPanelEdge);
    gen_ovl_draw_text(pixels, stride, height, x + 10, y + 8, "TRAINER", kHighlight, 1);

    for (int i = 0; i < n; ++i) {
        const int line = y + 26 + kRowHeight * i;
        const bool selected = s_selected == i;
        const bool on = (s_mask >> i) & 1u;
        if (selected) gen_ovl_draw_text(pixels, stride, height, x + 8, line, ">", kHighlight, 1);
        gen_ovl_draw_text(pixels, stride, height, x + 18, line, s_labels[i], selected ? kHighlight : kText, 1);
        gen_ovl_draw_text(pixels, stride, height, x + 238, line, on ? "(ON)" : "(OFF)", on ? kHighlight : kText, 1);
    }

    if (s_choice_count > 0) {
        const int line = y + 26 + kRowHeight * n;
        const bool selected = s_selected == n;
        const uint32_t colour = selected ? kHighlight : kText;
        const char* value = choice_value_text();
        // Counts 8 pixels per character. A four-letter value is 32 wide: "<" goes to x + 220, the
        // value to x + 236, ending at x + 268, and ">" stays at x + 276.
        const int value_w = 8 * static_cast<int>(value ? strlen(value) : 0);
        if (selected) gen_ovl_draw_text(pixels, stride, height, x + 8, line, ">", colour, 1);
        gen_ovl_draw_text(pixels, stride, height, x + 18, line, s_choice_title, colour, 1);
        // The value is right-aligned against the closing bracket.
        gen_ovl_draw_text(pixels, stride, height, x + 252 - value_w, line, "<", colour, 1);
        gen_ovl_draw_text(pixels, stride, height, x + 268 - value_w, line, value, colour, 1);
        gen_ovl_draw_text(pixels, stride, height, x + 276, line, ">", colour, 1);
    }
}
