/*
 * Turns the big-endian words of a 68000 instruction into an M68KInstr and answers questions about
 * the result. Both public decoders run the same path: `decode` clears the record, reads the
 * opcode, and dispatches on its top four bits to a group function that sets mnemonic, size and
 * operand fields. Extension words are pulled through one shared `Decoding` cursor, so they must be
 * read in the order the processor stores them, and the length is just the number of words read.
 * The query functions at the end work on the filled record and go back to `words[0]` for direction
 * bits that have no field of their own.
 */
#include "m68k_decoder.h"

#include <cstring>

namespace {

// The decoder's reading position while one instruction is decoded.
struct Decoding {
    const GenesisRom* rom;
    M68KInstr* ins;
    // Set for a plain 68000: MOVEC then becomes ILLEGAL, and a branch byte of $FF is an ordinary
    // short displacement instead of the prefix of a 32-bit one.
    bool strict;
};

// The cursor is `word_count` itself: the word at addr + 2 * word_count is read and then appended,
// so the first call after the record is cleared fetches the opcode.
uint16_t next_word(Decoding& d) {
    M68KInstr* ins = d.ins;
    const uint16_t w = static_cast<uint16_t>(rom_read16(d.rom, ins->addr + 2u * static_cast<uint32_t>(ins->word_count)));
    // Keeps the write inside `words`. The longest form decoded here, a long MOVE between two
    // absolute long operands, takes 5 words, so the limit of 8 is not reached in normal decoding.
    if (ins->word_count < 8) ins->words[ins->word_count++] = w;
    return w;
}

// The extension words of one operand, given its 6-bit field and the size.
void consume_ea_ext(Decoding& d, int ea, M68KSize size) {
    const int mode = (ea >> 3) & 7, reg = ea & 7;
    if (mode == 5 || mode == 6) {
        // One word serves both d16(An) and d8(An,Xn); its contents stay in `words` for later
        // readers to take apart.
        next_word(d);
    } else if (mode == 7) {
        switch (reg) {
            case 0: next_word(d); break;
            case 1: next_word(d); next_word(d); break;
            case 2: case 3: next_word(d); break;
            case 4:
                // A byte immediate still occupies a whole word; only a long takes two.
                next_word(d);
                if (size == M68K_SIZE_L) next_word(d);
                break;
            default: break;
        }
    }
}

// An immediate operand of `size` from the next extension words: a byte
// sign-extended, a word as it is, a long from two words.
uint32_t immediate(Decoding& d, M68KSize size) {
    if (size == M68K_SIZE_L) {
        // The high half is fetched in its own statement because the order of evaluation inside one
        // `|` expression is not fixed, and swapped reads would swap the halves.
        const uint32_t hi = next_word(d);
        return (hi << 16) | next_word(d);
    }
    if (size == M68K_SIZE_W) return next_word(d);
    // The high byte of the word is dropped before sign extension: $00FF gives 0xFFFFFFFF, while
    // the word-sized path leaves $FFFF as 0x0000FFFF.
    return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(next_word(d) & 0xFF)));
}

void set(M68KInstr* ins, M68KMnemonic mn, M68KSize size) {
    ins->mnemonic = mn;
    ins->size = size;
}

// Gives M68K_SIZE_NONE for the pattern 3, which many opcode families use to mark a different
// instruction; callers usually test for that first.
M68KSize size_of_bits76(uint16_t op) {
    switch ((op >> 6) & 3) {
        case 0: return M68K_SIZE_B;
        case 1: return M68K_SIZE_W;
        case 2: return M68K_SIZE_L;
        default: return M68K_SIZE_NONE;
    }
}

// A two-operand family with the register of bits 11-9 and the effective
// address of the low six bits.
void two_operand(Decoding& d, uint16_t op, M68KMnemonic mn, M68KSize size) {
    set(d.ins, mn, size);
    // Bit 8, which in ADD, SUB, AND and OR says whether the result goes to the register or to the
    // effective address, is not stored; `m68k_written_registers` takes it from `words[0]`.
    d.ins->reg = (op >> 9) & 7;
    d.ins->src_ea = op & 0x3F;
    consume_ea_ext(d, op & 0x3F, size);
}

