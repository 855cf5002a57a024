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
    {0x0AC08A, 18, "the jumping drifter's frame end, the cartridge's own code that the floor runs: here the close",
     "        bra.w   .-(0x0AC08A-0x0A94EE)\n"},
    {0x0AC184, 18, "the flapping flyers' frame end, the cartridge's own code that the floor runs: here the close",
     "        bra.w   .-(0x0AC184-0x0A94EE)\n"},
    {0x0AC25A, 18, "the charging rammer's frame end, the cartridge's own code that the floor runs: here the close",
     "        bra.w   .-(0x0AC25A-0x0A94EE)\n"},
    {0x0AC2D6, 18, "the pacing shooter's frame end, the cartridge's own code that the floor runs: here the close",
     "        bra.w   .-(0x0AC2D6-0x0A94EE)\n"},
    {0x0AC416, 18, "the closing-in walker's frame end, the cartridge's own code that the floor runs: here the close",
     "        bra.w   .-(0x0AC416-0x0A94EE)\n"},
    {0x0AC7E6, 18, "the roller's contact reaction, the cartridge's own code that the floor runs: here the movers' bare return",
     "        jmp     (0x0A9482).l\n"},
    {0x0ACB12, 18, "the list follower's state 0 entry, the cartridge's own code that the floor runs: here the movers' bare return",
     "        bra.w   .-(0x0ACB12-0x0A9482)\n"},
    {0x0ACB16, 18, "the list follower's state 1 entry, the cartridge's own code that the floor runs: here the movers' bare return",
     "        bra.w   .-(0x0ACB16-0x0A9482)\n"},
    {0x0ACB1A, 18, "the list follower's state 2 entry, the cartridge's own code that the floor runs: here the movers' bare return",
     "        bra.w   .-(0x0ACB1A-0x0A9482)\n"},
    {0x0BCCF4, 19, "the status page's fourth line, the cartridge's own code that the floor runs: here on at once",
     "        jmp     (0x0BD100).l\n"},
};

}  // namespace

const std::vector<NotBuilt>& not_built() { return kNotBuilt; }

}  // namespace fixturecart
