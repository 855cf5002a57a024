// Copies of the live machine taken between frames for the command server:
// the 68000 registers, the Z80 with its RAM, the VDP's registers decoded
// together with its memories, the work RAM, and the record of one frame of
// the server's history that holds them all. The same copies, printed as JSON
// objects, answer the live inspection commands.
#pragma once

#include <cstddef>
#include <cstdint>

struct M68KRegSnap {
    uint32_t D[8];
    uint32_t A[8];
    uint32_t USP;
    uint32_t PC;
    uint16_t SR;
    uint8_t flag_C;  // SR bit 0
    uint8_t flag_V;  // bit 1
    uint8_t flag_Z;  // bit 2
    uint8_t flag_N;  // bit 3
    uint8_t flag_X;  // bit 4
    uint8_t flag_S;  // bit 13
    uint8_t imask;   // bits 8-10
};

struct Z80RegSnap {
    uint8_t A, F, B, C, D, E, H, L;
    uint8_t Ap, Fp, Bp, Cp, Dp, Ep, Hp, Lp;
    uint8_t IXH, IXL, IYH, IYL, I, R;
    uint16_t SP;
    uint16_t PC;
    uint8_t iff_enabled;
    uint8_t irq_pending;
    uint8_t ram[8192];
    uint8_t bus_requested;
    uint8_t reset_held;  // 1 while the bus holds the Z80 in reset
    uint16_t bank;
};

struct VdpSnap {
    uint32_t plane_a_addr;
    uint32_t plane_b_addr;
    uint32_t window_addr;
    uint32_t sprite_table_addr;
    uint32_t hscroll_addr;
    uint32_t access_address;
    uint16_t access_code;
    uint8_t access_increment;
    uint8_t display_enabled;
    uint8_t v_int_enabled;
    uint8_t h_int_enabled;
    uint8_t h40_enabled;
    uint8_t v30_enabled;
    uint8_t shadow_highlight_enabled;
    uint8_t background_colour;
    uint8_t h_int_interval;
    uint8_t plane_width_shift;
    uint8_t plane_height_bitmask;
    uint8_t hscroll_mask;
    uint8_t vscroll_mode;
    uint8_t currently_in_vblank;
    uint8_t dma_enabled;
    uint8_t dma_mode;
    uint16_t dma_length;
    uint32_t dma_source;  // the raw register value, not a byte address
    uint8_t vram[65536];
    uint16_t cram[64];
    uint16_t vsram[64];  // the console has 40 words; 40-63 stay 0
};

struct FmSnap {
    uint8_t raw[1024];
    uint16_t raw_len;
};

struct PsgSnap {
    uint8_t raw[256];
    uint16_t raw_len;
};

struct FrameDiffEntry {
    uint32_t addr;
    uint32_t expected;
    uint32_t actual;
    uint8_t size;
    uint8_t field;
};

constexpr size_t kFrameGameDataSize = 256;

struct FrameRecord {
    uint32_t frame;
    M68KRegSnap m68k;
    Z80RegSnap z80;
    VdpSnap vdp;
    FmSnap fm;    // left empty by the recorder
    PsgSnap psg;  // left empty by the recorder
    uint8_t wram[65536];
    uint8_t game_data[kFrameGameDataSize];  // filled by the game adapter's hook, if any
    char last_func[64];
    int verify_pass;  // -1: not verified
    int diff_count;
    FrameDiffEntry diffs[32];
};

// The view of the first 32 bytes of `game_data` (host byte order).
struct VelkoGameData {
    uint32_t version;
    uint8_t game_mode;
    uint8_t vblank_flag;
    uint8_t joy_held;
    uint8_t joy_press;
    uint16_t scroll_x;
    uint16_t velko_x;
    uint16_t velko_y;
    int16_t velko_xvel;
    int16_t velko_yvel;
    int16_t velko_inertia;
    uint8_t velko_routine;
    uint8_t velko_status;
    uint8_t velko_angle;
    uint8_t velko_obj_id;
    uint32_t internal_frame_ctr;
};
static_assert(sizeof(VelkoGameData) <= 32);

VelkoGameData velko_extras_view(const FrameRecord* rec);

// Each fills the whole output from the live machine.
void m68k_snapshot(M68KRegSnap* out);
void z80_snapshot(Z80RegSnap* out);
void vdp_snapshot(VdpSnap* out);
void fm_snapshot(FmSnap* out);    // empty: this build keeps no chip register image
void psg_snapshot(PsgSnap* out);  // empty, likewise
void wram_snapshot(uint8_t* out);  // 65,536 bytes

// The JSON objects, each appended as a key and its object ("m68k":{...}).
struct JBuf;
void json_m68k(JBuf* j, const M68KRegSnap* m);
void json_z80(JBuf* j, const Z80RegSnap* z, int include_ram);
// `include` is a comma-separated list naming "vram", "cram", "vsram".
void json_vdp(JBuf* j, const VdpSnap* v, const char* include);
void json_fm(JBuf* j, const FmSnap* f);
void json_psg(JBuf* j, const PsgSnap* p);
void json_game_data(JBuf* j, const FrameRecord* rec);