// ADDX, SUBX, ABCD, SBCD, CMPM: register fields as they stand, no extension.
void register_pair(Decoding& d, uint16_t op, M68KMnemonic mn, M68KSize size) {
    set(d.ins, mn, size);
    d.ins->reg = (op >> 9) & 7;
    // In the memory form bits 5-3 are 001, so `src_ea` looks like a plain address register: -(A1)
    // is stored as 0x09. Check the mnemonic before reading it as an addressing mode.
    d.ins->src_ea = op & 0x3F;
    // CMPM has bit 3 set too, so the flag is also true for its (An)+ operands.
    d.ins->predec_mem_form = (op & 0x0008) != 0;
}

void decode_group0(Decoding& d, uint16_t op) {
    M68KInstr* ins = d.ins;
    const int ea = op & 0x3F;
    if (op & 0x0100) {
        // Address register direct is no valid operand of a bit instruction, and that slot encodes
        // MOVEP. This test has to come before the bit instructions.
        if ((op & 0x0038) == 0x0008) {
            set(ins, MN_MOVEP, (op & 0x0040) ? M68K_SIZE_L : M68K_SIZE_W);
            ins->reg = (op >> 9) & 7;
            // MOVEP's only memory form is d16(An), so mode 5 is built from the register number.
            // The transfer direction stays in bit 7 of the opcode.
            ins->src_ea = 0x28 | (op & 7);
            next_word(d);
            return;
        }
        static constexpr M68KMnemonic kBit[4] = {MN_BTST, MN_BCHG, MN_BCLR, MN_BSET};
        set(ins, kBit[(op >> 6) & 3], M68K_SIZE_NONE);
        ins->reg = (op >> 9) & 7;
        ins->src_ea = ea;
        // Byte size makes an immediate operand take a single extension word.
        consume_ea_ext(d, ea, M68K_SIZE_B);
        return;
    }
    if ((op & 0x0F00) == 0x0800) {
        static constexpr M68KMnemonic kBit[4] = {MN_BTST, MN_BCHG, MN_BCLR, MN_BSET};
        set(ins, kBit[(op >> 6) & 3], M68K_SIZE_NONE);
        // The bit number comes before the extension words of the operand. For $0839 $0007 $00FF
        // $0001, `imm32` is 7, the next two words are the absolute address, and the length is 8
        // bytes.
        ins->imm32 = next_word(d) & 0xFFu;
        ins->src_ea = ea;
        consume_ea_ext(d, ea, M68K_SIZE_B);
        return;
    }
    const int ttt = (op >> 9) & 7;
    const int ss = (op >> 6) & 3;
    static constexpr M68KMnemonic kImm[8] = {MN_ORI, MN_ANDI, MN_SUBI, MN_ADDI, MN_OTHER, MN_EORI, MN_CMPI, MN_OTHER};
    // Returning here leaves the record at MN_OTHER with only the opcode consumed, so its length is
    // 2 bytes.
    if (kImm[ttt] == MN_OTHER || ss == 3) return;  // stays MN_OTHER
    // An immediate as destination is the encoding for CCR (byte) and SR (word), and exists for
    // ORI, ANDI and EORI alone. Their value is kept zero-extended, unlike the byte path of
    // `immediate`.
    if ((ttt == 0 || ttt == 1 || ttt == 5) && (ss == 0 || ss == 1) && ea == M68K_EA_IMM) {
        static constexpr M68KMnemonic kCcr[8] = {MN_ORI_TO_CCR, MN_ANDI_TO_CCR, MN_OTHER, MN_OTHER, MN_OTHER, MN_EORI_TO_CCR};
        static constexpr M68KMnemonic kSr[8] = {MN_ORI_TO_SR, MN_ANDI_TO_SR, MN_OTHER, MN_OTHER, MN_OTHER, MN_EORI_TO_SR};
        const uint16_t w = next_word(d);
        if (ss == 0) {
            set(ins, kCcr[ttt], M68K_SIZE_B);
            ins->imm32 = w & 0xFFu;
        } else {
            set(ins, kSr[ttt], M68K_SIZE_W);
            ins->imm32 = w;
        }
        ins->src_ea = M68K_EA_IMM;
        return;
    }
    // The cast depends on the B, W and L enumerators having the values 0, 1 and 2.
    const M68KSize size = static_cast<M68KSize>(ss);
    set(ins, kImm[ttt], size);
    // The immediate must be read before the operand's extension words, as that is their order in
    // memory.
    ins->imm32 = immediate(d, size);
    ins->src_ea = ea;
    consume_ea_ext(d, ea, size);
}

