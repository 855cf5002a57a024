// What the tests that run the hardware sprite table build share: the
// cartridge's bucket routine, which the build's sort runs from work RAM, as
// a fixture.
#pragma once

namespace spritefix {

// A bucket routine of the kind the cartridge keeps at $0A3AB2 (17 words):
// it steps A0 through the records, and for each record whose word +16 is
// not 0 stores that word, through the absolute long at its offset +$0E,
// into its own instruction slot at +$18 and executes it there. The reset
// points the long at the RAM copy's slot.
inline constexpr const char* kBucketRoutine = R"(
bucket_record:
        lea     18(a0),a0
        tst.w   16(a0)
        beq.s   bucket_end
        move.w  16(a0),(bucket_slot).l
        nop
        nop
        nop
bucket_slot:
        nop
        bra.s   bucket_record
bucket_end:
        rts
        nop
        nop
)";

}  // namespace spritefix
