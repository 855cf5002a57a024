// What the files of the command server share: the reply text buffer, the
// request with its field readers, the reply senders, and the commands of
// each family.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "cmd_server.h"

// ---------------------------------------------------------------------------
// A growable text buffer, always NUL-terminated. When memory runs out the
// buffer keeps what it had and `failed` is set; a reply built in a failed
// buffer is not sent.
struct JBuf {
    char* buf;
    size_t len;
    size_t cap;
    int failed;
};

int jb_init(JBuf* j);  // 4,096 bytes to start with; 0 when that cannot be had
// Room for `extra` more characters and the NUL; 0 (and `failed`) when not.
int jb_reserve(JBuf* j, size_t extra);
void jb_append(JBuf* j, const char* text, size_t n);
void jb_puts(JBuf* j, const char* text);
[[gnu::format(printf, 2, 3)]] void jb_printf(JBuf* j, const char* fmt, ...);
// Two lower-case digits per byte.
void jb_append_hex(JBuf* j, const uint8_t* data, size_t len);
// Two upper-case digits per byte.
void jb_append_hex_upper(JBuf* j, const uint8_t* data, size_t len);
// `text` as the inside of a JSON string (quotes, backslashes and control
// characters escaped).
void jb_append_escaped(JBuf* j, const char* text);
void jb_free(JBuf* j);

// `src` escaped for a JSON string into `dst`, cut (never inside an escape)
// to fit `dst_len` bytes with its NUL; returns the length written.
size_t json_escape_copy(char* dst, size_t dst_len, const char* src);
// Two lower-case digits per byte into `out` (2 x len characters, no NUL).
void hex_encode(const uint8_t* in, size_t len, char* out);
// Whether the comma-separated list `include` holds `tok` as a whole item.
bool include_has(const char* include, const char* tok);

// Hexadecimal text: an optional 0x or 0X, then digits up to the first other
// character (none: 0). 1 with the value; 0 when the value needs more than
// 32 bits.
int hex_text_to_u32(const char* s, uint32_t* out);
// Hexadecimal text read strictly: an optional 0x or 0X, at least one digit,
// nothing after the digits, at most 32 bits. 1 with the value, else 0.
int hex_text_strict(const char* s, uint32_t* out);

// ---------------------------------------------------------------------------
// One request: its id, the line it came in, and the parsed JSON object.
struct CmdRequest {
    int id;
    const char* line;
    const void* object;  // the parsed object, read through the functions below
};

// Parses `line` (`len` bytes) as one JSON object. For a key named more than
// once the first occurrence counts. 0 when the text is not a JSON object,
// with what is wrong (and at which byte) in `why`, printable ASCII.
// The id is 0 when the request has none or a bad one; cmd_request_id_ok
// tells which.
int cmd_request_open(CmdRequest* r, const char* line, size_t len, char* why, size_t why_cap);
void cmd_request_close(CmdRequest* r);
// 0 when the request gives an "id" that is not an integer within the int
// range.
int cmd_request_id_ok(const CmdRequest* r);

// Fields are read strictly: a field of the wrong type, out of its range or
// with trailing characters is refused with an error reply that names it, and
// the command then changes nothing. A reader that refuses a field has sent
// that reply and answers REQ_BAD (or 0 for the forms with a default).
enum ReqStatus : int { REQ_BAD = -1, REQ_MISSING = 0, REQ_OK = 1 };

// An integer (a JSON number without fraction or exponent) within the int
// range; one beyond it is refused, never pinned into it ("<key> must be an
// integer from -2147483648 to 2147483647"). Any other type: "<key> must be
// an integer".
ReqStatus req_int(const CmdRequest* r, const char* key, int* out);
// Any integer as it is (`def` when missing), for a command that checks its
// range itself: 1 with the value, 0 after "<key> must be an integer". An
// unsigned value beyond the signed 64-bit range reads as INT64_MAX, which
// no field's range reaches.
int req_int64_or(const CmdRequest* r, const char* key, int64_t def, int64_t* out);
// A frame number: -1 when missing, a negative integer as it is (for the
// command's own error), at most 4,294,967,295 (the frame counter's range;
// beyond it: "<key> must be 0-4294967295"). 1 with the value, 0 after the
// refusal.
int req_frame(const CmdRequest* r, const char* key, int64_t* out);
// A range of frames given by two such fields ("start"/"end", "from"/"to"):
// both 0 or more (else the error `invalid`), the last not before the first,
// and at most as many frames as the history keeps (else `too_many`). The
// work a range request asks for is so bounded by the history, whatever the
// numbers. 1 with the two, 0 after the refusal.
int req_frame_range(const CmdRequest* r, const char* first_key, const char* last_key, const char* invalid,
                    const char* too_many, int64_t* first, int64_t* last);
