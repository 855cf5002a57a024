// The frame history: every frame the machine completes while the server is
// on is recorded into a ring of the last 600 frames, so that a client can
// look back at any of them at leisure without pausing the game. A second,
// smaller ring holds per-frame host timings.
#include <cstdio>
#include <cstring>

#include "cmd_server_internal.h"
#include "frame_snapshots.h"
#include "m68k/game_spec.h"

namespace {

// An unsigned copy of the capacity, so that the slot and window arithmetic on 32-bit frame numbers
// stays unsigned.
constexpr uint32_t kRing = kCmdHistoryFrames;

// Set aside for the whole run, so that recording allocates nothing.
FrameRecord s_frame_history[kRing];
uint32_t s_history_count = 0;  // newest recorded frame + 1; 0 before the first
// One row holds the frame number followed by eight durations, in the order of the columns that
// cmd_frame_performance names.
uint32_t s_frame_timing[kRing][9];
// Counts every row since the last reset and is not capped at 600; its remainder by the ring size
// picks the next slot.
uint32_t s_timing_count = 0;

// The first frame number the window can still hold. With frame 999 the newest, the count is 1000
// and the window starts at 400, so 400 to 999 are the 600 frames kept. Until 600 is reached it
// starts at 0.
uint32_t oldest_frame() { return s_history_count >= kRing ? s_history_count - kRing : 0; }

// Finds a frame's record, or null when the ring does not hold it. The number is taken as 64 bits
// so that a negative or very large request is compared as it is and cannot wrap onto a valid slot.
// The pointer leads into the ring itself and is good only until that slot is recorded again.
const FrameRecord* frame_lookup(int64_t f) {
    if (s_history_count == 0 || f < static_cast<int64_t>(oldest_frame()) || f >= static_cast<int64_t>(s_history_count)) {
        return nullptr;
    }
    const FrameRecord& rec = s_frame_history[static_cast<uint32_t>(f) % kRing];
    // Being inside the window is not enough, because a frame may have been skipped. If recording
    // began at frame 100, frame 5 is inside the window but its slot was never filled, and the
    // stamp tells them apart.
    return static_cast<int64_t>(rec.frame) == f ? &rec : nullptr;
}

void frame_range_element(JBuf* j, const FrameRecord* rec) {
    const VelkoGameData v = velko_extras_view(rec);
    jb_printf(j, "{\"frame\":%u,\"game_mode\":%u,\"yvel\":%d,\"routine\":%u,\"joy\":%u,\"scroll_x\":%u}", rec->frame,
              v.game_mode, v.velko_yvel, v.velko_routine, v.joy_held, v.scroll_x);
}

void velko_element(JBuf* j, const FrameRecord* rec) {
    const VelkoGameData v = velko_extras_view(rec);
    jb_printf(j,
              "{\"frame\":%u,\"x\":%u,\"y\":%u,\"xvel\":%d,\"yvel\":%d,\"inertia\":%d,\"routine\":%u,\"status\":%u,"
              "\"angle\":%u,\"game_mode\":%u,\"joy_held\":%u,\"joy_press\":%u}",
              rec->frame, v.velko_x, v.velko_y, v.velko_xvel, v.velko_yvel, v.velko_inertia, v.velko_routine,
              v.velko_status, v.velko_angle, v.game_mode, v.joy_held, v.joy_press);
}

// Builds the reply of both range commands; `element` prints one record as a JSON object. A frame
// the ring lacks still gets an entry, marked as not available, so the list has one entry for each
// frame asked for, in order.
void range_reply(const CmdRequest* r, void (*element)(JBuf*, const FrameRecord*)) {
    int64_t start = 0;
    int64_t end = 0;
    if (!req_frame_range(r, "start", "end", "invalid start/end", "max 600 frames per request", &start, &end)) return;
    JBuf j;
    if (!jb_init(&j)) {
        send_err(r->id, "alloc failed");
        return;
    }
    jb_printf(&j, "{\"id\":%d,\"ok\":true,\"frames\":[", r->id);
    for (int64_t f = start; f <= end; ++f) {
        if (f != start) jb_puts(&j, ",");
        if (const FrameRecord* rec = frame_lookup(f)) element(&j, rec);
        else jb_printf(&j, "{\"frame\":%lld,\"available\":false}", static_cast<long long>(f));
    }
    jb_puts(&j, "]}");
    send_jbuf(r->id, &j);
}

// Puts the bytes together with the highest first, as the 68000 stores them: 12 34 becomes 1234
// hexadecimal. It does not wrap or check the offset, so the caller must keep the whole read inside
// the memory.
uint32_t be_at(const uint8_t* mem, uint32_t offset, int bytes) {
    uint32_t v = 0;
    for (int k = 0; k < bytes; ++k) v = v << 8 | mem[offset + static_cast<uint32_t>(k)];
    return v;
}

struct Indexed {
    // The prefix includes the opening bracket, which keeps "wram[" from matching "wram16[" and
    // makes the order of the table irrelevant.
    const char* prefix;
    // Selects the case in series_value's switch; a new entry needs a case there, or it is read as
    // an FM byte.
    int kind;
};
const Indexed kIndexed[] = {{"wram[", 0}, {"wram16[", 1}, {"wram32[", 2}, {"z80ram[", 3}, {"fm[", 4}};

// The offset of a bracket form "<prefix>HEX]": 1 with the offset, 0 when the
// field does not begin with the prefix, -1 when it does but the rest is not
// hexadecimal digits (within 32 bits) closed by the bracket.
int indexed_offset(const char* field, const char* prefix, uint32_t* off) {
    const size_t n = strlen(prefix);
    if (strncmp(field, prefix, n) != 0) return 0;
    char digits[64];
    const char* close = strchr(field + n, ']');
    // The bracket must be the last character, so "wram[10]x" is malformed. The length limit leaves
    // room for the terminator: at most 63 digits are copied. For "wram16[FE10]" the prefix takes 7
    // characters and the 4 between the brackets are parsed.
    if (!close || close[1] != 0 || static_cast<size_t>(close - field - n) >= sizeof digits) return -1;
    memcpy(digits, field + n, static_cast<size_t>(close - field - n));
    digits[close - field - n] = 0;
    return hex_text_strict(digits, off) ? 1 : -1;
}

// A bracket form must be well formed; any other name is accepted (one that
// is not known gives null values).
bool series_field_ok(const char* field) {
    uint32_t off = 0;
    for (const Indexed& ix : kIndexed) {
        if (indexed_offset(field, ix.prefix, &off) < 0) return false;
    }
    return true;
}

// One value of a time series: 1 with the value printed into `out`, 0 when
// the field is none of those known.
int series_value(const FrameRecord* rec, const char* field, char* out, size_t cap) {
    const VelkoGameData v = velko_extras_view(rec);
    struct Fixed {
        const char* name;
        int64_t value;
    };
    // All values are widened to 64-bit signed, so that negative speeds and unsigned 32-bit
    // registers print correctly through one format.
    const Fixed fixed[] = {
        {"velko.x", v.velko_x},
        {"velko.y", v.velko_y},
        {"velko.xvel", v.velko_xvel},
        {"velko.yvel", v.velko_yvel},
        {"velko.routine", v.velko_routine},
        {"game_mode", v.game_mode},
        {"internal_frame", v.internal_frame_ctr},
        {"scroll_x", v.scroll_x},
        {"m68k.SR", rec->m68k.SR},
        {"m68k.A7", rec->m68k.A[7]},
        {"z80.PC", rec->z80.PC},
        {"z80.SP", rec->z80.SP},
        {"vdp.access_addr", rec->vdp.access_address},
        {"verify_pass", rec->verify_pass},
    };
    for (const Fixed& f : fixed) {
        if (strcmp(f.name, field) == 0) {
            snprintf(out, cap, "%lld", static_cast<long long>(f.value));
            return 1;
        }
    }
    for (const Indexed& ix : kIndexed) {
        uint32_t off = 0;
        // Skips prefixes that do not match and also malformed brackets; cmd_frame_timeseries has
        // refused the latter before any value is read.
        if (indexed_offset(field, ix.prefix, &off) <= 0) continue;
        uint32_t value = 0;
        // The masks fold any offset into the memory, so a full address works as well: wram[FFFE10]
        // reads offset FE10. They also align the wide reads downwards, which keeps be_at inside
        // the array: wram16[FE11] starts at FE10, and so does wram32[FE12]. An FM offset is not
        // folded; past the recorded length or the array it gives 0.
        switch (ix.kind) {
        case 0: value = rec->wram[off & 0xFFFF]; break;
        case 1: value = be_at(rec->wram, off & 0xFFFE, 2); break;
        case 2: value = be_at(rec->wram, off & 0xFFFC, 4); break;
        case 3: value = rec->z80.ram[off & 0x1FFF]; break;
        default: value = off < rec->fm.raw_len && off < sizeof rec->fm.raw ? rec->fm.raw[off] : 0; break;
        }
        snprintf(out, cap, "%u", value);
        return 1;
    }
    return 0;
}

}  // namespace

