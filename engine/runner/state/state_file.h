// State files and the cartridge's battery RAM on disk.
//
// A state file ("native_save_%d.bin" for the slots) holds the machine twice:
// the portable sections (magic "CFOWNS2", runtime section, work RAM, machine,
// FM, PSG), enough to restart the game at its resume address, and a rollback
// blob as trailer ("CFBRB1", u64 length, the blob) from which this same
// process resumes the game fiber exactly where it was. A footer ends the
// file: "CFORG1" and two zero bytes, u64 length 8, the CRC-32 of the
// cartridge image the state was made with (u32) and flags (u32; bit 0: the
// game stood where the portable resume takes it up, in a pass of one of its
// main loops; no other bit is set).
//
// The blob is bound to the rest of the file (the portable sections before
// it and the footer after it): it resumes exactly only when it and they are,
// byte for byte, what this process saved. Any other file resumes portably
// from its sections, or is refused with the machine unchanged: a file made
// with another image before anything changes, and a state that was saved
// elsewhere in the game (a start-up screen, the title, a level's start-up,
// a map change...), since only the process that saved it can resume it.
// Where the game stood is read from the state itself, from the return
// addresses on its 68000 stack (glue_stack_resumable_at), and the footer's
// flag can only narrow that: a flag set on any other state, a footer cut
// off, a state of another program, are all refused. A file written before
// footers existed has none: nothing in it names its image, and it resumes
// only when its own stack shows the game in a pass of a main loop; a reader
// of that time refuses a file with a footer as damaged, with its machine
// unchanged.
//
// Every file these functions write replaces the previous one atomically
// (files/file_replace.h): the new content goes to a temporary file created
// for it beside the target, is flushed and synced, and is renamed over the
// old file only when complete, so a failed write leaves the old file as it
// was and no existing file but the target is ever touched.
#pragma once

#include <cstdint>

#include "files/runner_output.h"  // kStateFileMagic

// 1 saved / 0 failed (the previous file at that path is then unchanged).
// `path` is resolved with resolve_runner_path.
int runner_save_state_file(const char* path);
// 1 loaded / 0 failed (the live machine is then exactly as before the call;
// the reason its "[LOAD]" line gives is noted for runner_last_file_error:
// "refused NAME: ...", "cannot load NAME: ..." or "cannot read NAME: ...").
int runner_load_state_file(const char* path);
// The same at a path that is used as it is (already placed by the caller).
int runner_save_state_at(const char* full_path);
int runner_load_state_at(const char* full_path);
// 1 when the last load that succeeded resumed the game fiber exactly, 0
// when it resumed portably.
int runner_last_load_exact();

// What a state file's footer says.
struct StateFileOrigin {
    int present;         // 0: a file from before footers (then nothing else is known)
    uint32_t image_crc;  // CRC-32 of the cartridge image it was made with
    int resumable;       // a portable load (in another session) takes the game up:
                         // the footer says so and the state's own stack agrees
};
// Reads the magic and the footer of the state file at `full_path`, and,
// when the footer says it resumes, its registers and work RAM: 1 with *out,
// 0 when it is no state file or cannot be read.
int runner_state_file_origin(const char* full_path, StateFileOrigin* out);
// 1 when the state file at `full_path` resumes only in the session that
// saved it (a portable load refuses it).
int runner_state_file_session_only(const char* full_path);

// Cartridge SRAM: the window from the image header and the ".srm" file named
// after `image_path` beside the executable, loaded when present and of the
// right size.
void runner_sram_setup(const char* image_path);
// The SRAM file's name that `image_path` gives is the program's own
// (runner_set_sram_name) whether or not the cartridge keeps SRAM: no tool
// may make a file of that name. runner_sram_setup claims it too; the
// start-up claims it as soon as the image is chosen, before any output opens.
void runner_sram_claim_name(const char* image_path);
// The per-frame watch: `frame` is the pass number (frame + 1). Flushes 30
// frames after the last change; after a failed flush, retries back off.
void runner_sram_watch(uint32_t frame);
int runner_sram_active();
int runner_sram_dirty();
// Writes the SRAM file now (nothing without SRAM).
void runner_sram_flush();
