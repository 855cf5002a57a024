// Subsystem 9, the camera: the camera path of level 2 (its header row asks
// for one, cart_level.cpp). Once the level has faded in, the path takes the
// camera from where the player's placement put it 144 pixels right at 2
// pixels a frame and back at 4, then hands back to the follow, which centres
// its window on the player.
#include "brmk_layout.h"
#include "cart_data.h"

namespace fixturecart {

void lay_camera(bench::Case& c) {
    // Three record offsets, all to the one record: key level_number / 2 = 1,
    // applies (bit 7), mode $80 (hand back at the end), then the list.
    words(c, brmk::camera_script_table, {6, 6, 6, 0x0001, 0x8080,  //
                                         0x8002, 160, 0, 0x8004, 16, 0, 0});
}

}  // namespace fixturecart
