// The machine's state-file and rollback sections, and the diagnostic dumps
// that this build leaves out.
//
// A machine image comes from outside (a file, a blob kept by the rewind ring)
// and is checked before anything changes: values that would make the bus or
// the VDP index outside their buffers or divide by zero are refused, and the
// host pointers it carries are never used but re-planted.
#include <cstddef>
#include <cstring>

#include "genesis_machine.h"
#include "genesis_machine_internal.h"
#include "genesis_vdp_render.h"

namespace {

// Where an image is checked before it replaces the live machine.
GenesisMachine s_incoming;

bool image_valid(const GenesisMachine& m) {
    return gvdp_image_valid(&m.vdp) && gbus_image_valid(&m.bus);
}

// Ranges of host pointers inside the image: the VDP's source reader and
// colour callback with their two user pointers, the bus's VDP, and the Z80
// core's four callbacks and userdata.
struct PointerRange {
    size_t offset;
    size_t size;
};
constexpr PointerRange kHostPointers[] = {
    {offsetof(GenesisMachine, vdp) + offsetof(GVDP, bus_read), 4 * sizeof(void*)},
    {offsetof(GenesisMachine, bus) + offsetof(GenesisBus, vdp), sizeof(void*)},
    {offsetof(GenesisMachine, z80) + offsetof(Z80Core, read_byte), 5 * sizeof(void*)},
};
static_assert(offsetof(GVDP, colour_updated_user) == offsetof(GVDP, bus_read) + 3 * sizeof(void*));
static_assert(offsetof(Z80Core, userdata) == offsetof(Z80Core, read_byte) + 4 * sizeof(void*));

// Replaces the live machine with a checked image, keeping the VDP's live
// callback and user-pointer fields and re-planting the others. Words of the
// live machine's transfers that the beam had not yet seen are forgotten:
// the image holds its memories whole.
void adopt(const GenesisMachine& incoming) {
    gvdp_dma_settle(&g_machine.vdp);
    void* bus_read_user = g_machine.vdp.bus_read_user;
    void* colour_updated_user = g_machine.vdp.colour_updated_user;
    std::memcpy(&g_machine, &incoming, sizeof g_machine);
    g_machine.vdp.bus_read_user = bus_read_user;
    g_machine.vdp.colour_updated_user = colour_updated_user;
    machine_plant_host_pointers();
    machine_rebuild_palette();
    gvdp_vram_changed();
}

}  // namespace

int machine_save_state(FILE* file) {
    if (std::fwrite(&g_machine, sizeof g_machine, 1, file) != 1) return 0;
    return std::fwrite(&g_snd_frame, sizeof g_snd_frame, 1, file) == 1 ? 1 : 0;
}

int machine_load_state(FILE* file) {
    uint64_t frame = 0;
    if (std::fread(&s_incoming, sizeof s_incoming, 1, file) != 1) return 0;
    if (std::fread(&frame, sizeof frame, 1, file) != 1) return 0;
    if (!image_valid(s_incoming)) return 0;
    adopt(s_incoming);
    g_snd_frame = frame;
    return 1;
}

size_t machine_rb_save(void* dst, size_t cap) {
    if (!dst) return kMachineRbSize;
    if (cap < kMachineRbSize) return 0;
    auto* out = static_cast<uint8_t*>(dst);
    std::memcpy(out, &g_machine, sizeof g_machine);
    for (const PointerRange& r : kHostPointers) std::memset(out + r.offset, 0, r.size);
    MachineRbTail tail = {};
    tail.snd_frame = g_snd_frame;
    tail.snd_line = g_snd_line;
    tail.pending_stall = gvdp_rb_pending_stall();
    tail.unlimited_sprites = static_cast<uint32_t>(gvdp_unlimited_sprites());
    std::memcpy(out + sizeof g_machine, &tail, sizeof tail);
    return kMachineRbSize;
}

int machine_rb_load(const void* src, size_t len) {
    if (!src || len != kMachineRbSize) return 0;
    const auto* in = static_cast<const uint8_t*>(src);
    std::memcpy(&s_incoming, in, sizeof s_incoming);
    if (!image_valid(s_incoming)) return 0;
    MachineRbTail tail;
    std::memcpy(&tail, in + sizeof s_incoming, sizeof tail);
    adopt(s_incoming);
    g_snd_frame = tail.snd_frame;
    g_snd_line = tail.snd_line;
    gvdp_rb_set_pending_stall(tail.pending_stall);
    gvdp_set_unlimited_sprites(static_cast<int>(tail.unlimited_sprites));
    return 1;
}

// ---------------------------------------------------------------------------

void snd_trace_dump(const char*) { std::fputs("[SND] trace not compiled in (build with GEN_DEV_TRACE=ON)\n", stderr); }

void z80_ram_dump(const char*) { std::fputs("[SND] z80 dump not compiled in (build with GEN_DEV_TRACE=ON)\n", stderr); }

void chip_trace_dump(const char*) {
    std::fputs("[CHIP] trace not compiled in (build with GEN_DEV_TRACE=ON)\n", stderr);
}

void snd_trace_chip(int, int, uint8_t) {}