// Reads and checks an inclusive frame range; on 0 the refusal has been sent and the caller just
// returns. Whether the frames are still in the ring is not checked here: callers look up each one
// and mark those that are gone.
int req_frame_range(const CmdRequest* r, const char* first_key, const char* last_key, const char* invalid,
                    const char* too_many, int64_t* first, int64_t* last) {
    if (!req_frame(r, first_key, first) || !req_frame(r, last_key, last)) return 0;
    if (*first < 0 || *last < 0 || *last < *first) {
        send_err(r->id, invalid);
        return 0;
    }
    // The range is inclusive, so 0 to 599 is 600 frames and passes, while 0 to 600 is refused.
    // This also bounds the loops and replies of the callers. The subtraction cannot overflow, as
    // both ends are known to be non-negative and in order by now.
    if (*last - *first > static_cast<int64_t>(kRing) - 1) {
        send_err(r->id, too_many);
        return 0;
    }
    return 1;
}

void cmd_server_record_frame(uint32_t frame_num) {
    s_current_frame = frame_num;
    FrameRecord& rec = s_frame_history[frame_num % kRing];
    // The slot still holds the frame from 600 earlier. Clearing it means that parts not filled
    // below, such as the game data when the game has no fill function, read as zero instead of as
    // that older frame.
    memset(&rec, 0, sizeof rec);
    rec.frame = frame_num;
    rec.verify_pass = -1;
    m68k_snapshot(&rec.m68k);
    z80_snapshot(&rec.z80);
    vdp_snapshot(&rec.vdp);
    wram_snapshot(rec.wram);
    if (g_game_spec.fill_frame_record) g_game_spec.fill_frame_record(rec.game_data);
    // Set from the frame number, not incremented, so a jump moves the window along. After frames
    // 10 and 20, a request for 15 falls inside the window and is turned away by the stamp check in
    // frame_lookup.
    s_history_count = frame_num + 1;
}

