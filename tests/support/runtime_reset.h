// Puts the runtime's globals back to a cold process state between runs in
// one test process: counters, scheduler and detector state, the unwind
// counts and the dispatcher chain. The fibers themselves are left alone, and
// so are the memories (the register file is zeroed).
#pragma once

namespace testrt {

void reset_runtime_globals();

// Forgets every dispatch miss seen so far: the reported and evidence lists,
// the floor's blacklist of declined capsules and the unsafe count, so a run
// finds the miss path as a fresh process would.
void reset_miss_records();

}  // namespace testrt