void decode_move(Decoding& d, uint16_t op) {
    M68KInstr* ins = d.ins;
    // MOVE numbers its sizes differently from the other groups: 1 is byte, 3 is word, 2 is long.
    // Index 0 is not reached, since `decode` sends only groups 1 to 3 here.
    static constexpr M68KSize kSize[4] = {M68K_SIZE_NONE, M68K_SIZE_B, M68K_SIZE_L, M68K_SIZE_W};
    const M68KSize size = kSize[(op >> 12) & 3];
    const int dst_mode = (op >> 6) & 7, dst_reg = (op >> 9) & 7;
    set(ins, dst_mode == 1 ? MN_MOVEA : MN_MOVE, size);
    if (dst_mode == 1) ins->reg = dst_reg;
    ins->src_ea = op & 0x3F;
    // The destination field has register and mode swapped compared with a normal one, so it is
    // rebuilt as mode * 8 + register. $13FC has register 1 and mode 7, giving 0x39 (absolute
    // long), with source 0x3C (immediate) and byte size.
    ins->dst_ea = dst_mode * 8 + dst_reg;
    if (ins->src_ea == M68K_EA_IMM) ins->imm32 = immediate(d, size);
    else consume_ea_ext(d, ins->src_ea, size);
    // Source extension words precede those of the destination.
    consume_ea_ext(d, ins->dst_ea, size);
}

// JSR/JMP targets that follow from the instruction alone.
void jump_target(Decoding& d) {
    // Needs the extension words already in `words`, so it follows `consume_ea_ext`. For a target
    // held in a register `has_target` is false and `target_addr` stays 0.
    d.ins->has_target = m68k_operand_address(d.ins, &d.ins->target_addr);
}

bool decode_group4_fixed(Decoding& d, uint16_t op) {
    M68KInstr* ins = d.ins;
    switch (op) {
        case 0x4AFC: set(ins, MN_ILLEGAL, M68K_SIZE_NONE); return true;
        case 0x4E70: set(ins, MN_RESET, M68K_SIZE_NONE); return true;
        case 0x4E71: set(ins, MN_NOP, M68K_SIZE_NONE); return true;
        case 0x4E72: set(ins, MN_STOP, M68K_SIZE_NONE); ins->imm32 = next_word(d); return true;
        case 0x4E73: set(ins, MN_RTE, M68K_SIZE_NONE); return true;
        case 0x4E75: set(ins, MN_RTS, M68K_SIZE_NONE); return true;
        case 0x4E76: set(ins, MN_TRAPV, M68K_SIZE_NONE); return true;
        case 0x4E77: set(ins, MN_RTR, M68K_SIZE_NONE); return true;
        case 0x4E7A:
        case 0x4E7B:
            // MOVEC does not exist on the 68000; the strict path also leaves its second word
            // unread, so the length is 2 bytes instead of 4.
            if (d.strict) {
                set(ins, MN_ILLEGAL, M68K_SIZE_NONE);
            } else {
                set(ins, MN_MOVEC, M68K_SIZE_L);
                next_word(d);
            }
            return true;
        default: break;
    }
    if (op >= 0x4E40 && op <= 0x4E4F) {
        set(ins, MN_TRAP, M68K_SIZE_NONE);
        ins->imm32 = op & 15u;
    } else if (op >= 0x4E50 && op <= 0x4E57) {
        set(ins, MN_LINK, M68K_SIZE_W);
        ins->reg = op & 7;
        // The frame displacement is not copied to a field; it remains in `words[1]`.
        next_word(d);
    } else if (op >= 0x4E58 && op <= 0x4E5F) {
        set(ins, MN_UNLK, M68K_SIZE_NONE);
        ins->reg = op & 7;
    } else if (op >= 0x4E60 && op <= 0x4E6F) {
        set(ins, MN_MOVE_USP, M68K_SIZE_L);
        ins->reg = op & 7;
    } else if (op >= 0x4E80 && op <= 0x4EFF) {
        set(ins, (op & 0x40) ? MN_JMP : MN_JSR, M68K_SIZE_NONE);
        ins->src_ea = op & 0x3F;
        consume_ea_ext(d, ins->src_ea, M68K_SIZE_NONE);
        jump_target(d);
    } else {
        return false;
    }
    return true;
}

