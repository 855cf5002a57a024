| The error halt, the bare returns whose addresses serve as no-routine
| values, and the sprite-tile offset.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0AE234
| Derives the sprite tile offset from its configuration value:
| ((config + 3) asr 2 + 3) and $1FC. In: sprite_tile_config.
| Out: sprite_tile_offset and D0.w = the result.
        CHANGES func_0AE234, d0
func_0AE234:
        move.w  (sprite_tile_config).w,d0
        addq.w  #3,d0
        asr.w   #2,d0
        addq.w  #3,d0
        andi.w  #0x1FC,d0
        move.w  d0,(sprite_tile_offset).w
        rts

        CODE    0x0B6D20
| The game's error halt: points the VDP at colour 0 with no auto-increment
| and copies the HV counter there forever, so the screen shows moving bands
| of colour. Interrupts stay as they were. Never returns.
        CHANGES func_0B6D20, a0, a1, a6
func_0B6D20:
        lea     (vdp_data_port).l,a6
        movea.l a6,a0
        lea     8(a6),a1                   | the HV counter
        move.w  #0x8F00,4(a6)              | auto-increment 0
        move.l  #0xC0000000,4(a6)          | CRAM write, colour 0
.bands: move.w  (a1),(a0)
        bra.s   .bands

        CODE    0x0C5B50
| An empty hook, called where a pool or slot table is exhausted.
        CHANGES func_0C5B50
func_0C5B50:
        rts

| The no-routine value stored in routine_hook.
        CHANGES func_0C5B52
func_0C5B52:
        rts

| A shared exit of a map-collision routine.
        CHANGES func_0C5B54
func_0C5B54:
        rts
