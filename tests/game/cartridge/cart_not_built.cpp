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

// The level's placement: record A the current player, record B the other,
// record A given the standing box (half width 8, width 16, height 16) and
// plane A as its layer, which the player's collision with the map reads,
// and the camera placed around record A where it stands.
const char* const kPlacement =
    "        move.l  #player_record_a,(player_object_ptr).w\n"
    "        move.l  #player_record_b,(player_other_ptr).w\n"
    "        move.w  #8,(player_record_a+object_half_width).w\n"
    "        move.w  #16,(player_record_a+object_width).w\n"
    "        move.w  #16,(player_record_a+object_height).w\n"
    "        move.l  #layer_a,(player_record_a+player_layer).w\n"
    "        move.w  (player_record_a+player_x).w,d2\n"
    "        move.w  (player_record_a+player_y).w,d3\n"
    "        jmp     (0x0B2F9E).l\n";

// The new game's player set-up: record A's lives and health from the start
// values.
const char* const kNewGamePlayers =
    "        move.w  (start_lives).w,(player_record_a+player_lives).w\n"
    "        move.w  (start_health).w,(player_record_a+player_health).w\n"
    "        move.w  (start_health).w,(player_record_a+player_max_health).w\n"
    "        move.w  (start_health).w,(player_record_a+player_base_health).w\n"
    "        rts\n";


const std::vector<NotBuilt> kNotBuilt = {
    {0x0B3016, 14, "level placement: here record A current (its box and layer), record B the other, the camera around record A", kPlacement},
    {0x0B334E, 14, "new game's player set-up: here record A's lives and health", kNewGamePlayers},
    {0x0B33D8, 14, "records a start position", ""},
    {0x0B340A, 14, "contact set-up of the current player", ""},
    {0x0B34DC, 14, "landing impact of a fall", ""},
    {0x0BCCF4, 19, "the status page's fourth line, the cartridge's own code that the floor runs: here on at once",
     "        jmp     (0x0BD100).l\n"},
    {0x0BD412, 14, "player palette state, once a frame", ""},
    {0x0BD540, 14, "animation of the second player record", ""},
    {0x0BD81E, 14, "animation of the current player record", ""},
};

}  // namespace

const std::vector<NotBuilt>& not_built() { return kNotBuilt; }

}  // namespace fixturecart
