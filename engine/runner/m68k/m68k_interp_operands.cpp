// Operands of interpreted instructions: the 68000 addressing modes over the
// register file and the memory entry points.
#include "genesis_runtime.h"
#include "m68k_interp_internal.h"
#include "m68k_ops.h"

// Turns a 68000 effective-address field into a place to read or write. The extension reader starts
// past the instruction's own words, and resolving an operand then takes words from it in order and
// applies any address-register step. The resulting location can be read and written repeatedly
// without stepping again, so an operand should be resolved once and its location reused. Registers
// are shared through g_cpu, and a disallowed register write is reported through the flag below,
// which this code sets but does not clear.
int s_illegal_ea;

int m68ki_ext_own(const M68KInstr* ins) {
    switch (ins->mnemonic) {
        case MN_ORI: case MN_ANDI: case MN_SUBI: case MN_ADDI: case MN_EORI: case MN_CMPI:
            return ins->size == M68K_SIZE_L ? 2 : 1;
        case MN_BTST: case MN_BCHG: case MN_BCLR: case MN_BSET:
            return (ins->words[0] & 0x0100) ? 0 : 1;  // the static form's bit number
        case MN_MOVEM: return 1;  // the register mask
        default: return 0;
    }
}

// Word 0 is the opcode, so a long CMPI, with two own words, starts its operand at word index 3 and
// byte offset 6.
ExtR m68ki_ext_start(const M68KInstr* ins) {
    const int own = m68ki_ext_own(ins);
    return ExtR{ins, 1 + own, 2 + 2u * static_cast<uint32_t>(own)};
}

static uint16_t next_ext(ExtR& ext) {
    // Past the last decoded word the value is 0, yet the position still advances, so wi and bp
    // stay in step.
    const uint16_t w = ext.wi < ext.ins->word_count ? ext.ins->words[ext.wi] : 0;
    ext.wi += 1;
    ext.bp += 2;
    return w;
}

// The index term of d8(An,Xn) and d8(PC,Xn): the brief extension word's
// register as a sign-extended word or as a long, plus the 8-bit displacement.
static uint32_t index_offset(uint16_t w) {
    // For 0x9002, bit 15 and the register field pick A1, bit 11 clear takes its low word
    // sign-extended, and the low byte adds 2.
    const int r = (w >> 12) & 7;
    const uint32_t x = (w & 0x8000) ? g_cpu.A[r] : g_cpu.D[r];
    return ((w & 0x0800) ? x : m68k_sext16(x)) + m68k_sext8(w);
}

// (An)+ and -(An) step by the size, but a byte access through A7 keeps the
// stack pointer even.
static uint32_t step_of(int reg, int sz) {
    if (sz == M68K_OPSZ_B) return reg == 7 ? 2u : 1u;
    return sz == M68K_OPSZ_W ? 2u : 4u;
}

