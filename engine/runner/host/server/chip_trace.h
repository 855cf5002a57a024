// The memory-write log and the FM trace. The memory-write log records, for
// up to 32 ranges of 68000 addresses, every byte the game writes there: the
// frame, the value, the stack pointer and the top four longs of the 68000
// stack, which usually hold the return addresses of the routines that made
// the write. The FM trace is its twin for YM2612 register writes. Both end
// by themselves after a set number of frames.
#pragma once

#include <cstdint>

// The FM trace hook: (register address, value, master cycle). Installed
// while an FM trace runs; the sound chips of this build do not call it.
using FmWriteTraceFn = void (*)(uint32_t address, uint8_t value, uint32_t cycle);
extern FmWriteTraceFn g_fm_write_trace_fn;

// The hooks themselves (installed as g_mem_write_trace_fn and
// g_fm_write_trace_fn while their log runs).
void mem_write_log_callback(uint32_t byte_address, uint8_t value, uint32_t target_cycle);
void fm_trace_callback(uint32_t address, uint8_t value, uint32_t target_cycle);
uint32_t fm_trace_current_a7();
uint32_t fm_trace_stack_read32(uint32_t a);

// Whether each log runs (for tools and tests).
int cmd_server_mem_write_log_active();
int cmd_server_fm_trace_active();
