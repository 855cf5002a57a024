#include "routine_emit.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "kit_translate.h"
#include "recomp_text.h"

namespace {

std::string hex6(uint32_t v) { return hex_digits(v & 0xFFFFFF, 6); }
std::string c_addr(uint32_t v) { return "0x" + hex6(v); }
std::string func_name(uint32_t v) { return "func_" + hex6(v); }
std::string label_name(uint32_t v) { return "L_" + hex6(v); }

struct Routine {
    uint32_t entry;
    std::vector<uint32_t> instrs;  // addresses in order
    // Where its instructions are decoded: the program's own, or, for an
    // entry inside another instruction, the bytes decoded from there.
    const std::map<uint32_t, AsmInstr>* code;
};

class Emitter {
public:
    Emitter(const AsmProgram& p, const Routine& r, std::vector<std::string>& errors)
        : p_(p), r_(r), code_(*r.code), errors_(errors), own_(r.instrs.begin(), r.instrs.end()) {}

    std::string run() {
        for (uint32_t a : r_.instrs)
            if (p_.notes.count(a) && p_.has_note(a, kNoteSplit)) split_ = true;
        collect_labels();
        const AsmInstr& first = code_.at(r_.entry);
        out_ += "#line " + std::to_string(first.line) + " \"" + file(first.file) + "\"\n";
        out_ += "void " + func_name(r_.entry) + "() {\n";
        if (split_) out_ += "    const Split own = take_split();\n";
        for (size_t i = 0; i < r_.instrs.size(); ++i) instruction(r_.instrs[i], i + 1 == r_.instrs.size());
        out_ += "}\n";
        return out_;
    }

private:
    const AsmProgram& p_;
    const Routine& r_;
    const std::map<uint32_t, AsmInstr>& code_;
    std::vector<std::string>& errors_;
    std::set<uint32_t> own_;
    std::set<uint32_t> labels_;
    bool split_ = false;
    std::string out_;

    std::string file(int f) const {
        std::string s = f >= 0 && f < static_cast<int>(p_.files.size()) ? p_.files[f] : std::string("?");
        std::string q;
        for (char c : s) {
            if (c == '"' || c == '\\') q.push_back('\\');
            q.push_back(c);
        }
        return q;
    }

    void error(uint32_t pc, const std::string& msg) { errors_.push_back(p_.where(pc) + ": " + msg); }

    bool internal(uint32_t target) const { return own_.count(target & 0xFFFFFF) != 0; }
    // A routine decoded from inside another instruction's bytes.
    bool inner() const { return &code_ != &p_.instrs; }
    static bool immediate_to_address_register(const M68KInstr& ins) {
        switch (ins.mnemonic) {
            case MN_ORI: case MN_ANDI: case MN_SUBI: case MN_ADDI: case MN_EORI: case MN_CMPI:
                return (ins.src_ea >> 3) == 1;
            default: return false;
        }
    }
    bool entry(uint32_t target) const { return p_.entries.count(target & 0xFFFFFF) != 0; }
    bool in_code(uint32_t target) const {
        for (const AsmBlock& b : p_.blocks)
            if (b.code && target >= b.addr && target < b.addr + b.size) return true;
        return false;
    }

    void collect_labels() {
        for (uint32_t a : r_.instrs) {
            const M68KInstr& ins = code_.at(a).ins;
            const bool branch = ins.mnemonic == MN_BRA || ins.mnemonic == MN_Bcc || ins.mnemonic == MN_DBcc;
            if (branch && internal(ins.target_addr)) labels_.insert(ins.target_addr & 0xFFFFFF);
        }
    }

    // A branch target: an instruction of the routine, another entry, or an
    // address outside the program's code (a routine not written yet, reached
    // by address as a JMP there is).
    enum class Target { Local, Entry, Address, Bad };
    Target branch_target(uint32_t pc, uint32_t target) {
        target &= 0xFFFFFF;
        if (internal(target)) return Target::Local;
        if (entry(target)) return Target::Entry;
        if (!in_code(target)) return Target::Address;
        error(pc, "branch to $" + hex6(target) + ", which is neither a label in this routine nor a routine entry");
        return Target::Bad;
    }