void decode_group4(Decoding& d, uint16_t op) {
    M68KInstr* ins = d.ins;
    // These exact codes must be taken first, because the wider patterns below would claim them:
    // $4AFC lies in the TAS range, and $4E71 would fall through to NOT.
    if (decode_group4_fixed(d, op)) return;
    const int ea = op & 0x3F;
    if (op & 0x0100) {
        switch ((op >> 6) & 3) {
            case 3: two_operand(d, op, MN_LEA, M68K_SIZE_L); break;
            case 2: two_operand(d, op, MN_CHK, M68K_SIZE_W); break;
            default: break;  // stays MN_OTHER
        }
        return;
    }
    if (op >= 0x4800 && op <= 0x483F) {
        set(ins, MN_NBCD, M68K_SIZE_B);
        ins->src_ea = ea;
        consume_ea_ext(d, ea, M68K_SIZE_B);
    } else if (op >= 0x4840 && op <= 0x4847) {
        set(ins, MN_SWAP, M68K_SIZE_W);
        ins->reg = op & 7;
    } else if (op >= 0x4848 && op <= 0x487F) {
        set(ins, MN_PEA, M68K_SIZE_L);
        ins->src_ea = ea;
        consume_ea_ext(d, ea, M68K_SIZE_L);
    } else if ((op & 0xFB80) == 0x4880) {
        const M68KSize size = (op & 0x0040) ? M68K_SIZE_L : M68K_SIZE_W;
        if ((ea >> 3) == 0) {
            set(ins, MN_EXT, size);
            ins->reg = op & 7;
        } else {
            set(ins, MN_MOVEM, size);
            // The mask precedes the operand's extension words and so is always `words[1]`, where
            // `m68k_written_registers` looks for it.
            next_word(d);  // register mask
            ins->src_ea = ea;
            consume_ea_ext(d, ea, size);
        }
    } else if (op >= 0x4A00 && op <= 0x4ABF) {
        set(ins, MN_TST, size_of_bits76(op));
        ins->src_ea = ea;
        consume_ea_ext(d, ea, ins->size);
    } else if (op >= 0x4AC0 && op <= 0x4AFF) {
        set(ins, MN_TAS, M68K_SIZE_B);
        ins->src_ea = ea;
        consume_ea_ext(d, ea, M68K_SIZE_B);
    } else if ((op & 0xF9C0) == 0x40C0) {
        // $40C0 from SR, $42C0 from CCR, $44C0 to CCR, $46C0 to SR.
        static constexpr M68KMnemonic kMn[4] = {MN_MOVE_SR, MN_MOVE_CCR, MN_MOVE_CCR, MN_MOVE_SR};
        const int which = (op >> 9) & 3;
        set(ins, kMn[which], M68K_SIZE_W);
        // True for the two forms that read SR or CCR, where `src_ea` holds the destination despite
        // its name.
        ins->dst_is_ea = which < 2;
        ins->src_ea = ea;
        consume_ea_ext(d, ea, M68K_SIZE_W);
    } else {
        static constexpr M68KMnemonic kMn[4] = {MN_NEGX, MN_CLR, MN_NEG, MN_NOT};
        set(ins, kMn[(op >> 9) & 3], size_of_bits76(op));
        ins->src_ea = ea;
        consume_ea_ext(d, ea, ins->size);
    }
}

