// Kit calls the recompiler rendered as C++ text for a few cases of every
// 68000 vector file, compiled into the test (the source is generated at
// build time by recomp_vector_render).
#pragma once

#include <cstdint>
#include <vector>

struct RenderedVectorCase {
    const char* file;  // the vector file's name, e.g. "ADD.b.jsonl"
    int index;         // the case's line in that file, from 0
    const char* name;  // the case's name, to tell a stale table
    const char* text;  // the rendered kit call
    bool (*run)();     // the compiled call; a branch test returns whether it branches
};

struct RenderedVectorList {
    uint16_t mask;    // a MOVEM register list, bit 0 = D0 ... bit 15 = A7
    uint16_t parsed;  // the bits of its rendered text, as the kit evaluates it
    const char* text;
};

const std::vector<RenderedVectorCase>& rendered_vector_cases();
const std::vector<RenderedVectorList>& rendered_vector_lists();
