// The routine entries the built game calls that are not built yet, with the
// stub of our own that stands in for each until its subsystem lands. A stub
// does the least its callers need: most return at once; a few leave the
// flag or the byte their callers test, and the one that the game continues
// at instead of calling goes on where the flow needs it to. When a
// subsystem builds one of these entries, its row goes (the builder refuses
// a stub over built code).
#include "fixture_cartridge.h"

namespace fixturecart {

namespace {

const std::vector<NotBuilt> kNotBuilt = {
    {0x0A7C78, 10,
     "the objects' window's new top row, the cartridge's own code that the floor runs: here as the bottom row's",
     "        bra.w   .+(0x0A7CBC-0x0A7C78)\n"},
    {0x0A7CBC, 10,
     "the objects' window's new bottom row, the cartridge's own code that the floor runs: here each entry of the "
     "row inside the window's X bounds handed to the entry reader, as the first placement hands them",
     "        and.w   layer_last_row(a0),d7\n"
     "        movea.l a2,a1\n"
     ".walk:  move.l  a1,d1\n"
     "        move.l  (a1)+,d0\n"
     "        cmpa.l  a3,a1\n"
     "        bhi.s   .done\n"
     "        cmp.w   d4,d0\n"
     "        bcs.s   .walk\n"
     ".inside:\n"
     "        cmp.w   d5,d0\n"
     "        bcc.s   .done\n"
     "        move.w  d0,d3\n"
     "        swap    d0\n"
     "        move.w  d4,-(sp)\n"
     "        move.w  d5,-(sp)\n"
     "        jsr     (0x0A7E9E).l\n"
     "        move.w  (sp)+,d5\n"
     "        move.w  (sp)+,d4\n"
     "        move.l  a1,d1\n"
     "        move.l  (a1)+,d0\n"
     "        cmpa.l  a3,a1\n"
     "        bls.s   .inside\n"
     ".done:  rts\n"},
    {0x0AC2D6, 18, "the pacing shooter's frame end, the cartridge's own code that the floor runs: here the close",
     "        bra.w   .-(0x0AC2D6-0x0A94EE)\n"},
    {0x0AC416, 18, "the closing-in walker's frame end, the cartridge's own code that the floor runs: here the close",
     "        bra.w   .-(0x0AC416-0x0A94EE)\n"},
    {0x0BCCF4, 19, "the status page's fourth line, the cartridge's own code that the floor runs: here on at once",
     "        jmp     (0x0BD100).l\n"},
};

}  // namespace

const std::vector<NotBuilt>& not_built() { return kNotBuilt; }

}  // namespace fixturecart
