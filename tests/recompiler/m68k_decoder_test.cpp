// The decoder: the documented edge cases, then every one of the 65,536
// opcode words against a disassembly by m68k-linux-gnu-objdump of the same
// words, made at test time.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <vector>

#include "asm.h"
#include "m68k_decoder.h"

namespace {

// An image of words at address 0.
struct WordImage {
    // rom points into this vector, so the image has to stay alive while a decoder reads through
    // rom.
    std::vector<uint8_t> bytes;
    GenesisRom rom;
    explicit WordImage(std::initializer_list<uint16_t> words) {
        for (uint16_t w : words) {
            // High byte first, the 68000's byte order: 0x4E71 is stored as 4E 71.
            bytes.push_back(static_cast<uint8_t>(w >> 8));
            bytes.push_back(static_cast<uint8_t>(w));
        }
        std::memset(&rom, 0, sizeof rom);
        // The pointer is taken after the last push_back, since growing the vector may move its
        // storage.
        rom.rom_data = bytes.data();
        rom.rom_size = static_cast<uint32_t>(bytes.size());
    }
};

// strict selects m68k_decode_68000, otherwise m68k_decode is used. The image starts at address 0,
// so addr is also the byte offset of the opcode within the words.
M68KInstr decode(std::initializer_list<uint16_t> words, bool strict = false, uint32_t addr = 0) {
    WordImage img(words);
    M68KInstr ins;
    if (strict) EXPECT_EQ(m68k_decode_68000(&img.rom, addr, &ins), 1);
    else EXPECT_EQ(m68k_decode(&img.rom, addr, &ins), 1);
    return ins;
}

TEST(M68kDecoder, DocumentedEdgeCases) {
    M68KInstr i = decode({0x4E71});
    EXPECT_EQ(i.mnemonic, MN_NOP);
    EXPECT_EQ(i.byte_length, 2u);

    i = decode({0x0C40, 0x1234});
    EXPECT_EQ(i.mnemonic, MN_CMPI);
    EXPECT_EQ(i.size, M68K_SIZE_W);
    EXPECT_EQ(i.imm32, 0x1234u);
    // Mode 0, register 0, which is d0: the operand being compared. The immediate is not an
    // effective address here and is found in imm32.
    EXPECT_EQ(i.src_ea, 0);

    i = decode({0x0000, 0x00FF});
    EXPECT_EQ(i.mnemonic, MN_ORI);
    // ori.b #$FF,d0: a byte immediate sits in the low half of its extension word and is expected
    // sign-extended to 32 bits.
    EXPECT_EQ(i.imm32, 0xFFFFFFFFu);

    i = decode({0x60FF, 0x0000, 0x0010});
    EXPECT_EQ(i.mnemonic, MN_BRA);
    EXPECT_EQ(i.byte_length, 6u);
    // The displacement counts from the address after the opcode word: 2 + $10 = $12.
    EXPECT_EQ(i.target_addr, 0x12u);
    i = decode({0x60FF, 0x0000, 0x0010}, true);
    EXPECT_EQ(i.mnemonic, MN_BRA);
    EXPECT_EQ(i.byte_length, 2u);
    // For the strict decoder $FF is the 8-bit displacement -1, so the target is 2 - 1 = 1 and no
    // extension word belongs to the instruction.
    EXPECT_EQ(i.target_addr, 1u);

    i = decode({0x5248});
    EXPECT_EQ(i.mnemonic, MN_ADDQ);
    // The word encodes addq.w #1,a0, but an address register is changed in all 32 bits, so the
    // size is given as long.
    EXPECT_EQ(i.size, M68K_SIZE_L);
    EXPECT_EQ(i.imm32, 1u);
    i = decode({0xE348});
    EXPECT_EQ(i.mnemonic, MN_LSL);
    // lsl.w #1,d0 has no effective address, which is reported as -1; the count is in imm32 and the
    // shifted register in reg. The memory form below sets mem_shift instead and works on a word.
    EXPECT_EQ(i.src_ea, -1);
    EXPECT_EQ(i.imm32, 1u);
    EXPECT_EQ(i.reg, 0);
    i = decode({0xE3D0});
    EXPECT_EQ(i.mnemonic, MN_LSL);
    EXPECT_TRUE(i.mem_shift);
    EXPECT_EQ(i.size, M68K_SIZE_W);

    i = decode({0x23FC, 0x1122, 0x3344, 0x00FF, 0x8000});  // move.l #$11223344,$FF8000
    EXPECT_EQ(i.mnemonic, MN_MOVE);
    // One opcode word, two for the immediate and two for the address. The source's extension words
    // come first, so the destination address begins at words[3].
    EXPECT_EQ(i.word_count, 5);
    EXPECT_EQ(i.byte_length, 10u);
    EXPECT_EQ(i.words[1], 0x1122);
    EXPECT_EQ(i.words[3], 0x00FF);
    EXPECT_EQ(i.dst_ea, M68K_EA_ABSL);
    EXPECT_EQ(i.imm32, 0x11223344u);  // a MOVE's immediate, as the immediate family's
    EXPECT_EQ(decode({0x303C, 0x8001}).imm32, 0x8001u);      // move.w #$8001,d0
    EXPECT_EQ(decode({0x103C, 0x0080}).imm32, 0xFFFFFF80u);  // move.b #$80,d0: the byte sign-extended

    i = decode({0x4EB8, 0x8000});
    EXPECT_EQ(i.mnemonic, MN_JSR);
    EXPECT_TRUE(i.has_target);
    // An absolute short address is sign-extended to 32 bits, and the decoder does not cut it down
    // to the 24-bit bus.
    EXPECT_EQ(i.target_addr, 0xFFFF8000u);
    i = decode({0x4EA8, 0x0010});
    EXPECT_EQ(i.mnemonic, MN_JSR);
    // The target of d16(a0) depends on a register at run time, so none can be given.
    EXPECT_FALSE(i.has_target);
    i = decode({0x4E71, 0x4EBA, 0x0010}, false, 2);  // jsr d16(pc) at 2
    // The base is the address of the extension word: the opcode is at 2, its extension at 4, and 4
    // + $10 = $14.
    EXPECT_EQ(i.target_addr, 0x14u);

    // Not a 68000 instruction. Bits 10-9 are 11, which selects NOT, bits 7-6 are 01 for a word,
    // and the low six bits give mode 6.
    i = decode({0x4E74, 0x0000});
    EXPECT_EQ(i.mnemonic, MN_NOT);
    EXPECT_EQ(i.size, M68K_SIZE_W);
    EXPECT_EQ(i.src_ea >> 3, 6);
    EXPECT_EQ(decode({0xA000}).mnemonic, MN_ILLEGAL);
    EXPECT_EQ(decode({0xF000}).mnemonic, MN_ILLEGAL);
    // MOVEC came with a later processor: the general decoder names it, while the strict one gives
    // ILLEGAL and claims the opcode word alone.
    EXPECT_EQ(decode({0x4E7A, 0x0002}).mnemonic, MN_MOVEC);
    EXPECT_EQ(decode({0x4E7A, 0x0002}, true).mnemonic, MN_ILLEGAL);
    EXPECT_EQ(decode({0x4E7A, 0x0002}, true).byte_length, 2u);
    EXPECT_EQ(decode({0x4C00}).mnemonic, MN_NEG);  // unassigned: decoded by bits 10-9
    EXPECT_EQ(decode({0x7100}).mnemonic, MN_OTHER);
    EXPECT_EQ(decode({0x003C, 0x0011}).mnemonic, MN_ORI_TO_CCR);
    EXPECT_EQ(decode({0x027C, 0xF8FF}).mnemonic, MN_ANDI_TO_SR);
    // A word immediate with its top bit set stays $0000F8FF; it is not sign-extended as a byte is.
    EXPECT_EQ(decode({0x027C, 0xF8FF}).imm32, 0xF8FFu);

    i = decode({0xD348});  // addx.w -(a0),-(a1)
    EXPECT_EQ(i.mnemonic, MN_ADDX);
    EXPECT_TRUE(i.predec_mem_form);
    // reg holds the destination a1 and the low bits of src_ea the source a0; predec_mem_form tells
    // this from the register form.
    EXPECT_EQ(i.reg, 1);
    EXPECT_EQ(i.src_ea & 7, 0);
    i = decode({0x40C0});
    EXPECT_EQ(i.mnemonic, MN_MOVE_SR);
    EXPECT_TRUE(i.dst_is_ea);
    i = decode({0x42C0});
    EXPECT_EQ(i.mnemonic, MN_MOVE_CCR);
    EXPECT_TRUE(i.dst_is_ea);
    i = decode({0x51C8, 0xFFFE});  // dbf d0,* at 0
    EXPECT_EQ(i.mnemonic, MN_DBcc);
    // The base is the extension word at 2, and 2 + (-2) = 0, a loop onto the instruction itself.
    EXPECT_EQ(i.target_addr, 0u);
    i = decode({0x48E7, 0xFFFE});  // movem.l d0-d7/a0-a6,-(a7)
    EXPECT_EQ(i.mnemonic, MN_MOVEM);
    EXPECT_EQ(i.word_count, 2);
    // $27 is mode 4, register 7, that is -(a7). The register mask is the second word.
    EXPECT_EQ(i.src_ea, 0x27);
}

TEST(M68kDecoder, InterfaceEdges) {
    WordImage img({0x4E71});
    M68KInstr ins;
    // A null result pointer is refused by both decoders; the strict one also refuses a null image
    // and an odd address.
    EXPECT_EQ(m68k_decode(&img.rom, 0, nullptr), 0);
    EXPECT_EQ(m68k_decode_68000(nullptr, 0, &ins), 0);
    EXPECT_EQ(m68k_decode_68000(&img.rom, 1, &ins), 0);
    EXPECT_EQ(m68k_decode_68000(&img.rom, 0, nullptr), 0);
    // Reading past the image gives $FFFF words, never bytes beyond it.
    EXPECT_EQ(m68k_decode(&img.rom, 0x10, &ins), 1);
    EXPECT_EQ(ins.words[0], 0xFFFF);
    EXPECT_EQ(ins.mnemonic, MN_ILLEGAL);
    // Unlike the strict decoder, this one accepts a null image and treats it as one with no bytes,
    // so every read gives $FFFF.
    EXPECT_EQ(m68k_decode(nullptr, 0, &ins), 1);
    EXPECT_EQ(ins.words[0], 0xFFFF);

    // JMP, BRA, the returns and ILLEGAL end the flow of control; JSR and BSR are calls and do not
    // end it. A conditional branch such as $6600 is neither, since execution may fall through.
    const struct { uint16_t op; bool term; bool call; } rows[] = {
        {0x4ED0, true, false}, {0x6000, true, false}, {0x4E75, true, false}, {0x4E73, true, false},
        {0x4E77, true, false}, {0x4AFC, true, false}, {0x4E90, false, true}, {0x6100, false, true},
        {0x6600, false, false}, {0x4E71, false, false},
    };
    for (const auto& r : rows) {
        // The zero word is the displacement of the branches: their low byte is 0, which means that
        // a 16-bit displacement follows.
        const M68KInstr d = decode({r.op, 0x0000});
        EXPECT_EQ(m68k_is_terminator(&d), r.term) << std::hex << r.op;
        EXPECT_EQ(m68k_is_call(&d), r.call) << std::hex << r.op;
    }
}

// The stack pointer moved or reached through, calls and returns aside.
TEST(M68kDecoder, UsesOfTheStackPointer) {
    // Some rows count although no operand names sp: pea (a0), link and unlk move it implicitly.
    // move.l d0,d7 is there because its destination field is also 7 but means a data register.
    const struct { uint16_t op, ext; bool uses; const char* what; } rows[] = {
        {0x2F00, 0, true, "move.l d0,-(sp)"},      {0x201F, 0, true, "move.l (sp)+,d0"},
        {0x202F, 4, true, "move.l 4(sp),d0"},      {0x2017, 0, true, "move.l (sp),d0"},
        {0x48E7, 0xC000, true, "movem.l d0-d1,-(sp)"}, {0x4CDF, 0x0003, true, "movem.l (sp)+,d0-d1"},
        {0x4FEF, 8, true, "lea 8(sp),sp"},         {0x4FE8, 8, true, "lea 8(a0),sp"},
        {0x41EF, 4, true, "lea 4(sp),a0"},         {0xDEFC, 8, true, "adda.w #8,sp"},
        {0x2E48, 0, true, "movea.l a0,sp"},        {0x4857, 0, true, "pea (sp)"},
        {0x4850, 0, true, "pea (a0)"},             {0x4E56, 0xFFF8, true, "link a6,#-8"},
        {0x4E5E, 0, true, "unlk a6"},              {0x4E6F, 0, true, "move usp,sp"},
        {0xC18F, 0, true, "exg d0,sp"},            {0xCF48, 0, true, "exg sp,a0"},
        {0xC149, 0, false, "exg a0,a1"},           {0x4E68, 0, false, "move usp,a0"},
        {0x2E00, 0, false, "move.l d0,d7"},        {0x41E8, 4, false, "lea 4(a0),a0"},
        {0x4E90, 0, false, "jsr (a0)"},            {0x4E75, 0, false, "rts"},
    };
    for (const auto& r : rows) {
        // The spare zero word keeps the rows' extension reads inside the image; an instruction
        // without extensions ignores both trailing words.
        const M68KInstr d = decode({r.op, r.ext, 0x0000});
        EXPECT_EQ(m68k_uses_stack_pointer(&d), r.uses) << r.what;
    }
    EXPECT_FALSE(m68k_uses_stack_pointer(nullptr));
}

// The registers an instruction writes: destinations, loads and the address
// register an operand steps; D0-D7 are bits 0-7, A0-A7 bits 8-15.
TEST(M68kDecoder, RegistersWritten) {
    // For move.l (a0)+,d1 the mask is $0102: bit 1 for d1 and bit 8 for the stepped a0. The
    // predecrement MOVEM stores its list in reverse order and only reads those registers, so just
    // a7 ($8000) remains. Stack pointer changes that no operand shows, as in link, jsr and rts,
    // are not part of the mask.
    const struct { uint16_t op, ext, ext2; uint16_t regs; const char* what; } rows[] = {
        {0x7601, 0, 0, 0x0008, "moveq #1,d3"},           {0x2E00, 0, 0, 0x0080, "move.l d0,d7"},
        {0x2218, 0, 0, 0x0102, "move.l (a0)+,d1"},       {0x3501, 0, 0, 0x0400, "move.w d1,-(a2)"},
        {0x2640, 0, 0, 0x0800, "movea.l d0,a3"},         {0x43E8, 4, 0, 0x0200, "lea 4(a0),a1"},
        {0xD240, 0, 0, 0x0002, "add.w d0,d1"},           {0xD350, 0, 0, 0x0000, "add.w d1,(a0)"},
        {0x524C, 0, 0, 0x1000, "addq.w #1,a4"},          {0xB058, 0, 0, 0x0100, "cmp.w (a0)+,d0"},
        {0xBB48, 0, 0, 0x2100, "cmpm.w (a0)+,(a5)+"},    {0xC189, 0, 0, 0x0201, "exg d0,a1"},
        {0x4842, 0, 0, 0x0004, "swap d2"},               {0x51CD, 0xFFFE, 0, 0x0020, "dbf d5"},
        {0x4CDF, 0x0103, 0, 0x8103, "movem.l (sp)+,d0-d1/a0"}, {0x48E7, 0x8080, 0, 0x8000, "movem.l d0/a0,-(sp)"},
        {0xE54C, 0, 0, 0x0010, "lsl.w #2,d4"},           {0xE3D1, 0, 0, 0x0000, "lsl.w (a1)"},
        {0x4E6A, 0, 0, 0x0400, "move usp,a2"},           {0x4E62, 0, 0, 0x0000, "move a2,usp"},
        {0x4A40, 0, 0, 0x0000, "tst.w d0"},              {0x4206, 0, 0, 0x0040, "clr.b d6"},
        {0x8EC0, 0, 0, 0x0080, "divu.w d0,d7"},          {0x4883, 0, 0, 0x0008, "ext.w d3"},
        {0x08C2, 1, 0, 0x0004, "bset #1,d2"},            {0x0802, 1, 0, 0x0000, "btst #1,d2"},
        {0xD549, 0, 0, 0x0600, "addx.w -(a1),-(a2)"},    {0x50C1, 0, 0, 0x0002, "st d1"},
        {0x40C0, 0, 0, 0x0001, "move sr,d0"},            {0x4E55, 0xFFF8, 0, 0x2000, "link a5,#-8"},
        {0x4E90, 0, 0, 0x0000, "jsr (a0)"},              {0x4E75, 0, 0, 0x0000, "rts"},
    };
    for (const auto& r : rows) {
        const M68KInstr d = decode({r.op, r.ext, r.ext2});
        EXPECT_EQ(m68k_written_registers(&d), r.regs) << r.what;
    }
    // No instruction writes no registers.
    EXPECT_EQ(m68k_written_registers(nullptr), 0);
}

// --- the whole opcode space against objdump -------------------------------

// Each opcode word gets a 16-byte slot: the word, four zero extension words,
// then NOPs, so objdump falls back into step at the next slot whatever the
// instruction's length.
constexpr uint32_t kSlot = 16;

// One instruction as objdump shows it. The length is not printed by objdump; disassemble_all works
// it out from the addresses.
struct ObjdumpLine {
    std::string mnemonic;  // as objdump prints it, e.g. "addql", ".short"
    std::string operands;
    uint32_t length = 0;
};

// Writes all the slots to a temporary file, runs objdump on it and returns its lines indexed by
// opcode word. On failure the message goes to *failure and the result is empty, so the caller must
// check before indexing.
std::vector<ObjdumpLine> disassemble_all(std::string* failure) {
    const std::string dir = testasm::temp_dir();
    const std::string bin = dir + "/all.bin";
    {
        // The enclosing block closes the stream, and so flushes it, before objdump opens the file.
        std::ofstream out(bin, std::ios::binary);
        for (uint32_t w = 0; w < 0x10000; ++w) {
            // Eight words make the 16 bytes of kSlot. The longest 68000 instruction takes five
            // words, the opcode and four extensions, so it ends before the NOPs.
            const uint16_t slot[8] = {static_cast<uint16_t>(w), 0, 0, 0, 0, 0x4E71, 0x4E71, 0x4E71};
            for (uint16_t s : slot) {
                out.put(static_cast<char>(s >> 8));
                out.put(static_cast<char>(s & 0xFF));
            }
        }
    }
    std::string text;
    // -D disassembles raw data as code, and -z stops objdump from collapsing runs of zero bytes,
    // which the zero opcode and the zero extension words would otherwise produce.
    const int rc = testasm::run({"m68k-linux-gnu-objdump", "-D", "-z", "-b", "binary", "-m", "m68k:68000", bin}, &text);
    // Done before rc is looked at, so a failed run is cleaned up too. The file goes first because
    // a directory must be empty to be removed.
    std::remove(bin.c_str());
    std::remove(dir.c_str());
    std::vector<ObjdumpLine> slots(0x10000);
    if (rc != 0) {
        *failure = "objdump failed:\n" + text.substr(0, 2000);
        return {};
    }
    // "   23fc0:\t23fc 0000 0000 \tmovel #0,0x0"; continuation lines have no
    // mnemonic column.
    std::istringstream in(text);
    std::string line;
    std::vector<std::pair<uint32_t, ObjdumpLine>> insns;
    while (std::getline(in, line)) {
        // Headings and blank lines have no address followed by a colon and a tab.
        const size_t colon = line.find(":\t");
        if (colon == std::string::npos) continue;
        const size_t tab2 = line.find('\t', colon + 2);
        if (tab2 == std::string::npos) continue;
        ObjdumpLine l;
        const std::string rest = line.substr(tab2 + 1);
        // Without a space the whole rest is the mnemonic, as for an instruction that takes no
        // operands.
        const size_t sp = rest.find(' ');
        l.mnemonic = rest.substr(0, sp);
        l.operands = sp == std::string::npos ? "" : rest.substr(sp + 1);
        insns.emplace_back(static_cast<uint32_t>(std::stoul(line.substr(0, colon), nullptr, 16)), l);
    }
    // The length is the distance to the next printed instruction. The last line has no successor
    // and gets none, which loses nothing, as it lies in the filler at the end of the last slot.
    for (size_t i = 0; i + 1 < insns.size(); ++i) {
        const uint32_t at = insns[i].first;
        // Lines off a slot boundary are filler: leftover zero words decoded as instructions, and
        // the NOPs.
        if (at % kSlot != 0) continue;
        insns[i].second.length = insns[i + 1].first - at;
        // The slot number is the opcode word itself: address $23FC0 / 16 = $23FC.
        slots[at / kSlot] = insns[i].second;
    }
    return slots;
}

// Names without a size letter. The condition families are left out, as stem_mnemonic recognises
// them by prefix and condition.
const std::map<std::string, M68KMnemonic>& objdump_stems() {
    static const std::map<std::string, M68KMnemonic> m = {
        {"abcd", MN_ABCD}, {"add", MN_ADD}, {"adda", MN_ADDA}, {"addi", MN_ADDI}, {"addq", MN_ADDQ},
        {"addx", MN_ADDX}, {"and", MN_AND}, {"andi", MN_ANDI}, {"asl", MN_ASL}, {"asr", MN_ASR},
        {"bra", MN_BRA}, {"bsr", MN_BSR}, {"bchg", MN_BCHG}, {"bclr", MN_BCLR}, {"bset", MN_BSET},
        {"btst", MN_BTST}, {"chk", MN_CHK}, {"clr", MN_CLR}, {"cmp", MN_CMP}, {"cmpa", MN_CMPA},
        {"cmpi", MN_CMPI}, {"cmpm", MN_CMPM}, {"divs", MN_DIVS}, {"divu", MN_DIVU}, {"eor", MN_EOR},
        {"eori", MN_EORI}, {"exg", MN_EXG}, {"ext", MN_EXT}, {"illegal", MN_ILLEGAL}, {"jmp", MN_JMP},
        {"jsr", MN_JSR}, {"lea", MN_LEA}, {"link", MN_LINK}, {"lsl", MN_LSL}, {"lsr", MN_LSR},
        {"move", MN_MOVE}, {"movea", MN_MOVEA}, {"movem", MN_MOVEM}, {"movep", MN_MOVEP},
        {"moveq", MN_MOVEQ}, {"muls", MN_MULS}, {"mulu", MN_MULU}, {"nbcd", MN_NBCD}, {"neg", MN_NEG},
        {"negx", MN_NEGX}, {"nop", MN_NOP}, {"not", MN_NOT}, {"or", MN_OR}, {"ori", MN_ORI},
        {"pea", MN_PEA}, {"reset", MN_RESET}, {"rol", MN_ROL}, {"ror", MN_ROR}, {"roxl", MN_ROXL},
        {"roxr", MN_ROXR}, {"rte", MN_RTE}, {"rtr", MN_RTR}, {"rts", MN_RTS}, {"sbcd", MN_SBCD},
        {"stop", MN_STOP}, {"sub", MN_SUB}, {"suba", MN_SUBA}, {"subi", MN_SUBI}, {"subq", MN_SUBQ},
        {"subx", MN_SUBX}, {"swap", MN_SWAP}, {"tas", MN_TAS}, {"trap", MN_TRAP}, {"trapv", MN_TRAPV},
        {"tst", MN_TST}, {"unlk", MN_UNLK},
    };
    return m;
}

// The 16 conditions by the names objdump attaches to b, db and s.
bool is_condition(const std::string& s) {
    static const char* const kCc[] = {"t", "f", "hi", "ls", "cc", "cs", "ne", "eq", "vc", "vs", "pl", "mi", "ge", "lt", "gt", "le"};
    for (const char* c : kCc)
        if (s == c) return true;
    return false;
}

// Tries an exact stem, then the condition families: dbne gives MN_DBcc, beq gives MN_Bcc and st
// gives MN_Scc. *out is written only on success.
bool stem_mnemonic(const std::string& s, M68KMnemonic* out) {
    const auto& stems = objdump_stems();
    if (auto it = stems.find(s); it != stems.end()) return *out = it->second, true;
    if (s.size() > 2 && s.compare(0, 2, "db") == 0 && is_condition(s.substr(2))) return *out = MN_DBcc, true;
    if (s.size() > 1 && s[0] == 'b' && is_condition(s.substr(1))) return *out = MN_Bcc, true;
    if (s.size() > 1 && s[0] == 's' && is_condition(s.substr(1))) return *out = MN_Scc, true;
    return false;
}

// Our mnemonic for objdump's, or false for a name outside the 68000's set.
bool objdump_mnemonic(const ObjdumpLine& l, M68KMnemonic* out) {
    M68KMnemonic m;
    // The full name comes first because many names end in a letter that looks like a size: rol
    // would be cut to ro. addql is not a stem, so its l is dropped and addq is found.
    if (!stem_mnemonic(l.mnemonic, &m)) {
        const std::string s = l.mnemonic;
        // Only b, w, l and s are taken as size letters, so .short, ending in t, is turned down
        // here.
        if (s.size() < 2 || std::string("bwls").find(s.back()) == std::string::npos) return false;
        if (!stem_mnemonic(s.substr(0, s.size() - 1), &m)) return false;
    }
    const std::string& o = l.operands;
    auto ends = [&](const char* t) { const size_t n = std::strlen(t); return o.size() >= n && o.compare(o.size() - n, n, t) == 0; };
    // objdump uses the same names for the special-register forms, so the operands decide. For ORI,
    // ANDI and EORI the register is the destination and must come last; for MOVE it may stand on
    // either side, hence find.
    if (o.find("%usp") != std::string::npos) m = MN_MOVE_USP;
    else if (m == MN_ORI && ends("%ccr")) m = MN_ORI_TO_CCR;
    else if (m == MN_ORI && ends("%sr")) m = MN_ORI_TO_SR;
    else if (m == MN_ANDI && ends("%ccr")) m = MN_ANDI_TO_CCR;
    else if (m == MN_ANDI && ends("%sr")) m = MN_ANDI_TO_SR;
    else if (m == MN_EORI && ends("%ccr")) m = MN_EORI_TO_CCR;
    else if (m == MN_EORI && ends("%sr")) m = MN_EORI_TO_SR;
    else if (m == MN_MOVE && o.find("%sr") != std::string::npos) m = MN_MOVE_SR;
    else if (m == MN_MOVE && o.find("%ccr") != std::string::npos) m = MN_MOVE_CCR;
    *out = m;
    return true;
}

// Where the decoder and objdump differ by design, with the reason. Every
// word is checked unless one of these applies.
struct Difference {
    // Printed in the report when the decoder does not give the expected mnemonic.
    const char* reason;
    // A plain function pointer, so the lambdas in the table cannot capture; all they need comes in
    // as arguments.
    bool (*applies)(uint16_t op, const ObjdumpLine& l, bool strict);
    // What the decoder must give instead (MN_COUNT: anything).
    M68KMnemonic expected;
};

// The first entry that applies decides, so the order counts: an F-line word that objdump prints as
// .short falls under the first entry, where any mnemonic is accepted. MN_COUNT stands for that.
const Difference kDifferences[] = {
    {"objdump rejects the word on a 68000 (an addressing mode the instruction forbids, or an unassigned "
     "word); the decoder chooses the mnemonic from the fixed bits only and never checks modes",
     [](uint16_t, const ObjdumpLine& l, bool) { return l.mnemonic == ".short"; }, MN_COUNT},
    {"line-F words: objdump names coprocessor instructions of later processors; the 68000 traps on "
     "them and the decoder gives ILLEGAL",
     [](uint16_t op, const ObjdumpLine&, bool) { return (op >> 12) == 0xF; }, MN_ILLEGAL},
    {"objdump's switch-table pseudo-instruction swbeg ($4AFB/$4AFD): TAS with mode 7 for the decoder",
     [](uint16_t, const ObjdumpLine& l, bool) { return l.mnemonic.compare(0, 5, "swbeg") == 0; }, MN_TAS},
    {"a branch with the 8-bit displacement $FF: m68k_decode reads a 32-bit displacement as later "
     "processors do (6 bytes); the strict variant agrees with objdump",
     [](uint16_t op, const ObjdumpLine&, bool strict) { return !strict && (op & 0xF0FF) == 0x60FF; }, MN_COUNT},
};

// objdump runs once, and both decoders are held against the same result. Each word is either
// covered by a listed difference or must match in mnemonic and length.
TEST(M68kDecoder, AllOpcodeWordsAgreeWithObjdump) {
    std::string failure;
    const std::vector<ObjdumpLine> slots = disassemble_all(&failure);
    // A fatal check, because the loop below indexes slots by opcode word and an empty result would
    // be read out of bounds.
    ASSERT_TRUE(failure.empty()) << failure;
    ASSERT_EQ(slots.size(), 0x10000u);
    for (bool strict : {false, true}) {
        int compared = 0, mismatches = 0;
        std::ostringstream report;
        for (uint32_t w = 0; w < 0x10000; ++w) {
            const ObjdumpLine& l = slots[w];
            // The same eight words as the slot in objdump's input, so both see identical extension
            // words.
            WordImage img({static_cast<uint16_t>(w), 0, 0, 0, 0, 0x4E71, 0x4E71, 0x4E71});
            M68KInstr ins;
            ASSERT_EQ(strict ? m68k_decode_68000(&img.rom, 0, &ins) : m68k_decode(&img.rom, 0, &ins), 1);
            const Difference* diff = nullptr;
            for (const auto& d : kDifferences)
                if (d.applies(static_cast<uint16_t>(w), l, strict)) { diff = &d; break; }
            if (diff) {
                // The increment stands last in the condition, so it happens only on a real
                // mismatch. All mismatches are counted, but the text stops after 40, a limit
                // shared with the two reports below.
                if (diff->expected != MN_COUNT && ins.mnemonic != diff->expected && mismatches++ < 40)
                    report << std::hex << "  $" << w << ": " << diff->reason << ": got mnemonic " << std::dec << ins.mnemonic << "\n";
                continue;
            }
            M68KMnemonic want;
            // Counted before the name is looked up, so words whose objdump name has no counterpart
            // are included.
            ++compared;
            if (!objdump_mnemonic(l, &want)) {
                if (mismatches++ < 40) report << std::hex << "  $" << w << ": objdump '" << l.mnemonic << "' has no counterpart\n";
                continue;
            }
            // Length is checked as well as name, since a wrong length would put the decoder out of
            // step with the instructions that follow.
            if (ins.mnemonic != want || ins.byte_length != l.length) {
                if (mismatches++ < 40)
                    report << std::hex << "  $" << w << std::dec << ": decoder " << ins.mnemonic << " len " << ins.byte_length
                           << ", objdump " << l.mnemonic << " " << l.operands << " len " << l.length << " (" << want << ")\n";
            }
        }
        // Keeps the test from passing on nothing: if objdump rejected almost every word, the
        // differences would absorb them and there would be no mismatches to see.
        EXPECT_GT(compared, 40000);
        EXPECT_EQ(mismatches, 0) << (strict ? "m68k_decode_68000" : "m68k_decode") << ", " << compared
                                 << " words compared:\n" << report.str();
    }
}

}  // namespace