// `us` must point to eight values. Rows are placed by their own count and not by frame number, so
// they stay in the order of the calls even if frame numbers jump or repeat.
void cmd_server_record_timing(uint32_t frame_num, const uint32_t* us) {
    uint32_t* row = s_frame_timing[s_timing_count % kRing];
    s_timing_count += 1;
    row[0] = frame_num;
    memcpy(row + 1, us, 8 * sizeof(uint32_t));
}

void cmd_server_history_reset() {
    s_history_count = 0;
    s_timing_count = 0;
    // The counts alone would not be enough. If recording resumed at frame 700, the window would
    // reach back to 101, and an old record still stamped 650 would be found again. Timing rows
    // need no such clearing, since only rows below the count are read.
    for (FrameRecord& rec : s_frame_history) rec.frame = 0;
}

// "current_frame" is one past the newest recorded frame: with 0 to 999 recorded it says 1000, and
// the newest that cmd_get_frame can return is 999.
void cmd_frame_info(const CmdRequest* r, CmdResult*) {
    char buf[160];
    snprintf(buf, sizeof buf, "{\"id\":%d,\"ok\":true,\"current_frame\":%u,\"oldest_frame\":%u,\"capacity\":%u}", r->id,
             s_history_count, oldest_frame(), kRing);
    send_response(buf);
}