void decode_group5(Decoding& d, uint16_t op) {
    M68KInstr* ins = d.ins;
    const int ea = op & 0x3F;
    if (((op >> 6) & 3) == 3) {
        // Scc cannot write an address register; that slot is DBcc. The condition of either one
        // stays in bits 11-8 of `words[0]`.
        if ((ea >> 3) == 1) {
            set(ins, MN_DBcc, M68K_SIZE_W);
            ins->reg = op & 7;
            const uint16_t disp = next_word(d);
            // The displacement counts from the word after the opcode: $FFFE at address $1000 gives
            // $1002 - 2 = $1000, a loop onto itself.
            ins->target_addr = ins->addr + 2 + static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(disp)));
            ins->has_target = true;
        } else {
            set(ins, MN_Scc, M68K_SIZE_B);
            ins->src_ea = ea;
            consume_ea_ext(d, ea, M68K_SIZE_B);
        }
        return;
    }
    // On an address register ADDQ and SUBQ change all 32 bits whatever the size field says, so the
    // size is recorded as long.
    const M68KSize size = (ea >> 3) == 1 ? M68K_SIZE_L : size_of_bits76(op);
    set(ins, (op & 0x0100) ? MN_SUBQ : MN_ADDQ, size);
    const uint32_t q = (op >> 9) & 7u;
    // Three bits hold 1 to 8, with 0 standing for 8.
    ins->imm32 = q == 0 ? 8 : q;
    ins->src_ea = ea;
    consume_ea_ext(d, ea, size);
}

void decode_branch(Decoding& d, uint16_t op) {
    M68KInstr* ins = d.ins;
    // Conditions 0 and 1 (true and false) are reused as BRA and BSR.
    const int cc = (op >> 8) & 15;
    set(ins, cc == 0 ? MN_BRA : cc == 1 ? MN_BSR : MN_Bcc, M68K_SIZE_NONE);
    const uint32_t disp8 = op & 0xFFu;
    uint32_t disp;
    if (disp8 == 0) {
        disp = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(next_word(d))));
    } else if (disp8 == 0xFF && !d.strict) {
        const uint32_t hi = next_word(d);
        disp = (hi << 16) | next_word(d);
    } else {
        disp = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(disp8)));
    }
    // The base is addr + 2 for every displacement length. $60FE at $200 has displacement -2 and so
    // targets $200.
    ins->target_addr = ins->addr + 2 + disp;
    ins->has_target = true;
}

void decode_group8(Decoding& d, uint16_t op) {
    const int opmode = (op >> 6) & 7;
    if (opmode == 3) return two_operand(d, op, MN_DIVU, M68K_SIZE_W);
    if (opmode == 7) return two_operand(d, op, MN_DIVS, M68K_SIZE_W);
    // SBCD occupies the register modes 0 and 1 of OR's form that writes to the effective address,
    // where OR itself needs a memory operand.
    if ((op & 0x01F0) == 0x0100) return register_pair(d, op, MN_SBCD, M68K_SIZE_B);
    two_operand(d, op, MN_OR, size_of_bits76(op));
}

// SUB/SUBA/SUBX (group 9) and ADD/ADDA/ADDX (group 13).
void decode_addsub(Decoding& d, uint16_t op, bool add) {
    const int opmode = (op >> 6) & 7;
    // Must precede the ADDX/SUBX test: $D1C0 (adda.l d0,a0) also has bit 8 set and bits 5-4 clear,
    // and would pass it.
    if (opmode == 3 || opmode == 7) {
        two_operand(d, op, add ? MN_ADDA : MN_SUBA, opmode == 3 ? M68K_SIZE_W : M68K_SIZE_L);
        return;
    }
    // A result written to the effective address needs memory, so modes 0 and 1 are free to mean
    // ADDX and SUBX.
    if ((opmode & 4) && ((op >> 4) & 3) == 0) {
        register_pair(d, op, add ? MN_ADDX : MN_SUBX, size_of_bits76(op));
        return;
    }
    two_operand(d, op, add ? MN_ADD : MN_SUB, size_of_bits76(op));
}

void decode_group11(Decoding& d, uint16_t op) {
    const int opmode = (op >> 6) & 7;
    if (opmode == 3 || opmode == 7) return two_operand(d, op, MN_CMPA, opmode == 3 ? M68K_SIZE_W : M68K_SIZE_L);
    if (!(opmode & 4)) return two_operand(d, op, MN_CMP, size_of_bits76(op));
    // EOR shares these opcodes with CMPM and cannot write an address register, so mode 1 selects
    // CMPM.
    if (((op >> 3) & 7) == 1) return register_pair(d, op, MN_CMPM, size_of_bits76(op));
    two_operand(d, op, MN_EOR, size_of_bits76(op));
}

