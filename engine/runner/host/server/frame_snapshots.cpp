// Copies of the live machine for the command server, and their JSON
// objects.
#include "frame_snapshots.h"

#include <cstring>

#include "cmd_server_internal.h"
#include "m68k/genesis_runtime.h"
#include "machine/genesis_machine.h"

// Copies the bytes out with memcpy instead of casting the pointer, so the record's game_data needs
// no particular alignment. The result is a separate value that stays good after the record is
// reused, but game_data must hold at least sizeof(VelkoGameData) bytes.
VelkoGameData velko_extras_view(const FrameRecord* rec) {
    VelkoGameData v;
    memcpy(&v, rec->game_data, sizeof v);
    return v;
}

void m68k_snapshot(M68KRegSnap* out) {
    memset(out, 0, sizeof *out);
    memcpy(out->D, g_cpu.D, sizeof out->D);
    memcpy(out->A, g_cpu.A, sizeof out->A);
    out->USP = g_cpu.USP;
    out->PC = g_cpu.PC;
    out->SR = g_cpu.SR;
    // The flags and interrupt mask repeat bits already in SR, unpacked so that readers need no
    // shifts. An SR of 0x2704 gives Z = 1, S = 1, imask = 7 and the other flags 0.
    out->flag_C = g_cpu.SR & 1;
    out->flag_V = (g_cpu.SR >> 1) & 1;
    out->flag_Z = (g_cpu.SR >> 2) & 1;
    out->flag_N = (g_cpu.SR >> 3) & 1;
    out->flag_X = (g_cpu.SR >> 4) & 1;
    out->flag_S = (g_cpu.SR >> 13) & 1;
    out->imask = (g_cpu.SR >> 8) & 7;
}

void z80_snapshot(Z80RegSnap* out) {
    memset(out, 0, sizeof *out);
    const Z80Core& z = g_machine.z80;
    out->A = z.a;
    // F is obtained through z80_get_f, while the alternate set, its F included, is copied straight
    // from the core's fields.
    out->F = z80_get_f(&z);
    out->B = z.b;
    out->C = z.c;
    out->D = z.d;
    out->E = z.e;
    out->H = z.h;
    out->L = z.l;
    out->Ap = z.a_;
    out->Fp = z.f_;
    out->Bp = z.b_;
    out->Cp = z.c_;
    out->Dp = z.d_;
    out->Ep = z.e_;
    out->Hp = z.h_;
    out->Lp = z.l_;
    // The core keeps IX and IY as whole words, and the snapshot splits them: 0x1234 becomes IXH
    // 0x12 and IXL 0x34, the cast keeping just the low byte.
    out->IXH = static_cast<uint8_t>(z.ix >> 8);
    out->IXL = static_cast<uint8_t>(z.ix);
    out->IYH = static_cast<uint8_t>(z.iy >> 8);
    out->IYL = static_cast<uint8_t>(z.iy);
    out->I = z.i;
    out->R = z.r;
    out->SP = z.sp;
    out->PC = z.pc;
    out->iff_enabled = z.iff1;
    out->irq_pending = z.int_pending;
    const GenesisBus& bus = g_machine.bus;
    // The size comes from the destination, so the bus array must be at least as large as the
    // snapshot's.
    memcpy(out->ram, bus.z80_ram, sizeof out->ram);
    out->bus_requested = bus.z80_busreq;
    // The bus stores the opposite sense, reset released, so zero there means the Z80 is held in
    // reset.
    out->reset_held = bus.z80_reset_off == 0;
    out->bank = static_cast<uint16_t>(bus.z80_bank);
}

