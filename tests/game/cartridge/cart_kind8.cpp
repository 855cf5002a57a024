// The kind-8 flow's data (cart_kind8.h): a kind-8 type whose own routine
// gives its objects the map collision, the kind-9 blocks that throw them
// out, the type's place check, script slot 0's lists, and the cartridge's
// code where a dying landing bounce goes on.
#include "cart_kind8.h"

#include "brmk_layout.h"

namespace fixturecart {

using namespace kind8;

void lay_kind8(bench::Case& c) {
    // The type's routine, run at the end of every update of its objects:
    // the map collision on, the contacts off; moving sideways, a bouncer.
    // One resting on the ground after its bounce (state 3) goes into the
    // hands of a player who comes within 16 pixels of it: carried by him
    // (state 9, he its owner).
    code(c, kLanderRoutine,
         "        bset    #7,object_type_flags(a0)\n"
         "        bclr    #7,object_type_flags_3(a0)\n"
         "        tst.b   object_x_dir(a0)\n"
         "        bgt.s   lr_still\n"
         "        bset    #0,object_behaviour(a0)\n"
         "lr_still:\n"
         "        cmpi.b  #3,object_contact_state(a0)\n"
         "        bne.s   lr_done\n"
         "        tst.b   object_airborne(a0)\n"
         "        bne.s   lr_done\n"
         "        move.w  (a2),d7\n"
         "        sub.w   (a0),d7\n"
         "        bpl.s   lr_apart\n"
         "        neg.w   d7\n"
         "lr_apart:\n"
         "        cmpi.w  #16,d7\n"
         "        bhi.s   lr_done\n"
         "        move.l  a2,object_owner(a0)\n"
         "        move.b  #9,object_contact_state(a0)\n"
         "lr_done:\n"
         "        rts\n");
    // Its place check: Z set (refused) while two landers live in the
    // object pool. It keeps every register but D0.
    static_assert(kLanderType == 58, "the check looks for the lander's kind/type word");
    code(c, kLanderCheck,
         "        movem.l d1/a1,-(sp)\n"
         "        lea     (object_pool).l,a1\n"
         "        moveq   #31,d1\n"
         "        moveq   #2,d0\n"
         "lc_next:\n"
         "        cmpi.w  #0x083A,object_kind(a1)\n"
         "        bne.s   lc_other\n"
         "        subq.w  #1,d0\n"
         "lc_other:\n"
         "        lea     object_record_size(a1),a1\n"
         "        dbra    d1,lc_next\n"
         "        tst.w   d0\n"
         "        sgt     d0\n"
         "        movem.l (sp)+,d1/a1\n"
         "        tst.b   d0\n"
         "        rts\n");
    // Its row up to the level header rows: no airborne animation, its
    // routine, never resting.
    std::vector<uint8_t> row(13, 0);
    for (int i = 0; i < 4; ++i) row[4 + static_cast<size_t>(i)] = static_cast<uint8_t>(kLanderRoutine >> (24 - 8 * i));
    static_assert(brmk::kind8_type_table + 16 * uint32_t{kLanderType} + 13 == brmk::level_header_rows,
                  "the row's last three bytes are header row 0's");
    bytes(c, brmk::kind8_type_table + 16 * uint32_t{kLanderType}, row);
    longs(c, brmk::kind8_type_check_table + 4 * uint32_t{kLanderType}, {kLanderCheck});
    // The block: visible from the start (look 2, cart_blocks.cpp), so a
    // strike hands out the content at once.
    words(c, brmk::kind9_type_table + 4 * uint32_t{kBlockType}, {2, static_cast<uint16_t>(0x0800 | kLanderType)});
    // Slot 0's lists.
    words(c, kBlockList,
          {0x0100, static_cast<uint16_t>(0x0980 | kBlockType), kStraightBlockX, actions::kJumpRowY, 0x0100,
           static_cast<uint16_t>(0x0980 | kBlockType), kSidewaysBlockX, actions::kJumpRowY, 0x0000});
    words(c, kRefusedList,
          {0x0100, static_cast<uint16_t>(0x0800 | kLanderType), kRefusedCellX, actions::kStandRowY, 0x0000});
    // Where the movement step's landing bounce goes on once it has died
    // out (the cartridge's own code, which the floor runs): the object
    // comes to rest where it lies and returns to the step.
    code(c, brmk::bounce_end_step,
         "        clr.b   object_airborne(a0)\n"
         "        clr.l   object_y_speed(a0)\n"
         "        move.b  #1,object_y_dir(a0)\n"
         "        rts\n");
    // Where the kind-8 update's landing step goes on for an object that met
    // a pool-B piece in the air and whose map probes found nothing (the
    // cartridge's own code, which the floor runs): the object comes to rest
    // on the piece where it lies and returns to the update.
    code(c, brmk::piece_touch_resume,
         "        clr.b   object_airborne(a0)\n"
         "        clr.l   object_y_speed(a0)\n"
         "        move.b  #1,object_y_dir(a0)\n"
         "        rts\n");
}

}  // namespace fixturecart