void decode_group12(Decoding& d, uint16_t op) {
    const int opmode = (op >> 6) & 7;
    if (opmode == 3) return two_operand(d, op, MN_MULU, M68K_SIZE_W);
    if (opmode == 7) return two_operand(d, op, MN_MULS, M68K_SIZE_W);
    if ((op & 0x01F0) == 0x0100) return register_pair(d, op, MN_ABCD, M68K_SIZE_B);
    const int bits83 = (op >> 3) & 0x3F;
    // The three EXG forms, in bits 8-3: 0x28 exchanges two data registers, 0x29 two address
    // registers, 0x31 a data and an address register.
    if (bits83 == 0x28 || bits83 == 0x29 || bits83 == 0x31) {
        register_pair(d, op, MN_EXG, M68K_SIZE_L);
        // Bit 3 is part of the EXG form here, and `register_pair` has taken it for the memory
        // flag.
        d.ins->predec_mem_form = false;
        return;
    }
    two_operand(d, op, MN_AND, size_of_bits76(op));
}

void decode_shift(Decoding& d, uint16_t op) {
    M68KInstr* ins = d.ins;
    static constexpr M68KMnemonic kRight[4] = {MN_ASR, MN_LSR, MN_ROXR, MN_ROR};
    static constexpr M68KMnemonic kLeft[4] = {MN_ASL, MN_LSL, MN_ROXL, MN_ROL};
    const bool left = (op & 0x0100) != 0;
    if (((op >> 6) & 3) == 3) {
        // The memory form shifts a word by one bit and has its type in bits 10-9; the register
        // form below has it in bits 4-3.
        const int type = (op >> 9) & 3;
        set(ins, left ? kLeft[type] : kRight[type], M68K_SIZE_W);
        ins->mem_shift = true;
        ins->src_ea = op & 0x3F;
        consume_ea_ext(d, ins->src_ea, M68K_SIZE_W);
        return;
    }
    const int type = (op >> 3) & 3;
    set(ins, left ? kLeft[type] : kRight[type], size_of_bits76(op));
    ins->reg = op & 7;
    if (op & 0x0020) {
        // A count register is stored as data register direct (0-7), while -1 marks an immediate
        // count in `imm32`. $E188 has a count field of 0, so it is lsl.l #8,d0. The shifted
        // register is `reg` in both cases.
        ins->src_ea = (op >> 9) & 7;
    } else {
        ins->src_ea = -1;
        const uint32_t n = (op >> 9) & 7u;
        ins->imm32 = n == 0 ? 8 : n;
    }
}

int decode(const GenesisRom* rom, uint32_t addr, M68KInstr* out, bool strict) {
    // Clearing also resets `word_count`, the reading cursor. It leaves `src_ea` and `dst_ea` at 0,
    // which equals D0 direct, so they mean something only for mnemonics that set them.
    std::memset(out, 0, sizeof *out);
    out->mnemonic = MN_OTHER;
    out->size = M68K_SIZE_NONE;
    out->addr = addr;
    out->reg = -1;
    Decoding d{rom, out, strict};
    const uint16_t op = next_word(d);
    switch (op >> 12) {
        case 0x0: decode_group0(d, op); break;
        case 0x1: case 0x2: case 0x3: decode_move(d, op); break;
        case 0x4: decode_group4(d, op); break;
        case 0x5: decode_group5(d, op); break;
        case 0x6: decode_branch(d, op); break;
        case 0x7:
            // MOVEQ requires bit 8 clear; otherwise the record stays MN_OTHER.
            if (!(op & 0x0100)) {
                set(out, MN_MOVEQ, M68K_SIZE_L);
                out->reg = (op >> 9) & 7;
                out->imm32 = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(op & 0xFF)));
            }
            break;
        case 0x8: decode_group8(d, op); break;
        case 0x9: decode_addsub(d, op, false); break;
        case 0xB: decode_group11(d, op); break;
        case 0xC: decode_group12(d, op); break;
        case 0xD: decode_addsub(d, op, true); break;
        case 0xE: decode_shift(d, op); break;
        default: set(out, MN_ILLEGAL, M68K_SIZE_NONE); break;  // line A and line F
    }
    // Computed last, once all extension words have been counted.
    out->byte_length = 2u * static_cast<uint32_t>(out->word_count);
    // Success means that a record was filled, not that the opcode is valid: look for MN_OTHER and
    // MN_ILLEGAL in `mnemonic`.
    return 1;
}

}  // namespace

