// The translation kit's instruction forms against the public 68000
// single-instruction vectors: each case is decoded, its operands are built as
// the kit's operand types, and the kit instruction runs on the case's start
// state. The cycles charged must equal the processor's for every form whose
// time does not depend on operand values, and registers, flags and memory
// must equal the processor's final state. Every case of an instruction the
// kit has must run: the kit accepts every form the processor executes.
// Control transfers through the dispatcher (JMP, JSR, BSR, RTS, RTE, RTR) are
// covered by the dispatcher's differential tests instead.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <type_traits>
#include <utility>
#include <variant>

#include "floor_harness.h"
#include "floor_vector_case.h"
#include "kit_form_select.h"
#include "kit_harness.h"
#include "m68k_decoder.h"
#include "m68k_vector_check.h"
#include "m68k_vector_file.h"
#include "recomp_kit_flow.h"
#include "recomp_kit_ops.h"

namespace {

using namespace kit;
using namespace kit_select;

using Operand = std::variant<Dn, An, Ind, PostInc, PreDec, Disp, Index, AbsW, AbsL, PcDisp, PcIndex, Imm>;

// Extension words in order, with the address of the next one (the base of
// PC-relative operands).
struct Ext {
    // Held by reference, so an Ext must not outlive the decoded instruction it walks.
    const M68KInstr& ins;
    // Index of the next unread word. It starts at 1 because words[0] is the opcode.
    int wi = 1;
    // Consumes one word, so the order of calls decides which operand gets which word. It does no
    // bounds check: the caller must ask only for words the instruction has.
    uint16_t next() { return ins.words[wi++]; }
    // Address of the word that next() will return. For an instruction at 0x1000 with nothing read
    // yet this is 0x1002; after one word it is 0x1004.
    uint32_t here() const { return ins.addr + 2u * static_cast<uint32_t>(wi); }
};

// Splits a 68000 index extension word: bit 15 picks address over data registers, bits 14-12 give
// the number and bit 11 selects the full 32-bit index over its sign-extended low word. Address
// registers are numbered from 8, so 0x9800 gives register 9 (A1) with the long flag set.
Xn index_register(uint16_t ext) {
    const int r = (ext >> 12) & 7;
    return {(ext & 0x8000) ? 8 + r : r, (ext & 0x0800) != 0};
}

// Turns a six-bit effective address (mode in the upper three bits, register in the lower three)
// into the matching kit operand type, taking its extension words from x. With several operands,
// call it once per operand in the order their words follow the opcode. The size matters only for
// immediates, where a long takes two words. In mode 7, register values from 4 up are read as
// immediate.
Operand operand(int ea, int size, Ext& x) {
    const int mode = ea >> 3, r = ea & 7;
    switch (mode) {
        case 0: return Dn{r};
        case 1: return An{r};
        case 2: return Ind{r};
        case 3: return PostInc{r};
        case 4: return PreDec{r};
        case 5: return Disp{static_cast<int16_t>(x.next()), r};
        case 6: {
            const uint16_t e = x.next();
            return Index{static_cast<int8_t>(e & 0xFF), r, index_register(e)};
        }
        default: break;
    }
    switch (r) {
        // Short absolute addresses are sign-extended: a word of 0x8000 means 0xFFFF8000, which is
        // how the top 32K of the address space is reached.
        case 0: return AbsW{m68k_sext16(x.next())};
        case 1: {
            // The high word is read in a statement of its own because C++ does not fix the order
            // in which the two sides of an | are evaluated. Two next() calls in one expression
            // could swap the halves.
            const uint32_t hi = x.next();
            return AbsL{hi << 16 | x.next()};
        }
        case 2: {
            // The base is the address of the extension word itself, so it must be taken before
            // next() moves past that word. With the opcode at 0x1000 and a displacement of 0x10
            // the operand is 0x1002 + 0x10 = 0x1012.
            const uint32_t base = x.here();
            return PcDisp{base + m68k_sext16(x.next())};
        }
        case 3: {
            const uint32_t base = x.here();
            const uint16_t e = x.next();
            return PcIndex{base + m68k_sext8(e & 0xFF), index_register(e)};
        }
        default: {
            if (size == L) {
                const uint32_t hi = x.next();
                return Imm{hi << 16 | x.next()};
            }
            // A byte immediate still occupies a whole word in the instruction stream; its value is
            // the low byte.
            const uint16_t w = x.next();
            return Imm{size == B ? w & 0xFFu : w};
        }
    }
}

// Runs the kit instruction for one decoded case: kRan, kNoKitForm when the
// kit has no such instruction, kRejected when this test filtered the
// operands out as a form no 68000 executes (none of the vectors should be).
enum Outcome { kRan, kNoKitForm, kRejected };

// Maps a decoded instruction to the kit function templates. The operands are first built as
// variants, then with_size, with_value, with_cond and std::visit turn run-time numbers and operand
// kinds into compile-time ones. Because std::visit instantiates its lambda for each operand type,
// calls that would not compile for some of them sit behind an if constexpr form check whose other
// branch reports kRejected. The instruction works directly on the global CPU state and memory, so
// the caller must have loaded the case first. A trap can leave this function as an exception, in
// which case no outcome is returned.
Outcome run_kit(const M68KInstr& ins) {
    Ext x{ins};
    // Instructions for which the decoder gives no size fall back to word.
    const int sz = ins.size < 0 ? int(W) : int(ins.size);
    const uint16_t op = ins.words[0];
    // Instructions without a register field get 0 here, which keeps the index valid; their cases
    // do not use rx.
    const int rx = ins.reg < 0 ? 0 : ins.reg;
    Outcome outcome = kRan;
    // Only marks the outcome. It does not leave the switch, so a path that ran an instruction must
    // not go on to reach it.
    auto rejected = [&] { outcome = kRejected; };

    switch (ins.mnemonic) {
        case MN_MOVE: {
            // Source before destination: the source's extension words come first in the
            // instruction, and both operands read from the same cursor.
            const Operand s = operand(ins.src_ea, sz, x);
            const Operand d = operand(ins.dst_ea, sz, x);
            with_size(sz, [&](auto S) {
                // Visiting two variants of 12 types compiles the lambda for 144 operand pairs per
                // size. The form check discards the pairs that MOVE cannot take, such as an
                // immediate destination.
                std::visit([&](auto so, auto dop) {
                    if constexpr (has_form<"move", S, decltype(so), decltype(dop)>) move<S>(so, dop);
                    else rejected();
                }, s, d);
            });
            break;
        }
        case MN_MOVEA: {
            const Operand s = operand(ins.src_ea, sz, x);
            with_size(sz, [&](auto S) {
                std::visit([&](auto so) {
                    if constexpr (has_form<"movea", S, decltype(so), An>) movea<S>(so, An{rx});
                    else rejected();
                }, s);
            });
            break;
        }
        case MN_MOVEQ:
            // The data byte is signed, so 0xFF loads -1. The value is a template range here, hence
            // the run-time byte is matched against the bounds -128 to 127.
            with_value<-128, 127>(static_cast<int8_t>(op & 0xFF), [&](auto V) { moveq(decltype(V)::value, Dn{rx}); });
            break;
        case MN_ADD: case MN_SUB: case MN_AND: case MN_OR: case MN_CMP: case MN_EOR: {
            const Operand e = operand(ins.src_ea, sz, x);
            // Bit 8 of the opcode gives the direction: 0xD050 is ADD.W (A0),D0 and 0xD150 is ADD.W
            // D0,(A0). EOR exists only with the register as source, and CMP only with the register
            // as destination, so neither looks at the bit.
            const bool to_ea = ins.mnemonic == MN_EOR || (ins.mnemonic != MN_CMP && (op & 0x0100));
            const M68KMnemonic mn = ins.mnemonic;
            with_size(sz, [&](auto S) {
                std::visit([&](auto eo) {
                    using E = decltype(eo);
                    const Dn dn{rx};
                    // Each direction has its own set of legal operands, so the checks are separate
                    // for each group of instructions. A matching call returns from the lambda at
                    // once; whatever gets past all the checks falls through to rejected() at the
                    // end.
                    if (to_ea) {
                        // An address register here would be ADDA and the like,
                        // which the decoder names; the table must agree.
                        if constexpr (has_form<"eor", S, Dn, E>) {
                            if (mn == MN_EOR) return eor<S>(dn, eo);
                        }
                        if constexpr (Family<"add", "sub">::has<S, Dn, E>) {
                            if (mn == MN_ADD) return add<S>(dn, eo);
                            if (mn == MN_SUB) return sub<S>(dn, eo);
                        }
                        if constexpr (Family<"and_", "or_">::has<S, Dn, E>) {
                            if (mn == MN_AND) return and_<S>(dn, eo);
                            if (mn == MN_OR) return or_<S>(dn, eo);
                        }
                    } else {
                        if constexpr (Family<"and_", "or_">::has<S, E, Dn>) {
                            if (mn == MN_AND) return and_<S>(eo, dn);
                            if (mn == MN_OR) return or_<S>(eo, dn);
                        }
                        if constexpr (Family<"add", "sub">::has<S, E, Dn>) {
                            if (mn == MN_ADD) return add<S>(eo, dn);
                            if (mn == MN_SUB) return sub<S>(eo, dn);
                        }
                        if constexpr (has_form<"cmp", S, E, Dn>) {
                            if (mn == MN_CMP) return cmp<S>(eo, dn);
                        }
                    }
                    rejected();
                }, e);
            });
            break;
        }
        case MN_ADDA: case MN_SUBA: case MN_CMPA: {
            const Operand e = operand(ins.src_ea, sz, x);
            const M68KMnemonic mn = ins.mnemonic;
            with_size(sz, [&](auto S) {
                std::visit([&](auto eo) {
                    // For these three the size is that of the source operand. Since the guarded
                    // block compiles all three calls, the check has to hold for the whole family
                    // and not just for the instruction at hand.
                    if constexpr (Family<"adda", "suba", "cmpa">::has<S, decltype(eo), An>) {
                        if (mn == MN_ADDA) adda<S>(eo, An{rx});
                        else if (mn == MN_SUBA) suba<S>(eo, An{rx});
                        else cmpa<S>(eo, An{rx});
                    } else {
                        rejected();
                    }
                }, e);
            });
            break;
        }
        case MN_ADDI: case MN_SUBI: case MN_ANDI: case MN_ORI: case MN_EORI: case MN_CMPI: {
            // The immediate's words come directly after the opcode, ahead of any words of the
            // destination address, so it is read first. For ADDI.L #n,(d16,A0) that is two words
            // of data and then the displacement. The decoder puts the destination in src_ea for
            // these instructions.
            const Operand s = operand(M68K_EA_IMM, sz, x);
            const Operand d = operand(ins.src_ea, sz, x);
            const M68KMnemonic mn = ins.mnemonic;
            with_size(sz, [&](auto S) {
                std::visit([&](auto dop) {
                    // Built from the immediate address code, so the alternative is known and only
                    // the destination needs a visit. A std::get on any other alternative would
                    // throw.
                    const Imm i = std::get<Imm>(s);
                    if constexpr (Family<"addi", "subi", "andi", "ori", "eori", "cmpi">::has<S, Imm, decltype(dop)>) {
                        if (mn == MN_CMPI) cmpi<S>(i, dop);
                        else if (mn == MN_ADDI) addi<S>(i, dop);
                        else if (mn == MN_SUBI) subi<S>(i, dop);
                        else if (mn == MN_ANDI) andi<S>(i, dop);
                        else if (mn == MN_ORI) ori<S>(i, dop);
                        else eori<S>(i, dop);
                    } else {
                        rejected();
                    }
                }, d);
            });
            break;
        }
        case MN_ADDQ: case MN_SUBQ: {
            const Operand d = operand(ins.src_ea, sz, x);
            const M68KMnemonic mn = ins.mnemonic;
            with_size(sz, [&](auto S) {
                std::visit([&](auto dop) {
                    if constexpr (Family<"addq", "subq">::has<S, Number, decltype(dop)>) {
                        // The quick value is a template range as well: with_value gets its
                        // inclusive bounds and passes the decoded number on as a type, which is
                        // why the call reads decltype(Q)::value.
                        with_value<kM68kQuickValue.lo, kM68kQuickValue.hi>(static_cast<int>(ins.imm32), [&](auto Q) {
                            if (mn == MN_ADDQ) addq<S>(decltype(Q)::value, dop);
                            else subq<S>(decltype(Q)::value, dop);
                        });
                    } else {
                        rejected();
                    }
                }, d);
            });
            break;
        }
        case MN_CLR: case MN_NEG: case MN_NEGX: case MN_NOT: case MN_TST: {
            const Operand d = operand(ins.src_ea, sz, x);
            const M68KMnemonic mn = ins.mnemonic;
            with_size(sz, [&](auto S) {
                std::visit([&](auto dop) {
                    if constexpr (Family<"clr", "neg", "negx", "not_", "tst">::has<S, decltype(dop)>) {
                        if (mn == MN_TST) tst<S>(dop);
                        else if (mn == MN_CLR) clr<S>(dop);
                        else if (mn == MN_NEG) neg<S>(dop);
                        else if (mn == MN_NEGX) negx<S>(dop);
                        else not_<S>(dop);
                    } else {
                        rejected();
                    }
                }, d);
            });
            break;
        }
        case MN_ADDX: case MN_SUBX: case MN_ABCD: case MN_SBCD: {
            const M68KMnemonic mn = ins.mnemonic;
            const int ry = op & 7;
            // The BCD instructions work on bytes only, so their size is fixed here instead of
            // being taken from the decoder.
            with_size(mn == MN_ABCD || mn == MN_SBCD ? B : sz, [&](auto S) {
                auto go = [&](auto src, auto dst) {
                    if (mn == MN_ADDX) addx<S>(src, dst);
                    else if (mn == MN_SUBX) subx<S>(src, dst);
                    else if (mn == MN_ABCD) abcd(src, dst);
                    else sbcd(src, dst);
                };
                // The low three opcode bits name the source and the upper register field the
                // destination. Both operands use the same mode, either two data registers or two
                // predecremented addresses, so one flag decides for the pair.
                if (ins.predec_mem_form) go(PreDec{ry}, PreDec{rx});
                else go(Dn{ry}, Dn{rx});
            });
            break;
        }
        // The only operand pair is two postincremented addresses, with the source register in the
        // low opcode bits. It needs no form check.
        case MN_CMPM: with_size(sz, [&](auto S) { cmpm<S>(PostInc{op & 7}, PostInc{rx}); }); break;
        case MN_NBCD: case MN_TAS: case MN_Scc: {
            const Operand d = operand(ins.src_ea, B, x);
            const M68KMnemonic mn = ins.mnemonic;
            std::visit([&](auto dop) {
                if constexpr (Family<"nbcd", "tas", "s">::has<M68K_SIZE_NONE, decltype(dop)>) {
                    // The condition of Scc is in opcode bits 11-8: 0x57C0 gives 7, the EQ
                    // condition, so it runs as SEQ D0.
                    if (mn == MN_NBCD) nbcd(dop);
                    else if (mn == MN_TAS) tas(dop);
                    else with_cond((op >> 8) & 15, [&](auto C) { s<C>(dop); });
                } else {
                    rejected();
                }
            }, d);
            break;
        }
        // EXT has no byte form on the 68000, so the check also keeps the byte instantiation from
        // being compiled.
        case MN_EXT: with_size(sz, [&](auto S) {
            if constexpr (has_form<"ext", S, Dn>) ext<S>(Dn{rx});
            else rejected();
        }); break;
        case MN_SWAP: swap(Dn{rx}); break;
        case MN_EXG: {
            const int ry = op & 7;
            // Bits 8-3 tell the three kinds of exchange apart: 0xC342 masks to 0x0140, which is
            // EXG D1,D2. In the mixed form the data register is always in the upper field and the
            // address register in the lower one.
            switch (op & 0x01F8) {
                case 0x0140: exg(Dn{rx}, Dn{ry}); break;
                case 0x0148: exg(An{rx}, An{ry}); break;
                default: exg(Dn{rx}, An{ry}); break;
            }
            break;
        }
        case MN_NOP: nop(); break;
        case MN_ASL: case MN_ASR: case MN_LSL: case MN_LSR: case MN_ROL: case MN_ROR: case MN_ROXL: case MN_ROXR: {
            const M68KMnemonic mn = ins.mnemonic;
            // Memory shifts have no count operand and work on a word, so they use the kit's
            // overloads without a size. The break inside this block ends the whole case, which
            // keeps them out of the register path below.
            if (ins.mem_shift) {
                const Operand d = operand(ins.src_ea, W, x);
                std::visit([&](auto dop) {
                    if constexpr (Family<"asl", "asr", "lsl", "lsr", "rol", "ror", "roxl", "roxr">::has<M68K_SIZE_NONE, decltype(dop)>) {
                        switch (mn) {
                            case MN_ASL: asl(dop); break;
                            case MN_ASR: asr(dop); break;
                            case MN_LSL: lsl(dop); break;
                            case MN_LSR: lsr(dop); break;
                            case MN_ROL: rol(dop); break;
                            case MN_ROR: ror(dop); break;
                            case MN_ROXL: roxl(dop); break;
                            default: roxr(dop); break;
                        }
                    } else {
                        rejected();
                    }
                }, d);
                break;
            }
            with_size(sz, [&](auto S) {
                auto go = [&](auto count) {
                    switch (mn) {
                        case MN_ASL: asl<S>(count, Dn{rx}); break;
                        case MN_ASR: asr<S>(count, Dn{rx}); break;
                        case MN_LSL: lsl<S>(count, Dn{rx}); break;
                        case MN_LSR: lsr<S>(count, Dn{rx}); break;
                        case MN_ROL: rol<S>(count, Dn{rx}); break;
                        case MN_ROR: ror<S>(count, Dn{rx}); break;
                        case MN_ROXL: roxl<S>(count, Dn{rx}); break;
                        default: roxr<S>(count, Dn{rx}); break;
                    }
                };
                // A negative src_ea means the count is an immediate held in imm32; it is passed as
                // a compile-time constant. Otherwise src_ea names the data register that holds the
                // count at run time.
                if (ins.src_ea < 0) {
                    with_value<kM68kShiftCount.lo, kM68kShiftCount.hi>(static_cast<int>(ins.imm32),
                                     [&](auto N) { go(ShiftCount(imm(decltype(N)::value))); });
                } else {
                    go(Dn{ins.src_ea & 7});
                }
            });
            break;
        }
        case MN_BTST: case MN_BCHG: case MN_BCLR: case MN_BSET: {
            const M68KMnemonic mn = ins.mnemonic;
            // With bit 8 set, the bit number is in a data register. Without it, a word with the
            // number follows the opcode, and it must be skipped before the operand is built or it
            // would be taken for the operand's own extension word. The value itself comes from
            // imm32.
            const bool dynamic = op & 0x0100;
            if (!dynamic) x.next();  // the bit number word
            const Operand d = operand(ins.src_ea, B, x);
            auto go = [&](auto bit) {
                std::visit([&](auto dop) {
                    using Bit = decltype(bit);
                    using D = decltype(dop);
                    // BTST is checked on its own because it only reads: it accepts operands, such
                    // as PC-relative ones, that the three instructions which write the bit back
                    // cannot take.
                    if (mn == MN_BTST) {
                        if constexpr (has_form<"btst", M68K_SIZE_NONE, Bit, D>) btst(bit, dop);
                        else rejected();
                    } else if constexpr (Family<"bchg", "bclr", "bset">::has<M68K_SIZE_NONE, Bit, D>) {
                        if (mn == MN_BCHG) bchg(bit, dop);
                        else if (mn == MN_BCLR) bclr(bit, dop);
                        else bset(bit, dop);
                    } else {
                        rejected();
                    }
                }, d);
            };
            if (dynamic) go(Dn{rx});
            else go(Imm{ins.imm32});
            break;
        }
        case MN_MULU: case MN_MULS: case MN_DIVU: case MN_DIVS: case MN_CHK: {
            const Operand s = operand(ins.src_ea, W, x);
            const M68KMnemonic mn = ins.mnemonic;
            std::visit([&](auto so) {
                // One condition covers all five instructions because they share the same
                // word-sized source operands. The divisions and CHK also get the instruction's
                // address, since they can trap and have to report it.
                if constexpr (Family<"mulu", "muls", "divu", "divs">::has<M68K_SIZE_NONE, decltype(so), Dn> &&
                              has_form<"chk", W, decltype(so), Dn>) {
                    if (mn == MN_MULU) mulu(so, Dn{rx});
                    else if (mn == MN_MULS) muls(so, Dn{rx});
                    else if (mn == MN_DIVU) divu(so, Dn{rx}, ins.addr);
                    else if (mn == MN_DIVS) divs(so, Dn{rx}, ins.addr);
                    else chk<W>(so, Dn{rx}, ins.addr);
                } else {
                    rejected();
                }
            }, s);
            break;
        }
        case MN_LEA: case MN_PEA: {
            const Operand s = operand(ins.src_ea, L, x);
            const M68KMnemonic mn = ins.mnemonic;
            std::visit([&](auto so) {
                if constexpr (has_form<"lea", M68K_SIZE_NONE, decltype(so), An> && has_form<"pea", M68K_SIZE_NONE, decltype(so)>) {
                    if (mn == MN_LEA) lea(so, An{rx});
                    else pea(so);
                } else {
                    rejected();
                }
            }, s);
            break;
        }
        case MN_LINK: link(An{rx}, static_cast<int16_t>(ins.words[1])); break;
        case MN_UNLK: unlk(An{rx}); break;
        case MN_MOVEM: {
            // The register mask is the first extension word, ahead of any words of the memory
            // operand, so it has to be consumed before operand() is called.
            uint16_t mask = x.next();
            const bool to_regs = op & 0x0400;
            const Operand e = operand(ins.src_ea, sz, x);
            if ((ins.src_ea >> 3) == 4) {
                // The -(An) form's mask runs from A7 (bit 0) down to D0.
                uint16_t r = 0;
                // Mirrors the 16 bits into the order of the other forms, where bit 0 is D0. A mask
                // of 0xC000, meaning D0 and D1 in the predecrement form, becomes 0x0003.
                for (int i = 0; i < 16; ++i)
                    if (mask & (1u << i)) r = static_cast<uint16_t>(r | (1u << (15 - i)));
                mask = r;
            }
            with_size(sz, [&](auto S) {
                std::visit([&](auto eo) {
                    using E = decltype(eo);
                    if (to_regs) {
                        if constexpr (has_form<"movem", S, E, List>) movem<S>(eo, RegList{mask});
                        else rejected();
                    } else {
                        if constexpr (has_form<"movem", S, List, E>) movem<S>(RegList{mask}, eo);
                        else rejected();
                    }
                }, e);
            });
            break;
        }
        case MN_MOVEP: {
            // MOVEP has a single addressing mode, so the operand is built by hand from the
            // displacement word and the low register number.
            const Disp mem{static_cast<int16_t>(ins.words[1]), ins.src_ea & 7};
            with_size(sz, [&](auto S) {
                if constexpr (!has_form<"movep", S, Dn, Disp>) rejected();
                else if (op & 0x0080) movep<S>(Dn{rx}, mem);
                else movep<S>(mem, Dn{rx});
            });
            break;
        }
        case MN_MOVE_SR: case MN_MOVE_CCR: {
            const Operand e = operand(ins.src_ea, W, x);
            const M68KMnemonic mn = ins.mnemonic;
            // src_ea holds the effective address in both directions; this flag tells whether it is
            // written or read.
            const bool from = ins.dst_is_ea;
            std::visit([&](auto eo) {
                using E = decltype(eo);
                if (from) {
                    // MOVE from CCR is not a 68000 instruction.
                    if constexpr (has_form<"move_from_sr", M68K_SIZE_NONE, E>) {
                        if (mn == MN_MOVE_SR) move_from_sr(eo);
                        else rejected();
                    } else {
                        rejected();
                    }
                } else if constexpr (Family<"move_to_sr", "move_to_ccr">::has<M68K_SIZE_NONE, E>) {
                    if (mn == MN_MOVE_SR) move_to_sr(eo);
                    else move_to_ccr(eo);
                } else {
                    rejected();
                }
            }, e);
            break;
        }
        case MN_ORI_TO_SR: ori_sr(Imm{ins.imm32}); break;
        case MN_ANDI_TO_SR: andi_sr(Imm{ins.imm32}); break;
        case MN_EORI_TO_SR: eori_sr(Imm{ins.imm32}); break;
        case MN_ORI_TO_CCR: ori_ccr(Imm{ins.imm32}); break;
        case MN_ANDI_TO_CCR: andi_ccr(Imm{ins.imm32}); break;
        case MN_EORI_TO_CCR: eori_ccr(Imm{ins.imm32}); break;
        case MN_MOVE_USP:
            // Bit 3 gives the direction: 0x4E68 reads the user stack pointer into A0 and 0x4E60
            // writes it from A0.
            if (op & 8) move_from_usp(An{rx});
            else move_to_usp(An{rx});
            break;
        case MN_TRAP:
            with_value<kM68kTrapNumber.lo, kM68kTrapNumber.hi>(static_cast<int>(ins.imm32),
                                                               [&](auto N) { trap(imm(decltype(N)::value), ins.addr); });
            break;
        case MN_TRAPV: trapv(ins.addr); break;
        case MN_STOP: stop(Imm{ins.imm32}, ins.addr); break;
        case MN_RESET: reset(); break;
        // Anything not listed, the dispatcher's control transfers among them, ends here. The
        // caller skips this outcome without reporting it, unlike kRejected, so an instruction
        // missing from the switch shows up only through the minimum counts.
        default: outcome = kNoKitForm; break;
    }
    return outcome;
}

// Loads each vector case into the global state, runs it through run_kit and compares state,
// interrupt polls and cycles. Disagreements are collected and reported once at the end, so one bad
// form does not hide the others. An absent vector set skips the test, but a file that is present
// and fails to load is an error.
TEST(KitVectors, InstructionFormsMatchTheProcessor) {
    const std::string dir = std::string(BRMK_TESTDATA_DIR) + "/m68000";
    const auto files = m68k_vector_files(dir);
    if (files.empty()) GTEST_SKIP() << "no 68000 vectors in " << dir;
    int checked = 0, timed = 0;
    M68kVectorDisagreements bad;
    std::map<std::string, int> refused;  // vector cases this test found no kit form for
    for (const auto& file : files) {
        std::vector<M68kVectorCase> cases;
        std::string err;
        ASSERT_TRUE(m68k_vector_load(file, cases, &err)) << err;
        for (const auto& c : cases) {
            // Leaves out cases that end in an exception and those that change the supervisor bit:
            // an SR going from 0x2700 to 0x0700 differs in 0x2000 and is skipped.
            if (c.exception || ((c.initial.sr ^ c.final.sr) & 0x2000)) continue;
            harness_load_vector_case(c);
            const M68KInstr ins = harness_decode_at_pc();
            if (ins.mnemonic == MN_Bcc || ins.mnemonic == MN_DBcc) continue;  // below
            // The counter is sampled after loading and decoding and the polls are cleared for each
            // case, so both measure just the one instruction.
            const uint32_t c0 = g_audio_cycle_counter;
            g_kit_interrupt_polls = 0;
            const Outcome outcome = run_kit(ins);
            // Groups the refusals by the case name without its first four characters, so cases
            // that differ only there are counted together. Names must have at least four
            // characters, as substr throws when the start is beyond the end.
            if (outcome == kRejected) refused[c.name.substr(4)] += 1;
            if (outcome != kRan) continue;
            ++checked;
            const M68kVectorIntended* intended = m68k_vector_intended(ins.mnemonic);
            // An instruction whose table entry says so has the V flag left out of the comparison.
            // The rest, including those with no entry (a null pointer), are compared on all 16
            // bits of SR.
            const uint16_t sr_mask = intended && intended->leave == M68K_LEAVE_SR_V ? uint16_t(~M68K_SR_V) : 0xFFFF;
            const std::string diff = harness_state_difference(c, sr_mask);
            if (!diff.empty()) bad.add(c, diff);
            // STOP waits for one interrupt; nothing else polls.
            if (g_kit_interrupt_polls != (ins.mnemonic == MN_STOP ? 1 : 0)) bad.add(c, " interrupt polls");
            if (!m68k_vector_time_depends_on_operands(ins)) {
                ++timed;
                // The difference is taken modulo 2^32, so a wrap of the counter during the run
                // does no harm.
                const uint32_t got = g_audio_cycle_counter - c0;
                if (got != static_cast<uint32_t>(c.cycles)) {
                    bad.add(c, " cycles kit " + std::to_string(got) + " real " + std::to_string(c.cycles));
                }
            }
        }
    }
    std::printf("%d cases run through the kit, %d of them timed\n", checked, timed);
    // Lower bounds on the work done. Without them the test would pass if the decoder or the switch
    // let nearly all cases drop out as having no kit form.
    EXPECT_GT(checked, 15000);
    EXPECT_GT(timed, 12000);
    EXPECT_TRUE(bad.kinds.empty()) << bad.kinds.size() << " kinds of disagreement (" << checked << " cases run):\n"
                                   << bad.first.str();
    std::ostringstream refused_names;
    for (const auto& [name, n] : refused) refused_names << "  " << name << " (" << n << ")\n";
    EXPECT_TRUE(refused.empty()) << "forms the processor executes that found no kit form:\n" << refused_names.str();
}

// Conditional branches and DBcc: the path the kit takes and its figure.
TEST(KitVectors, BranchesTakeTheProcessorsPathAndTime) {
    const std::string dir = std::string(BRMK_TESTDATA_DIR) + "/m68000";
    int checked = 0;
    for (const char* name : {"Bcc.jsonl", "DBcc.jsonl"}) {
        std::vector<M68kVectorCase> cases;
        std::string err;
        if (!m68k_vector_load(dir + "/" + name, cases, &err)) GTEST_SKIP() << err;
        for (const auto& c : cases) {
            if (c.exception) continue;
            harness_load_vector_case(c);
            const M68KInstr ins = harness_decode_at_pc();
            // A zero low byte in a Bcc opcode means the displacement is in the following word. The
            // two lengths have their own kit functions because their times differ when the branch
            // is not taken. DBcc does not use this.
            const bool word = (ins.words[0] & 0xFF) == 0;
            const uint32_t c0 = g_audio_cycle_counter;
            bool taken = false;
            with_cond((ins.words[0] >> 8) & 15, [&](auto C) {
                if (ins.mnemonic == MN_DBcc) taken = db<C>(Dn{ins.reg});
                else taken = word ? b_w<C>() : b_s<C>();
            });
            // The vectors' final PC is 4 past the next instruction to execute, because the
            // processor has already prefetched two words. A branch to 0x1012 therefore ends with
            // 0x1016. Both sides are cut to the 24 address bits.
            const bool real_taken = ((c.final.pc - 4) & 0xFFFFFF) == (ins.target_addr & 0xFFFFFF);
            EXPECT_EQ(taken, real_taken) << c.name;
            EXPECT_EQ(g_audio_cycle_counter - c0, static_cast<uint32_t>(c.cycles)) << c.name;
            // For DBcc this checks the counter register, which is decremented only when the
            // condition is false. Bcc has no register, so D0 is compared and must be unchanged.
            EXPECT_EQ(g_cpu.D[ins.reg < 0 ? 0 : ins.reg], c.final.d[ins.reg < 0 ? 0 : ins.reg]) << c.name;
            ++checked;
        }
    }
    // Guards against vector files that load but hold too few usable cases.
    EXPECT_GT(checked, 300);
}

// A zero divisor reaches the zero-divide trap with the instruction's address,
// and the register is left alone; the host never divides.
TEST(KitVectors, ZeroDivisorRaisesTheTrap) {
    harness_reset();
    g_cpu.D[1] = 0x12345678;
    // Only the low word is the divisor. The high word is set on purpose, so a test of the full
    // register for zero would miss the trap.
    g_cpu.D[2] = 0xFFFF0000;
    for (int which = 0; which < 2; ++which) {
        bool trapped = false;
        try {
            if (which == 0) divu(Dn{2}, Dn{1}, 0x00ABCD);
            else divs(Dn{2}, Dn{1}, 0x00ABCD);
        } catch (const KitTrap& t) {
            // The trap arrives as a C++ exception that abandons the division midway, so the
            // register check after the block shows that nothing was written before the trap was
            // raised. It also means D1 is still intact for the second pass.
            trapped = true;
            EXPECT_EQ(t.vec, 5);
            EXPECT_EQ(t.pc, 0x00ABCDu);
        }
        EXPECT_TRUE(trapped);
        EXPECT_EQ(g_cpu.D[1], 0x12345678u);
    }
}

}  // namespace