void cmd_get_frame(const CmdRequest* r, CmdResult*) {
    // The default -1 makes a request without "frame" fail the check below instead of silently
    // returning frame 0.
    int64_t frame = -1;
    if (!req_frame(r, "frame", &frame)) return;
    if (frame < 0) {
        send_err(r->id, "missing or invalid frame");
        return;
    }
    char include[256];
    if (!req_text_or(r, "include", "", include, sizeof include)) return;
    const FrameRecord* rec = frame_lookup(frame);
    if (!rec) {
        send_err(r->id, "frame not in ring buffer");
        return;
    }
    const bool all = include_has(include, "all");
    JBuf j;
    if (!jb_init(&j)) {
        send_err(r->id, "alloc failed");
        return;
    }
    jb_printf(&j, "{\"id\":%d,\"ok\":true,\"frame\":%u,\"verify_pass\":%d,", r->id, rec->frame, rec->verify_pass);
    json_m68k(&j, &rec->m68k);
    jb_puts(&j, ",");
    json_z80(&j, &rec->z80, all || include_has(include, "z80_ram"));
    jb_puts(&j, ",");
    // For "all" the three memories are spelled out, while any other list is handed on as the
    // client wrote it.
    json_vdp(&j, &rec->vdp, all ? "vram,cram,vsram" : include);
    jb_puts(&j, ",");
    json_fm(&j, &rec->fm);
    jb_puts(&j, ",");
    json_psg(&j, &rec->psg);
    jb_puts(&j, ",");
    json_game_data(&j, rec);
    // Sent only on request because of its size: work RAM reaches offset FFFF, so its hexadecimal
    // text takes at least 131,072 characters.
    if (all || include_has(include, "wram")) {
        jb_puts(&j, ",\"wram\":\"");
        jb_append_hex(&j, rec->wram, sizeof rec->wram);
        jb_puts(&j, "\"");
    }
    jb_puts(&j, "}");
    send_jbuf(r->id, &j);
}

void cmd_frame_range(const CmdRequest* r, CmdResult*) { range_reply(r, frame_range_element); }

void cmd_velko_history(const CmdRequest* r, CmdResult*) { range_reply(r, velko_element); }

void cmd_frame_timeseries(const CmdRequest* r, CmdResult*) {
    int64_t from = -1;
    int64_t to = -1;
    if (!req_frame_range(r, "from", "to", "invalid from/to", "range exceeds ring", &from, &to)) return;
    char field[64];
    const ReqStatus got = req_text(r, "field", field, sizeof field);
    if (got != REQ_OK) {
        // Only a missing field is answered here; any other failure has had its reply from
        // req_text, and a second one would break the pairing of requests and replies.
        if (got == REQ_MISSING) send_err(r->id, "missing field");
        return;
    }
    // Checked once before the loop, because series_value treats a malformed bracket like an
    // unknown name and the client would get a row of nulls with no reason.
    if (!series_field_ok(field)) {
        send_err(r->id,
                 "field must be a value name or wram[HEX], wram16[HEX], wram32[HEX], z80ram[HEX] or fm[HEX] with "
                 "hexadecimal digits and nothing after the bracket");
        return;
    }
    JBuf j;
    if (!jb_init(&j)) {
        send_err(r->id, "alloc failed");
        return;
    }
    jb_printf(&j, "{\"id\":%d,\"ok\":true,\"field\":\"", r->id);
    jb_append_escaped(&j, field);
    jb_puts(&j, "\",\"values\":[");
    for (int64_t f = from; f <= to; ++f) {
        // The longest 64-bit value, with its sign, takes 20 characters, so 24 hold it and the
        // terminator.
        char value[24];
        const FrameRecord* rec = frame_lookup(f);
        if (f != from) jb_puts(&j, ",");
        // Null stands both for a frame the ring lacks and for an unknown field name. Each frame
        // adds one entry, so entry i belongs to frame from + i.
        jb_puts(&j, rec && series_value(rec, field, value, sizeof value) ? value : "null");
    }
    jb_puts(&j, "]}");
    send_jbuf(r->id, &j);
}

void cmd_frame_performance(const CmdRequest* r, CmdResult*) {
    JBuf j;
    if (!jb_init(&j)) {
        send_err(r->id, "alloc failed");
        return;
    }
    jb_printf(&j,
              "{\"id\":%d,\"ok\":true,\"columns\":[\"frame\",\"input_us\",\"machine_us\",\"chips_us\","
              "\"bookkeeping_us\",\"device_us\",\"persistence_us\",\"present_us\",\"vblank_us\"],\"rows\":[",
              r->id);
    // Rows come out oldest first. After 1000 rows this starts at row 400, in slot 400, and passes
    // from slot 599 to slot 0 on the way to row 999.
    const uint32_t first = s_timing_count > kRing ? s_timing_count - kRing : 0;
    for (uint32_t n = first; n < s_timing_count; ++n) {
        const uint32_t* row = s_frame_timing[n % kRing];
        jb_printf(&j, "%s[%u,%u,%u,%u,%u,%u,%u,%u,%u]", n != first ? "," : "", row[0], row[1], row[2], row[3], row[4],
                  row[5], row[6], row[7], row[8]);
    }
    jb_puts(&j, "]}");
    send_jbuf(r->id, &j);
}
