// Fibers for the one host thread: the thread itself (the scheduler fiber)
// and created fibers with their own guarded stacks (the game fiber). Control
// moves only by explicit switches between the thread and one created fiber;
// a switch is a register-context swap with no allocation and no system call.
#pragma once

#include <cstddef>
#include <cstdint>

struct fiber_impl;
using fiber_t = fiber_impl*;
using fiber_entry_fn = void (*)(void* arg);

// Magic of a live fiber record ("FIBR").
constexpr uint32_t kFiberMagic = 0x46494252;
// Stack snapshot: "PNSF", version 1, 112 header bytes, a 64-byte context.
constexpr uint32_t kFiberSnapMagic = 0x46534E50;
constexpr uint32_t kFiberSnapVersion = 1;
constexpr size_t kFiberSnapHeader = 112;
constexpr size_t kFiberContextSize = 64;
// Bytes below the saved stack pointer that a snapshot also keeps.
constexpr size_t kFiberSnapRedZone = 256;

fiber_t fiber_convert_thread();
fiber_t fiber_create(size_t commit, size_t reserve, fiber_entry_fn entry, void* arg);
void fiber_switch(fiber_t target);
fiber_t fiber_current();
void fiber_destroy(fiber_t fiber);
void fiber_revert_thread();
int fiber_reset(fiber_t fiber, fiber_entry_fn entry, void* arg);
int fiber_stack_range(fiber_t fiber, uintptr_t* lo, uintptr_t* top);

size_t fiber_snapshot_bound(fiber_t fiber);
size_t fiber_snapshot_save(fiber_t fiber, uint8_t* dst, size_t cap);
int fiber_snapshot_load(fiber_t fiber, const uint8_t* src, size_t len);

// The x86-64 context swap (fiber_switch_x86_64.S). A context is eight words:
// resume address, stack pointer, then rbp, rbx, r12, r13, r14, r15.
extern "C" void fiber_ctx_swap(uint64_t* save_into, const uint64_t* load_from);
// First code a new context runs: calls (r13)(r12) and never returns.
extern "C" void fiber_ctx_entry();