// A text of at most `out_sz` - 1 bytes, copied into `out`. Refused when it
// is no text ("<key> must be a text"), longer ("<key> is longer than N
// bytes") or holds a NUL character.
ReqStatus req_text(const CmdRequest* r, const char* key, char* out, size_t out_sz);
// A hexadecimal address text read by hex_text_strict; anything else
// (another type included): "<key> must be hexadecimal text within 32 bits".
ReqStatus req_hex(const CmdRequest* r, const char* key, uint32_t* out);
// Whether the field is there, and whether it is a text (no reply either way).
bool req_has(const CmdRequest* r, const char* key);
bool req_is_text(const CmdRequest* r, const char* key);
// The same with a default for a missing field: 1 with the value, 0 after
// the refusal was sent.
int req_int_or(const CmdRequest* r, const char* key, int def, int* out);
int req_text_or(const CmdRequest* r, const char* key, const char* def, char* out, size_t out_sz);
// An integer from `lo` to `hi` (`def` when missing); anything else, a
// number beyond the int range included, is refused with "<key> must be an
// integer" or "<key> must be lo-hi" ("from lo to hi" for a negative lo). 1 with the value, 0 after the refusal.
int req_int_in(const CmdRequest* r, const char* key, int def, int lo, int hi, int* out);

enum ReqListStatus : int {
    REQ_LIST_OK = 0,
    REQ_LIST_MISSING = 1,    // no such field
    REQ_LIST_NOT_ARRAY = 2,  // the field is not an array
    REQ_LIST_BAD_ITEM = 3,   // an item is not an address
    REQ_LIST_TOO_MANY = 4,   // more than `max` items
};
// An array of addresses: integers from 0 to $FFFFFFFF, or texts in the form
// "read_memory" takes ("FF0000", "0xFF0000": hexadecimal within 32 bits).
// Every item is checked; an array of more than `max` items is refused
// whole, never cut.
ReqListStatus req_addr_list(const CmdRequest* r, const char* key, uint32_t* out, int max, int* n);

// A file name a client sends: a bare name (no "/", no "..", not starting
// with ".", no control characters, not empty, shorter than `out_sz`)
// copied into `out`; `def` when the field is missing. 0 after the refusal
// (a field that is no text, or a name that is not bare) was sent.
int req_file_name(const CmdRequest* r, const char* key, const char* def, char* out, size_t out_sz);
int cmd_file_name_ok(const char* name, size_t max_len);

constexpr const char* kBadFileNameError = "path must be a bare file name (no '/', no '..', no leading '.')";

// What the file commands write. Each kind has its extension (that of its
// default name) and a way to recognise an existing file of its kind.
enum CmdFileKind : int {
    CMD_FILE_STATE,           // save_state: "tcp_save.bin", a state file's magic
    CMD_FILE_PNG,             // screenshot: "tcp_screenshot.png", the PNG signature
    CMD_FILE_VRAM_DUMP,       // dump_vram: "vram_dump.bin", raw VRAM bytes (a memory dump)
    CMD_FILE_DELIVERY_DUMP,   // audio_delivery_dump: "audio_delivery_ring.txt", its heading
    CMD_FILE_WAV,             // audio_wav: "audio_capture.wav", a RIFF WAVE header
    CMD_FILE_MEM_WRITE_LOG,   // memory_write_log: "mem_write_log_native.log", its header line
    CMD_FILE_FM_TRACE,        // fm_trace: "fm_trace_native.log", its header line
};
const char* cmd_file_default_name(CmdFileKind kind);
// The file named by the request's "path" (default: the kind's name), placed
// in the executable's directory whatever its first characters, into `path`.
// The name goes to `name`. Writing there must be allowed: the name ends in
// the kind's extension, and runner_output_allowed accepts the path.
int cmd_output_file(const CmdRequest* r, CmdFileKind kind, char* name, size_t name_cap, char* path, size_t path_cap);
// The same for a fixed name (the logs), without a request field.
int cmd_output_fixed(int id, CmdFileKind kind, char* path, size_t path_cap);
// The file named by the request's "path" for reading (default `def`): the
// bare name placed in the executable's directory. 0 after the refusal.
int cmd_input_file(const CmdRequest* r, const char* def, char* name, size_t name_cap, char* path, size_t path_cap);
// The error reply of a file command that could not write: `what` and, when
// one was noted (runner_last_file_error), why: "what: could not write
// x.bin: No space left on device".
void send_file_error(int id, const char* what);

