// The second effects flow (flows/effects_b.script, slot 16's room that the
// effects flow leaves): on the actions flow's level 8, a list of script slot
// 0 places the thrown item from a placeholder cell while the player holds
// the fuel pack (contact kind 10): its first update sends it off from his
// hand, and it lands and bursts (effect kind 34). Its descriptor lies in the
// slot's object block after the effects flow's, its list and animation
// records in the slot's area past the effects flow's.
#include "brmk_layout.h"
#include "cart_actions.h"
#include "cart_data.h"

namespace fixturecart {

namespace {

using namespace effects_b;

constexpr uint32_t kRecords = kThrownList + 0x10;  // four animation records
constexpr uint32_t kDescriptor = flow_objects(kSlot) + 0x200;
static_assert(kDescriptor + kKind4DescriptorSize <= flow_objects(kSlot) + flow_objects_size(kSlot), "the block");

// The thrown item: its one slot routine, the map collision in the air (+88
// bit 7) and the routine run in the air as well (+91 bit 3), so that it
// keeps its trail while it flies.
constexpr uint32_t kThrown = 0x0A9ACC;
constexpr uint32_t kAirFlags = 0x80000008;

}  // namespace

void lay_effects_b(bench::Case& c) {
    lay_type_descriptor(c, kThrownType, kDescriptor, kind4_descriptor({kThrown, kRecords, kAirFlags}));
    for (uint32_t r = 0; r < 4; ++r) words(c, kRecords + 4 * r, {kRisingWalkerScript, 0x0800});
    // The list: one command 1 (the item into the placeholder cell of row 11
    // that the actions flow's second held object takes) and the end.
    words(c, kThrownList,
          {0x0100, static_cast<uint16_t>(0x0400 | kThrownType), actions::kHeldCellX[1], actions::kStandRowY, 0x0000});
}

}  // namespace fixturecart
