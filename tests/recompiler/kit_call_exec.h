// Runs one kit call of the recompiler (a KitCall record) through the kit's
// templates, as the C++ text the recompiler writes for it would: the kit
// function named by the record, its size or condition as the template
// argument, its operands as the kit's operand types in the record's order,
// and the instruction's address where the record passes it. A record whose
// text would not compile (an unknown function, a missing or extra size,
// condition, operand or address, an operand kind the function does not
// take, a number the parameter cannot hold, a form the timing tables do not
// know) does not run, with the reason.
#pragma once

#include <cstdint>
#include <string>

#include "kit_translate.h"

struct KitCallRun {
    bool ran = false;
    bool taken = false;  // a branch test: whether the branch is taken
    std::string why;     // when it did not run
};

KitCallRun kit_call_execute(const KitCall& call, uint32_t pc);
