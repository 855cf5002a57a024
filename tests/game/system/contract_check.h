// The register contract of a routine as its source gives it, held against
// the calls of a bench run: for the routines whose arguments choose where
// they jump (a table entry, a fragment's address), which the check over all
// routines from random states leaves to their own tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "register_contract.h"
#include "routine_bench.h"

namespace contract {

// Each call that came back to its caller with the stack as it found it left
// changed only registers its routine's contract allows.
inline void expect_calls_within(const bench::Result& r, const std::string& name) {
    for (size_t n = 0; n < r.calls.size(); ++n) {
        const bench::CallResult& call = r.calls[n];
        const std::optional<uint16_t> allowed = bench::register_contract(call.at);
        ASSERT_TRUE(allowed.has_value()) << name << ": call " << n << " has no register contract";
        if (!call.returned || call.a7_balance != 0 || call.unwound != 0) continue;
        uint16_t changed = 0;
        for (int i = 0; i < 8; ++i) {
            if (call.in.D[i] != call.out.D[i]) changed |= static_cast<uint16_t>(1u << i);
            if (i < 7 && call.in.A[i] != call.out.A[i]) changed |= static_cast<uint16_t>(1u << (8 + i));
        }
        if (call.in.USP != call.out.USP) changed |= 0x8000;
        const uint16_t beyond = static_cast<uint16_t>(changed & ~*allowed);
        EXPECT_EQ(beyond, 0) << name << ": call " << n << " changes " << contract_register_list(beyond)
                             << ", which its register contract keeps";
    }
}

}  // namespace contract