M68kiLoc m68ki_resolve(ExtR& ext, int ea, int sz) {
    const int mode = (ea >> 3) & 7, reg = ea & 7;
    M68kiLoc loc{M68KI_LOC_MEM, reg, 0, 0};
    switch (mode) {
        case 0: loc.kind = M68KI_LOC_DREG; break;
        case 1: loc.kind = M68KI_LOC_AREG; break;
        case 2: loc.addr = g_cpu.A[reg]; break;
        case 3:
            loc.addr = g_cpu.A[reg];
            g_cpu.A[reg] += step_of(reg, sz);
            break;
        case 4:
            // The step comes before the address is taken, so the location is the lowered address.
            g_cpu.A[reg] -= step_of(reg, sz);
            loc.addr = g_cpu.A[reg];
            break;
        case 5: loc.addr = g_cpu.A[reg] + m68k_sext16(next_ext(ext)); break;
        case 6: loc.addr = g_cpu.A[reg] + index_offset(next_ext(ext)); break;
        default:
            switch (reg) {
                // The short absolute form is sign-extended: 0x8000 addresses 0xFFFF8000.
                case 0: loc.addr = m68k_sext16(next_ext(ext)); break;
                case 1: {
                    // The high word is read in its own statement because C++ does not fix the
                    // order in which the operands of | are evaluated.
                    const uint32_t hi = next_ext(ext);
                    loc.addr = (hi << 16) | next_ext(ext);
                    break;
                }
                case 2: {
                    // The base is the extension word's own address, so it must be taken before
                    // next_ext moves bp. At 0x1000 with no own words, a displacement of 0x10 gives
                    // 0x1012.
                    const uint32_t base = ext.ins->addr + ext.bp;
                    loc.kind = M68KI_LOC_PCREL;
                    loc.addr = base + m68k_sext16(next_ext(ext));
                    break;
                }
                case 3: {
                    const uint32_t base = ext.ins->addr + ext.bp;
                    loc.kind = M68KI_LOC_PCREL;
                    loc.addr = base + index_offset(next_ext(ext));
                    break;
                }
                case 4:
                    loc.kind = M68KI_LOC_IMM;
                    if (sz == M68K_OPSZ_L) {
                        const uint32_t hi = next_ext(ext);
                        loc.imm = (hi << 16) | next_ext(ext);
                    } else {
                        loc.imm = next_ext(ext);  // a byte immediate is its word's low byte
                    }
                    break;
                default: loc.kind = M68KI_LOC_NONE; break;
            }
            break;
    }
    return loc;
}

uint32_t m68ki_read(const M68kiLoc& loc, int sz) {
    const uint32_t mask = m68k_sz_mask(sz);
    switch (loc.kind) {
        case M68KI_LOC_DREG: return g_cpu.D[loc.reg] & mask;
        case M68KI_LOC_AREG: return g_cpu.A[loc.reg] & mask;
        case M68KI_LOC_MEM:
        case M68KI_LOC_PCREL:
            if (sz == M68K_OPSZ_B) return m68k_read8(loc.addr);
            if (sz == M68K_OPSZ_W) return m68k_read16(loc.addr);
            return m68k_read32(loc.addr);
        case M68KI_LOC_IMM: return loc.imm & mask;
        case M68KI_LOC_NONE: return 0;
    }
    return 0;
}

void m68ki_write(const M68kiLoc& loc, int sz, uint32_t value) {
    const uint32_t mask = m68k_sz_mask(sz);
    switch (loc.kind) {
        // Bits above the size survive: writing byte 0x12 over 0xAABBCCDD leaves 0xAABBCC12.
        case M68KI_LOC_DREG: g_cpu.D[loc.reg] = (g_cpu.D[loc.reg] & ~mask) | (value & mask); break;
        case M68KI_LOC_AREG: s_illegal_ea = 1; break;
        case M68KI_LOC_MEM:
            if (sz == M68K_OPSZ_B) m68k_write8(loc.addr, value & 0xFF);
            else if (sz == M68K_OPSZ_W) m68k_write16(loc.addr, value & 0xFFFF);
            else m68k_write32(loc.addr, value);
            break;
        default: break;  // PC-relative, immediate and invalid destinations
    }
}

bool m68ki_address(ExtR& ext, int ea, uint32_t* addr) {
    // Resolving has its usual effects even when the result is false: an immediate still takes two
    // extension words here, and (An)+ or -(An) steps by 4.
    const M68kiLoc loc = m68ki_resolve(ext, ea, M68K_OPSZ_L);
    if (loc.kind != M68KI_LOC_MEM && loc.kind != M68KI_LOC_PCREL) return false;
    *addr = loc.addr;
    return true;
}

void m68ki_push32(uint32_t v) {
    g_cpu.A[7] -= 4;
    m68k_write32(g_cpu.A[7], v);
}

uint32_t m68ki_pop32() {
    const uint32_t v = m68k_read32(g_cpu.A[7]);
    g_cpu.A[7] += 4;
    return v;
}
