/*
 * Compares two register files and folds the differences into one mask.
 */
#include "contract_check.h"

namespace contractcheck {

uint16_t changed_registers(const M68KState& in, const M68KState& out) {
    uint16_t mask = 0;
    for (int i = 0; i < 8; ++i) {
        if (in.D[i] != out.D[i]) mask |= static_cast<uint16_t>(1u << i);
        // A7 is left out; its place, bit 15, goes to USP.
        if (i < 7 && in.A[i] != out.A[i]) mask |= static_cast<uint16_t>(1u << (8 + i));
    }
    if (in.USP != out.USP) mask |= 0x8000;
    return mask;
}

}  // namespace contractcheck