namespace {

// TRAP, TRAPV with V set and CHK out of bounds reach the trap path with the
// processor's vector and the instruction's address, the condition codes as
// the processor left them. Cases where the processor took an address error
// instead (the kit does not model those) are not compared.
TEST(KitVectors, TrapsReachTheTrapPathWithTheirVectorAndAddress) {
    const std::string dir = std::string(BRMK_TESTDATA_DIR) + "/m68000";
    std::map<std::string, int> trapped;
    for (const char* name : {"TRAP.jsonl", "TRAPV.jsonl", "CHK.jsonl"}) {
        std::vector<M68kVectorCase> cases;
        std::string err;
        if (!m68k_vector_load(dir + "/" + name, cases, &err)) GTEST_SKIP() << err;
        for (const auto& c : cases) {
            // The reverse of the filter in the forms test: here only the cases that end in an
            // exception are of interest.
            if (!c.exception) continue;
            harness_load_vector_case(c);
            const M68KInstr ins = harness_decode_at_pc();
            // TRAP #n uses vector 32 + n, TRAPV vector 7 and CHK vector 6. For TRAP #3 that is
            // vector 35, whose handler address is stored at 4 * 35 = 140.
            const uint32_t vec = ins.mnemonic == MN_TRAP ? 32 + ins.imm32 : ins.mnemonic == MN_TRAPV ? 7 : 6;
            // Keeps a case only if the processor ended at the handler of the expected vector. The
            // 4 is the prefetch again: a handler at 0x2000 shows up as a final PC of 0x2004. An
            // address error goes through another vector and so normally fails this match.
            if (((harness_peek32(4 * vec) + 4) & 0xFFFFFF) != (c.final.pc & 0xFFFFFF)) continue;
            bool raised = false;
            try {
                run_kit(ins);
            } catch (const KitTrap& t) {
                raised = true;
                EXPECT_EQ(t.vec, vec) << c.name;
                EXPECT_EQ(t.pc, ins.addr) << c.name;
            }
            EXPECT_TRUE(raised) << c.name;
            // Only the condition codes can be compared, as the processor's final SR has also been
            // through exception entry, which sets the supervisor bit and clears trace.
            EXPECT_EQ(g_cpu.SR & M68K_CCR_BITS, c.final.sr & M68K_CCR_BITS) << c.name;
            // The entry is created on first use, after the vector filter, so the final size check
            // requires at least one compared case from each of the three files.
            trapped[name] += 1;
        }
    }
    // Each file has cases that trap.
    EXPECT_EQ(trapped.size(), 3u);
}

}  // namespace