// ---------------------------------------------------------------------------
// Replies. Each goes out as one line; without a client nothing is sent.
void send_response(const char* json);
void send_ok(int id);
void send_err(int id, const char* msg);
void send_file_action_result(int id, const char* cmd, const char* path, int ok);
// Sends the text of `j` and frees it; "alloc failed" when it ran out of
// memory.
void send_jbuf(int id, JBuf* j);

// File-scope state that several files read.
extern uint32_t s_current_frame;
extern int s_paused;
// The "run_frames" whose reply is owed: its id, and the frames it asked for
// (0: none owed).
extern int s_pending_frame_id;
extern int s_pending_frame_count;

// ---------------------------------------------------------------------------
// Commands. Each sends exactly one reply, except "run_frames" (deferred
// until its frames have run).
using CmdHandler = void (*)(const CmdRequest* r, CmdResult* out);

// Control, state files and runtime diagnostics.
void cmd_pause(const CmdRequest* r, CmdResult* out);
void cmd_continue(const CmdRequest* r, CmdResult* out);
void cmd_ping(const CmdRequest* r, CmdResult* out);
void cmd_quit(const CmdRequest* r, CmdResult* out);
void cmd_run_frames(const CmdRequest* r, CmdResult* out);
void cmd_set_input(const CmdRequest* r, CmdResult* out);
void cmd_save_state(const CmdRequest* r, CmdResult* out);
void cmd_load_state(const CmdRequest* r, CmdResult* out);
void cmd_screenshot(const CmdRequest* r, CmdResult* out);
void cmd_video_configure(const CmdRequest* r, CmdResult* out);
void cmd_ws_set(const CmdRequest* r, CmdResult* out);
void cmd_io_log(const CmdRequest* r, CmdResult* out);
void cmd_sched_info(const CmdRequest* r, CmdResult* out);
void cmd_vblank_info(const CmdRequest* r, CmdResult* out);
void cmd_crash_trail(const CmdRequest* r, CmdResult* out);
void cmd_crash_trail_main(const CmdRequest* r, CmdResult* out);
void cmd_dispatch_miss_info(const CmdRequest* r, CmdResult* out);
void cmd_coverage_dump(const CmdRequest* r, CmdResult* out);

// Registers, memory, watchpoints, pad port.
void cmd_get_registers(const CmdRequest* r, CmdResult* out);
void cmd_read_memory(const CmdRequest* r, CmdResult* out);
void cmd_write_memory(const CmdRequest* r, CmdResult* out);
void cmd_read_ram(const CmdRequest* r, CmdResult* out);
void cmd_watch(const CmdRequest* r, CmdResult* out);
void cmd_unwatch(const CmdRequest* r, CmdResult* out);
void cmd_addr_history(const CmdRequest* r, CmdResult* out);
void cmd_read_joypad_port(const CmdRequest* r, CmdResult* out);
void cmd_watchpoints_clear();
// Sends an event line for every watched byte that changed since last time.
void cmd_watchpoints_push();

// Video and Z80.
void cmd_read_vram(const CmdRequest* r, CmdResult* out);
void cmd_read_cram(const CmdRequest* r, CmdResult* out);
void cmd_read_vsram(const CmdRequest* r, CmdResult* out);
void cmd_dump_vram(const CmdRequest* r, CmdResult* out);
void cmd_vdp_state(const CmdRequest* r, CmdResult* out);
void cmd_vdp_events(const CmdRequest* r, CmdResult* out);
void cmd_z80_state(const CmdRequest* r, CmdResult* out);
void cmd_read_z80_ram(const CmdRequest* r, CmdResult* out);

// Audio and sound chips.
void cmd_audio_stats(const CmdRequest* r, CmdResult* out);
void cmd_audio_delivery_dump(const CmdRequest* r, CmdResult* out);
void cmd_audio_wav(const CmdRequest* r, CmdResult* out);
void cmd_snd_dump(const CmdRequest* r, CmdResult* out);
void cmd_fm_state(const CmdRequest* r, CmdResult* out);
void cmd_psg_state(const CmdRequest* r, CmdResult* out);

// Frame history.
void cmd_frame_info(const CmdRequest* r, CmdResult* out);
void cmd_get_frame(const CmdRequest* r, CmdResult* out);
void cmd_frame_range(const CmdRequest* r, CmdResult* out);
void cmd_velko_history(const CmdRequest* r, CmdResult* out);
void cmd_frame_timeseries(const CmdRequest* r, CmdResult* out);
void cmd_frame_performance(const CmdRequest* r, CmdResult* out);

// Memory-write log and FM trace.
void cmd_fm_trace(const CmdRequest* r, CmdResult* out);
void cmd_memory_write_log(const CmdRequest* r, CmdResult* out);
