// Subsystem 19, the message window: the header of the pause's level-end
// question (the window's set-up reads it through the composer's stub, which
// copies it into the composed message's buffer) and of the map message.
#include "brmk_layout.h"
#include "cart_data.h"

namespace fixturecart {

void lay_message(bench::Case& c) {
    // Left 8, top 8, 24 x 6 cells, no graphic, framed (style 1, not
    // skippable), end-action byte 0.
    bytes(c, brmk::pause_message, {8, 8, 24, 6, 0, 1, 0, 0});
    // Left 4, top 4, 32 x 10, no graphic, style 0.
    bytes(c, brmk::map_message, {4, 4, 32, 10, 0, 0, 0, 0});
}

}  // namespace fixturecart
