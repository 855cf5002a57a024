// The registers a call left changed, in the bits of the routines' register
// contracts (d0-d7 bits 0-7, a0-a6 bits 8-14, usp bit 15, as
// register_contract.h resolves them): what every check of a contract holds
// against the registers its routine may change.
#pragma once

#include <cstdint>

#include "genesis_runtime.h"

namespace contractcheck {

uint16_t changed_registers(const M68KState& in, const M68KState& out);

}  // namespace contractcheck
