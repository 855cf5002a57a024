// Helpers of the VDP shared by its port and DMA halves; not for other modules.
#pragma once

#include <cstdint>

#include "genesis_vdp.h"

// One record of the port-write log, filled from the VDP's current line and
// blanking state.
struct GVdpEventFields {
    uint8_t kind;
    uint8_t code;
    uint8_t reason;
    uint16_t addr;
    uint16_t value;
    uint16_t inc;
    uint16_t len;
    uint32_t src;
};
void gvdp_log(const GVDP* v, const GVdpEventFields& f);

// The VRAM word store: high byte first at an even address, the two bytes
// swapped at an odd one.
void gvdp_store_vram_word(GVDP* v, uint16_t address, uint16_t word);

// Stores a data-port word or a DMA word by the target that the access code
// selects: CRAM (index wrapping at 64), VSRAM (nothing above $4F) or VRAM.
// The first form stores at the current address.
void gvdp_store(GVDP* v, uint16_t word);
void gvdp_store_at(GVDP* v, uint16_t address, uint16_t word);

// DMA length from registers 19-20 (0 means 65,536).
uint32_t gvdp_dma_length(const GVDP* v);
uint16_t gvdp_dma_length_regs(const GVDP* v);

// Starts the DMA that a command word with bit 5 of its code requested.
void gvdp_dma_start(GVDP* v);

// Runs an armed fill with the data-port word that triggers it.
void gvdp_dma_fill(GVDP* v, uint16_t word);

// Advances the VDP's own clock, which times the arrival of DMA words, by a
// line; called as each line begins.
void gvdp_dma_line_begins();
