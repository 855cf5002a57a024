// The determinism probe: while the game runs, checks that the rollback state
// holds everything that decides the emulation. Every P ticks it snapshots
// the state, records the next D ticks (each tick's input and the digest after
// it), keeps the live state aside, restores the snapshot, checks that the
// restore gives back the snapshot's digest, re-runs the D ticks with the
// recorded inputs and compares each digest with the recorded one, then puts
// the live state back. Off unless GENESIS_RB_PROBE (or GENESIS_RB_SELFTEST)
// asks for it; everything runs on the main thread between ticks.
#pragma once

#include "sim/sim_step.h"

// The hooks used when re-running ticks (the front end's re-simulation set).
void rb_probe_set_resim_hooks(const GenesisSimHooks* hooks);
// Reads the environment on first use; true when passes or a self test are
// asked for.
bool rb_probe_armed();
// Right before a tick.
void rb_probe_pre_tick();
// Right after that tick (not after one that its post-drain hook stopped).
void rb_probe_post_tick();
// The cost and result lines; nothing when no passes were asked for.
void rb_probe_summary();