    int split_pops(uint32_t pc) const {
        uint32_t n = 0;
        return p_.has_note(pc, kNoteSplit, &n) ? static_cast<int32_t>(n) : 0;
    }

    // The target of a jump or call to a routine entry, known by name:
    // `0x0B6000, func_0B6000`.
    static std::string known(uint32_t target) { return c_addr(target) + ", " + func_name(target); }

    // `return tail(...)` for a jump to another routine's entry, handing on
    // the count.
    std::string tail(uint32_t pc, uint32_t target) const { return tail_to(pc, known(target)); }
    // The same to an address without a routine.
    std::string tail_by_address(uint32_t pc, uint32_t target) const { return tail_to(pc, c_addr(target & 0xFFFFFF)); }
    std::string tail_to(uint32_t pc, const std::string& to) const {
        if (split_) return "return tail<" + std::to_string(split_pops(pc)) + ">(own, " + to + ");";
        return "return tail(" + to + ");";
    }

    // `runs_on`: the instruction is the routine's last and the routine runs on
    // after it into the next entry, a tail call that a SPLIT may qualify.
    void check_notes(uint32_t pc, const M68KInstr& ins, bool runs_on) {
        const bool branch = ins.mnemonic == MN_BRA || ins.mnemonic == MN_Bcc || ins.mnemonic == MN_DBcc;
        if (p_.has_note(pc, kNotePoll) && !(branch && internal(ins.target_addr)))
            error(pc, "POLL must stand before a branch back inside its routine");
        if (p_.has_note(pc, kNoteSplit)) {
            const bool exit = ins.mnemonic == MN_RTS || ins.mnemonic == MN_RTR || ins.mnemonic == MN_JMP ||
                              (branch && !internal(ins.target_addr)) || runs_on;
            if (!exit)
                error(pc, "SPLIT must stand before a return, a jump out of its routine or the last instruction of a "
                          "routine that runs on into the next");
        }
    }

    // The kit call that decides a branch (and charges its path).
    static std::string branch_test(uint32_t pc, const M68KInstr& ins) {
        KitCall test;
        kit_branch_test(ins, test);
        return kit_render(test, pc);
    }

    std::string call_statement(uint32_t pc, const M68KInstr& ins) {
        const uint32_t ret = pc + ins.byte_length;
        const std::string site = c_addr(pc) + ", " + c_addr(ret);
        if (ins.mnemonic == MN_BSR) {
            const uint32_t t = ins.target_addr & 0xFFFFFF;
            const std::string form = (ins.words[0] & 0xFF) == 0 ? "bsr_w" : "bsr_s";
            if (entry(t)) return "if (" + form + "(" + known(t) + ", " + site + ")) return;";
            if (in_code(t) && !entry(t)) {
                error(pc, "a call to $" + hex6(t) + ", which is not a routine entry");
                return "";
            }
            return "if (" + form + "(" + c_addr(t) + ", " + site + ")) return;";
        }
        KitExtReader x{ins};
        const KitOperand dst = kit_operand(ins.src_ea, M68K_SIZE_L, x);
        const std::string operand = kit_operand_text(dst);
        if (!ins.has_target) return "if (jsr(" + operand + ", " + site + ")) return;";
        const uint32_t t = ins.target_addr & 0xFFFFFF;
        if (entry(t)) return "if (jsr(" + operand + ", " + func_name(t) + ", " + site + ")) return;";
        if (in_code(t) && !entry(t)) {
            error(pc, "a call to $" + hex6(t) + ", which is not a routine entry");
            return "";
        }
        return "if (jsr(" + operand + ", " + site + ")) return;";
    }

