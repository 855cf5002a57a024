#include "jump_table.h"

#include <algorithm>
#include <bitset>
#include <cstdio>
#include <memory>
#include <set>

#include "m68k_ops.h"
#include "routine_emit.h"

namespace {

// The values a data register's low word may hold.
using Values = std::bitset<65536>;

// One instruction of the path to the jump, and how the path leaves it: on
// to the next in bytes, or by its branch.
struct Step {
    size_t at;
    bool branch_taken;
};

// The flags of the last instruction that set them, as a test of a data
// register: `cmp` compares the register with `n` (CMP/CMPI), else the
// flags are those of the register's value (N and Z; V and C clear when
// `logic`, unknown otherwise).
struct Flags {
    bool valid = false;
    int reg = -1;
    M68KSize size = M68K_SIZE_W;
    bool cmp = false;
    bool logic = true;
    uint32_t n = 0;
};


// Whether the condition `cc` (bits 11-8 of a Bcc) holds for the register
// value v (its low word; a long is taken as the word sign-extended) under
// the flags `f`, read by the same condition and flag functions the kit and
// the floor use. -1: the flags do not decide it.
int holds(int cc, const Flags& f, uint32_t v) {
    if (cc < 2) return -1;  // BRA and BSR test nothing
    const int sz = static_cast<int>(f.size);
    const uint32_t x = f.size == M68K_SIZE_L ? m68k_sext16(v) : v & m68k_sz_mask(sz);
    if (!f.cmp && !f.logic && cc != 6 && cc != 7 && cc != 10 && cc != 11) return -1;
    const uint16_t sr = f.cmp ? m68k_op_cmp(sz, f.n, x, 0) : m68k_op_tst(sz, x, 0);
    return m68k_cond(cc, sr);
}

// What a LEA loads: the address its operand names, or none known.
uint32_t lea_address(const M68KInstr& in) {
    uint32_t a = 0;
    return m68k_operand_address(&in, &a) ? a & 0xFFFFFFu : 0xFFFFFFFFu;
}

class Reader {
public:
    Reader(const AsmProgram& p, const std::map<uint32_t, std::vector<uint32_t>>& ext, const std::vector<uint32_t>& instrs)
        : p_(p), ext_(ext), instrs_(instrs), d_(std::make_unique<Values[]>(8)) {}

    JumpTable read(size_t i) {
        JumpTable t;
        const M68KInstr& jump = at(i);
        const int mode = (jump.src_ea >> 3) & 7;
        if (jump.src_ea != M68K_EA_PCIX && mode != 6) return t;
        t.indexed = true;
        const uint16_t ext = jump.words[1];
        const int8_t d8 = static_cast<int8_t>(ext & 0xFF);
        if (ext & 0x8000) return refuse(t, "the index is an address register");
        if (ext & 0x0800) return refuse(t, "the index is a long");
        const int index = (ext >> 12) & 7;
        const std::vector<Step> path = path_to(i);
        interpret(path);
        uint32_t base;
        if (jump.src_ea == M68K_EA_PCIX) {
            base = jump.addr + 2;
        } else {
            const int an = jump.src_ea & 7;
            if (a_[an] == 0xFFFFFFFFu)
                return refuse(t, "the base register a" + std::to_string(an) + " is not loaded with an address on the way to it");
            base = a_[an];
        }
        base = (base + static_cast<uint32_t>(static_cast<int32_t>(d8))) & 0xFFFFFFu;
        t.base = base;
        // The index values as signed words, odd ones dropped (an address
        // error); where the code leaves the sign open, from 0 up (the game
        // indexes its tables from their start).
        std::vector<int32_t> values;
        for (uint32_t v = 0; v < 65536; ++v)
            if (d_[index][v] && !(v & 1)) values.push_back(static_cast<int16_t>(v));
        std::sort(values.begin(), values.end());
        if (values.empty()) return refuse(t, "the index takes no even value");
        if (values.back() >= 0) values.erase(values.begin(), std::lower_bound(values.begin(), values.end(), 0));
        const uint32_t first = (base + static_cast<uint32_t>(values.front())) & 0xFFFFFFu;
        const AsmBlock* block = p_.block_at(first);
        if (!block || !block->code) {
            t.read = true;  // where the program has no code: by address, as a jump there goes
            return t;
        }
        return slots(t, values, jump.addr);
    }

private:
    const AsmProgram& p_;
    const std::map<uint32_t, std::vector<uint32_t>>& ext_;
    const std::vector<uint32_t>& instrs_;
    std::unique_ptr<Values[]> d_;
    uint32_t a_[8] = {};
    Flags flags_;