void vdp_snapshot(VdpSnap* out) {
    // Clearing first matters for the colour and scroll tables, which the copies at the end may
    // fill only in part.
    memset(out, 0, sizeof *out);
    const GVDP& v = g_machine.vdp;
    const uint8_t* reg = v.reg;
    // Both tables are indexed by a two-bit size field from register 16. Width is a shift and
    // height a mask, in cells: a register value of 0x11 gives shift 6 (64 cells) and mask 0x3F (64
    // cells). The undefined setting 2 is reported as 64.
    static const uint8_t kWidthShift[4] = {5, 6, 6, 7};
    static const uint8_t kHeightMask[4] = {0x1F, 0x3F, 0x3F, 0x7F};
    // Each table base is a register value shifted up to a VRAM byte address, then masked to stay
    // within 64KB and, for plane A and the window, to drop unused low bits. For example, 0x30 in
    // register 2 gives 0xC000, and 0x07 in register 4 gives 0xE000.
    out->plane_a_addr = (static_cast<uint32_t>(reg[2]) << 10) & 0xE000;
    out->plane_b_addr = (static_cast<uint32_t>(reg[4]) << 13) & 0xFFFF;
    out->window_addr = (static_cast<uint32_t>(reg[3]) << 10) & 0xF800;
    out->sprite_table_addr = (static_cast<uint32_t>(reg[5]) << 9) & 0xFFFF;
    out->hscroll_addr = (static_cast<uint32_t>(reg[13]) << 10) & 0xFFFF;
    // Address and code are the VDP's current access state, not register contents; the increment
    // does come from a register.
    out->access_address = v.address;
    out->access_code = v.code;
    out->access_increment = reg[15];
    out->display_enabled = (reg[1] >> 6) & 1;
    out->v_int_enabled = (reg[1] >> 5) & 1;
    out->h_int_enabled = (reg[0] >> 4) & 1;
    // Either of the two width bits, 0 or 7, is enough to report H40.
    out->h40_enabled = (reg[12] & 0x81) != 0;
    out->v30_enabled = (reg[1] >> 3) & 1;
    out->shadow_highlight_enabled = (reg[12] >> 3) & 1;
    out->background_colour = reg[7] & 0x3F;
    out->h_int_interval = reg[10];
    out->plane_width_shift = kWidthShift[reg[16] & 3];
    out->plane_height_bitmask = kHeightMask[(reg[16] >> 4) & 3];
    out->hscroll_mask = reg[11] & 3;
    out->vscroll_mode = (reg[11] >> 2) & 1;
    out->currently_in_vblank = v.in_vblank;
    out->dma_enabled = (reg[1] >> 4) & 1;
    out->dma_mode = reg[23] >> 6;
    // Low byte plus high byte: 0x00 and 0x10 give 4096. The largest sum, 65535, still fits in 16
    // bits.
    out->dma_length = static_cast<uint16_t>(reg[19] + 256 * reg[20]);
    // This is the register value, which counts words, so double it for a 68000 byte address: 0x7F,
    // 0x80, 0x00 from high to low give 0x7F8000, meaning 0xFF0000. Bit 6 of register 23 appears
    // both here and in dma_mode.
    out->dma_source = (static_cast<uint32_t>(reg[23] & 0x7F) << 16) | reg[21] | (static_cast<uint32_t>(reg[22]) << 8);
    memcpy(out->vram, v.vram, sizeof out->vram);
    // These two copies are sized by the source, unlike the VRAM one, so the snapshot arrays must
    // be at least as large. Entries past the source's end keep the zeros from the memset, and
    // json_vdp prints them as 0.
    memcpy(out->cram, v.cram, sizeof v.cram);
    memcpy(out->vsram, v.vsram, sizeof v.vsram);
}

void fm_snapshot(FmSnap* out) { memset(out, 0, sizeof *out); }

void psg_snapshot(PsgSnap* out) { memset(out, 0, sizeof *out); }

// The caller must supply at least kRamSize bytes, since no length is passed.
void wram_snapshot(uint8_t* out) { memcpy(out, g_ram, kRamSize); }

// ---------------------------------------------------------------------------
// JSON objects.

void json_m68k(JBuf* j, const M68KRegSnap* m) {
    // Like the other writers here, this emits a bare "key":{...} member; the caller adds the outer
    // braces and any commas between members.
    jb_puts(j, "\"m68k\":{\"D\":[");
    for (int i = 0; i < 8; ++i) jb_printf(j, "%s%u", i ? "," : "", m->D[i]);
    jb_puts(j, "],\"A\":[");
    for (int i = 0; i < 8; ++i) jb_printf(j, "%s%u", i ? "," : "", m->A[i]);
    // imask is written inside the flags object, so the two closing braces end flags and then m68k.
    jb_printf(j,
              "],\"USP\":%u,\"PC\":%u,\"SR\":%u,\"flags\":{\"C\":%u,\"V\":%u,\"Z\":%u,\"N\":%u,\"X\":%u,\"S\":%u,"
              "\"imask\":%u}}",
              m->USP, m->PC, static_cast<unsigned>(m->SR), m->flag_C, m->flag_V, m->flag_Z, m->flag_N, m->flag_X,
              m->flag_S, m->imask);
}

// The object is left open after bank so that the RAM can follow as one more member, and the last
// brace is written on either path.
void json_z80(JBuf* j, const Z80RegSnap* z, int include_ram) {
    jb_printf(j,
              "\"z80\":{\"A\":%u,\"F\":%u,\"B\":%u,\"C\":%u,\"D\":%u,\"E\":%u,\"H\":%u,\"L\":%u,\"Ap\":%u,\"Fp\":%u,"
              "\"Bp\":%u,\"Cp\":%u,\"Dp\":%u,\"Ep\":%u,\"Hp\":%u,\"Lp\":%u,\"IXH\":%u,\"IXL\":%u,\"IYH\":%u,"
              "\"IYL\":%u,\"I\":%u,\"R\":%u,\"SP\":%u,\"PC\":%u,\"iff\":%u,\"irq_pending\":%u,\"bus_requested\":%u,"
              "\"reset_held\":%u,\"bank\":%u",
              z->A, z->F, z->B, z->C, z->D, z->E, z->H, z->L, z->Ap, z->Fp, z->Bp, z->Cp, z->Dp, z->Ep, z->Hp, z->Lp,
              z->IXH, z->IXL, z->IYH, z->IYL, z->I, z->R, z->SP, z->PC, z->iff_enabled, z->irq_pending,
              z->bus_requested, z->reset_held, z->bank);
    if (include_ram) {
        jb_puts(j, ",\"ram\":\"");
        jb_append_hex(j, z->ram, sizeof z->ram);
        jb_puts(j, "\"");
    }
    jb_puts(j, "}");
}

