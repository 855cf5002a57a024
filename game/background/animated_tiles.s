| Animated tiles: VRAM tiles whose pixels are replaced now and then by other
| frames of graphics from the cartridge, stepped once a frame in levels and
| in map mode. Each record counts its own period down and walks its list of
| frame numbers; a new frame is queued for the next vertical blank's DMA
| flush only when the frame number changes. In levels one more tile is
| cycled by the loop's frame counter.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0A811A
| Steps every animated-tile record up to the one whose first word is
| negative. A record steps when its countdown drops below 0 (signed byte):
| the countdown is reloaded from the period, the list index advances
| (a negative frame byte restarts the list at its first byte), and a frame
| number other than the one shown queues its four tiles (64 words from the
| graphics + 128 x frame) to VRAM at tile x 32. Then, outside map mode,
| every 4th loop frame queues one of the 8 cycling tiles to $FEE0, by a
| jump, so the DMA queue's return ends the call. The queue keeps D0-D3 and
| A0, which the record loop relies on.
| In: none. Out: none; D0-D3, A0, A1 changed.
        CHANGES func_0A811A, d0, d1, d2, d3, a0, a1
func_0A811A:
        lea     (animated_tile_records).l,a0
.record:
        moveq   #0,d1
        move.w  (a0),d1                    | anim_vram_tile
        bmi.s   .extra                     | the end mark
        subq.b  #1,anim_countdown(a0)
        bpl.s   .next
        addq.b  #1,anim_frame(a0)          | the list index
        move.b  anim_delay(a0),anim_countdown(a0)
        movea.l anim_frame_list(a0),a1
        moveq   #0,d0
        move.b  anim_frame(a0),d0
        move.b  0(a1,d0.w),d0
        bpl.s   .frame
        clr.b   anim_frame(a0)             | past the end: the list again
        move.b  (a1),d0
.frame: cmp.b   anim_frame+1(a0),d0
        beq.s   .next                      | the frame shown already
        move.b  d0,anim_frame+1(a0)
        lsl.w   #7,d0                      | 128 bytes a frame
        add.l   anim_tile_data(a0),d0
        lsl.w   #5,d1                      | 32 bytes a tile, 16-bit
        move.l  #0x40000080,d2             | VRAM by DMA
        move.w  #64,d3
        jsr     (func_0B5C7C).l
.next:  adda.l  #animated_tile_record_size,a0
        bra.s   .record
.extra: tst.b   (presentation_state).l
        bmi.s   .done                      | map mode
        move.w  (loop_frame_counter).l,d0
        move.w  d0,d1
        andi.w  #3,d1
        bne.s   .done
        andi.l  #0x1C,d0
        lsl.w   #3,d0
        addi.l  #cycling_tile_frames,d0
        move.w  #cycling_tile_vram,d1
        move.l  #0x40000080,d2
        move.w  #16,d3
        jmp     (func_0B5C7C).l
.done:  rts
        ENDS_AT func_0A811A, 0x0A811A, 0x0A81B0
