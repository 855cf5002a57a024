/*
 * Supplies the judgement used when vector cases are checked: a table searched by mnemonic says
 * what to leave out of a comparison, a predicate picks out forms with no single real time, and a
 * record groups mismatches by instruction form. Only the record keeps state.
 */
#include "m68k_vector_check.h"

namespace {

// The search stops at the first match, so a second row for a mnemonic would have no effect. The
// runner tallies by reason text, so rows with identical wording are counted together.
const M68kVectorIntended kIntended[] = {
    {MN_CHK, M68K_LEAVE_CASE, "CHK is not executed by the floor (status 1), even when it would not trap"},
    {MN_TRAPV, M68K_LEAVE_CASE, "TRAPV is not executed by the floor (status 1), even when V is clear"},
    {MN_STOP, M68K_LEAVE_CASE, "STOP is not executed by the floor (status 1)"},
    {MN_RESET, M68K_LEAVE_CASE, "RESET is not executed by the floor (status 1)"},
    {MN_ABCD, M68K_LEAVE_SR_V, "decimal instructions clear V; the processor leaves a by-product of its correction there"},
    {MN_SBCD, M68K_LEAVE_SR_V, "decimal instructions clear V; the processor leaves a by-product of its correction there"},
    {MN_NBCD, M68K_LEAVE_SR_V, "decimal instructions clear V; the processor leaves a by-product of its correction there"},
};

}  // namespace

const M68kVectorIntended* m68k_vector_intended(M68KMnemonic mn) {
    for (const auto& i : kIntended)
        if (i.mnemonic == mn) return &i;
    return nullptr;
}

bool m68k_vector_time_depends_on_operands(const M68KInstr& ins) {
    switch (ins.mnemonic) {
        case MN_MULU: case MN_MULS: case MN_DIVU: case MN_DIVS: return true;
        case MN_BCHG: case MN_BCLR: case MN_BSET: return (ins.words[0] & 0x0100) && (ins.src_ea >> 3) == 0;
        case MN_ASL: case MN_ASR: case MN_LSL: case MN_LSR: case MN_ROL: case MN_ROR: case MN_ROXL: case MN_ROXR:
            return !ins.mem_shift && ins.src_ea >= 0;  // a register count
        default: return false;
    }
}

void M68kVectorDisagreements::add(const M68kVectorCase& c, const std::string& what) {
    const size_t end = c.name.rfind(' ');
    // "001 NOP 4e71" gives "NOP": four leading characters and everything from the last space go. A
    // name too short for that is kept whole.
    const std::string form = c.name.size() > 4 && end != std::string::npos && end > 4 ? c.name.substr(4, end - 4) : c.name;
    const std::string key = form + ":" + what;
    // The new kind is already in the map when its size is read, so the 60th kind still gets an
    // example and the 61st is only counted.
    if (kinds[key]++ == 0 && kinds.size() <= 60) first << "  " << c.name << ":" << what << "\n";
}
