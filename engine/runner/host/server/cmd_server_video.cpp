// Commands that show the live VDP and Z80 between frames: VRAM, CRAM and
// VSRAM, a VRAM dump to a file, the decoded VDP registers, the log of recent
// VDP port writes, the Z80 registers and its RAM. None of them changes the
// machine.
#include <cstdio>

#include "cmd_server_internal.h"
#include "frame_snapshots.h"
#include "files/runner_output.h"
#include "files/runner_paths.h"
#include "files/file_replace.h"
#include "machine/genesis_machine.h"

namespace {

constexpr uint32_t kVramSize = 65536;
constexpr int kZ80RamSize = 8192;
constexpr int kMaxDumpSize = 4096;

// Fresh copies for the replies; they are large, so they are not put on the
// stack.
VdpSnap s_vdp;
Z80RegSnap s_z80;

}  // namespace

void cmd_read_vram(const CmdRequest* r, CmdResult*) {
    uint32_t addr = 0;
    const ReqStatus got = req_hex(r, "addr", &addr);
    if (got != REQ_OK) {
        if (got == REQ_MISSING) send_err(r->id, "missing addr");
        return;
    }
    int size = 32;
    if (!req_int_in(r, "size", 32, 1, kMaxDumpSize, &size)) return;
    if (addr >= kVramSize || static_cast<uint32_t>(size) > kVramSize - addr) {
        send_err(r->id, "addr+size exceeds 64KB VRAM");
        return;
    }
    JBuf j;
    jb_init(&j);
    jb_printf(&j, "{\"id\":%d,\"ok\":true,\"addr\":\"0x%04X\",\"size\":%d,\"hex\":\"", r->id, addr, size);
    jb_append_hex_upper(&j, g_machine.vdp.vram + addr, static_cast<size_t>(size));
    jb_puts(&j, "\"}");
    send_jbuf(r->id, &j);
}

void cmd_read_cram(const CmdRequest* r, CmdResult*) {
    JBuf j;
    jb_init(&j);
    jb_printf(&j, "{\"id\":%d,\"ok\":true,\"entries\":64,\"hex\":\"", r->id);
    for (uint16_t w : g_machine.vdp.cram) jb_printf(&j, "%04X", static_cast<unsigned>(w));
    jb_puts(&j, "\"}");
    send_jbuf(r->id, &j);
}

void cmd_read_vsram(const CmdRequest* r, CmdResult*) {
    JBuf j;
    jb_init(&j);
    jb_printf(&j, "{\"id\":%d,\"ok\":true,\"vsram\":[", r->id);
    for (int i = 0; i < 64; ++i) {
        const unsigned w = i < 40 ? g_machine.vdp.vsram[i] : 0;
        jb_printf(&j, "%s%u", i ? "," : "", w);
    }
    jb_puts(&j, "]}");
    send_jbuf(r->id, &j);
}

void cmd_dump_vram(const CmdRequest* r, CmdResult*) {
    char name[256];
    char path[kRunnerPathMax];
    int64_t offset = 0;
    int64_t size = kVramSize;
    if (!cmd_output_file(r, CMD_FILE_VRAM_DUMP, name, sizeof name, path, sizeof path) ||
        !req_int64_or(r, "offset", 0, &offset) || !req_int64_or(r, "size", kVramSize, &size)) {
        return;
    }
    if (offset < 0 || size < 0 || offset > kVramSize || size > kVramSize - offset) {
        send_err(r->id, "offset+size exceeds 64KB VRAM");
        return;
    }
    runner_clear_file_error();
    RunnerFileReplace file;
    FILE* f = runner_file_replace_begin(&file, path);
    if (!f) {
        send_file_error(r->id, "cannot open file");
        return;
    }
    // The dump goes to a temporary name first, so a failed write leaves no
    // partial file behind and an earlier dump as it was.
    const size_t n = static_cast<size_t>(size);
    if (n && fwrite(g_machine.vdp.vram + offset, 1, n, f) != n) {
        runner_file_replace_abort(&file);
        send_file_error(r->id, "cannot write file");
        return;
    }
    if (!runner_output_commit(&file, RUNNER_FILE_MEMORY_DUMP)) {
        send_file_error(r->id, "cannot write file");
        return;
    }
    runner_output_written(RUNNER_FILE_MEMORY_DUMP, path);
    JBuf j;
    jb_init(&j);
    jb_printf(&j, "{\"id\":%d,\"ok\":true,\"path\":\"", r->id);
    jb_append_escaped(&j, name);
    jb_printf(&j, "\",\"offset\":%d,\"size\":%d}", static_cast<int>(offset), static_cast<int>(size));
    send_jbuf(r->id, &j);
}

