// Diagnostic switches read from the environment: on when the variable is
// set, non-empty and does not begin with '0' ("1", "yes" and "on" all
// switch on; "0", "" and unset leave the default). Callers read a switch
// once and keep the answer.
#pragma once

#include <cstdlib>

static inline int env_switch_on(const char* name) {
    const char* v = std::getenv(name);
    return v && v[0] && v[0] != '0';
}