int m68k_decode(const GenesisRom* rom, uint32_t addr, M68KInstr* out) {
    if (!out) return 0;
    return decode(rom, addr, out, false);
}

// The strict entry point. A null pointer or an odd address returns 0 and leaves `out` untouched.
int m68k_decode_68000(const GenesisRom* rom, uint32_t addr, M68KInstr* out) {
    if (!rom || !out || (addr & 1u)) return 0;
    return decode(rom, addr, out, true);
}

// True when execution cannot simply continue at the next instruction. Calls, conditional branches
// and TRAP are not included, and line A and line F opcodes are, since they decode as MN_ILLEGAL.
bool m68k_is_terminator(const M68KInstr* ins) {
    if (!ins) return false;
    switch (ins->mnemonic) {
        case MN_JMP: case MN_BRA: case MN_RTS: case MN_RTE: case MN_RTR: case MN_ILLEGAL: return true;
        default: return false;
    }
}

// Expects the operand's extension to start at `words[1]`, as in JSR, JMP or LEA; in MOVEM that
// word is the register mask. On false `out` is not written.
bool m68k_operand_address(const M68KInstr* ins, uint32_t* out) {
    const auto ext = [&](int k) { return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(ins->words[k]))); };
    switch (ins->src_ea) {
        // Sign-extended to 32 bits, without a cut to 24: $8000 gives 0xFFFF8000.
        case M68K_EA_ABSW: *out = ext(1); return true;
        case M68K_EA_ABSL: *out = (static_cast<uint32_t>(ins->words[1]) << 16) | ins->words[2]; return true;
        // The base is the address of the extension word: $4EBA $0010 at $1000 gives $1012.
        case M68K_EA_PCDI: *out = ins->addr + 2 + ext(1); return true;
        default: return false;
    }
}

bool m68k_is_call(const M68KInstr* ins) {
    return ins && (ins->mnemonic == MN_JSR || ins->mnemonic == MN_BSR);
}

// Reports A7 where an operand names it, plus PEA, LINK and UNLK. The return address that JSR, BSR
// and RTS move through the stack does not count by itself.
bool m68k_uses_stack_pointer(const M68KInstr* ins) {
    if (!ins) return false;
    // A7 direct or any memory mode through it (modes 1-6 with register 7).
    auto a7 = [](int ea) { return ea == 0x0F || (ea >= 0x10 && ea < 0x38 && (ea & 7) == 7); };
    if (a7(ins->src_ea) || a7(ins->dst_ea)) return true;
    const uint16_t op = ins->words[0];
    switch (ins->mnemonic) {
        case MN_MOVEA: case MN_ADDA: case MN_SUBA: case MN_LEA: return ins->reg == 7;
        case MN_PEA: case MN_LINK: case MN_UNLK: return true;
        case MN_MOVE_USP: return (op & 8) != 0 && ins->reg == 7;  // USP to A7
        case MN_EXG: {
            const int mode = (op >> 3) & 0x1F, rx = (op >> 9) & 7, ry = op & 7;
            // Without the top opmode bit the forms are 0x09 for two address registers and 0x11 for
            // a data register in rx and an address register in ry, so rx == 7 means D7 in the
            // latter.
            return (mode == 0x09 && (rx == 7 || ry == 7)) || (mode == 0x11 && ry == 7);
        }
        default: return false;
    }
}

