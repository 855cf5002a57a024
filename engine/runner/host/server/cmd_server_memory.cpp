// Commands on the live 68000 side between frames: registers, memory reads
// and writes, watchpoints on work-RAM bytes with their pushed events, and a
// probe of the first pad port made the way the game reads it.
#include <cstdio>
#include <cstring>

#include "cmd_server_internal.h"
#include "m68k/genesis_runtime.h"
#include "machine/genesis_machine.h"

namespace {

constexpr int kMaxDumpSize = 4096;
constexpr int kWatchSlots = 8;

struct Watchpoint {
    uint32_t addr;  // the 24-bit work-RAM address; its low 16 bits pick the byte
    uint8_t prev;
    bool active;
};

Watchpoint s_watchpoints[kWatchSlots];

// The request's "addr" as a hexadecimal text; sends the error and returns 0
// when it is missing or too large.
int request_addr(const CmdRequest* r, uint32_t* addr) {
    const ReqStatus got = req_hex(r, "addr", addr);
    if (got == REQ_MISSING) send_err(r->id, "missing addr");
    return got == REQ_OK;
}

// The request's "addr" for a watchpoint: an address of work RAM
// ($FF0000-$FFFFFF on the 68000's 24-bit bus, so the upper eight bits of
// a 32-bit address do not count), kept as its 24 bits: "FFFF2799" and
// "FF2799" name one watchpoint. An event reports a byte of work RAM, so
// any other address is refused rather than read as a RAM offset.
int request_ram_addr(const CmdRequest* r, uint32_t* addr) {
    if (!request_addr(r, addr)) return 0;
    *addr &= 0xFFFFFF;
    if (*addr < 0xFF0000) {
        send_err(r->id, "addr must be a work-RAM address (FF0000-FFFFFF)");
        return 0;
    }
    return 1;
}

// The request's "size", 1 to 4,096; sends the error and returns 0 otherwise.
int request_size(const CmdRequest* r, int def, int* size) {
    return req_int_in(r, "size", def, 1, kMaxDumpSize, size);
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

void cmd_get_registers(const CmdRequest* r, CmdResult*) {
    const M68KState& c = g_cpu;
    char buf[1024];
    snprintf(buf, sizeof buf,
             "{\"id\":%d,\"ok\":true,\"D0\":%u,\"D1\":%u,\"D2\":%u,\"D3\":%u,\"D4\":%u,\"D5\":%u,\"D6\":%u,\"D7\":%u,"
             "\"A0\":%u,\"A1\":%u,\"A2\":%u,\"A3\":%u,\"A4\":%u,\"A5\":%u,\"A6\":%u,\"A7\":%u,\"PC\":%u,\"SR\":%u,"
             "\"USP\":%u,\"C\":%d,\"V\":%d,\"Z\":%d,\"N\":%d,\"X\":%d,\"S\":%d,\"imask\":%d}",
             r->id, c.D[0], c.D[1], c.D[2], c.D[3], c.D[4], c.D[5], c.D[6], c.D[7], c.A[0], c.A[1], c.A[2], c.A[3],
             c.A[4], c.A[5], c.A[6], c.A[7], c.PC, static_cast<unsigned>(c.SR), c.USP, c.SR & 1, (c.SR >> 1) & 1,
             (c.SR >> 2) & 1, (c.SR >> 3) & 1, (c.SR >> 4) & 1, (c.SR >> 13) & 1, (c.SR >> 8) & 7);
    send_response(buf);
}

void cmd_read_memory(const CmdRequest* r, CmdResult*) {
    uint32_t addr = 0;
    int size = 0;
    if (!request_addr(r, &addr) || !request_size(r, 16, &size)) return;
    uint8_t bytes[kMaxDumpSize];
    // The peek keeps 24 bits, so a dump past $FFFFFF wraps to $000000.
    for (int i = 0; i < size; ++i) bytes[i] = glue_peek8(addr + static_cast<uint32_t>(i));
    JBuf j;
    jb_init(&j);
    jb_printf(&j, "{\"id\":%d,\"ok\":true,\"addr\":\"0x%06X\",\"size\":%d,\"hex\":\"", r->id, addr & 0xFFFFFF, size);
    jb_append_hex_upper(&j, bytes, static_cast<size_t>(size));
    jb_puts(&j, "\"}");
    send_jbuf(r->id, &j);
}

void cmd_write_memory(const CmdRequest* r, CmdResult*) {
    uint32_t addr = 0;
    if (!request_addr(r, &addr)) return;
    char hex[8192];
    const ReqStatus got = req_text(r, "hex", hex, sizeof hex);
    if (got != REQ_OK) {
        if (got == REQ_MISSING) send_err(r->id, "missing hex data");
        return;
    }
    // Every digit is checked before the first byte is written, so a request
    // with bad data writes nothing. Bytes are digit pairs: a final digit
    // without its pair is refused rather than dropped.
    const size_t len = strlen(hex);
    for (size_t i = 0; i < len; ++i) {
        if (hex_value(hex[i]) < 0) {
            send_err(r->id, "hex data must be hexadecimal digits");
            return;
        }
    }
    if (len % 2 != 0) {
        send_err(r->id, "hex data must be whole bytes (an even number of digits)");
        return;
    }
    const size_t n = len / 2;
    for (size_t i = 0; i < n; ++i) {
        const int v = hex_value(hex[2 * i]) * 16 + hex_value(hex[2 * i + 1]);
        glue_poke8(addr + static_cast<uint32_t>(i), static_cast<uint8_t>(v));
    }
    char buf[96];
    snprintf(buf, sizeof buf, "{\"id\":%d,\"ok\":true,\"bytes_written\":%d}", r->id, static_cast<int>(n));
    send_response(buf);
}

void cmd_read_ram(const CmdRequest* r, CmdResult*) {
    uint32_t addr = 0;
    int size = 0;
    if (!request_addr(r, &addr) || !request_size(r, 16, &size)) return;
    const uint32_t offset = addr & 0xFFFF;
    uint8_t bytes[kMaxDumpSize];
    for (int i = 0; i < size; ++i) bytes[i] = g_ram[(offset + static_cast<uint32_t>(i)) & 0xFFFF];
    JBuf j;
    jb_init(&j);
    jb_printf(&j, "{\"id\":%d,\"ok\":true,\"addr\":\"0x%04X\",\"size\":%d,\"hex\":\"", r->id, offset, size);
    jb_append_hex_upper(&j, bytes, static_cast<size_t>(size));
    jb_puts(&j, "\"}");
    send_jbuf(r->id, &j);
}

void cmd_watch(const CmdRequest* r, CmdResult*) {
    uint32_t addr = 0;
    if (!request_ram_addr(r, &addr)) return;
    for (int i = 0; i < kWatchSlots; ++i) {
        Watchpoint& w = s_watchpoints[i];
        if (w.active) continue;
        w.addr = addr;
        w.prev = g_ram[addr & 0xFFFF];
        w.active = true;
        char buf[96];
        snprintf(buf, sizeof buf, "{\"id\":%d,\"ok\":true,\"slot\":%d,\"addr\":\"0x%06X\"}", r->id, i, addr);
        send_response(buf);
        return;
    }
    send_err(r->id, "all 8 watchpoint slots full");
}

void cmd_unwatch(const CmdRequest* r, CmdResult*) {
    uint32_t addr = 0;
    if (!request_ram_addr(r, &addr)) return;
    for (Watchpoint& w : s_watchpoints) {
        if (!w.active || w.addr != addr) continue;
        w.active = false;
        char buf[96];
        snprintf(buf, sizeof buf, "{\"id\":%d,\"ok\":true,\"cleared\":\"0x%06X\"}", r->id, addr);
        send_response(buf);
        return;
    }
    send_err(r->id, "watchpoint not found");
}

void cmd_addr_history(const CmdRequest* r, CmdResult*) {
    uint32_t addr = 0;
    int64_t start = -1;
    int64_t end = -1;
    int size = 1;  // read for its type only: the command does not use it
    if (!request_addr(r, &addr) ||
        !req_frame_range(r, "start", "end", "invalid start/end", "max 600 frames per request", &start, &end) ||
        !req_int_or(r, "size", 1, &size)) {
        return;
    }
    send_err(r->id, "addr_history requires watchpoint recording (use watch + velko_history for now)");
}

void cmd_read_joypad_port(const CmdRequest* r, CmdResult*) {
    GenesisBus& bus = g_machine.bus;
    const uint8_t th_count = bus.pad_th_count[0];
    const uint8_t th_prev = bus.pad_th_prev[0];
    const uint8_t data = bus.io_data[0];
    glue_poke8(0xA10003, 0x00);
    const uint8_t phase0 = glue_peek8(0xA10003);
    glue_poke8(0xA10003, 0x40);
    const uint8_t phase1 = glue_peek8(0xA10003);
    bus.pad_th_count[0] = th_count;
    bus.pad_th_prev[0] = th_prev;
    bus.io_data[0] = data;
    // Start and A come from the TH-low phase, C, B and the directions from
    // the TH-high phase; the port reads 0 for a pressed button.
    const uint8_t combined = static_cast<uint8_t>(((phase0 << 2) & 0xC0) | (phase1 & 0x3F));
    const uint8_t buttons = static_cast<uint8_t>(~combined);
    char buf[256];
    snprintf(buf, sizeof buf,
             "{\"id\":%d,\"ok\":true,\"phase0_raw\":\"0x%02X\",\"phase1_raw\":\"0x%02X\",\"combined\":\"0x%02X\","
             "\"buttons\":\"0x%02X\",\"F604_held\":\"0x%02X\",\"F605_press\":\"0x%02X\"}",
             r->id, phase0, phase1, combined, buttons, g_ram[0xF604], g_ram[0xF605]);
    send_response(buf);
}

void cmd_watchpoints_clear() {
    for (Watchpoint& w : s_watchpoints) w = Watchpoint{};
}

void cmd_watchpoints_push() {
    for (Watchpoint& w : s_watchpoints) {
        if (!w.active) continue;
        const uint8_t now = g_ram[w.addr & 0xFFFF];
        if (now == w.prev) continue;
        char buf[128];
        snprintf(buf, sizeof buf, "{\"watchpoint\":{\"addr\":\"0x%06X\",\"old\":%u,\"new\":%u,\"frame\":%u}}",
                 w.addr, static_cast<unsigned>(w.prev), static_cast<unsigned>(now), s_current_frame);
        send_response(buf);
        w.prev = now;
    }
}