    std::string statement(uint32_t pc, const M68KInstr& ins) {
        const uint16_t op = ins.words[0];
        const bool poll = p_.has_note(pc, kNotePoll);
        switch (ins.mnemonic) {
            case MN_Bcc: case MN_DBcc: {
                const std::string test = branch_test(pc, ins);
                switch (branch_target(pc, ins.target_addr)) {
                    case Target::Local:
                        if (poll) return "if (" + test + ") { irq_poll(); goto " + label_name(ins.target_addr) + "; }";
                        return "if (" + test + ") goto " + label_name(ins.target_addr) + ";";
                    case Target::Entry: return "if (" + test + ") " + tail(pc, ins.target_addr);
                    case Target::Address: return "if (" + test + ") " + tail_by_address(pc, ins.target_addr);
                    default: return "";
                }
            }
            case MN_BRA:
                switch (branch_target(pc, ins.target_addr)) {
                    case Target::Local:
                        return branch_test(pc, ins) + "; " + (poll ? "irq_poll(); " : "") + "goto " + label_name(ins.target_addr) + ";";
                    case Target::Entry:
                        if (split_) return branch_test(pc, ins) + "; " + tail(pc, ins.target_addr);
                        return "return bra(" + known(ins.target_addr & 0xFFFFFF) + ");";
                    case Target::Address:
                        if (split_) return branch_test(pc, ins) + "; " + tail_by_address(pc, ins.target_addr);
                        return "return bra(" + c_addr(ins.target_addr & 0xFFFFFF) + ");";
                    default: return "";
                }
            case MN_BSR: case MN_JSR: return call_statement(pc, ins);
            case MN_JMP: {
                KitExtReader x{ins};
                const KitOperand dst = kit_operand(ins.src_ea, M68K_SIZE_L, x);
                std::string operand = kit_operand_text(dst);
                if (ins.has_target) {
                    const uint32_t t = ins.target_addr & 0xFFFFFF;
                    if (in_code(t) && !entry(t)) {
                        error(pc, "a jump to $" + hex6(t) + ", which is not a routine entry");
                        return "";
                    }
                    if (entry(t)) operand += ", " + func_name(t);
                }
                const std::string refused = kit_call_refusal({"jmp", -1, "", {dst}, false});
                if (!refused.empty()) {
                    error(pc, "'" + kit_disassemble(ins) + "' has no 68000 form: " + refused);
                    return "";
                }
                if (split_) return "return jmp<" + std::to_string(split_pops(pc)) + ">(own, " + operand + ");";
                return "return jmp(" + operand + ");";
            }
            case MN_RTS:
                if (split_) return "return rts<" + std::to_string(split_pops(pc)) + ">(own, " + c_addr(pc) + ");";
                return "return rts();";
            case MN_RTR:
                if (split_) return "return rtr<" + std::to_string(split_pops(pc)) + ">(own, " + c_addr(pc) + ");";
                return "return rtr();";
            case MN_RTE: return "return rte();";
            case MN_ILLEGAL: case MN_OTHER: return "illegal(" + c_addr(pc) + ", 0x" + hex6(op).substr(2) + ");";
            default: break;
        }
        KitCall call;
        std::string why;
        if (!kit_translate_data(ins, call, why)) {
            // Bytes read as code from inside another instruction may make an
            // immediate operation on an address register, which the 68000
            // has no form of: its words are passed over and the register is
            // left alone; the code runs on to the word after them.
            if (inner() && immediate_to_address_register(ins))
                return "/* no 68000 form: A" + std::to_string(ins.src_ea & 7) + " left alone */";
            error(pc, "'" + kit_disassemble(ins) + "' has no 68000 form: " + why);
            return "";
        }
        return kit_render(call, pc) + ";";
    }


    void line(const std::string& stmt, uint32_t pc, const std::string& text) {
        std::string s = "    " + stmt;
        if (s.size() < 60) s.append(60 - s.size(), ' ');
        else s += "  ";
        out_ += s + "// $" + hex6(pc) + "  " + text + "\n";
    }

