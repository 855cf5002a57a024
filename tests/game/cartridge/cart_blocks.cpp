// Kind-9 blocks: two types and their looks, and the list a script slot
// runs late in the flow to place one in the level's placeholder cell
// (cart_level.cpp). The block is hidden at first (a look without a
// picture); struck from below it becomes its visible type, a 16 x 16 block
// of colour 2, whose content word names action 4: struck again, it starts
// the extending row. The row's blocks and its closing block are blocks 9
// and 8, whose fixed block words the fixture leaves 0: both show the
// common art's first tile. Also the blocks' side responses and the dip of a
// ridden block.
#include "brmk_layout.h"
#include "cart_data.h"

namespace fixturecart {

namespace {

constexpr uint32_t kArea = area(17);
constexpr uint32_t kTiles = kArea;             // the visible look's four tiles
constexpr uint32_t kEmptiedTiles = kArea + 0x80;  // the emptied look's
constexpr uint32_t kBlockList = kArea + 0x100;    // flow.script arms a slot with it
constexpr uint32_t kContentBlockList = kBlockList + 0x20;  // and later with this one
constexpr uint8_t kHiddenLook = 1, kVisibleLook = 2, kEmptiedLook = 3;

}  // namespace

void lay_blocks(bench::Case& c) {
    static_assert(kBlockList == 0x1E2100 && kContentBlockList == 0x1E2120, "flow.script names the lists' addresses");
    bytes(c, kTiles, std::vector<uint8_t>(4 * 32, 0x22));
    longs(c, brmk::kind9_anim_table + 8 * kHiddenLook, {0, 0x00100010});
    longs(c, brmk::kind9_anim_table + 8 * kVisibleLook, {kTiles, 0x00100010});
    words(c, brmk::kind9_type_table + 4 * kHiddenBlockType,
          {kHiddenLook, static_cast<uint16_t>(0x0900 | kRowBlockType), kVisibleLook, kRowStartContent});
    // The second block, in the placeholder cell of its own: hidden at
    // first, then the same visible look with the health pickup as its
    // content (cart_objects.cpp lays its kind-8 row); handed out, the
    // block takes the look after it, a block of colour 3.
    bytes(c, kEmptiedTiles, std::vector<uint8_t>(4 * 32, 0x33));
    longs(c, brmk::kind9_anim_table + 8 * kEmptiedLook, {kEmptiedTiles, 0x00100010});
    words(c, brmk::kind9_type_table + 4 * kHiddenContentBlockType,
          {kHiddenLook, static_cast<uint16_t>(0x0900 | kContentBlockType), kVisibleLook,
           static_cast<uint16_t>(0x0800 | kPickupType)});
    // The ending types the game names (the empty block, the shower's, the
    // burst's and the script trigger's): the emptied look, no content.
    for (uint16_t end : {brmk::kind9_empty_type, brmk::kind9_shower_end_type, brmk::kind9_burst_end_type,
                         brmk::kind9_script_end_type})
        words(c, brmk::kind9_type_table + 4 * uint32_t{static_cast<uint8_t>(end)}, {kEmptiedLook, 0x0000});
    // A block the player stands on dips a pixel a frame, to 3 pixels below
    // its rest row, and rises back the same way once he leaves it.
    bytes(c, brmk::kind9_ride_offsets, {0, 1, 2, 3, 3});
    // A struck block's type change is written into its layout word only
    // for a layout type whose byte here is 0: every type keeps its word.
    // The table's room ends at the code of the action routines (type 105
    // the last), and the kind-9 type table's row of the effects flow's
    // breakable type lies over four of its bytes.
    constexpr uint32_t kKeepEnd = brmk::kind9_keep_type_flags + 106;
    constexpr uint32_t kBreakableRow = brmk::kind9_type_table + 4 * uint32_t{effects_flow::kBreakableType};
    static_assert(kBreakableRow > brmk::kind9_keep_type_flags && kBreakableRow + 4 < kKeepEnd);
    bytes(c, brmk::kind9_keep_type_flags, std::vector<uint8_t>(kBreakableRow - brmk::kind9_keep_type_flags, 0xFF));
    bytes(c, kBreakableRow + 4, std::vector<uint8_t>(kKeepEnd - kBreakableRow - 4, 0xFF));
    words(c, kContentBlockList, {0x0100, static_cast<uint16_t>(0x0900 | kHiddenContentBlockType), kContentBlockCellX,
                                 kPlaceholderY, 0x0000});
    words(c, kBlockList, {0x0100, static_cast<uint16_t>(0x0900 | kHiddenBlockType), kPlaceholderX, kPlaceholderY,
                          0x0000});
    // The side responses, the cartridge's code between the stretches of
    // the contact routine, which the floor runs: a player rising into a
    // block's side is set beside it, clear of its edge (D2 = the player's
    // half width - 6, D3 = the block's left edge), and loses its carried
    // horizontal speed; back to the contact code's caller.
    code(c, brmk::kind9_left_side_routine,
         "        sub.w   d2,d3\n"
         "        subq.w  #1,d3\n"
         "        move.w  d3,player_x(a2)\n"
         "        clr.l   player_momentum(a2)\n"
         "        move.b  #1,player_momentum_dir(a2)\n"
         "        rts\n");
    code(c, brmk::kind9_right_side_routine,
         "        add.w   object_width(a0),d3\n"
         "        add.w   d2,d3\n"
         "        addq.w  #1,d3\n"
         "        move.w  d3,player_x(a2)\n"
         "        clr.l   player_momentum(a2)\n"
         "        move.b  #1,player_momentum_dir(a2)\n"
         "        rts\n");
}

}  // namespace fixturecart
