// The recompiler as the build runs it: small 68000 programs go through the
// same commands as the game (brmk_recomp assemble: local-label scoping and
// the assembler; link: the placing linker script and the linker; translate),
// and what comes out is the generated C++ or the build errors, each naming
// its source line.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "asm.h"
#include "asm_program.h"
#include "elf_image.h"
#include "recomp_build.h"
#include "register_contract.h"
#include "resolved_contracts.h"

namespace {

using namespace recompbuild;

class RecompBuild : public ::testing::Test {
protected:
    void TearDown() override {
        for (const std::string& d : dirs_) std::filesystem::remove_all(d);
    }
    Built run(const Sources& sources, const std::string& hooks = {}, int parts = 1, const std::string& dir = {}) {
        Built b = build(sources, hooks, parts, dir);
        if (dir.empty()) dirs_.push_back(b.dir);
        return b;
    }
    // A routine built after the callees `program` puts before it: refused
    // with the given words, or accepted where the case names none.
    struct ContractCase {
        const char* what;
        std::string routine;
        std::string refusal;  // "" when the build accepts it
    };
    template <typename Program>
    void expect_built(const std::vector<ContractCase>& cases, const Program& program) {
        for (const ContractCase& c : cases) {
            const Built b = run(program(c.routine));
            if (c.refusal.empty()) {
                EXPECT_EQ(b.status, 0) << c.what << "\n" << b.errors;
            } else {
                EXPECT_NE(b.status, 0) << c.what;
                EXPECT_TRUE(has(b.errors, c.refusal)) << c.what << ": expected\n  " << c.refusal << "\ngot\n" << b.errors;
            }
        }
    }
    std::vector<std::string> dirs_;
};

// Control flow comes from the bytes and the notes: gotos inside a routine,
// calls and jumps to other entries by name (each names the routine and its
// address), to an address without a routine by address, the split count,
// the interrupt poll, the hook site and a routine that runs on into the
// next entry.
TEST_F(RecompBuild, ControlFlowIsDerivedFromTheProgram) {
    const Built b = run({{"a.s", R"(
        CODE    0x1000
func_001000:
        moveq   #3,d7
.again: bsr.s   func_001022
        tst.b   (0x7F00).w
        POLL
        beq.s   .again
        dbf     d7,.again
        jsr     (func_001022).l
        jsr     (func_004000).l
        bne.s   func_001022
        addq.w  #1,d0
        nop
func_001020:
        nop
func_001022:
        addq.l  #4,sp
        SPLIT   4
        rts
func_001026:
        bra.w   func_001020
func_00102A:
        jmp     (func_001000).l
func_001030:
        jmp     (func_004000).l
)"}},
                        "constexpr uint32_t kGameHookSites[] = {0x00101C, 0};\n");
    ASSERT_EQ(b.status, 0) << b.errors;
    for (const char* line : {
             "void func_001000() {",
             "moveq(3, d7);",
             "if (bsr_s(0x001022, func_001022, 0x001002, 0x001004)) return;",
             "if (beq_s()) { irq_poll(); goto L_001002; }",
             "if (dbf(d7)) goto L_001002;",
             "if (jsr(absl(0x001022), func_001022, 0x00100E, 0x001014)) return;",
             "if (jsr(absl(0x004000), 0x001014, 0x00101A)) return;",
             "if (bne_s()) return tail(0x001022, func_001022);",
             "if (hook(0x00101C)) return;",
             "return tail(0x001020, func_001020);",
             "return bra(0x001020, func_001020);",
             "return jmp(absl(0x001000), func_001000);",
             "return jmp(absl(0x004000));",
             "const Split own = take_split();",
             "return rts<4>(own, 0x001024);",
             "// $00101A  bne.s $001022",
         })
        EXPECT_TRUE(has(b.code, line)) << line << "\n" << b.code;
    EXPECT_TRUE(has(b.code, "#line 7 \"" + b.dir + "/a.s\"")) << b.code;
    for (const char* row : {"{0x001000, func_001000}", "{0x001020, func_001020}", "{0x001022, func_001022}"})
        EXPECT_TRUE(has(b.table, row)) << row;
    // The poll's back edge is named for the floor, which gives up the
    // scanline there as the translation does.
    EXPECT_TRUE(has(b.table, "kPollSites[] = {0x001008, 0};")) << b.table;
}

// A branch to an address where the program has no code (a routine not
// written yet) is a jump there by address, as a JMP there is, and so is a
// run past the end of a block into such an address; a branch or a run into
// code that is not an entry stays refused (below).
TEST_F(RecompBuild, ABranchOutOfTheProgramsCodeGoesByAddress) {
    const Built b = run({{"a.s", R"(
        CODE    0x1000
func_001000:
        tst.w   d0
        beq.s   func_001040
        bra.w   func_004000
func_001008:
        moveq   #1,d0
)"}});
    ASSERT_EQ(b.status, 0) << b.errors;
    for (const char* line : {"if (beq_s()) return tail(0x001040);", "return bra(0x004000);", "return tail(0x00100A);"})
        EXPECT_TRUE(has(b.code, line)) << line << "\n" << b.code;
}

// A routine that pushed and runs on into the next entry hands its count on
// there, as a jump out would: SPLIT before its last instruction.
TEST_F(RecompBuild, ASplitCountsForTheRunIntoTheNextEntry) {
    const Built b = run({{"a.s", R"(
        CODE    0x1000
func_001000:
        move.w  d0,-(sp)
        SPLIT   -2
        beq.s   func_001008
        SPLIT   -2
        bsr.w   func_00100C
func_001008:
        move.w  (sp)+,d0
        SPLIT   2
        rts
func_00100C:
        rts
)"}});
    ASSERT_EQ(b.status, 0) << b.errors;
    for (const char* line : {"if (beq_s()) return tail<-2>(own, 0x001008, func_001008);",
                             "if (bsr_w(0x00100C, func_00100C, 0x001004, 0x001008)) return;",
                             "return tail<-2>(own, 0x001008, func_001008);", "return rts<2>(own, 0x00100A);"})
        EXPECT_TRUE(has(b.code, line)) << line << "\n" << b.code;
}

// A line-A or line-F opcode has no mnemonic: OPCODE places it as an
// instruction of its routine, which ends there in the trap it raises; the
// data after it is not code.
TEST_F(RecompBuild, AnOpcodeWithoutAMnemonicIsAnInstructionThatTraps) {
    const Built b = run({{"a.s", R"(
        CODE    0x1000
func_001000:
        addq.w  #1,d0
        OPCODE  0xA460
        .word   0x1234
func_001006:
        OPCODE  0xF001
)"}});
    ASSERT_EQ(b.status, 0) << b.errors;
    for (const char* line : {"illegal(0x001002, 0xA460);", "illegal(0x001006, 0xF001);"})
        EXPECT_TRUE(has(b.code, line)) << line << "\n" << b.code;
    EXPECT_FALSE(has(b.code, "0x001004")) << b.code;
    for (const char* row : {"{0x001000, func_001000}", "{0x001006, func_001006}"}) EXPECT_TRUE(has(b.table, row)) << row;
}

// An entry inside another instruction's bytes, declared beside it: the bytes
// from the entry are a routine of their own (decoded from the image up to
// its return), called by name; the instruction around them keeps its form
// in the routine that holds it.
TEST_F(RecompBuild, AnEntryInsideAnInstructionIsARoutineOfItsBytes) {
    const Built b = run({{"a.s", R"(
        CODE    0x1000
func_001000:
        moveq   #1,d0
        INNER_ENTRY func_001004, 2
        move.l  #0x70054E75,d1             | its immediate reads moveq #5,d0 and rts
        bsr.w   func_001004
        rts
)"}});
    ASSERT_EQ(b.status, 0) << b.errors;
    const size_t inner = b.code.find("void func_001004() {");
    ASSERT_NE(inner, std::string::npos) << b.code;
    const std::string outer = b.code.substr(0, inner), own = b.code.substr(inner);
    for (const char* line : {"move<L>(imm(0x70054E75), d1);", "if (bsr_w(0x001004, func_001004, 0x001008, 0x00100C)) return;",
                             "// $00100C  rts"})
        EXPECT_TRUE(has(outer, line)) << line << "\n" << b.code;
    for (const char* line : {"moveq(5, d0);", "// $001004  moveq #5,d0", "return rts();", "// $001006  rts"})
        EXPECT_TRUE(has(own, line)) << line << "\n" << b.code;
    EXPECT_EQ(own.find("// $001008"), std::string::npos) << "the routine ends at its return\n" << b.code;
    const std::string holder_line = "#line 7 \"" + b.dir + "/a.s\"\n";
    EXPECT_TRUE(has(b.code, holder_line + "void func_001004() {")) << "the line of the instruction that holds it\n"
                                                                   << b.code;
    const size_t a = b.table.find("{0x001000, func_001000}"), c = b.table.find("{0x001004, func_001004}");
    ASSERT_NE(c, std::string::npos) << b.table;
    EXPECT_LT(a, c);
}

// Bytes read from inside another instruction that make an immediate
// operation on an address register (no 68000 form): its words are passed
// over with the register left alone, and the word after them is the trap.
TEST_F(RecompBuild, AnInnerImmediateOnAnAddressRegisterLeavesItAlone) {
    const Built b = run({{"a.s", R"(
        CODE    0x1000
func_001000:
        INNER_ENTRY func_001002, 2
        bhi.w   func_001050                | its displacement $004E reads ori.w #$3178,a6
        move.w  (0xF90C).w,0x4C(a0)        | whose address word is a line-F opcode
        rts
        CODE    0x1050
func_001050:
        rts
)"}});
    ASSERT_EQ(b.status, 0) << b.errors;
    const size_t inner = b.code.find("void func_001002() {");
    ASSERT_NE(inner, std::string::npos) << b.code;
    const std::string own = b.code.substr(inner);
    for (const char* line : {"/* no 68000 form: A6 left alone */", "illegal(0x001006, 0xF90C);"})
        EXPECT_TRUE(has(own, line)) << line << "\n" << b.code;
    EXPECT_FALSE(has(own, "a6);")) << "no statement on A6\n" << b.code;
}

// The same local label in two routines is two places.
TEST_F(RecompBuild, LocalLabelsBelongToTheirRoutine) {
    const Built b = run({{"a.s", R"(
        CODE    0x1000
func_001000:
.loop:  dbf     d0,.loop
        rts
func_001006:
.loop:  dbf     d1,.loop
        rts
)"}});
    ASSERT_EQ(b.status, 0) << b.errors;
    EXPECT_TRUE(has(b.code, "if (dbf(d0)) goto L_001000;"));
    EXPECT_TRUE(has(b.code, "if (dbf(d1)) goto L_001006;"));
}

// Every fault stops the build with its source line.
TEST_F(RecompBuild, FaultsNameTheirSourceLine) {
    struct Case {
        const char* what;
        Sources sources;
        std::string expect;  // file:line: and the message
    };
    const std::vector<Case> cases = {
        {"overlapping routines",
         {{"a.s", "        CODE 0x1000\nfunc_001000:\n        nop\n        nop\n        rts\n"},
          {"b.s", "        CODE 0x1004\nfunc_001004:\n        rts\n"}},
         "b.s:4: error: code at $001004 overlaps the block at $001000-$001005 ("},
        {"a routine's entry off its address",
         {{"a.s", "        CODE 0x1000\nfunc_001000:\n        nop\nfunc_001004:\n        rts\n"}},
         "a.s:6: error: func_001004 landed at $001002"},
        {"a fixed-address instruction off its address",
         {{"a.s", "        CODE 0x1000\nfunc_001000:\n        nop\n        AT 0x1004\n        rts\n"}},
         "a.s:6: error: this instruction landed at $001002 but must be at $001004"},
        {"a branch into the middle of another routine",
         {{"a.s", "        CODE 0x1000\nfunc_001000:\n        bra.s  func_001004+2\n"
                  "        nop\nfunc_001004:\n        nop\n        rts\n"}},
         "a.s:4: error: branch to $001006, which is neither a label in this routine nor a routine entry"},
        {"a branch into the middle of an instruction",
         {{"a.s", "        CODE 0x1000\nfunc_001000:\n        beq.s  func_001000+4\n"
                  "        move.l #1,d0\n        rts\n"}},
         "a.s:4: error: branch to $001004"},
        {"an unknown annotation",
         {{"a.s", "        CODE 0x1000\nfunc_001000:\n        RECOMP_NOTE 99\n        rts\n"}},
         "a.s:5: error: unknown annotation"},
        {"a call to a place that is not an entry",
         {{"a.s", "        CODE 0x1000\nfunc_001000:\n        bsr.s  .inner\n        rts\n.inner: rts\n"}},
         "a.s:4: error: a call to $001004, which is not a routine entry"},
        {"a routine that runs into data",
         {{"a.s", "        CODE 0x1000\nfunc_001000:\n        nop\n        .word 0x1234\n"}},
         "a.s:4: error: the routine runs on into $001002"},
        {"POLL before a forward branch out",
         {{"a.s", "        CODE 0x1000\nfunc_001000:\n        POLL\n        bra.s  func_001004\n"
                  "        nop\nfunc_001004:\n        rts\n"}},
         "a.s:5: error: POLL must stand before a branch back inside its routine"},
        {"SPLIT before an instruction that neither leaves nor ends its routine",
         {{"a.s", "        CODE 0x1000\nfunc_001000:\n        SPLIT  2\n        nop\n        rts\n"}},
         "a.s:5: error: SPLIT must stand before a return, a jump out of its routine or the last instruction"},
        {"an absolute short address that does not fit a word",
         {{"a.s", "        CODE 0x1000\nfunc_001000:\n        tst.b  (0xFFFC0F).w\n        rts\n"}},
         "a.s:4: Warning: expression doesn't fit in WORD"},
        {"code outside a block",
         {{"a.s", "        .text\n        nop\n"}},
         "a.s:3: error: an instruction outside a CODE or DATA block"},
        {"an entry inside an instruction that does not declare it",
         {{"a.s", "        CODE 0x1000\nfunc_001000:\n        move.l #0x70054E75,d1\n        rts\n"
                  "        .set   func_001002, func_001000+2\n"}},
         "a.s:5: error: func_001002 is not at an instruction"},
        {"an inner entry outside the instruction that holds it",
         {{"a.s", "        CODE 0x1000\nfunc_001000:\n        INNER_ENTRY func_001006, 6\n"
                  "        move.l #0x70054E75,d1\n        rts\n"}},
         "a.s:5: error: INNER_ENTRY +6 is not a word inside the instruction at $001000 (6 bytes)"},
        {"a routine entry on data",
         {{"a.s", "        CODE 0x1000\nfunc_001000:\n        rts\nfunc_001002:\n        .word 0x4E75\n"}},
         "a.s:4: error: func_001002 is not at an instruction"},
        {"two register contracts for one routine",
         {{"a.s", "        CODE 0x1000\n        CHANGES func_001000, d0\n        KEEPS func_001000, d1\n"
                  "func_001000:\n        rts\n"}},
         "a.s:6: error: func_001000: has two register contracts"},
        {"a register contract for a place that is no entry",
         {{"a.s", "        CODE 0x1000\nfunc_001000:\n        nop\n.inner: rts\n        CHANGES .inner, d0\n"}},
         "a.s:5: error: func_001002: a register contract for an address that is no routine entry"},
        {"a KEEPS list that names a routine",
         {{"a.s", "        CODE 0x1000\n        KEEPS func_001000, d0, func_001002\nfunc_001000:\n        rts\n"
                  "        CHANGES func_001002\nfunc_001002:\n        rts\n"}},
         "a.s:5: error: func_001000: a KEEPS list names registers only, not func_001002"},
        {"a departure from what the contract already changes",
         {{"a.s", "        CODE 0x1000\n        CHANGES func_001000, d0,a5\n        DEPARTS func_001000, a5\n"
                  "func_001000:\n        rts\n"}},
         "a.s:6: error: func_001000: DEPARTS a5, which its contract already changes"},
        {"a departure that a routine taken in already allows",
         {{"a.s", "        CODE 0x1000\n        CHANGES func_001000, d0, func_001006\n        DEPARTS func_001000, d1\n"
                  "func_001000:\n        jmp     (func_001006).l\n        CHANGES func_001006, d1\nfunc_001006:\n"
                  "        rts\n"}},
         "a.s:6: error: func_001000: DEPARTS d1, which its contract already changes"},
        {"a contract in range only for a routine that jumps nowhere an argument chooses",
         {{"a.s", "        CODE 0x1000\n        CHANGES func_001000, d0\n        RANGED  func_001000\nfunc_001000:\n"
                  "        moveq   #0,d0\n        rts\n"}},
         "a.s:6: error: func_001000: RANGED, but the routine makes no jump or call to an address that a register "
         "chooses"},
        {"a contract in range only for a place that is no entry",
         {{"a.s", "        CODE 0x1000\nfunc_001000:\n        nop\n.inner: rts\n        RANGED .inner\n"}},
         "a.s:5: error: func_001002: RANGED for an address that is no routine entry"},
        {"a departure without a contract",
         {{"a.s", "        CODE 0x1000\n        DEPARTS func_001000, d7\nfunc_001000:\n        rts\n"}},
         "a.s:5: error: func_001000: DEPARTS without a CHANGES or KEEPS contract"},
        {"an upper-case register name",
         {{"a.s", "        CODE 0x1000\n        CHANGES func_001000, D0\nfunc_001000:\n        rts\n"}},
         "Warning: register value used as expression"},
    };
    for (const Case& c : cases) {
        const Built b = run(c.sources);
        EXPECT_NE(b.status, 0) << c.what;
        EXPECT_TRUE(has(b.errors, c.expect)) << c.what << ": expected\n  " << c.expect << "\ngot\n" << b.errors;
    }
}

// func_XXXXXX of an address.
std::string routine(uint32_t addr) {
    char name[16];
    std::snprintf(name, sizeof name, "func_%06X", addr);
    return name;
}

// The contracts as the bench reads them from the linked program: a list of
// registers, what is kept, routines taken in through any depth (a cycle
// among them included), a departure carried to those that take its
// routine in, and a routine taken in before it has a contract.
TEST_F(RecompBuild, RegisterContractsResolveThroughTheRoutinesTheyTakeIn) {
    const Built b = run({{"a.s", R"(
        CODE    0x1000
        CHANGES func_001000, d0,a5,func_001004
func_001000:
        bsr.s   func_001004
        rts
        CHANGES func_001004, d1,func_001008
        DEPARTS func_001004, d7
func_001004:
        bsr.s   func_001008
        rts
        CHANGES func_001008, usp,func_001004
func_001008:
        rts
        KEEPS   func_00100A, a0
func_00100A:
        rts
        CHANGES func_00100C
func_00100C:
        rts
        CHANGES func_00100E, d0,func_001010
func_00100E:
        rts
func_001010:
        rts
        CHANGES func_001012, d2,func_001016
func_001012:
        bsr.s   func_001016
        rts
        CHANGES func_001016, a0,a6
func_001016:
        bra.s   func_001016
        CHANGES func_001018, d3,func_001016
func_001018:
        tst.w   d0
        beq.s   func_001016
        rts
)"}});
    ASSERT_EQ(b.status, 0) << b.errors;
    std::vector<std::string> errors;
    const std::map<uint32_t, RegisterContract> contracts = resolved_contracts(b.dir + "/t.elf", 0x10000, errors);
    ASSERT_TRUE(errors.empty()) << errors.front();
    const std::vector<std::pair<uint32_t, std::string>> expect = {
        {0x1000, "d0,d1,d7,a5,usp"}, {0x1004, "d1,d7,usp"}, {0x1008, "d1,d7,usp"},
        // A KEEPS list keeps A6 and USP too.
        {0x100A, "d0,d1,d2,d3,d4,d5,d6,d7,a1,a2,a3,a4,a5"}, {0x100C, "nothing"},
        // One that takes in a routine with no contract yet: every register.
        {0x100E, "d0,d1,d2,d3,d4,d5,d6,d7,a0,a1,a2,a3,a4,a5,a6,usp"},
        // Routines that call or jump into one that never returns: only
        // their own registers.
        {0x1012, "d2"}, {0x1018, "d3"}, {0x1016, "a0,a6"}};
    for (const auto& [addr, list] : expect) {
        ASSERT_TRUE(contracts.count(addr)) << routine(addr);
        EXPECT_EQ(contract_register_list(contracts.at(addr).may_change), list) << routine(addr);
    }
    EXPECT_FALSE(contracts.at(0x1016).returns);
    EXPECT_TRUE(contracts.at(0x1012).returns);
    // The game's build asks a contract of every routine: the one without
    // is named where it stands, and nothing is written.
    std::string out;
    const int status = testasm::run({BRMK_RECOMP, "translate", "--elf", b.dir + "/t.elf", "--name", "u", "--parts", "1",
                                     "--image-size", "0x10000", "--out-dir", b.dir, "--contracts", "every-routine"},
                                    &out);
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(has(out, "a.s:26: error: func_001010: no register contract (CHANGES or KEEPS)")) << out;
    EXPECT_FALSE(std::filesystem::exists(b.dir + "/u_part00.cpp"));
}

// A routine that saves registers around its calls of another keeps them
// from that routine's contract; the build holds the claim to the code: a
// call without the push or the pop of the registers named, a jump into the
// routine (nothing restores them then), a routine not taken in or never
// called, are refused.
TEST_F(RecompBuild, RegistersSavedAroundACallAreKeptOnlyWhereTheCodeSavesThem) {
    // func_001000 saves A0 (`push`, `pop`) around its call of func_001020,
    // which changes D0 and A0.
    auto program = [](const std::string& push, const std::string& call, const std::string& pop,
                      const std::string& note) {
        return Sources{{"a.s", "        CODE 0x1000\n        CHANGES func_001000, func_001020\n" + note +
                                   "func_001000:\n" + push + call + pop +
                                   "        rts\n        CODE 0x1020\n"
                                   "        CHANGES func_001020, d0, a0\nfunc_001020:\n        moveq #1,d0\n"
                                   "        suba.l a0,a0\n        rts\n"}};
    };
    const std::string push = "        move.l  a0,-(sp)\n", pop = "        movea.l (sp)+,a0\n";
    const std::string call = "        bsr.w   func_001020\n", kept = "        KEEPS_AROUND func_001000, func_001020, a0\n";
    {
        const Built b = run(program(push, call, pop, kept));
        ASSERT_EQ(b.status, 0) << b.errors;
        std::vector<std::string> errors;
        const std::map<uint32_t, RegisterContract> contracts = resolved_contracts(b.dir + "/t.elf", 0x10000, errors);
        ASSERT_TRUE(errors.empty()) << errors.front();
        EXPECT_EQ(contract_register_list(contracts.at(0x1000).may_change), "d0");
    }
    struct Case {
        const char* what;
        Sources sources;
        std::string expect;
    };
    const std::vector<Case> cases = {
        {"the save removed", program("", call, pop, kept),
         "a.s:6: error: func_001000: KEEPS_AROUND func_001020 a0: the call at $001000: the instructions before it "
         "do not push a0"},
        {"the restore dropped", program(push, call, "        addq.l  #4,sp\n", kept),
         "a.s:7: error: func_001000: KEEPS_AROUND func_001020 a0: the call at $001002: the instructions after it "
         "do not pop a0"},
        {"a push and a pop of other lists",
         program("        movem.l a0/a1,-(sp)\n", call, "        movem.l (sp)+,a0\n", kept),
         "the call at $001004: the push before it and the pop after it name other registers"},
        {"a jump into the routine", program(push, "        bra.w   func_001020\n", pop, kept),
         "a.s:7: error: func_001000: KEEPS_AROUND func_001020 a0: at $001002 the routine goes on into it without a "
         "call, so nothing restores them"},
        {"a routine the contract does not take in",
         program(push, call, pop, "        KEEPS_AROUND func_001000, func_001000, a0\n"),
         "func_001000: KEEPS_AROUND func_001000 a0: its CHANGES list does not take that routine in"},
        {"a name that is no register",
         program(push, call, pop, "        KEEPS_AROUND func_001000, func_001020, func_001000\n"),
         "func_001000: KEEPS_AROUND names registers only after the routine called"},
    };
    for (const Case& c : cases) {
        const Built b = run(c.sources);
        EXPECT_NE(b.status, 0) << c.what;
        EXPECT_TRUE(has(b.errors, c.expect)) << c.what << ": expected\n  " << c.expect << "\ngot\n" << b.errors;
    }
}

// The contract covers the code: whatever a routine called, jumped or run
// on into, or an entry of a table of BRA.W entries indexed by the routine,
// may leave changed lies within it, unless the code gives it back on every
// path after the call (a pop of a push before it, USP where it was parked)
// or saves it over the whole routine, the routine never returns (a run-on
// after a call that never returns is never taken; a push handed on to a
// shared exit that pops it, or a jump marked NEVER_RETURNS, returns past
// nobody), or an exception names it; a KEEPS list keeps A6 and USP through
// its callees and its own instructions. Each refusal names the routine,
// the call and the registers.
TEST_F(RecompBuild, AContractMustCoverEveryRoutineItsCodeReaches) {
    // func_001000 changes D0 and A0; func_001010 clears A6 and USP.
    const std::string callees =
        "        CODE 0x1000\n        CHANGES func_001000, d0, a0\nfunc_001000:\n        moveq #1,d0\n"
        "        suba.l a0,a0\n        rts\n        CODE 0x1010\n        CHANGES func_001010, a6, usp\n"
        "func_001010:\n        suba.l a6,a6\n        move.l a6,usp\n        rts\n";
    auto program = [&](const std::string& routine) { return Sources{{"a.s", callees + "        CODE 0x1100\n" + routine}}; };
    const std::vector<ContractCase> cases = {
        {"a call of a routine the contract does not take in",
         "        CHANGES func_001100, d0\nfunc_001100:\n        bsr.w func_001000\n        rts\n",
         "a.s:17): the call of func_001000 at $001100 may leave a0 changed"},
        {"taken in", "        CHANGES func_001100, func_001000\nfunc_001100:\n        bsr.w func_001000\n        rts\n", ""},
        {"a CHANGES list that forgot the callee but covers what it changes",
         "        CHANGES func_001100, d0, a0\nfunc_001100:\n        bsr.w func_001000\n        rts\n", ""},
        {"saved around the call, an argument loaded between",
         "        CHANGES func_001100, d0\nfunc_001100:\n        move.l a0,-(sp)\n        moveq #3,d0\n"
         "        bsr.w func_001000\n        movea.l (sp)+,a0\n        rts\n",
         ""},
        {"saved over the whole routine",
         "        CHANGES func_001100\nfunc_001100:\n        movem.l d0/a0,-(sp)\n        bsr.w func_001000\n"
         "        bsr.w func_001000\n        movem.l (sp)+,d0/a0\n        rts\n",
         ""},
        {"given back on every path after the call, with branches between",
         "        CHANGES func_001100, d0\nfunc_001100:\n        move.l a0,-(sp)\n        bsr.w func_001000\n"
         "        tst.w d0\n        beq.s .other\n        movea.l (sp)+,a0\n        rts\n.other: movea.l (sp)+,a0\n"
         "        moveq #0,d0\n        rts\n",
         ""},
        {"a path after the call that drops the push",
         "        CHANGES func_001100, d0\nfunc_001100:\n        move.l a0,-(sp)\n        bsr.w func_001000\n"
         "        tst.w d0\n        beq.s .out\n        movea.l (sp)+,a0\n        rts\n.out:   addq.l #4,sp\n        rts\n",
         "the call of func_001000 at $001102 may leave a0 changed"},
        {"saved over the routine from its second instruction",
         "        CHANGES func_001100\nfunc_001100:\n        clr.w (0x7F00).w\n        movem.l d0/a0,-(sp)\n"
         "        bsr.w func_001000\n        beq.s .done\n        bsr.w func_001000\n.done:  movem.l (sp)+,d0/a0\n"
         "        rts\n",
         ""},
        {"parked in USP around the call",
         "        CHANGES func_001100, d0, usp\nfunc_001100:\n        move.l a0,usp\n        bsr.w func_001000\n"
         "        move.l usp,a0\n        rts\n",
         ""},
        {"parked in USP, which a callee between changes",
         "        CHANGES func_001100, d0, func_001010\nfunc_001100:\n        move.l a0,usp\n        bsr.w func_001010\n"
         "        bsr.w func_001000\n        move.l usp,a0\n        rts\n",
         "the call of func_001000 at $001106 may leave a0 changed"},
        {"a run on after a call of a routine that never returns",
         "        CHANGES func_001100\nfunc_001100:\n        tst.w d0\n        bne.s .halt\n        rts\n"
         ".halt:  bsr.w func_001110\n        CHANGES func_00110A, d0, a0\nfunc_00110A:\n        moveq #1,d0\n"
         "        suba.l a0,a0\n        rts\n        CHANGES func_001110\nfunc_001110:\n        bra.s func_001110\n",
         ""},
        {"a run on after a call of a routine that returns",
         "        CHANGES func_001100\nfunc_001100:\n        tst.w d0\n        bne.s .halt\n        rts\n"
         ".halt:  bsr.w func_001110\n        CHANGES func_00110A, d0, a0\nfunc_00110A:\n        moveq #1,d0\n"
         "        suba.l a0,a0\n        rts\n        CHANGES func_001110\nfunc_001110:\n        rts\n",
         "the run on into func_00110A at $001106 may leave d0,a0 changed"},
        // An endless loop keeps nothing for anyone, so its contract does not
        // hold it; it calls a routine that pushes D0 and hands it on to a
        // shared exit that pops it: that routine returns to its caller.
        {"a loop around a push handed on to a shared exit that pops it",
         "        KEEPS func_001100, a0, a1\nfunc_001100:\n        bsr.w func_00110A\n        bsr.w func_001000\n"
         "        bra.s func_001100\n        CHANGES func_00110A, func_001110\nfunc_00110A:\n        move.l d0,-(sp)\n"
         "        SPLIT -4\n        bra.w func_001110\n        CHANGES func_001110\nfunc_001110:\n        move.l (sp)+,d0\n"
         "        SPLIT 4\n        rts\n",
         ""},
        {"a loop around a routine that returns past its caller",
         "        KEEPS func_001100, a0, a1\nfunc_001100:\n        bsr.w func_00110A\n        bsr.w func_001000\n"
         "        bra.s func_001100\n        CHANGES func_00110A\nfunc_00110A:\n        addq.l #4,sp\n"
         "        SPLIT 4\n        rts\n",
         "the call of func_001000 at $001104 may leave a0 changed"},
        {"a loop around a routine that leaves its caller for code that never returns",
         "        KEEPS func_001100, a0, a1\nfunc_001100:\n        bsr.w func_00110A\n        bsr.w func_001000\n"
         "        bra.s func_001100\n        CHANGES func_00110A, a0\nfunc_00110A:\n        movea.l (0x7F00).w,a0\n"
         "        addq.l #4,sp\n        SPLIT 4\n        NEVER_RETURNS\n        jmp (a0)\n",
         ""},
        {"the same jump not marked",
         "        KEEPS func_001100, a0, a1\nfunc_001100:\n        bsr.w func_00110A\n        bsr.w func_001000\n"
         "        bra.s func_001100\n        CHANGES func_00110A, a0\nfunc_00110A:\n        movea.l (0x7F00).w,a0\n"
         "        addq.l #4,sp\n        SPLIT 4\n        jmp (a0)\n",
         "the call of func_001000 at $001104 may leave a0 changed"},
        {"NEVER_RETURNS before a jump the code names",
         "        CHANGES func_001100, func_001000\nfunc_001100:\n        NEVER_RETURNS\n        jmp (func_001000).l\n",
         "NEVER_RETURNS must stand before a jump to an address that a register chooses"},
        {"a jump into it", "        CHANGES func_001100, d0\nfunc_001100:\n        bra.w func_001000\n",
         "the jump to func_001000 at $001100 may leave a0 changed"},
        {"a run on into the next routine",
         "        CHANGES func_001100, d1\nfunc_001100:\n        moveq #0,d1\n        CHANGES func_001102, d0, d1, a0\n"
         "func_001102:\n        moveq #1,d0\n        suba.l a0,a0\n        rts\n",
         "the run on into func_001102 at $001100 may leave d0,a0 changed"},
        {"a table of BRA.W entries indexed by the routine",
         "        CHANGES func_001100, d0\nfunc_001100:\n        jsr func_00110A(pc,d0.w)\n        rts\n"
         "        nop\n        nop\n        CHANGES func_00110A\nfunc_00110A:\n        bra.w func_001112\n"
         "        CHANGES func_00110E, func_001000\nfunc_00110E:\n        bra.w func_001000\n"
         "        CHANGES func_001112\nfunc_001112:\n        rts\n",
         "the call through the table entry func_00110E at $001100 may leave a0 changed"},
        {"a KEEPS routine that loses A6 and USP through a callee",
         "        KEEPS func_001100, a0, a1\nfunc_001100:\n        bsr.w func_001010\n        rts\n",
         "the call of func_001010 at $001100 may leave a6,usp changed"},
        {"a KEEPS routine that writes A6 itself",
         "        KEEPS func_001100, a0, a1\nfunc_001100:\n        lea (0xC00004).l,a6\n        rts\n",
         "the instruction at $001100 writes a6, which the contract keeps"},
        {"a KEEPS_ONLY list that lets them change",
         "        KEEPS_ONLY func_001100, a0, a1\nfunc_001100:\n        bsr.w func_001010\n        rts\n", ""},
        {"an exception: A6 reloaded with the one value it holds",
         "        KEEPS_ONLY func_001100, a0, a1, a6\n        CONTRACT_EXCEPT func_001100, func_001010, reload, a6\n"
         "        CONTRACT_EXCEPT func_001100, self, reload, a6\n"
         "func_001100:\n        bsr.w func_001010\n        lea (0xC00000).l,a6\n        rts\n",
         ""},
        {"an exception that excuses nothing",
         "        CHANGES func_001100, func_001000\n        CONTRACT_EXCEPT func_001100, func_001000, at_exit, a0\n"
         "func_001100:\n        bsr.w func_001000\n        rts\n",
         "func_001100: CONTRACT_EXCEPT func_001000 at_exit a0: nothing there leaves them changed beyond the contract"},
        {"an exception without a known reason",
         "        CHANGES func_001100, d0\n        CONTRACT_EXCEPT func_001100, func_001000, unread, a0\n"
         "func_001100:\n        bsr.w func_001000\n        rts\n",
         "CONTRACT_EXCEPT: the reason is at_exit, reload or no_return"},
    };
    expect_built(cases, program);
}

// Every way out of a routine is held to its contract: each entry of a table
// it indexes, read from the index's arithmetic and the base (BRA.S entries,
// a base at the jump, a table through an address register loaded by LEA),
// a return point it pushes for a later RTS, and its own writes of every
// register. A table the build cannot read is refused unless TABLE names its
// entries. Each refusal has its twin with the register given back or named.
TEST_F(RecompBuild, EveryWayOutOfARoutineIsHeldToItsContract) {
    // func_001000 changes D0 and A0; func_001144 returns, func_001146
    // changes A0; the stubs at $001140 and $001150 lead to them.
    const std::string callees =
        "        CODE 0x1000\n        CHANGES func_001000, d0, a0\nfunc_001000:\n        moveq #1,d0\n"
        "        suba.l a0,a0\n        rts\n"
        "        CODE 0x1140\n        CHANGES func_001140, func_001144\nfunc_001140:\n        bra.s func_001144\n"
        "        CHANGES func_001142, func_001146\nfunc_001142:\n        bra.s func_001146\n"
        "        CHANGES func_001144\nfunc_001144:\n        rts\n"
        "        CHANGES func_001146, a0\nfunc_001146:\n        suba.l a0,a0\n        rts\n"
        "        CODE 0x1150\n        CHANGES func_001150, func_001144\nfunc_001150:\n        bra.w func_001144\n"
        "        CHANGES func_001154, func_001146\nfunc_001154:\n        bra.w func_001146\n";
    auto program = [&](const std::string& routine) { return Sources{{"a.s", callees + "        CODE 0x1100\n" + routine}}; };
    // A state 0 or 1 doubled: a table of two BRA.S entries.
    const std::string bra_s_index = "        moveq #0,d0\n        move.b (0x7F00).w,d0\n        andi.w #1,d0\n        add.w d0,d0\n";
    // A mode 1 or 2 (the branches bound it) times 4, from the jump itself.
    const std::string at_jump =
        "func_001100:\n        move.w (0x7F00).w,d0\n        ble.s .out\n        cmpi.w #2,d0\n        bls.s .go\n"
        ".out:   rts\n.go:    lsl.w #2,d0\n.j:     jmp .j(pc,d0.w)\n        CHANGES func_001114, func_001144\n"
        "func_001114:\n        bra.w func_001144\n        CHANGES func_001118, func_001146\nfunc_001118:\n        bra.w func_001146\n";
    // A state 0 or 1 times 4, through A1.
    const std::string lea_index = "        moveq #0,d0\n        move.b (0x7F00).w,d0\n        andi.w #1,d0\n        lsl.w #2,d0\n"
                                  "        lea func_001150(pc),a1\n";
    const std::vector<ContractCase> cases = {
        {"a table of BRA.S entries, one of which changes A0",
         "        CHANGES func_001100, d0\nfunc_001100:\n" + bra_s_index + "        jsr func_001140(pc,d0.w)\n        rts\n",
         "the call through the table entry func_001142 at $00110C may leave a0 changed"},
        {"the same with A0 saved around the call",
         "        CHANGES func_001100, d0\nfunc_001100:\n" + bra_s_index +
             "        move.l a0,-(sp)\n        jsr func_001140(pc,d0.w)\n        movea.l (sp)+,a0\n        rts\n",
         ""},
        {"a table based at its jump", "        CHANGES func_001100, d0\n" + at_jump,
         "the jump through the table entry func_001118 at $001110 may leave a0 changed"},
        {"the same with A0 named", "        CHANGES func_001100, d0, a0\n" + at_jump, ""},
        {"a table through an address register loaded by LEA",
         "        CHANGES func_001100, d0, a1\nfunc_001100:\n" + lea_index + "        jsr 0(a1,d0.w)\n        rts\n",
         "the call through the table entry func_001154 at $001110 may leave a0 changed"},
        {"the same with A0 saved around the call",
         "        CHANGES func_001100, d0, a1\nfunc_001100:\n" + lea_index +
             "        move.l a0,-(sp)\n        jsr 0(a1,d0.w)\n        movea.l (sp)+,a0\n        rts\n",
         ""},
        {"a return point pushed for the handler's RTS",
         "        CHANGES func_001100, func_001144\nfunc_001100:\n        pea func_001146(pc)\n        SPLIT -4\n"
         "        bra.w func_001144\n",
         "the return point func_001146 at $001100 may leave a0 changed"},
        {"the same with A0 named",
         "        CHANGES func_001100, a0, func_001144\nfunc_001100:\n        pea func_001146(pc)\n        SPLIT -4\n"
         "        bra.w func_001144\n",
         ""},
        {"a write of a kept register", "        KEEPS func_001100, a0, a1\nfunc_001100:\n        suba.l a0,a0\n        rts\n",
         "the instruction at $001100 writes a0, which the contract keeps"},
        {"the same popped back",
         "        KEEPS func_001100, a0, a1\nfunc_001100:\n        move.l a0,-(sp)\n        suba.l a0,a0\n"
         "        movea.l (sp)+,a0\n        rts\n",
         ""},
        {"the same loaded back, named",
         "        KEEPS func_001100, a0, a1\n        CONTRACT_EXCEPT func_001100, self, reload, a0\nfunc_001100:\n"
         "        move.l a0,d7\n        suba.l a0,a0\n        movea.l d7,a0\n        rts\n",
         ""},
        {"a pop into another register than was pushed",
         "        KEEPS func_001100, a0, a1\nfunc_001100:\n        move.l d0,-(sp)\n        movea.l (sp)+,a0\n        rts\n",
         "the instruction at $001102 writes a0, which the contract keeps"},
        {"a table the build cannot read",
         "        CHANGES func_001100, d0, a0, a1\nfunc_001100:\n        movea.l (0x7F00).w,a1\n        jmp 0(a1,d0.w)\n",
         "the table of the jump at $001104 cannot be read (the base register a1 is not loaded with an address on the "
         "way to it): name its entries with TABLE"},
        {"the same with its entries named",
         "        CHANGES func_001100, d0, a0, a1\nfunc_001100:\n        movea.l (0x7F00).w,a1\n"
         "        TABLE func_001150, func_001154\n        jmp 0(a1,d0.w)\n",
         ""},
        {"entries named that change a kept register",
         "        CHANGES func_001100, d0, a1\nfunc_001100:\n        movea.l (0x7F00).w,a1\n"
         "        TABLE func_001150, func_001154\n        jmp 0(a1,d0.w)\n",
         "the jump through the table entry func_001154 at $001104 may leave a0 changed"},
        {"entries named where the build reads the table",
         "        CHANGES func_001100, d0, a0, a1\nfunc_001100:\n" + lea_index + "        TABLE func_001150\n"
         "        jsr 0(a1,d0.w)\n        rts\n",
         "TABLE before a jump whose table the build reads itself (2 entries from $001150)"},
        {"TABLE before a jump through no table",
         "        CHANGES func_001100, a1\nfunc_001100:\n        lea func_001144(pc),a1\n        TABLE func_001144\n"
         "        jmp (a1)\n",
         "TABLE must stand before a jump or call through a table"},
    };
    expect_built(cases, program);
}

// A push gives back what it holds, in its width: a long push any write of
// the register, a word push of a data register only a byte or word write
// of it (a long write changes the high word it does not hold), a MOVEM.W
// nothing (its pop sign-extends), a push of one register nothing of
// another; a callee's changes only a long push.
TEST_F(RecompBuild, APushGivesBackOnlyWhatItHolds) {
    const std::string callee =
        "        CODE 0x1000\n        CHANGES func_001000, d0, a0\nfunc_001000:\n        moveq #1,d0\n"
        "        suba.l a0,a0\n        rts\n";
    auto program = [&](const std::string& routine) { return Sources{{"a.s", callee + "        CODE 0x1100\n" + routine}}; };
    auto kept = [](const std::string& push, const std::string& write, const std::string& pop) {
        return "        CHANGES func_001100\nfunc_001100:\n" + push + write + pop + "        rts\n";
    };
    const std::string word_push = "        move.w d1,-(sp)\n", word_pop = "        move.w (sp)+,d1\n";
    const std::vector<ContractCase> cases = {
        {"a long write under a word push", kept(word_push, "        moveq #-1,d1\n", word_pop),
         "the instruction at $001102 writes d1, which the contract keeps"},
        {"a word write under a word push", kept(word_push, "        move.w #1,d1\n", word_pop), ""},
        {"a byte write under a word push", kept(word_push, "        addq.b #1,d1\n", word_pop), ""},
        {"a long write under a long push", kept("        move.l d1,-(sp)\n", "        moveq #-1,d1\n", "        move.l (sp)+,d1\n"),
         ""},
        {"a word write under a word push of another register",
         kept("        move.w d2,-(sp)\n", "        move.w #1,d1\n", "        move.w (sp)+,d2\n"),
         "the instruction at $001102 writes d1, which the contract keeps"},
        {"a word write under a MOVEM.W push", kept("        movem.w d1,-(sp)\n", "        move.w #1,d1\n", "        movem.w (sp)+,d1\n"),
         "the instruction at $001104 writes d1, which the contract keeps"},
        {"a callee's change under a word push",
         "        CHANGES func_001100, a0\nfunc_001100:\n        move.w d0,-(sp)\n        bsr.w func_001000\n"
         "        move.w (sp)+,d0\n        rts\n",
         "the call of func_001000 at $001102 may leave d0 changed"},
        {"the same under a long push",
         "        CHANGES func_001100, a0\nfunc_001100:\n        move.l d0,-(sp)\n        bsr.w func_001000\n"
         "        move.l (sp)+,d0\n        rts\n",
         ""},
    };
    expect_built(cases, program);
}

// A jump or call through an address register reaches the routines the
// register holds there: loaded in the routine itself (on every path, kept
// across calls that leave it alone, copied, offset by the displacement),
// handed over by the routines that call, jump or run on into it (two
// routines back as well, or by a jump that lands inside its code past its
// own load of the register), or landing inside another routine's code. Each
// is held to the contract, and a wrong line is refused naming the routine,
// the call and the registers. A register the build cannot see goes by
// register; where it sees some routines and not all, TARGETS must name
// every one.
TEST_F(RecompBuild, ACallThroughARegisterReachesTheRoutinesItHolds) {
    // func_001000 changes D0 and A0, func_001010 nothing, func_001020 D1
    // and A0 (its code at $001022 only A0).
    const std::string callees =
        "        CODE 0x1000\n        CHANGES func_001000, d0, a0\nfunc_001000:\n        moveq #1,d0\n"
        "        suba.l a0,a0\n        rts\n"
        "        CODE 0x1010\n        CHANGES func_001010\nfunc_001010:\n        rts\n"
        "        CODE 0x1020\n        CHANGES func_001020, d1, a0\nfunc_001020:\n        moveq #0,d1\n"
        "        suba.l a0,a0\n        rts\n";
    auto program = [&](const std::string& routine) { return Sources{{"a.s", callees + "        CODE 0x1100\n" + routine}}; };
    // func_001100 calls the routine in A4 that its callers hand over:
    // func_001180 calls it with func_001000, func_001190 jumps to it with
    // func_001010.
    auto handed = [](const std::string& contract, const std::string& body) {
        return contract + "func_001100:\n" + body +
               "        CODE 0x1180\n        CHANGES func_001180, a4, func_001100\nfunc_001180:\n"
               "        lea func_001000(pc),a4\n        bsr.w func_001100\n        rts\n"
               "        CODE 0x1190\n        CHANGES func_001190, a4, func_001100\nfunc_001190:\n"
               "        lea func_001010(pc),a4\n        bra.w func_001100\n";
    };
    // The same, two routines back: func_001180 calls func_0010FE, which
    // runs on into func_001100; and the address of func_001100 handed on
    // as a value by func_0011B0, so that it may be entered with anything.
    auto two_back = [](const std::string& contract, const std::string& body) {
        return "        CODE 0x10FE\n        CHANGES func_0010FE, d1, func_001100\nfunc_0010FE:\n        moveq #0,d1\n" +
               contract + "func_001100:\n" + body +
               "        CODE 0x1180\n        CHANGES func_001180, a4, func_0010FE\nfunc_001180:\n"
               "        lea func_001000(pc),a4\n        bsr.w func_0010FE\n        rts\n";
    };
    // func_001100 loads A4 with func_001010 and jumps through it at $001104;
    // func_0011A0 lands on that jump, past the load, with func_001000 in A4.
    auto landing_past_load = [](const std::string& contract) {
        return contract + "func_001100:\n        lea func_001010(pc),a4\n        jmp (a4)\n"
               "        CODE 0x11A0\n        CHANGES func_0011A0, a3, a4, func_001100\nfunc_0011A0:\n"
               "        lea func_001000(pc),a4\n        lea (func_001100+4).l,a3\n        jmp (a3)\n";
    };
    // Ways the program lets a routine be entered where the build cannot see.
    const std::vector<std::pair<const char*, std::string>> unseen = {
        {"its address loaded", "        CODE 0x11B0\n        CHANGES func_0011B0, a0\nfunc_0011B0:\n        lea func_001100(pc),a0\n        rts\n"},
        {"its address pushed", "        CODE 0x11B0\n        CHANGES func_0011B0\nfunc_0011B0:\n        pea func_001100(pc)\n        addq.l #4,sp\n        rts\n"},
        {"its address stored", "        CODE 0x11B0\n        CHANGES func_0011B0\nfunc_0011B0:\n        move.l #func_001100,(0x7F00).w\n        rts\n"},
        {"its address in data", "        DATA 0x11B0\n        .long func_001100\n"},
        {"its contract taken in by a routine that never reaches it",
         "        CODE 0x11B0\n        CHANGES func_0011B0, func_001100\nfunc_0011B0:\n        rts\n"},
    };
    const std::string& unseen_caller = unseen.front().second;
    std::vector<ContractCase> cases = {
        {"a routine loaded as a constant, called through a register",
         "        CHANGES func_001100, a2\nfunc_001100:\n        lea func_001000(pc),a2\n        jsr (a2)\n        rts\n",
         "the call through a2 of func_001000 at $001104 may leave d0,a0 changed, which the contract keeps"},
        {"the same with D0 and A0 saved around the call",
         "        CHANGES func_001100, a2\nfunc_001100:\n        lea func_001000(pc),a2\n        movem.l d0/a0,-(sp)\n"
         "        jsr (a2)\n        movem.l (sp)+,d0/a0\n        rts\n",
         ""},
        {"the same with the routine taken in",
         "        CHANGES func_001100, a2, func_001000\nfunc_001100:\n        lea func_001000(pc),a2\n        jsr (a2)\n        rts\n",
         ""},
        {"the same with D0 and A0 saved over the whole routine",
         "        CHANGES func_001100, a2\nfunc_001100:\n        movem.l d0/a0,-(sp)\n        lea func_001000(pc),a2\n"
         "        jsr (a2)\n        movem.l (sp)+,d0/a0\n        rts\n",
         ""},
        {"an immediate kept in a loop across the calls of the routine it holds",
         "        CHANGES func_001100, d7, a0, a2\nfunc_001100:\n        movea.l #func_001000,a2\n        moveq #3,d7\n"
         ".loop:  jsr (a2)\n        dbf d7,.loop\n        rts\n",
         "the call through a2 of func_001000 at $001108 may leave d0 changed"},
        {"a routine on one path and another on the other",
         "        CHANGES func_001100, a3\nfunc_001100:\n        tst.w (0x7F00).w\n        beq.s .other\n"
         "        lea func_001010(pc),a3\n        bra.s .call\n.other: lea func_001020(pc),a3\n.call:  jmp (a3)\n",
         "the jump through a3 to func_001020 at $001110 may leave d1,a0 changed"},
        {"offset by LEA and by the displacement, copied through a data register and exchanged",
         "        CHANGES func_001100, d7, a1, a3\nfunc_001100:\n        lea func_001020-8(pc),a1\n        lea 4(a1),a1\n"
         "        move.l a1,d7\n        exg d7,a3\n        jsr 4(a3)\n        rts\n",
         "the call through a3 of func_001020 at $00110C may leave d1,a0 changed"},
        {"a register that a callee changes goes by register",
         "        CHANGES func_001100, d1, a0, a2\nfunc_001100:\n        lea func_001000(pc),a0\n        bsr.w func_001020\n"
         "        jsr (a0)\n        rts\n",
         ""},
        {"the same when the callee is called through a register",
         "        CHANGES func_001100, d1, a0, a2, func_001020\nfunc_001100:\n        lea func_001000(pc),a0\n"
         "        lea func_001020(pc),a2\n        jsr (a2)\n        jsr (a0)\n        rts\n",
         ""},
        {"a jump into another routine's code",
         "        CHANGES func_001100, a3\nfunc_001100:\n        lea (func_001020+2).l,a3\n        jmp (a3)\n",
         "the jump through a3 into func_001020 (its code at $001022) at $001106 may leave d1,a0 changed"},
        {"the same with the routine taken in",
         "        CHANGES func_001100, a3, func_001020\nfunc_001100:\n        lea (func_001020+2).l,a3\n        jmp (a3)\n", ""},
        {"a jump that lands inside a routine past its own load of the register it then jumps through",
         landing_past_load("        CHANGES func_001100, a4, func_001010\n"),
         "the jump through a4 to func_001000 at $001104 may leave d0,a0 changed"},
        {"the same with the routine it brings named",
         landing_past_load("        CHANGES func_001100, a4, func_001000, func_001010\n"), ""},
        {"a routine read from memory goes by register", "        CHANGES func_001100, a2\nfunc_001100:\n"
         "        movea.l (0x7F00).w,a2\n        jsr (a2)\n        rts\n",
         ""},
        {"a routine handed over by a caller, whose entry changes a register the contract keeps",
         handed("        CHANGES func_001100\n", "        jsr (a4)\n        rts\n"),
         "the call through a4 of func_001000 at $001100 may leave d0,a0 changed, which the contract keeps"},
        {"the same with the registers given back", handed("        CHANGES func_001100\n",
         "        movem.l d0/a0,-(sp)\n        jsr (a4)\n        movem.l (sp)+,d0/a0\n        rts\n"), ""},
        {"the same with the routine named", handed("        CHANGES func_001100, func_001000\n", "        jmp (a4)\n"), ""},
        {"a routine handed over two routines back", two_back("        CHANGES func_001100\n", "        jmp (a4)\n"),
         "the jump through a4 to func_001000 at $001100 may leave d0,a0 changed"},
        {"a routine loaded by the last instruction of the routine that runs on into the jump",
         "        CODE 0x10FC\n        CHANGES func_0010FC, a4, func_001100\nfunc_0010FC:\n        lea func_001000(pc),a4\n"
         "        CHANGES func_001100\nfunc_001100:\n        jmp (a4)\n",
         "the jump through a4 to func_001000 at $001100 may leave d0,a0 changed"},
        {"the same with A4 loaded again on the way",
         two_back("        CHANGES func_001100, a4, func_001010\n", "        lea func_001010(pc),a4\n        jmp (a4)\n"),
         ""},
        {"the same with its routines named",
         two_back("        CHANGES func_001100, func_001000, func_001020\n",
                  "        TARGETS func_001000, func_001020\n        jmp (a4)\n") + unseen_caller,
         ""},
        {"a routine named that changes a register the contract keeps",
         two_back("        CHANGES func_001100, func_001000\n", "        TARGETS func_001000, func_001020\n        jmp (a4)\n") +
             unseen_caller,
         "the jump through a4 to func_001020 at $001100 may leave d1 changed"},
        {"a TARGETS that leaves out a routine the build sees",
         two_back("        CHANGES func_001100, func_001000, func_001020\n", "        TARGETS func_001020\n        jmp (a4)\n") +
             unseen_caller,
         "func_001100: TARGETS does not name func_001000, which the jump through a4 at $001100 reaches"},
        {"a TARGETS where the build sees every routine",
         two_back("        CHANGES func_001100, func_001000\n", "        TARGETS func_001000\n        jmp (a4)\n"),
         "func_001100: TARGETS before the jump through a4 at $001100, whose routines the build follows itself "
         "(func_001000)"},
        {"a TARGETS before a jump through no register",
         "        CHANGES func_001100, func_001000\nfunc_001100:\n        TARGETS func_001000\n        jmp (func_001000).l\n",
         "TARGETS must stand before a jump or call through an address register"},
    };
    // A routine also entered where the build cannot see, each way.
    for (const auto& [what, text] : unseen)
        cases.push_back({what, two_back("        CHANGES func_001100, func_001000\n", "        jmp (a4)\n") + text,
                         "func_001100: the jump through a4 at $001100 reaches func_001000 and what the build cannot see: "
                         "name every routine it reaches with TARGETS"});
    expect_built(cases, program);
}

// The recompiler prints the resolved contracts, one line a routine.
TEST_F(RecompBuild, TheResolvedContractsArePrinted) {
    const Built b = run({{"a.s", R"(
        CODE    0x1000
        CHANGES func_001000, d0, a0
func_001000:
        moveq   #1,d0
        rts
        CHANGES func_001004, d1, func_001000
        KEEPS_AROUND func_001004, func_001000, a0
func_001004:
        move.l  a0,-(sp)
        bsr.w   func_001000
        movea.l (sp)+,a0
        rts
        KEEPS_ONLY func_00100E, a0, a1, a6
func_00100E:
        bra.s   func_00100E
        CHANGES func_001010, d0
        RANGED  func_001010
func_001010:
        jsr     (a0)
        bra.s   func_001010
)"}});
    ASSERT_EQ(b.status, 0) << b.errors;
    std::string out;
    ASSERT_EQ(testasm::run({BRMK_RECOMP, "contracts", "--elf", b.dir + "/t.elf", "--image-size", "0x10000"}, &out), 0) << out;
    for (const char* line : {
             "func_001000 may change d0,a0; CHANGES d0,a0\n",
             "func_001004 may change d0,d1; takes in func_001000; CHANGES d1; KEEPS_AROUND func_001000 a0\n",
             "func_00100E may change d0,d1,d2,d3,d4,d5,d6,d7,a2,a3,a4,a5,usp; KEEPS_ONLY a0,a1,a6; never returns\n",
             "func_001010 may change d0; CHANGES d0; RANGED; never returns but through a call by register; through a0 at "
             "$001010: what the build cannot see\n",
         })
        EXPECT_TRUE(has(out, line)) << line << "\n" << out;
}

// Six files of three routines, each calling the first routine of the next
// file, at $1000 + $100 per file and 8 bytes per routine.
Sources chained_files() {
    Sources sources;
    for (uint32_t f = 0; f < 6; ++f) {
        std::string text = "        CODE    0x" + routine(0x1000 + f * 0x100).substr(5) + "\n";
        for (uint32_t r = 0; r < 3; ++r) {
            text += routine(0x1000 + f * 0x100 + r * 8) + ":\n        moveq   #" + std::to_string(r) + ",d0\n";
            text += "        bsr.w   " + routine(0x1000 + (f + 1) % 6 * 0x100) + "\n        rts\n";
        }
        sources.push_back({"f" + std::to_string(f) + ".s", text});
    }
    return sources;
}

// The parts that hold `routine` ("func_XXXXXX").
std::set<size_t> parts_defining(const Built& b, const std::string& routine) {
    std::set<size_t> out;
    for (size_t i = 0; i < b.parts.size(); ++i)
        if (has(b.parts[i], "void " + routine + "() {")) out.insert(i);
    return out;
}

// A routine's part follows from its source file, not from the routines
// around it: a change rewrites the parts of the routines it adds or moves
// and leaves every other part as it was, so the build compiles no other.
// Each part declares the routines it names itself.
TEST_F(RecompBuild, AChangeRewritesOnlyThePartsOfTheRoutinesItTouches) {
    struct Case {
        const char* what;
        size_t file;          // the file changed
        std::string text;     // its new text
        const char* touched;  // a routine whose part must be rewritten
    };
    const Sources base = chained_files();
    const std::vector<Case> cases = {
        {"a routine added at the end of a file", 2,
         base[2].second + "func_001218:\n        moveq   #9,d0\n        rts\n", "func_001218"},
        {"a line added at the top of a file, which moves its routines' lines", 4, "| a note\n" + base[4].second,
         "func_001400"},
    };
    for (const Case& c : cases) {
        const std::string dir = testasm::temp_dir();
        dirs_.push_back(dir);
        const Built before = run(base, {}, 8, dir);
        ASSERT_EQ(before.status, 0) << before.errors;
        Sources changed = base;
        changed[c.file].second = c.text;
        const Built after = run(changed, {}, 8, dir);
        ASSERT_EQ(after.status, 0) << after.errors;
        std::set<size_t> rewritten;
        for (size_t i = 0; i < after.parts.size(); ++i)
            if (after.parts[i] != before.parts[i]) rewritten.insert(i);
        EXPECT_EQ(rewritten, parts_defining(after, c.touched)) << c.what;
        for (const std::string& part : after.parts) {
            for (uint32_t f = 0; f < 6; ++f) {
                const std::string callee = routine(0x1000 + f * 0x100);
                if (has(part, "bsr_w(" + callee)) {
                    EXPECT_TRUE(has(part, "void " + callee + "();\n")) << c.what << "\n" << part;
                }
            }
        }
    }
}

// The table of routines written by hand with the kit (tests): every
// definition, sorted, and nothing else; names, addresses and duplicates that
// would make a wrong table are refused, all in one run.
TEST(RecompTable, HandWrittenRoutinesMakeASortedTable) {
    const std::string dir = testasm::temp_dir();
    auto table = [&](const std::vector<std::string>& sources, std::string* errors) {
        std::vector<std::string> argv = {BRMK_RECOMP, "table", "--name", "t", "--out-dir", dir};
        for (size_t i = 0; i < sources.size(); ++i) {
            const std::string path = dir + "/src" + std::to_string(i) + ".cpp";
            testasm::write_text(path, sources[i]);
            argv.push_back(path);
        }
        std::filesystem::remove(dir + "/t_dispatch.cpp");
        const int st = testasm::run(argv, errors);
        return st == 0 ? testasm::read_text(dir + "/t_dispatch.cpp") : std::string();
    };
    std::string errors;
    const std::string t = table({"void func_0B61C0() {\n  rts();\n}\n"
                                 "void func_000200();  // a declaration\n"
                                 "// void func_000300() { a comment }\n"
                                 "const char* s = \"void func_000400() {\";\n",
                                 "void func_000200()\n{\n}\nvoid func_1FDCBC(void) {}\n"},
                                &errors);
    ASSERT_FALSE(t.empty()) << errors;
    const size_t a = t.find("{0x000200, func_000200}"), b = t.find("{0x0B61C0, func_0B61C0}"),
                 c = t.find("{0x1FDCBC, func_1FDCBC}"), end = t.find("{0, nullptr}");
    ASSERT_NE(a, std::string::npos);
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    EXPECT_LT(c, end);
    EXPECT_TRUE(has(t, "kRoutineCount = 3;"));
    EXPECT_FALSE(has(t, "000300"));
    EXPECT_FALSE(has(t, "000400"));

    errors.clear();
    const std::string bad = table({"void func_0b61c0() {}\n", "void func_0B61C1() {}\n", "void func_000000() {}\n",
                                   "void func_000200() {}\n", "void func_000200() {}\n"},
                                  &errors);
    EXPECT_TRUE(bad.empty());
    for (const char* message : {"is not 'func_' and six upper-case hex digits", "has an odd address",
                                "would read as the end row", "is also defined at"})
        EXPECT_TRUE(has(errors, message)) << message << "\n" << errors;
    std::filesystem::remove_all(dir);
}

}  // namespace
