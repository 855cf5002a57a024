// The register-contract check on a small program that the build translates
// as it does the game: each routine is called as translated code calls one,
// and the registers it came back with changed are held against its contract
// as the recompiler resolves it from the program's notes and code. A kept A0
// that a call loses and a kept A6 that a frame routine clears are both seen.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "contract_check.h"
#include "recomp_dispatch.h"
#include "recomp_kit.h"
#include "resolved_contracts.h"
#include "test_adapter.h"

namespace {

constexpr uint32_t kCallerPc = 0x000F00;
constexpr uint32_t kCallerRet = 0x000F06;
constexpr uint16_t kA0 = 1u << 8;
constexpr uint16_t kA6 = 1u << 14;

const std::map<uint32_t, RegisterContract>& proof_contracts() {
    static const std::map<uint32_t, RegisterContract> contracts = [] {
        std::vector<std::string> errors;
        std::map<uint32_t, RegisterContract> m = resolved_contracts(BRMK_CONTRACT_PROOF_ELF, 0x10000, errors);
        for (const std::string& e : errors) ADD_FAILURE() << e;
        return m;
    }();
    return contracts;
}

// Calls `entry` as a translated JSR at $000F00 does, from registers that all
// differ (but address register `handed`, which holds `routine`), and
// returns what the call changed beyond its contract.
uint16_t beyond_contract(uint32_t entry, int handed, uint32_t routine) {
    testadapter::reset();
    g_recomp_tail_frame = nullptr;
    s_rte_real = 0;
    g_rte_pending_ptr = &s_rte_real;
    g_split_sp_popped = 0;
    std::memset(g_ram, 0, sizeof g_ram);
    g_cpu = M68KState{};
    g_cpu.SR = 0x2700;
    for (int i = 0; i < 8; ++i) g_cpu.D[i] = 0x11111111u * static_cast<uint32_t>(i + 1);
    for (int i = 0; i < 6; ++i) g_cpu.A[i] = 0xFF8000u + 0x100u * static_cast<uint32_t>(i);
    g_cpu.A[6] = 0xC00000;  // the VDP data port, as the game keeps it
    g_cpu.A[7] = 0xFFFE00;
    if (handed >= 0) g_cpu.A[handed] = routine;
    g_cpu.USP = 0xFF9000;
    const M68KState in = g_cpu;
    EXPECT_FALSE(kit::jsr(kit::absl(entry), kCallerPc, kCallerRet)) << "nothing unwound past the call";
    EXPECT_EQ(g_cpu.A[7], in.A[7]) << "the call came back with the stack as it found it";
    auto c = proof_contracts().find(entry);
    EXPECT_NE(c, proof_contracts().end()) << "a contract";
    return c == proof_contracts().end() ? 0 : static_cast<uint16_t>(contractcheck::changed_registers(in, g_cpu) & ~c->second.may_change);
}

TEST(RegisterContractProof, TheCheckSeesALostA0AndAClearedA6) {
    struct Row {
        uint32_t at;
        const char* what;
        uint16_t beyond;  // the registers changed beyond the contract
        int handed = -1;  // the address register that hands over `routine`
        uint32_t routine = 0;
    };
    const Row rows[] = {
        {0x001000, "the routine that changes A0", 0},
        {0x001010, "A0 saved around the call of it", 0},
        {0x001020, "A0 kept by the contract and lost to a call through a register", kA0, 1, 0x001000},
        {0x001030, "a frame routine", 0},
        {0x001040, "a frame routine that clears A6", kA6, 5, 0x001050},
        {0x001050, "the routine that clears A6", 0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(contract_register_list(beyond_contract(row.at, row.handed, row.routine)), contract_register_list(row.beyond))
            << row.what;
    // What the resolution allows: the saved A0 is kept; a KEEPS list keeps A6
    // and USP besides what it names.
    EXPECT_EQ(contract_register_list(proof_contracts().at(0x001010).may_change), "d0");
    EXPECT_EQ(contract_register_list(proof_contracts().at(0x001040).may_change), "d0,d1,d2,d3,d4,d5,d6,d7,a2,a3,a4,a5");
}

}  // namespace