void cmd_vdp_state(const CmdRequest* r, CmdResult*) {
    char include[64];
    if (!req_text_or(r, "include", "", include, sizeof include)) return;
    vdp_snapshot(&s_vdp);
    JBuf j;
    jb_init(&j);
    jb_printf(&j, "{\"id\":%d,\"ok\":true,", r->id);
    json_vdp(&j, &s_vdp, include);
    jb_puts(&j, "}");
    send_jbuf(r->id, &j);
}

void cmd_vdp_events(const CmdRequest* r, CmdResult*) {
    int count = 256;
    int kind = 0;
    // A count of 0 shows one event, as the ring's readers always did.
    // Events carry their kind in a byte; 0 asks for every kind.
    if (!req_int_in(r, "count", 256, 0, static_cast<int>(kGvdpEventCount), &count) ||
        !req_int_in(r, "kind", 0, 0, 255, &kind)) {
        return;
    }
    if (count < 1) count = 1;
    const uint32_t seq_end = g_gvdp_event_seq;
    const uint32_t w = seq_end < kGvdpEventCount ? seq_end : kGvdpEventCount;
    const uint32_t first = seq_end - w;
    // An event is present while its slot still holds it (a newer event may
    // have taken the slot).
    auto matches = [kind](uint32_t s) {
        const GVdpEvent& e = g_gvdp_events[s & (kGvdpEventCount - 1)];
        return e.seq == s && (kind == 0 || e.kind == kind);
    };
    uint32_t total = 0;
    for (uint32_t s = first; s != seq_end; ++s) total += matches(s) ? 1 : 0;
    uint32_t skip = total > static_cast<uint32_t>(count) ? total - static_cast<uint32_t>(count) : 0;
    JBuf j;
    jb_init(&j);
    jb_printf(&j, "{\"id\":%d,\"ok\":true,\"seq_end\":%u,\"matches\":%u,\"events\":[", r->id, seq_end, total);
    int emitted = 0;
    for (uint32_t s = first; s != seq_end; ++s) {
        if (!matches(s)) continue;
        if (skip) {
            --skip;
            continue;
        }
        const GVdpEvent& e = g_gvdp_events[s & (kGvdpEventCount - 1)];
        jb_printf(&j,
                  "%s{\"seq\":%u,\"kind\":%u,\"code\":%u,\"reason\":%u,\"vbl\":%u,\"line\":%u,\"addr\":%u,\"value\":%u,"
                  "\"inc\":%u,\"len\":%u,\"src\":%u}",
                  emitted ? "," : "", e.seq, e.kind, e.code, e.reason, e.in_vblank, e.scanline, e.addr, e.value, e.inc,
                  e.len, e.src);
        ++emitted;
    }
    jb_printf(&j, "],\"emitted\":%d}", emitted);
    send_jbuf(r->id, &j);
}

void cmd_z80_state(const CmdRequest* r, CmdResult*) {
    int include_ram = 0;
    if (!req_int_in(r, "include_ram", 0, 0, 1, &include_ram)) return;
    z80_snapshot(&s_z80);
    JBuf j;
    jb_init(&j);
    jb_printf(&j, "{\"id\":%d,\"ok\":true,", r->id);
    json_z80(&j, &s_z80, include_ram != 0);
    jb_puts(&j, "}");
    send_jbuf(r->id, &j);
}

void cmd_read_z80_ram(const CmdRequest* r, CmdResult*) {
    int64_t addr = 0;
    int64_t len = 16;
    if (!req_int64_or(r, "addr", 0, &addr) || !req_int64_or(r, "len", 16, &len)) return;
    if (addr < 0 || len < 0 || addr > kZ80RamSize || len > kZ80RamSize - addr) {
        send_err(r->id, "addr/len out of Z80 RAM range");
        return;
    }
    z80_snapshot(&s_z80);
    JBuf j;
    jb_init(&j);
    jb_printf(&j, "{\"id\":%d,\"ok\":true,\"addr\":%d,\"len\":%d,\"data\":\"", r->id, static_cast<int>(addr),
              static_cast<int>(len));
    jb_append_hex(&j, s_z80.ram + addr, static_cast<size_t>(len));
    jb_puts(&j, "\"}");
    send_jbuf(r->id, &j);
}