    // The entries of the table at t.base for the index `values` (ascending)
    // of the jump at `jump`, read slot by slot up to the table's end.
    JumpTable slots(JumpTable t, const std::vector<int32_t>& values, uint32_t jump) const {
        const uint32_t base = t.base;
        std::set<uint32_t> own(instrs_.begin(), instrs_.end());
        std::set<uint32_t> branched;  // where the slots read so far branch
        uint32_t covered_to = 0;       // the end of the last slot's instruction
        bool any = false;
        for (int32_t v : values) {
            const uint32_t slot = (base + static_cast<uint32_t>(v)) & 0xFFFFFFu;
            if (slot < covered_to) continue;  // inside an entry's instruction: an index out of range
            if (branched.count(slot)) break;
            const AsmBlock* at_block = p_.block_at(slot);
            if (!at_block || !at_block->code) break;  // past the program's code: by address, unknown
            auto in = p_.instrs.find(slot);
            const M68KInstr* ins = in == p_.instrs.end() ? nullptr : &in->second.ins;
            // The jump itself (it would jump again with the same index) and
            // unused space (an ILLEGAL word traps): no way out.
            const bool illegal = ins ? ins->mnemonic == MN_ILLEGAL
                                     : slot + 1 < p_.image.size() && p_.image[slot] == 0x4A && p_.image[slot + 1] == 0xFC;
            if (slot == jump || illegal) {
                covered_to = slot + (ins ? ins->byte_length : 2);
                continue;
            }
            const bool is_entry = p_.entries.count(slot) != 0;
            const bool branches = ins && (ins->mnemonic == MN_BRA || ins->mnemonic == MN_BSR ||
                                          ((ins->mnemonic == MN_JMP || ins->mnemonic == MN_JSR) && ins->has_target));
            if (!is_entry && !branches) {
                if (!any) return refuse(t, "its first slot " + hex(slot) + " (index " + std::to_string(v) + ") holds no entry and no branch");
                break;
            }
            any = true;
            const uint32_t target = branches ? ins->target_addr & 0xFFFFFFu : 0;
            if (branches) branched.insert(target);
            covered_to = slot + (ins ? ins->byte_length : 2);
            if (is_entry) {
                add(t, slot);
                auto e = ext_.find(slot);
                const bool stub = branches && e != ext_.end() && e->second.size() == 1;
                if (!stub) break;  // a longer routine: the slots beyond lie inside it
            } else if (own.count(slot) && (own.count(target) || p_.entries.count(target))) {
                // The routine's own branch: a way out of it already.
            } else if (p_.entries.count(target)) {
                add(t, target);
            } else {
                return refuse(t, "its slot " + hex(slot) + " branches to " + hex(target) + ", where no routine starts");
            }
        }
        if (!any) return refuse(t, "no slot holds an entry or a branch");
        t.read = true;
        return t;
    }