// Bit 0 is D0 and bit 15 is A7. Stepped address registers count as written: move.l (a0)+,d1 gives
// 0x0100 | 0x0002 = 0x0102. The implicit change of A7 by PEA, JSR, LINK or UNLK is not added.
uint16_t m68k_written_registers(const M68KInstr* ins) {
    if (!ins) return 0;
    const uint16_t op = ins->words[0];
    auto d = [](int r) { return static_cast<uint16_t>(1u << (r & 7)); };
    auto a = [](int r) { return static_cast<uint16_t>(1u << (8 + (r & 7))); };
    // An operand's own address register, moved by (An)+ and -(An).
    auto stepped = [&](int ea) -> uint16_t {
        const int mode = (ea >> 3) & 7;
        return ea >= 0 && (mode == 3 || mode == 4) ? a(ea) : 0;
    };
    // An operand written: a register direct, or the register it steps.
    auto dest = [&](int ea) -> uint16_t {
        if (ea < 0) return 0;
        const int mode = (ea >> 3) & 7;
        if (mode == 0) return d(ea);
        if (mode == 1) return a(ea);
        return stepped(ea);
    };
    switch (ins->mnemonic) {
        case MN_MOVE: return static_cast<uint16_t>(stepped(ins->src_ea) | dest(ins->dst_ea));
        case MN_MOVEA: return static_cast<uint16_t>(stepped(ins->src_ea) | a(ins->reg));
        case MN_MOVEQ: return d(ins->reg);
        case MN_LEA: return a(ins->reg);
        case MN_ADD: case MN_SUB: case MN_AND: case MN_OR:
            // Bit 8 set means that the effective address receives the result, so `reg` is only
            // read.
            return (op & 0x0100) ? dest(ins->src_ea) : static_cast<uint16_t>(d(ins->reg) | stepped(ins->src_ea));
        case MN_EOR: return dest(ins->src_ea);
        case MN_ADDA: case MN_SUBA: return static_cast<uint16_t>(a(ins->reg) | stepped(ins->src_ea));
        case MN_MULU: case MN_MULS: case MN_DIVU: case MN_DIVS:
            return static_cast<uint16_t>(d(ins->reg) | stepped(ins->src_ea));
        case MN_CMP: case MN_CMPA: case MN_TST: case MN_BTST: case MN_CHK: case MN_CMPI: case MN_PEA:
        case MN_JMP: case MN_JSR:
            // These write no result to a register, but an (An)+ or -(An) operand still moves its
            // address register.
            return stepped(ins->src_ea);
        // Both operands are (An)+, so both registers move; `a` keeps only the low three bits,
        // which is why the whole opcode can be passed.
        case MN_CMPM: return static_cast<uint16_t>(a(ins->reg) | a(op));
        case MN_ADDQ: case MN_SUBQ: case MN_ADDI: case MN_SUBI: case MN_ANDI: case MN_ORI: case MN_EORI:
        case MN_CLR: case MN_NEG: case MN_NEGX: case MN_NOT: case MN_NBCD: case MN_TAS: case MN_Scc:
        case MN_BCHG: case MN_BCLR: case MN_BSET:
            return dest(ins->src_ea);
        case MN_EXT: case MN_SWAP: case MN_DBcc: return d(ins->reg);
        case MN_ASL: case MN_ASR: case MN_LSL: case MN_LSR: case MN_ROL: case MN_ROR: case MN_ROXL: case MN_ROXR:
            return ins->mem_shift ? dest(ins->src_ea) : d(ins->reg);
        case MN_EXG: {
            const int mode = (op >> 3) & 0x1F, rx = (op >> 9) & 7, ry = op & 7;
            if (mode == 0x08) return static_cast<uint16_t>(d(rx) | d(ry));
            if (mode == 0x09) return static_cast<uint16_t>(a(rx) | a(ry));
            return static_cast<uint16_t>(d(rx) | a(ry));
        }
        case MN_MOVEM:
            // When loading, the mask already has this function's bit order. $4CDF $0101 loads D0
            // and A0 from (A7)+: 0x0101 | 0x8000 = 0x8101. A store writes no listed register, so
            // its mask is ignored.
            if (op & 0x0400) return static_cast<uint16_t>(ins->words[1] | stepped(ins->src_ea));  // to registers
            return stepped(ins->src_ea);
        // Bit 7 set means register to memory.
        case MN_MOVEP: return (op & 0x0080) ? 0 : d(ins->reg);
        case MN_LINK: case MN_UNLK: return a(ins->reg);
        case MN_MOVE_USP: return (op & 8) ? a(ins->reg) : 0;
        case MN_MOVE_SR: case MN_MOVE_CCR: return ins->dst_is_ea ? dest(ins->src_ea) : stepped(ins->src_ea);
        case MN_ADDX: case MN_SUBX: case MN_ABCD: case MN_SBCD:
            // The memory form steps both address registers and puts its result in memory; the
            // other form writes only the data register `reg`.
            return ins->predec_mem_form ? static_cast<uint16_t>(a(ins->reg) | a(op)) : d(ins->reg);
        default: return 0;
    }
}
