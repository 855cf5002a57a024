// Cycle figures of translated instruction forms: the MC68000 timing tables
// (m68k_timing.h, the one copy of them) asked with the form's mnemonic, size
// and addressing modes. Every figure a kit instruction charges is computed
// here while the routine is compiled.
#pragma once

#include <cstdint>

#include "m68k_timing.h"
#include "recomp_kit_operands.h"

// Clang 14 refuses a consteval call whose arguments depend on a template
// parameter ("cannot take address of consteval function"); with it the
// figures are constexpr instead. They are the same numbers; only the check
// that every form has a timing-table row is then left to the other
// compilers' builds.
#if defined(__clang__) && __clang_major__ < 15
#define KIT_CONSTEVAL constexpr
#else
#define KIT_CONSTEVAL consteval
#endif

namespace kit::cycles {

// The 6-bit effective-address field that stands for an addressing mode (the
// register number does not change a figure).
constexpr int ea_field(Ea m) {
    const int k = static_cast<int>(m);
    if (m == Ea::None) return -1;
    return k < 7 ? k << 3 : 0x38 + (k - 7);
}

// The figure of one form; a form the tables do not know does not compile.
KIT_CONSTEVAL uint32_t form(M68KMnemonic mn, int size, Ea src, Ea dst, int count = 0,
                        M68kPath path = M68K_PATH_ANY) {
    const int c = m68k_form_cycles({mn, size, ea_field(src), ea_field(dst), count, path});
    if (c < 0) throw "no timing-table row for this instruction form";
    return static_cast<uint32_t>(c);
}

// A shift or rotate by a register count is charged one figure whatever the
// count: the figure of a count of 4 (14 for a byte or word, 16 for a long).
constexpr int kRegisterShiftCount = 4;

// Branch figures, the same for every condition.
constexpr uint32_t bcc_taken = form(MN_Bcc, M68K_SIZE_B, Ea::None, Ea::None, 0, M68K_PATH_TAKEN);
constexpr uint32_t bcc_s_not_taken = form(MN_Bcc, M68K_SIZE_B, Ea::None, Ea::None, 0, M68K_PATH_NOT_TAKEN);
constexpr uint32_t bcc_w_not_taken = form(MN_Bcc, M68K_SIZE_W, Ea::None, Ea::None, 0, M68K_PATH_NOT_TAKEN);
constexpr uint32_t bra = form(MN_BRA, M68K_SIZE_B, Ea::None, Ea::None);
constexpr uint32_t bsr = form(MN_BSR, M68K_SIZE_W, Ea::None, Ea::None);
constexpr uint32_t dbcc_true = form(MN_DBcc, M68K_SIZE_W, Ea::None, Ea::Dn, 0, M68K_PATH_NOT_TAKEN);
constexpr uint32_t dbcc_taken = form(MN_DBcc, M68K_SIZE_W, Ea::None, Ea::Dn, 0, M68K_PATH_TAKEN);
constexpr uint32_t dbcc_expired = form(MN_DBcc, M68K_SIZE_W, Ea::None, Ea::Dn, 0, M68K_PATH_EXPIRED);
constexpr uint32_t rts = form(MN_RTS, M68K_SIZE_NONE, Ea::None, Ea::None);
constexpr uint32_t rte = form(MN_RTE, M68K_SIZE_NONE, Ea::None, Ea::None);
constexpr uint32_t rtr = form(MN_RTR, M68K_SIZE_NONE, Ea::None, Ea::None);

// Register-only forms.
constexpr uint32_t moveq = form(MN_MOVEQ, M68K_SIZE_L, Ea::Imm, Ea::Dn);
constexpr uint32_t exg = form(MN_EXG, M68K_SIZE_L, Ea::Dn, Ea::Dn);
constexpr uint32_t swap = form(MN_SWAP, M68K_SIZE_W, Ea::None, Ea::Dn);
constexpr uint32_t nop = form(MN_NOP, M68K_SIZE_NONE, Ea::None, Ea::None);
constexpr uint32_t move_usp = form(MN_MOVE_USP, M68K_SIZE_L, Ea::None, Ea::None);
constexpr uint32_t link = form(MN_LINK, M68K_SIZE_W, Ea::None, Ea::None);
constexpr uint32_t unlk = form(MN_UNLK, M68K_SIZE_NONE, Ea::None, Ea::None);

// The processor's own control.
constexpr uint32_t trapv = form(MN_TRAPV, M68K_SIZE_NONE, Ea::None, Ea::None);
constexpr uint32_t stop = form(MN_STOP, M68K_SIZE_NONE, Ea::None, Ea::None);
constexpr uint32_t reset = form(MN_RESET, M68K_SIZE_NONE, Ea::None, Ea::None);

}  // namespace kit::cycles
