// Z80 core: the opcode handlers of z80_main.h as tables of functions, one
// for the plain opcodes (single steps and the opcode of a mode-0 interrupt)
// and one for each index prefix.
#include <array>
#include <cstddef>
#include <utility>

#include "z80_main.h"

namespace z80core {
namespace {

using Handler = void (*)(Ctx&);

template <int N>
void plain_op(Ctx& c) {
    exec_one<N>(c);
}

// After a DD or FD prefix. Only the last of a run of prefixes counts; the
// next one starts the next step, so that a long run never holds up one
// step. Before ED the index prefix is lost.
template <int M, int N>
void indexed_op(Ctx& c) {
    if constexpr (N == 0xDD || N == 0xFD) {
        c.pc--;
        --c.r_add;
    } else if constexpr (N == 0xED) {
        exec_ed(c);
    } else if constexpr (N == 0xCB) {
        exec_index_cb(c, hlx<M>(c.z));
    } else {
        exec_main<M, N>(c);
    }
}

template <size_t... N>
constexpr std::array<Handler, 256> plain_table(std::index_sequence<N...>) {
    return {&plain_op<int(N)>...};
}
template <int M, size_t... N>
constexpr std::array<Handler, 256> indexed_table(std::index_sequence<N...>) {
    return {&indexed_op<M, int(N)>...};
}

constexpr std::array<Handler, 256> kPlainOps = plain_table(std::make_index_sequence<256>());
template <int M>
constexpr std::array<Handler, 256> kIndexedOps = indexed_table<M>(std::make_index_sequence<256>());

}  // namespace

void exec_op(Ctx& c, uint8_t op) { kPlainOps[op](c); }

// The prefix's 4 T-states and its refresh count, then the opcode after it.
template <int M>
void exec_index(Ctx& c) {
    c.t += 4;
    kIndexedOps<M>[fetch_op(c)](c);
}
template void exec_index<1>(Ctx& c);
template void exec_index<2>(Ctx& c);

}  // namespace z80core