// The decoded registers are always written, while the memories are added only when include names
// them. VRAM goes out as one hex string, but CRAM and VSRAM are arrays of 64 decimal numbers, so a
// client must parse them differently.
void json_vdp(JBuf* j, const VdpSnap* v, const char* include) {
    jb_printf(j,
              "\"vdp\":{\"plane_a\":%u,\"plane_b\":%u,\"window\":%u,\"sprite_table\":%u,\"hscroll\":%u,"
              "\"access_addr\":%u,\"access_code\":%u,\"increment\":%u,\"display\":%u,\"vint\":%u,\"hint\":%u,"
              "\"h40\":%u,\"v30\":%u,\"shadow_hl\":%u,\"bg_color\":%u,\"hint_int\":%u,\"plane_w_shift\":%u,"
              "\"plane_h_mask\":%u,\"hscroll_mask\":%u,\"vscroll_mode\":%u,\"in_vblank\":%u,\"dma\":%u,"
              "\"dma_mode\":%u,\"dma_len\":%u,\"dma_src\":%u",
              v->plane_a_addr, v->plane_b_addr, v->window_addr, v->sprite_table_addr, v->hscroll_addr,
              v->access_address, v->access_code, v->access_increment, v->display_enabled, v->v_int_enabled,
              v->h_int_enabled, v->h40_enabled, v->v30_enabled, v->shadow_highlight_enabled, v->background_colour,
              v->h_int_interval, v->plane_width_shift, v->plane_height_bitmask, v->hscroll_mask, v->vscroll_mode,
              v->currently_in_vblank, v->dma_enabled, v->dma_mode, v->dma_length, v->dma_source);
    if (include_has(include, "vram")) {
        jb_puts(j, ",\"vram\":\"");
        jb_append_hex(j, v->vram, sizeof v->vram);
        jb_puts(j, "\"");
    }
    if (include_has(include, "cram")) {
        jb_puts(j, ",\"cram\":[");
        for (int i = 0; i < 64; ++i) jb_printf(j, "%s%u", i ? "," : "", static_cast<unsigned>(v->cram[i]));
        jb_puts(j, "]");
    }
    if (include_has(include, "vsram")) {
        jb_puts(j, ",\"vsram\":[");
        for (int i = 0; i < 64; ++i) jb_printf(j, "%s%u", i ? "," : "", static_cast<unsigned>(v->vsram[i]));
        jb_puts(j, "]");
    }
    jb_puts(j, "}");
}

namespace {

// Prints the recorded length unchanged but limits the bytes to the buffer's capacity: with cap 64
// and len 100, "len" reads 100 and raw covers 64 bytes. The key is not escaped, so it must be
// plain text.
void json_raw(JBuf* j, const char* key, const uint8_t* raw, size_t cap, unsigned len) {
    const size_t n = len < cap ? len : cap;
    jb_printf(j, "\"%s\":{\"len\":%u,\"raw\":\"", key, len);
    jb_append_hex(j, raw, n);
    jb_puts(j, "\"}");
}

}  // namespace

void json_fm(JBuf* j, const FmSnap* f) { json_raw(j, "fm", f->raw, sizeof f->raw, f->raw_len); }

void json_psg(JBuf* j, const PsgSnap* p) { json_raw(j, "psg", p->raw, sizeof p->raw, p->raw_len); }

// Gives the same bytes twice, first decoded through velko_extras_view and then as raw hex.
// Velocities and inertia are printed signed, positions unsigned.
void json_game_data(JBuf* j, const FrameRecord* rec) {
    const VelkoGameData v = velko_extras_view(rec);
    jb_printf(j,
              "\"game_data\":{\"velko\":{\"version\":%u,\"game_mode\":%u,\"vblank_flag\":%u,\"joy_held\":%u,"
              "\"joy_press\":%u,\"scroll_x\":%u,\"x\":%u,\"y\":%u,\"xvel\":%d,\"yvel\":%d,\"inertia\":%d,"
              "\"routine\":%u,\"status\":%u,\"angle\":%u,\"obj_id\":%u,\"internal_frame\":%u},\"raw\":\"",
              v.version, v.game_mode, v.vblank_flag, v.joy_held, v.joy_press, v.scroll_x, v.velko_x, v.velko_y,
              v.velko_xvel, v.velko_yvel, v.velko_inertia, v.velko_routine, v.velko_status, v.velko_angle,
              v.velko_obj_id, v.internal_frame_ctr);
    // The raw part is a fixed 64 bytes whatever the size of VelkoGameData, so game_data must be at
    // least that long.
    jb_append_hex(j, rec->game_data, 64);
    jb_puts(j, "\"}");
}
