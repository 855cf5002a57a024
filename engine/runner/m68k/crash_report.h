// The crash report written when the runtime stops the game for good (a
// watchdog, a runaway native stack, a failed input-script assertion): the
// reason, the last memory access, the 68000 registers, a scan of the 68000
// stack for plausible return addresses and the recent trail of executed
// blocks, named through an optional symbol table of the cartridge program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "genesis_runtime.h"

// Loads "annotations_from_disasm.csv"-style symbols (address in hex, name;
// later fields ignored), replacing any loaded before. Returns the number of
// symbols, 0 when the path is null or the file cannot be opened. Only a
// regular file of at most 16 MiB is read, opened without waiting on it; a
// FIFO, a device or a larger file is said so on standard error and not read.
int crash_report_load_symbols(const char* csv_path);
// The name of the symbol at or below `addr` when `addr` is at most 256 bytes
// past it, else null.
const char* crash_report_lookup(uint32_t addr);
// "$%06X name", "$%06X name+offset" within 512 bytes of a symbol, else
// "$%06X".
void format_addr(char* buf, size_t size, uint32_t addr);

// Writes the report to `out`; `cpu` may be null (no register or stack part).
void crash_report_dump(FILE* out, const char* reason, const M68KState* cpu, uint32_t last_access_addr,
                       int last_access_is_write, uint64_t frame_count);
// The report to standard error, and appended with a time stamp to the log
// file ("last_error.log" unless changed or disabled), opened as every output
// is (runner_open_output: a regular file with no second name, no link among
// its folders or as itself, never blocking). A log
// that cannot be written is reported on standard error; the call returns
// either way.
void crash_report_dump_persistent(const char* reason, const M68KState* cpu, uint32_t last_access_addr,
                                  int last_access_is_write, uint64_t frame_count);
// A path (shorter than kRunnerPathMax) replaces the log file's name and
// enables logging; null disables it; a longer path changes nothing. The
// program sets it to "last_error.log" beside the executable at start-up.
void crash_report_set_log_path(const char* path);

// No symbols, empty trails, the default log file: as at process start.
void crash_report_reset();

// The recent-block trails: every recorded block, and those recorded outside
// interrupt service.
void crash_report_record_block(uint32_t block_addr);
// Copies up to `max` (at most 64) of the most recent addresses, oldest first;
// stores the ring's total count in `*total` when given; returns the number
// copied.
int crash_report_recent_blocks(uint32_t* out, int max, uint32_t* total);
int crash_report_recent_main_blocks(uint32_t* out, int max, uint32_t* total);