    void instruction(uint32_t pc, bool last) {
        const AsmInstr& ai = code_.at(pc);
        const M68KInstr& ins = ai.ins;
        const uint32_t next = pc + ins.byte_length;
        const bool runs_on = !ends_routine(ins) && (last || !code_.count(next) || !own_.count(next));
        check_notes(pc, ins, runs_on);
        if (labels_.count(pc)) out_ += label_name(pc) + ":\n";
        for (uint32_t site : p_.hook_sites)
            if (site == pc) out_ += "    if (hook(" + c_addr(pc) + ")) return;\n";
        out_ += "#line " + std::to_string(ai.line) + " \"" + file(ai.file) + "\"\n";
        line(statement(pc, ins), pc, kit_disassemble(ins));
        if (runs_on) {
            if (entry(next)) {
                out_ += "    " + tail(pc, next) + "\n";
            } else if (!in_code(next)) {
                // The next routine is not written yet: the run goes on there
                // by address, as a branch there does.
                out_ += "    " + tail_by_address(pc, next) + "\n";
            } else {
                error(pc, "the routine runs on into $" + hex6(next) + ", which is not a routine entry");
            }
        }
    }
};

// The longest routine decoded from inside another instruction: such code is
// a few instructions that end in a trap or a jump.
constexpr size_t kInnerRoutineLimit = 64;

// The routine at an entry inside the instruction at `holder`: the bytes from
// the entry decoded one instruction after another, up to the first that ends
// a routine or up to the next routine entry, which it runs on into. Each
// takes the source line of the instruction that holds the entry.
void decode_inner(const AsmProgram& p, uint32_t entry, uint32_t holder, Routine& r, std::map<uint32_t, AsmInstr>& code,
                  std::vector<std::string>& errors) {
    GenesisRom rom{};
    rom.rom_data = const_cast<uint8_t*>(p.image.data());  // only read
    rom.rom_size = static_cast<uint32_t>(p.image.size());
    const AsmInstr& from = p.instrs.at(holder);
    const AsmBlock* block = p.block_at(holder);
    uint32_t pc = entry;
    for (;;) {
        AsmInstr ai{};
        m68k_decode_68000(&rom, pc, &ai.ins);
        ai.file = from.file;
        ai.line = from.line;
        const uint32_t next = pc + ai.ins.byte_length;
        if (p.block_at(pc) != block || next > block->addr + block->size) {
            errors.push_back(p.where(holder) + ": the routine at " + hex_addr(entry) +
                             " inside the instruction at " + hex_addr(holder) + " runs out of its block");
            return;
        }
        code.emplace(pc, ai);
        r.instrs.push_back(pc);
        if (ends_routine(ai.ins) || p.entries.count(next)) return;
        if (r.instrs.size() == kInnerRoutineLimit) {
            errors.push_back(p.where(holder) + ": the routine at " + hex_addr(entry) + " inside the instruction at " +
                             hex_addr(holder) + " does not end within " + std::to_string(kInnerRoutineLimit) +
                             " instructions");
            return;
        }
        pc = next;
    }
}

}  // namespace

bool ends_routine(const M68KInstr& ins) {
    switch (ins.mnemonic) {
        case MN_BRA: case MN_JMP: case MN_RTS: case MN_RTR: case MN_RTE: case MN_ILLEGAL: case MN_OTHER: return true;
        default: return false;
    }
}

std::map<uint32_t, std::vector<uint32_t>> routine_extents(const AsmProgram& program, std::vector<std::string>* errors) {
    std::map<uint32_t, std::vector<uint32_t>> out;
    std::vector<uint32_t>* routine = nullptr;
    const AsmBlock* block = nullptr;
    for (const auto& [addr, ai] : program.instrs) {
        const AsmBlock* b = program.block_at(addr);
        if (program.entries.count(addr)) {
            routine = &out[addr];
            block = b;
        } else if (!routine || b != block) {
            if (errors)
                errors->push_back(program.where(addr) +
                                  ": this instruction belongs to no routine (start its block with a routine entry)");
            continue;
        }
        routine->push_back(addr);
    }
    return out;
}

std::vector<EmittedRoutine> emit_routines(const AsmProgram& program, std::vector<std::string>& errors) {
    // Routines: from each entry to the next entry or the end of its block;
    // an entry inside another instruction is a routine of the bytes decoded
    // from there, and the instructions around it stay in their routine.
    std::vector<Routine> routines;
    for (auto& [entry, instrs] : routine_extents(program, &errors)) routines.push_back({entry, std::move(instrs), &program.instrs});
    std::map<uint32_t, std::map<uint32_t, AsmInstr>> inner_code;
    for (const auto& [entry, holder] : program.inner_entries) {
        Routine r{entry, {}, &inner_code[entry]};
        decode_inner(program, entry, holder, r, inner_code[entry], errors);
        if (!r.instrs.empty()) routines.push_back(r);
    }
    std::sort(routines.begin(), routines.end(), [](const Routine& a, const Routine& b) { return a.entry < b.entry; });
    std::vector<EmittedRoutine> out;
    for (const Routine& r : routines) out.push_back({r.entry, Emitter(program, r, errors).run()});
    return out;
}
