// The dispatch table of a program without translated routines (tests of the
// runtime alone): only the end row, no instruction-hook sites and no poll
// sites. A program that has routines compiles its generated table as an
// object of its own, which the linker takes before this archive member, so
// this one is used only when nothing else defines the table.
#include "recomp_dispatch.h"

namespace {
const DispatchEntry s_dispatch_table[] = {{0, nullptr}};
}  // namespace

const DispatchEntry* game_dispatch_table() { return s_dispatch_table; }
uint32_t game_dispatch_table_size() { return 0; }
uint32_t game_dispatch_table_addr(uint32_t) { return 0; }
int game_instruction_hook_site(uint32_t) { return 0; }
int game_poll_site(uint32_t) { return 0; }
