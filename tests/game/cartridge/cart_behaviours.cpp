// Subsystem 18, the object behaviours: the watch-and-charge walker's step
// table, which says on which steps of its animation it looks for the
// player. The charger of cart_objects.cpp looks in front on every step.
#include "brmk_layout.h"
#include "cart_data.h"

namespace fixturecart {

void lay_behaviours(bench::Case& c) { bytes(c, brmk::watch_step_table, std::vector<uint8_t>(12, 0)); }

}  // namespace fixturecart
