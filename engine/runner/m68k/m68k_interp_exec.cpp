// Executing one decoded instruction: operands through m68k_interp_operands,
// results and condition codes from the shared operation semantics.
#include "genesis_runtime.h"
#include "m68k_interp.h"
#include "m68k_interp_internal.h"
#include "m68k_ops.h"

namespace {

using BinaryOp = M68kResult (*)(int, uint32_t, uint32_t, uint16_t);
using ShiftOp = M68kResult (*)(int, uint32_t, uint32_t, uint16_t);

// State of the one instruction being executed. next starts as the address after the instruction,
// so only flow handlers touch it; execute hands it to the caller only when the status is M68KI_OK.
struct Exec {
    const M68KInstr* ins;
    uint16_t op;
    int sz;  // the instruction's size as an operation size
    ExtR ext;
    uint32_t next;
};

// Replaces the whole SR, not just the flags: each operation takes the old SR and returns a
// complete new one. A value loaded from memory must go through m68k_sr_write or m68k_ccr_write
// first.
void set_sr(uint16_t sr) { g_cpu.SR = sr; }

// A read-modify-write of the instruction's main operand: one location for
// the read and the write, so (An)+ and -(An) step once.
int rmw(Exec& x, int ea, BinaryOp fn, uint32_t src) {
    const M68kiLoc loc = m68ki_resolve(x.ext, ea, x.sz);
    // Operations take the source before the destination. The order matters for SUB, where the
    // location's value is the one subtracted from.
    const M68kResult r = fn(x.sz, src, m68ki_read(loc, x.sz), g_cpu.SR);
    m68ki_write(loc, x.sz, r.value);
    set_sr(r.sr);
    return M68KI_OK;
}

// The form without a source operand: src_ea names the location that is both read and written.
int unary_rmw(Exec& x, M68kResult (*fn)(int, uint32_t, uint16_t)) {
    const M68kiLoc loc = m68ki_resolve(x.ext, x.ins->src_ea, x.sz);
    const M68kResult r = fn(x.sz, m68ki_read(loc, x.sz), g_cpu.SR);
    m68ki_write(loc, x.sz, r.value);
    set_sr(r.sr);
    return M68KI_OK;
}

// Resolving an operand steps (An)+ and -(An), so call this exactly once per operand and in the
// processor's order. The size is a parameter because some instructions, such as MULU, read a word
// whatever x.sz says.
uint32_t read_operand(Exec& x, int ea, int sz) {
    const M68kiLoc loc = m68ki_resolve(x.ext, ea, sz);
    return m68ki_read(loc, sz);
}

// Merges the result into the low part of Dn: a byte 0x12 put into 0xAABBCCDD leaves 0xAABBCC12.
// Byte and word results must go through here or the upper bits are lost.
void put_dreg(int r, int sz, uint32_t v) {
    const uint32_t mask = m68k_sz_mask(sz);
    g_cpu.D[r] = (g_cpu.D[r] & ~mask) | (v & mask);
}

// ADD, SUB, AND, OR: bit 8 of the opcode sends the result to memory.
int exec_alu(Exec& x, BinaryOp fn) {
    const int r = x.ins->reg;
    // In the memory form Dn is the source and the addressed location the destination; below, the
    // roles are reversed.
    if (x.op & 0x0100) return rmw(x, x.ins->src_ea, fn, g_cpu.D[r]);
    const uint32_t s = read_operand(x, x.ins->src_ea, x.sz);
    const M68kResult res = fn(x.sz, s, g_cpu.D[r], g_cpu.SR);
    put_dreg(r, x.sz, res.value);
    set_sr(res.sr);
    return M68KI_OK;
}

// ADDX, SUBX, ABCD, SBCD: Dy,Dx or -(Ay),-(Ax), the source first.
int exec_extended(Exec& x, BinaryOp fn) {
    // The destination register comes from the decoder, the source from the low three bits of the
    // opcode.
    const int rx = x.ins->reg, ry = x.op & 7;
    if (!x.ins->predec_mem_form) {
        const M68kResult res = fn(x.sz, g_cpu.D[ry], g_cpu.D[rx], g_cpu.SR);
        put_dreg(rx, x.sz, res.value);
        set_sr(res.sr);
        return M68KI_OK;
    }
    // 0x20 is mode 4, -(An), in the mode and register field. Source and destination are resolved
    // separately, so with the same register it steps twice: for bytes and A0 = 0x1002 the source
    // is read at 0x1001 and the destination at 0x1000.
    const uint32_t s = read_operand(x, 0x20 | ry, x.sz);
    return rmw(x, 0x20 | rx, fn, s);
}

// These adapters drop or ignore a parameter so that the operations fit the common function types.
// The decimal and TAS operations take no size, so their callers set x.sz to byte for the operand
// access.
M68kResult abcd_op(int, uint32_t s, uint32_t d, uint16_t sr) { return m68k_op_abcd(s, d, sr); }
M68kResult sbcd_op(int, uint32_t s, uint32_t d, uint16_t sr) { return m68k_op_sbcd(s, d, sr); }
M68kResult nbcd_op(int, uint32_t d, uint16_t sr) { return m68k_op_nbcd(d, sr); }
M68kResult tas_op(int, uint32_t d, uint16_t sr) { return m68k_op_tas(d, sr); }
M68kResult clr_op(int sz, uint32_t, uint16_t sr) { return m68k_op_clr(sz, sr); }

int exec_shift(Exec& x, ShiftOp fn) {
    // The memory form works on one word and shifts it by one place; the decoded size and count are
    // not consulted.
    if (x.ins->mem_shift) {
        const M68kiLoc loc = m68ki_resolve(x.ext, x.ins->src_ea, M68K_OPSZ_W);
        const M68kResult r = fn(M68K_OPSZ_W, m68ki_read(loc, M68K_OPSZ_W), 1, g_cpu.SR);
        m68ki_write(loc, M68K_OPSZ_W, r.value);
        set_sr(r.sr);
        return M68KI_OK;
    }
    // A negative src_ea marks an immediate count. A count from a register is taken modulo 64, so
    // 0x41 shifts by 1 and 0x40 by 0; the zero case goes to the operation as well, which still
    // sets the flags.
    const uint32_t count = x.ins->src_ea < 0 ? x.ins->imm32 : (g_cpu.D[x.ins->src_ea & 7] & 63u);
    const int r = x.ins->reg;
    const M68kResult res = fn(x.sz, g_cpu.D[r], count, g_cpu.SR);
    put_dreg(r, x.sz, res.value);
    set_sr(res.sr);
    return M68KI_OK;
}

// BTST, BCHG, BCLR, BSET: a data register is a long, memory a byte.
int exec_bit(Exec& x) {
    // Bit 8 of the opcode selects a bit number held in a register over an immediate one. It is
    // passed on unreduced, together with the operand size.
    const uint32_t bit = (x.op & 0x0100) ? g_cpu.D[x.ins->reg] : x.ins->imm32;
    const int ea = x.ins->src_ea;
    const int sz = (ea >> 3) == 0 ? M68K_OPSZ_L : M68K_OPSZ_B;
    const M68kiLoc loc = m68ki_resolve(x.ext, ea, sz);
    const uint32_t v = m68ki_read(loc, sz);
    // BTST leaves before the write below, so a tested memory location sees a read and no write.
    if (x.ins->mnemonic == MN_BTST) {
        set_sr(m68k_op_btst(sz, v, bit, g_cpu.SR));
        return M68KI_OK;
    }
    M68kResult r{};
    if (x.ins->mnemonic == MN_BCHG) r = m68k_op_bchg(sz, v, bit, g_cpu.SR);
    else if (x.ins->mnemonic == MN_BCLR) r = m68k_op_bclr(sz, v, bit, g_cpu.SR);
    else r = m68k_op_bset(sz, v, bit, g_cpu.SR);
    m68ki_write(loc, sz, r.value);
    set_sr(r.sr);
    return M68KI_OK;
}

int exec_movem(Exec& x) {
    // The mask is the word after the opcode, ahead of any extension words of the address. Without
    // it the mask is 0 and no register is transferred.
    const uint16_t mask = x.ins->word_count > 1 ? x.ins->words[1] : 0;
    const int ea = x.ins->src_ea, mode = ea >> 3, an = ea & 7;
    const int sz = x.ins->size == M68K_SIZE_L ? M68K_OPSZ_L : M68K_OPSZ_W;
    const uint32_t step = sz == M68K_OPSZ_L ? 4u : 2u;
    // Numbers the registers 0 to 15 as D0-D7, A0-A7 and yields a reference, so the same lookup
    // serves loads and stores.
    auto reg_ref = [](int i) -> uint32_t& { return i < 8 ? g_cpu.D[i] : g_cpu.A[i - 8]; };
    if (!(x.op & 0x0400)) {  // registers to memory
        if (mode == 4) {
            // -(An): the mask runs from A7 (bit 0) down to D0 (bit 15), and
            // An is written once at the end, so a stored An is its old value.
            uint32_t addr = g_cpu.A[an];
            for (int i = 0; i < 16; ++i) {
                if (!(mask & (1u << i))) continue;
                addr -= step;
                // Bit i stands for register 15 - i here. With A0 = 0x1000, long size and mask
                // 0x8001, A7 goes to 0xFFC and then D0 to 0xFF8, so memory still holds the
                // registers in ascending order.
                const uint32_t v = reg_ref(15 - i);
                if (sz == M68K_OPSZ_L) m68k_write32(addr, v);
                else m68k_write16(addr, v & 0xFFFF);
            }
            g_cpu.A[an] = addr;
            return M68KI_OK;
        }
        uint32_t addr = 0;
        // An unusable destination is only flagged: the handler returns M68KI_OK and execute turns
        // the flag into a halt. Nothing has been stored at this point.
        if (!m68ki_address(x.ext, ea, &addr) || mode == 3) {
            s_illegal_ea = 1;
            return M68KI_OK;
        }
        const bool pcrel = ea == M68K_EA_PCDI || ea == M68K_EA_PCIX;
        for (int i = 0; i < 16; ++i) {
            if (!(mask & (1u << i))) continue;
            if (!pcrel) {  // a PC-relative destination is dropped
                if (sz == M68K_OPSZ_L) m68k_write32(addr, reg_ref(i));
                else m68k_write16(addr, reg_ref(i) & 0xFFFF);
            }
            addr += step;
        }
        return M68KI_OK;
    }
    // Memory to registers: ascending D0-D7, A0-A7; words are sign-extended
    // into the whole register; (An)+ leaves An at the final address.
    uint32_t addr = 0;
    // (An)+ is handled by hand because An must advance by the total of all registers transferred,
    // not by one operand.
    if (mode == 3) {
        addr = g_cpu.A[an];
    } else if (mode == 4 || !m68ki_address(x.ext, ea, &addr)) {
        s_illegal_ea = 1;
        return M68KI_OK;
    }
    for (int i = 0; i < 16; ++i) {
        if (!(mask & (1u << i))) continue;
        reg_ref(i) = sz == M68K_OPSZ_L ? m68k_read32(addr) : m68k_sext16(m68k_read16(addr));
        addr += step;
    }
    // Written after the loop, so a base register that is also in the mask ends with the final
    // address, not the loaded value: a long (A0)+ load of D0 and A0 from 0x1000 leaves A0 =
    // 0x1008.
    if (mode == 3) g_cpu.A[an] = addr;
    return M68KI_OK;
}

// Handles group 0. As in the other groups, -1 means the mnemonic belongs elsewhere, and it must be
// returned before any state changes, because execute then tries the next group.
int exec_moves(Exec& x) {
    const M68KInstr* ins = x.ins;
    switch (ins->mnemonic) {
        case MN_MOVE: {
            const uint32_t v = read_operand(x, ins->src_ea, x.sz);
            const M68kResult r = m68k_op_move(x.sz, v, g_cpu.SR);
            // The destination is resolved only after the source has been read, so it sees the
            // source's step: for a word move (A0)+ to -(A0) with A0 = 0x1000, both accesses fall
            // on 0x1000.
            const M68kiLoc dst = m68ki_resolve(x.ext, ins->dst_ea, x.sz);
            m68ki_write(dst, x.sz, r.value);
            set_sr(r.sr);
            return M68KI_OK;
        }
        case MN_MOVEA: {
            const uint32_t v = read_operand(x, ins->src_ea, x.sz);
            // A word is sign-extended to the full register, 0x8000 becoming 0xFFFF8000, and the
            // flags stay as they were. The assignment follows the operand read, so the loaded
            // value replaces any step of the same register.
            g_cpu.A[ins->reg] = x.sz == M68K_OPSZ_W ? m68k_sext16(v) : v;
            return M68KI_OK;
        }
        case MN_MOVEQ: {
            const M68kResult r = m68k_op_moveq(ins->imm32, g_cpu.SR);
            g_cpu.D[ins->reg] = r.value;
            set_sr(r.sr);
            return M68KI_OK;
        }
        case MN_MOVEM: return exec_movem(x);
        case MN_MOVEP: {
            // Every other byte from d16(An), the most significant first;
            // bit 7 of the opcode: register to memory. Flags unchanged.
            uint32_t a = 0;
            if (!m68ki_address(x.ext, ins->src_ea, &a)) {
                s_illegal_ea = 1;
                return M68KI_OK;
            }
            const int bytes = x.sz == M68K_OPSZ_L ? 4 : 2;
            if (x.op & 0x0080) {
                // The bytes lie at offsets 0, 2, 4 and 6 for a long, 0 and 2 for a word.
                for (int i = 0; i < bytes; ++i)
                    m68k_write8(a + 2u * static_cast<uint32_t>(i), m68k_movep_byte(x.sz, g_cpu.D[ins->reg], i));
            } else {
                uint32_t v = 0;
                // Shifting in the first byte read as the highest: 0x12 then 0x34 gives 0x1234. The
                // old register value goes along to the load helper, since a word load supplies
                // only 16 bits.
                for (int i = 0; i < bytes; ++i) v = v << 8 | m68k_read8(a + 2u * static_cast<uint32_t>(i));
                g_cpu.D[ins->reg] = m68k_movep_load(x.sz, g_cpu.D[ins->reg], v);
            }
            return M68KI_OK;
        }
        case MN_LEA: {
            uint32_t a = 0;
            // Only the address is computed, with no read of the location. On a mode without an
            // address An keeps its value and execute reports the halt.
            if (!m68ki_address(x.ext, ins->src_ea, &a)) s_illegal_ea = 1;
            else g_cpu.A[ins->reg] = a;
            return M68KI_OK;
        }
        case MN_PEA: {
            uint32_t a = 0;
            // The address is computed before the push moves A7, so an address based on A7 uses its
            // old value.
            if (!m68ki_address(x.ext, ins->src_ea, &a)) s_illegal_ea = 1;
            else m68ki_push32(a);
            return M68KI_OK;
        }
        case MN_EXG: {
            const int rx = ins->reg, ry = x.op & 7;
            uint32_t *a = nullptr, *b = nullptr;
            // Bits 7 to 3 of the opcode pick the register files: 0x08 for two data registers, 0x09
            // for two address registers, and otherwise Dx with Ay.
            switch ((x.op >> 3) & 0x1F) {
                case 0x08: a = &g_cpu.D[rx]; b = &g_cpu.D[ry]; break;
                case 0x09: a = &g_cpu.A[rx]; b = &g_cpu.A[ry]; break;
                default: a = &g_cpu.D[rx]; b = &g_cpu.A[ry]; break;
            }
            const uint32_t t = *a;
            *a = *b;
            *b = t;
            return M68KI_OK;
        }
        case MN_SWAP: {
            const M68kResult r = m68k_op_swap(g_cpu.D[ins->reg], g_cpu.SR);
            g_cpu.D[ins->reg] = r.value;
            set_sr(r.sr);
            return M68KI_OK;
        }
        case MN_EXT: {
            // The result is assigned without a merge, so the operation has to return all 32 bits,
            // including the upper half that a word extension leaves alone.
            const M68kResult r = m68k_op_ext(x.sz, g_cpu.D[ins->reg], g_cpu.SR);
            g_cpu.D[ins->reg] = r.value;
            set_sr(r.sr);
            return M68KI_OK;
        }
        case MN_CLR: return unary_rmw(x, clr_op);  // the operand is read before 0 is written
        case MN_Scc: {
            const M68kiLoc loc = m68ki_resolve(x.ext, ins->src_ea, M68K_OPSZ_B);
            // The condition is bits 11 to 8 of the opcode. SR is read but not changed.
            m68ki_write(loc, M68K_OPSZ_B, m68k_op_scc((x.op >> 8) & 15, g_cpu.SR));
            return M68KI_OK;
        }
        case MN_MOVE_USP:
            // Bit 3 of the opcode gives the direction: set, USP goes to An; clear, An goes to USP.
            if (x.op & 0x0008) g_cpu.A[ins->reg] = g_cpu.USP;
            else g_cpu.USP = g_cpu.A[ins->reg];
            return M68KI_OK;
        default: return -1;
    }
}

int exec_arith(Exec& x) {
    const M68KInstr* ins = x.ins;
    switch (ins->mnemonic) {
        case MN_ADD: return exec_alu(x, m68k_op_add);
        case MN_SUB: return exec_alu(x, m68k_op_sub);
        case MN_ADDA:
        case MN_SUBA: {
            // The source is read first, so a step of (An)+ on the same register has already
            // reached An when the sum or difference is formed. The flags are not changed.
            const uint32_t s = read_operand(x, ins->src_ea, x.sz);
            uint32_t& an = g_cpu.A[ins->reg];
            an = ins->mnemonic == MN_ADDA ? m68k_op_adda(x.sz, s, an) : m68k_op_suba(x.sz, s, an);
            return M68KI_OK;
        }
        case MN_ADDQ:
        case MN_SUBQ:
            if ((ins->src_ea >> 3) == 1) {  // the whole address register, no flags
                uint32_t& an = g_cpu.A[ins->src_ea & 7];
                an = ins->mnemonic == MN_ADDQ ? an + ins->imm32 : an - ins->imm32;
                return M68KI_OK;
            }
            return rmw(x, ins->src_ea, ins->mnemonic == MN_ADDQ ? m68k_op_add : m68k_op_sub, ins->imm32);
        case MN_ADDI: return rmw(x, ins->src_ea, m68k_op_add, ins->imm32);
        case MN_SUBI: return rmw(x, ins->src_ea, m68k_op_sub, ins->imm32);
        case MN_ADDX: return exec_extended(x, m68k_op_addx);
        case MN_SUBX: return exec_extended(x, m68k_op_subx);
        case MN_NEG: return unary_rmw(x, m68k_op_neg);
        case MN_NEGX: return unary_rmw(x, m68k_op_negx);
        case MN_CMP: {
            const uint32_t s = read_operand(x, ins->src_ea, x.sz);
            set_sr(m68k_op_cmp(x.sz, s, g_cpu.D[ins->reg], g_cpu.SR));
            return M68KI_OK;
        }
        case MN_CMPA: {
            const uint32_t s = read_operand(x, ins->src_ea, x.sz);
            set_sr(m68k_op_cmpa(x.sz, s, g_cpu.A[ins->reg], g_cpu.SR));
            return M68KI_OK;
        }
        case MN_CMPI: {
            // The immediate is the source and the addressed operand the destination, which is only
            // read.
            const uint32_t d = read_operand(x, ins->src_ea, x.sz);
            set_sr(m68k_op_cmp(x.sz, ins->imm32, d, g_cpu.SR));
            return M68KI_OK;
        }
        case MN_CMPM: {
            // 0x18 is mode 3, (An)+. The source is read first, so with the same register twice the
            // two operands are neighbours: bytes at 0x1000 and 0x1001 for A0 = 0x1000.
            const uint32_t s = read_operand(x, 0x18 | (x.op & 7), x.sz);
            const uint32_t d = read_operand(x, 0x18 | ins->reg, x.sz);
            set_sr(m68k_op_cmp(x.sz, s, d, g_cpu.SR));
            return M68KI_OK;
        }
        case MN_MULU:
        case MN_MULS: {
            // The source is a word, but the product fills all 32 bits of Dn, hence the plain
            // assignment below.
            const uint32_t s = read_operand(x, ins->src_ea, M68K_OPSZ_W);
            uint32_t& dn = g_cpu.D[ins->reg];
            const M68kResult r = ins->mnemonic == MN_MULU ? m68k_op_mulu(s, dn, g_cpu.SR) : m68k_op_muls(s, dn, g_cpu.SR);
            dn = r.value;
            set_sr(r.sr);
            return M68KI_OK;
        }
        case MN_DIVU:
        case MN_DIVS: {
            const uint32_t s = read_operand(x, ins->src_ea, M68K_OPSZ_W);
            // The operand has already been read, so an (An)+ or -(An) source has stepped by the
            // time this halts; Dn and SR are untouched.
            if ((s & 0xFFFF) == 0) return M68KI_HALT_UNIMPL;  // no zero-divide trap here
            uint32_t& dn = g_cpu.D[ins->reg];
            const M68kResult r = ins->mnemonic == MN_DIVU ? m68k_op_divu(s, dn, g_cpu.SR) : m68k_op_divs(s, dn, g_cpu.SR);
            // Assigned whatever the outcome, so for a quotient that does not fit in 16 bits the
            // operation must hand back the old dividend.
            dn = r.value;
            set_sr(r.sr);
            return M68KI_OK;
        }
        default: return -1;
    }
}

int exec_logic(Exec& x) {
    const M68KInstr* ins = x.ins;
    switch (ins->mnemonic) {
        case MN_AND: return exec_alu(x, m68k_op_and);
        case MN_OR: return exec_alu(x, m68k_op_or);
        // EOR has no form with a register destination chosen by bit 8, so it bypasses exec_alu: Dn
        // is the source and the result goes to the addressed operand.
        case MN_EOR: return rmw(x, ins->src_ea, m68k_op_eor, g_cpu.D[ins->reg]);
        case MN_ANDI: return rmw(x, ins->src_ea, m68k_op_and, ins->imm32);
        case MN_ORI: return rmw(x, ins->src_ea, m68k_op_or, ins->imm32);
        case MN_EORI: return rmw(x, ins->src_ea, m68k_op_eor, ins->imm32);
        case MN_NOT: return unary_rmw(x, m68k_op_not);
        case MN_TST: set_sr(m68k_op_tst(x.sz, read_operand(x, ins->src_ea, x.sz), g_cpu.SR)); return M68KI_OK;
        // The size is forced to a byte in this instruction's own Exec; the decoded instruction is
        // not modified.
        case MN_TAS: x.sz = M68K_OPSZ_B; return unary_rmw(x, tas_op);
        case MN_ASL: return exec_shift(x, m68k_op_asl);
        case MN_ASR: return exec_shift(x, m68k_op_asr);
        case MN_LSL: return exec_shift(x, m68k_op_lsl);
        case MN_LSR: return exec_shift(x, m68k_op_lsr);
        case MN_ROL: return exec_shift(x, m68k_op_rol);
        case MN_ROR: return exec_shift(x, m68k_op_ror);
        case MN_ROXL: return exec_shift(x, m68k_op_roxl);
        case MN_ROXR: return exec_shift(x, m68k_op_roxr);
        case MN_BTST: case MN_BCHG: case MN_BCLR: case MN_BSET: return exec_bit(x);
        case MN_ABCD: x.sz = M68K_OPSZ_B; return exec_extended(x, abcd_op);
        case MN_SBCD: x.sz = M68K_OPSZ_B; return exec_extended(x, sbcd_op);
        case MN_NBCD: x.sz = M68K_OPSZ_B; return unary_rmw(x, nbcd_op);
        default: return -1;
    }
}

void discover(uint32_t target) {
    // The upper address byte is dropped first, so 0xFF001234 and 0x00001234 count as one target.
    target &= 0xFFFFFFu;
    for (int i = 0; i < g_m68ki_discover_count; ++i)
        if (g_m68ki_discover[i] == target) return;
    // When the table is full, further new targets are dropped silently and the jump itself still
    // takes place.
    if (g_m68ki_discover_count < kM68kiDiscoverMax) g_m68ki_discover[g_m68ki_discover_count++] = target;
}

int exec_flow(Exec& x) {
    const M68KInstr* ins = x.ins;
    switch (ins->mnemonic) {
        case MN_BRA: x.next = ins->target_addr; return M68KI_OK;
        case MN_BSR:
            // x.next is still the address after the BSR here, which is the return address, so the
            // push must come before the assignment.
            m68ki_push32(x.next);
            x.next = ins->target_addr;
            return M68KI_OK;
        case MN_Bcc:
            if (m68k_cond((x.op >> 8) & 15, g_cpu.SR)) x.next = ins->target_addr;
            return M68KI_OK;
        case MN_DBcc: {
            // A true condition ends the loop at once, without decrementing the counter.
            if (m68k_cond((x.op >> 8) & 15, g_cpu.SR)) return M68KI_OK;
            uint32_t& dn = g_cpu.D[ins->reg];
            // Only the low word counts. 0x00050001 becomes 0x00050000 and branches; 0x00050000
            // becomes 0x0005FFFF and falls through, so a count of n allows n + 1 passes.
            const uint32_t w = (dn - 1) & 0xFFFFu;
            dn = (dn & 0xFFFF0000u) | w;
            if (w != 0xFFFFu) x.next = ins->target_addr;
            return M68KI_OK;
        }
        case MN_JMP:
        case MN_JSR: {
            uint32_t a = 0;
            // The target is computed before JSR pushes, so an address based on A7 uses the old
            // value, and a bad mode leaves the stack alone.
            if (!m68ki_address(x.ext, ins->src_ea, &a)) {
                s_illegal_ea = 1;
                return M68KI_OK;
            }
            if (ins->mnemonic == MN_JSR) m68ki_push32(x.next);
            else discover(a);
            x.next = a;
            return M68KI_OK;
        }
        case MN_RTS: x.next = m68ki_pop32(); return M68KI_OK;
        case MN_RTE: {
            // The frame is the SR word followed by the PC long, six bytes in all: with A7 = 0x1000
            // the PC is read at 0x1002 and A7 ends at 0x1006.
            const uint16_t sr = m68k_read16(g_cpu.A[7]);
            g_cpu.A[7] += 2;
            set_sr(m68k_sr_write(sr));
            x.next = m68ki_pop32();
            return M68KI_OK;
        }
        case MN_RTR: {
            // Same frame layout as RTE, but the word only replaces the condition codes; the rest
            // of the current SR is kept.
            const uint16_t ccr = m68k_read16(g_cpu.A[7]);
            g_cpu.A[7] += 2;
            set_sr(m68k_ccr_write(g_cpu.SR, ccr));
            x.next = m68ki_pop32();
            return M68KI_OK;
        }
        case MN_NOP: return M68KI_OK;
        case MN_LINK: {
            const int an = ins->reg;
            // With A7 = 0x1000 and a displacement of -8, the old An is stored at 0xFFC, An becomes
            // 0xFFC and A7 ends at 0xFF4. UNLK undoes this by going back to An and popping.
            m68ki_push32(g_cpu.A[an]);
            g_cpu.A[an] = g_cpu.A[7];
            g_cpu.A[7] += m68k_sext16(ins->words[1]);
            return M68KI_OK;
        }
        case MN_UNLK: {
            const int an = ins->reg;
            g_cpu.A[7] = g_cpu.A[an];
            g_cpu.A[an] = m68ki_pop32();
            return M68KI_OK;
        }
        default: return -1;
    }
}

int exec_status(Exec& x) {
    const M68KInstr* ins = x.ins;
    switch (ins->mnemonic) {
        case MN_MOVE_SR:
            // dst_is_ea tells the direction; the operand's mode is in src_ea either way, even when
            // it is the destination.
            if (ins->dst_is_ea) {
                const M68kiLoc loc = m68ki_resolve(x.ext, ins->src_ea, M68K_OPSZ_W);
                m68ki_write(loc, M68K_OPSZ_W, g_cpu.SR);
            } else {
                set_sr(m68k_sr_write(read_operand(x, ins->src_ea, M68K_OPSZ_W)));
            }
            return M68KI_OK;
        case MN_MOVE_CCR:
            if (ins->dst_is_ea) {
                const M68kiLoc loc = m68ki_resolve(x.ext, ins->src_ea, M68K_OPSZ_W);
                m68ki_write(loc, M68K_OPSZ_W, m68k_ccr_read(g_cpu.SR));
            } else {
                set_sr(m68k_ccr_write(g_cpu.SR, read_operand(x, ins->src_ea, M68K_OPSZ_W)));
            }
            return M68KI_OK;
        case MN_ORI_TO_SR: set_sr(m68k_op_ori_sr(ins->imm32, g_cpu.SR)); return M68KI_OK;
        case MN_ANDI_TO_SR: set_sr(m68k_op_andi_sr(ins->imm32, g_cpu.SR)); return M68KI_OK;
        case MN_EORI_TO_SR: set_sr(m68k_op_eori_sr(ins->imm32, g_cpu.SR)); return M68KI_OK;
        case MN_ORI_TO_CCR: set_sr(m68k_op_ori_ccr(ins->imm32, g_cpu.SR)); return M68KI_OK;
        case MN_ANDI_TO_CCR: set_sr(m68k_op_andi_ccr(ins->imm32, g_cpu.SR)); return M68KI_OK;
        case MN_EORI_TO_CCR: set_sr(m68k_op_eori_ccr(ins->imm32, g_cpu.SR)); return M68KI_OK;
        default: return -1;
    }
}

using ExecFn = int (*)(Exec&);
// The positions must match the numbers m68ki_exec_group returns.
constexpr ExecFn kGroups[] = {exec_moves, exec_arith, exec_logic, exec_flow, exec_status};
constexpr int kGroupCount = static_cast<int>(sizeof kGroups / sizeof kGroups[0]);

int execute(const M68KInstr* ins, int group, ExtR ext, uint32_t* next_pc) {
    // An instruction without a decoded size is treated as a word; handlers that need another size
    // set it themselves. next is preset to the fall-through address.
    Exec x{ins, ins->words[0], ins->size < 0 ? M68K_OPSZ_W : static_cast<int>(ins->size), ext,
           ins->addr + ins->byte_length};
    // The game fiber may yield inside one of this instruction's memory
    // accesses, and an interrupt handler delivered meanwhile may run in the
    // floor too: the flag is this instruction's own across such a nested
    // run, which keeps (and reports) its own.
    const int outer_illegal_ea = s_illegal_ea;
    s_illegal_ea = 0;
    // The group named first, then each in turn: a group answers -1, having
    // done nothing, for a mnemonic that is not its own.
    int st = group >= 0 && group < kGroupCount ? kGroups[group](x) : -1;
    for (int g = 0; st < 0 && g < kGroupCount; ++g)
        if (g != group) st = kGroups[g](x);
    // Everything else is not executed: MN_OTHER, STOP, TRAP, CHK,
    // MOVEC, RESET, TRAPV, ILLEGAL and the line-A/line-F words.
    if (st < 0) st = M68KI_HALT_UNIMPL;
    // Handlers only raise the flag and return M68KI_OK, so this is where a bad addressing mode
    // becomes a halt. It must be tested before the outer value is put back.
    if (st == M68KI_OK && s_illegal_ea) st = M68KI_HALT_UNIMPL;
    s_illegal_ea = outer_illegal_ea;
    // On a halt *next_pc is left as the caller had it.
    if (st == M68KI_OK) *next_pc = x.next;
    return st;
}

}  // namespace