    const M68KInstr& at(size_t i) const { return p_.instrs.at(instrs_[i]).ins; }
    static std::string hex(uint32_t a) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "$%06X", a & 0xFFFFFFu);
        return buf;
    }
    static JumpTable refuse(JumpTable t, const std::string& why) {
        t.why = why;
        return t;
    }
    static void add(JumpTable& t, uint32_t e) {
        if (std::find(t.entries.begin(), t.entries.end(), e) == t.entries.end()) t.entries.push_back(e);
    }

    // The one path of the routine's instructions that leads to instrs[i]:
    // back while each instruction has a single way in (the one before it
    // in bytes, or one branch of the routine), up to a call (its callee
    // may change anything) or a loop.
    std::vector<Step> path_to(size_t i) const {
        std::vector<Step> rev;
        std::set<size_t> seen = {i};
        size_t cur = i;
        for (int n = 0; n < 64; ++n) {
            std::vector<Step> in;
            if (cur > 0) {
                const M68KInstr& prev = at(cur - 1);
                const bool falls = instrs_[cur - 1] + prev.byte_length == instrs_[cur] && !ends_routine(prev);
                if (falls) in.push_back({cur - 1, false});
            }
            for (size_t j = 0; j < instrs_.size(); ++j) {
                const M68KInstr& b = at(j);
                if ((b.mnemonic == MN_BRA || b.mnemonic == MN_Bcc || b.mnemonic == MN_DBcc) &&
                    (b.target_addr & 0xFFFFFFu) == instrs_[cur])
                    in.push_back({j, true});
            }
            if (in.size() != 1 || seen.count(in[0].at)) break;
            const M68KInstr& p = at(in[0].at);
            if (m68k_is_call(&p) || p.mnemonic == MN_DBcc || p.mnemonic == MN_TRAP || p.mnemonic == MN_CHK) break;
            rev.push_back(in[0]);
            seen.insert(in[0].at);
            cur = in[0].at;
        }
        return std::vector<Step>(rev.rbegin(), rev.rend());
    }

    void unknown(int r) { d_[r].set(); }
    template <class F>
    void map(int r, F f) {
        Values out;
        const Values& in = d_[r];
        for (uint32_t v = 0; v < 65536; ++v)
            if (in[v]) out.set(f(v) & 0xFFFFu);
        d_[r] = out;
    }
    // The register's low word after a write of `size` whose written part
    // may be anything.
    void written(int r, M68KSize size) {
        if (size == M68K_SIZE_B) {
            Values out;
            std::bitset<256> high;
            for (uint32_t v = 0; v < 65536; ++v)
                if (d_[r][v]) high.set(v >> 8);
            for (uint32_t h = 0; h < 256; ++h)
                if (high[h])
                    for (uint32_t b = 0; b < 256; ++b) out.set(h << 8 | b);
            d_[r] = out;
        } else {
            unknown(r);
        }
    }
    // v with its part of `size` replaced by x.
    static uint32_t merge(uint32_t v, uint32_t x, M68KSize size) {
        return size == M68K_SIZE_B ? (v & 0xFF00u) | (x & 0xFFu) : x & 0xFFFFu;
    }
    void set_flags(int r, M68KSize size, bool logic) { flags_ = Flags{true, r, size, false, logic, 0}; }

    void interpret(const std::vector<Step>& path) {
        for (int r = 0; r < 8; ++r) unknown(r);
        for (uint32_t& a : a_) a = 0xFFFFFFFFu;
        flags_ = Flags{};
        for (const Step& s : path) {
            const M68KInstr& in = at(s.at);
            if (in.mnemonic == MN_Bcc) {
                const int cc = (in.words[0] >> 8) & 15;
                if (flags_.valid) {
                    const bool want = s.branch_taken;
                    Values out;
                    bool decided = true;
                    for (uint32_t v = 0; v < 65536 && decided; ++v) {
                        if (!d_[flags_.reg][v]) continue;
                        const int h = holds(cc, flags_, v);
                        if (h < 0) decided = false;
                        else if ((h != 0) == want) out.set(v);
                    }
                    if (decided) d_[flags_.reg] = out;
                }
                continue;
            }
            step(in);
        }
    }

    // One instruction's effect on the data registers, the address registers
    // loaded with an address, and the flags.
    void step(const M68KInstr& in) {
        const uint16_t w = m68k_written_registers(&in);
        const M68KSize size = in.size;
        const uint32_t m = m68k_sz_mask(size == M68K_SIZE_NONE ? M68K_OPSZ_L : static_cast<int>(size));
        const int ea = in.src_ea;
        const bool ea_dn = ea >= 0 && (ea >> 3) == 0;
        const int dn = ea & 7;
        bool flags_set = true;   // the instruction sets the flags
        bool handled = false;
        for (int r = 0; r < 8; ++r)
            if ((w >> (8 + r)) & 1) a_[r] = 0xFFFFFFFFu;
        switch (in.mnemonic) {
            case MN_LEA: a_[in.reg] = lea_address(in); flags_set = false; handled = true; break;
            case MN_MOVEA:
                if (in.src_ea == M68K_EA_IMM && size == M68K_SIZE_L)
                    a_[in.reg] = ((static_cast<uint32_t>(in.words[1]) << 16) | in.words[2]) & 0xFFFFFFu;
                flags_set = false;
                handled = true;
                break;
            case MN_ADDA: case MN_SUBA: case MN_PEA: case MN_MOVEM: case MN_EXG: case MN_BRA: case MN_JMP:
                flags_set = false;
                break;
            case MN_MOVEQ:
                d_[in.reg].reset();
                d_[in.reg].set(in.imm32 & 0xFFFFu);
                set_flags(in.reg, M68K_SIZE_L, true);
                handled = true;
                break;
            case MN_MOVE: {
                const int dst = in.dst_ea;
                if ((dst >> 3) != 0) {
                    // To memory: the flags of the value moved.
                    if (ea_dn) set_flags(dn, size, true);
                    else flags_ = Flags{};
                    flags_set = false;
                    break;
                }
                const int r = dst & 7;
                if (ea == M68K_EA_IMM) {
                    const uint32_t x = in.imm32;
                    map(r, [&](uint32_t v) { return merge(v, x, size); });
                } else if (ea_dn && dn != r) {
                    const Values src = d_[dn];
                    if (size == M68K_SIZE_B) {
                        written(r, size);  // the low byte from another register: any
                    } else {
                        d_[r] = src;
                    }
                } else if (!(ea_dn && dn == r)) {
                    written(r, size);
                }
                set_flags(r, size, true);
                handled = true;
                break;
            }
            case MN_CLR:
                if (ea_dn) {
                    map(dn, [&](uint32_t v) { return merge(v, 0, size); });
                    set_flags(dn, size, true);
                    handled = true;
                }
                break;
            case MN_ANDI: case MN_ORI: case MN_EORI: case MN_ADDI: case MN_SUBI: case MN_ADDQ: case MN_SUBQ:
                if (ea_dn) {
                    const uint32_t x = in.imm32;
                    const M68KMnemonic mn = in.mnemonic;
                    map(dn, [&](uint32_t v) {
                        uint32_t r = v;
                        switch (mn) {
                            case MN_ANDI: r = v & x; break;
                            case MN_ORI: r = v | x; break;
                            case MN_EORI: r = v ^ x; break;
                            case MN_ADDI: case MN_ADDQ: r = v + x; break;
                            default: r = v - x; break;
                        }
                        return merge(v, r & m, size);
                    });
                    const bool logic = mn == MN_ANDI || mn == MN_ORI || mn == MN_EORI;
                    set_flags(dn, size, logic);
                    handled = true;
                }
                break;
            case MN_CMPI:
                if (ea_dn) {
                    flags_ = Flags{true, dn, size, true, false, in.imm32};
                    flags_set = false;
                    handled = true;
                }
                break;
            case MN_TST:
                if (ea_dn) {
                    set_flags(dn, size, true);
                    flags_set = false;
                    handled = true;
                }
                break;
            case MN_ADD:
                // ADD.w Dn,Dn: doubled.
                if (!(in.words[0] & 0x0100) && ea_dn && dn == in.reg) {
                    map(dn, [&](uint32_t v) { return merge(v, (v << 1) & m, size); });
                    set_flags(dn, size, false);
                    handled = true;
                }
                break;
            case MN_LSL: case MN_ASL: case MN_LSR: case MN_ASR:
                if (!in.mem_shift && in.src_ea == -1 && size != M68K_SIZE_NONE) {
                    const int r = in.reg;
                    const uint32_t k = in.imm32;
                    if (size == M68K_SIZE_L && (in.mnemonic == MN_LSR || in.mnemonic == MN_ASR)) break;  // bits from the high word
                    const M68KMnemonic mn = in.mnemonic;
                    map(r, [&](uint32_t v) {
                        const uint32_t x = v & m;
                        uint32_t res;
                        if (mn == MN_LSL || mn == MN_ASL) res = x << k;
                        else if (mn == MN_LSR) res = x >> k;
                        else {
                            const int32_t sx = size == M68K_SIZE_B ? static_cast<int8_t>(x) : static_cast<int16_t>(x);
                            res = static_cast<uint32_t>(sx >> k);
                        }
                        return merge(v, res & m, size);
                    });
                    set_flags(r, size, false);
                    handled = true;
                }
                break;
            case MN_EXT:
                if (size == M68K_SIZE_W) map(in.reg, [](uint32_t v) { return static_cast<uint32_t>(static_cast<int8_t>(v & 0xFF)); });
                set_flags(in.reg, size, true);
                handled = true;
                break;
            case MN_NEG: case MN_NOT:
                if (ea_dn) {
                    const bool neg = in.mnemonic == MN_NEG;
                    map(dn, [&](uint32_t v) { return merge(v, (neg ? 0u - v : ~v) & m, size); });
                    set_flags(dn, size, !neg);
                    handled = true;
                }
                break;
            default: break;
        }
        if (!handled) {
            for (int r = 0; r < 8; ++r)
                if ((w >> r) & 1) unknown(r);
            if (flags_set && flags_.valid) flags_ = Flags{};
        }
        // A write of the register the flags test, by an instruction that
        // leaves the flags alone, parts them from its value.
        if (!flags_set && flags_.valid && ((w >> flags_.reg) & 1)) flags_ = Flags{};
    }
};

}  // namespace

JumpTable jump_table_read(const AsmProgram& program, const std::map<uint32_t, std::vector<uint32_t>>& extents,
                          const std::vector<uint32_t>& instrs, size_t i) {
    return Reader(program, extents, instrs).read(i);
}
