// Puts the runtime's globals back to a cold process state between runs in
// one test process: counters, scheduler and detector state, the unwind
// counts and the dispatcher chain. The fibers themselves are left alone, and
// so are the memories (the register file is zeroed).
#pragma once

namespace testrt {

void reset_runtime_globals();

}  // namespace testrt