// Gives the index into kGroups. It is a shortcut: with a wrong number or -1, execute still finds
// the handler by trying the other groups, so an unknown mnemonic halts only after all have refused
// it.
int m68ki_exec_group(M68KMnemonic mn) {
    switch (mn) {
        case MN_MOVE: case MN_MOVEA: case MN_MOVEQ: case MN_MOVEM: case MN_MOVEP: case MN_LEA: case MN_PEA:
        case MN_EXG: case MN_SWAP: case MN_EXT: case MN_CLR: case MN_Scc: case MN_MOVE_USP:
            return 0;
        case MN_ADD: case MN_SUB: case MN_ADDA: case MN_SUBA: case MN_ADDQ: case MN_SUBQ: case MN_ADDI:
        case MN_SUBI: case MN_ADDX: case MN_SUBX: case MN_NEG: case MN_NEGX: case MN_CMP: case MN_CMPA:
        case MN_CMPI: case MN_CMPM: case MN_MULU: case MN_MULS: case MN_DIVU: case MN_DIVS:
            return 1;
        case MN_AND: case MN_OR: case MN_EOR: case MN_ANDI: case MN_ORI: case MN_EORI: case MN_NOT: case MN_TST:
        case MN_TAS: case MN_ASL: case MN_ASR: case MN_LSL: case MN_LSR: case MN_ROL: case MN_ROR: case MN_ROXL:
        case MN_ROXR: case MN_BTST: case MN_BCHG: case MN_BCLR: case MN_BSET: case MN_ABCD: case MN_SBCD:
        case MN_NBCD:
            return 2;
        case MN_BRA: case MN_BSR: case MN_Bcc: case MN_DBcc: case MN_JMP: case MN_JSR: case MN_RTS: case MN_RTE:
        case MN_RTR: case MN_NOP: case MN_LINK: case MN_UNLK:
            return 3;
        case MN_MOVE_SR: case MN_MOVE_CCR: case MN_ORI_TO_SR: case MN_ANDI_TO_SR: case MN_EORI_TO_SR:
        case MN_ORI_TO_CCR: case MN_ANDI_TO_CCR: case MN_EORI_TO_CCR:
            return 4;
        default: return -1;
    }
}

int m68ki_execute_in(const M68KInstr* ins, int group, int ext_own, uint32_t* next_pc) {
    // Word 0 is the opcode, so operand extensions start after it and the ext_own words before
    // them: ext_own = 1, as with a MOVEM mask, starts at word 2, byte offset 4.
    return execute(ins, group, ExtR{ins, 1 + ext_own, 2 + 2u * static_cast<uint32_t>(ext_own)}, next_pc);
}

int m68k_interp_execute(const M68KInstr* ins, uint32_t* next_pc) {
    // Works out the group and the extension start from the instruction on each call, where
    // m68ki_execute_in takes them from its caller.
    return execute(ins, m68ki_exec_group(ins->mnemonic), m68ki_ext_start(ins), next_pc);
}
