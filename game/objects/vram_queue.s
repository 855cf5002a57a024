| The queue of plane-A changes. The map's cell changes and the level
| scripts' output append 4-byte block requests (cell word; column byte, its
| bits 6-7 a dissolve pattern; row byte, bit 6 tile-run mode, bit 7
| immediate), singly or as a group behind a header 'NUM' + count. Once a
| frame the level frame drains the queue: immediate requests go straight
| into the plane-A name table, the others start dissolves in the update
| slots (vram_slots.s). The level frame stands still while
| vram_request_flag is set; the drain clears it when all is done.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0A81B0
| Empties the queue and frees every slot, at the level's set-up.
| In: none. Out: both pointers at the queue's start (sign-extended), the
| queue, both flags and the slots zero. Clobbers D7, A0.
        CHANGES func_0A81B0, d7, a0
func_0A81B0:
        movea.l #0xFF000000+vram_request_queue,a0
        move.l  a0,(vram_request_write_ptr).l
        move.l  a0,(vram_request_read_ptr).l
        move.w  #vram_request_queue_size/4-1,d7
.queue: clr.l   (a0)+
        dbf     d7,.queue
        clr.b   (vram_slots_active).l
        clr.b   (vram_request_flag).l
        move.w  #vram_slot_count*vram_slot_size/2-1,d7
.slots: clr.w   (a0)+                      | the slots follow the queue
        dbf     d7,.slots
        rts
| The room up to the drain holds nothing this program reaches.
        .fill   (0x0A81EA - 0x0A81B0 - (. - func_0A81B0)) / 2, 2, 0x4AFC
        ENDS_AT func_0A81B0, 0x0A81B0, 0x0A81EA

        CODE    0x0A81EA
| Drains the queue from the read pointer, then steps every busy slot.
| Immediate requests (a group's first request decides for the whole
| group) are all written in this frame; a dissolve request or group starts
| only when enough slots are free, at most one a frame, and whatever
| stands behind a waiting one waits with it. A header counting 0 takes no
| request and is passed over. The queue's end is not looked at: the
| producers keep below it. Once the queue is empty and no slot is busy,
| the slots' units are forgotten (when a dissolve ran), the flag cleared
| and both pointers put back at the start.
| In: A6 = VDP data port, auto-increment 2. Out: none.
| Clobbers D0-D7, A0-A5.
        CHANGES func_0A81EA, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a2, a3, a4, a5
func_0A81EA:
.next:  movea.l (vram_request_read_ptr).l,a0
        cmpa.l  (vram_request_write_ptr).l,a0
        beq.w   .empty
        move.l  (a0),d0
        clr.b   d0
        cmpi.l  #vram_request_group,d0
        bne.s   .single
        tst.b   7(a0)                      | the first request's row byte
        bpl.s   .dissolve_group
        moveq   #0,d7
        move.b  3(a0),d7                   | the count
        addq.l  #4,a0
        bra.s   .write_count
.write_next:
        bsr.w   func_0A8740
.write_count:
        dbf     d7,.write_next
        move.l  a0,(vram_request_read_ptr).l
        bra.s   .next
.dissolve_group:
        bsr.w   func_0A8600                | D6 = the free slots
        cmp.b   3(a0),d6
        bcs.w   .service                   | too few: the group waits
        moveq   #0,d6
        move.b  3(a0),d6
        addq.l  #4,a0
        bra.s   .start_count
.start_next:
        move.l  (a0)+,d0
        bsr.w   func_0A861C
.start_count:
        dbf     d6,.start_next
        move.l  a0,(vram_request_read_ptr).l
        bra.w   .service
.single:
        tst.b   3(a0)
        bpl.s   .dissolve_single
        bsr.w   func_0A8740
        move.l  a0,(vram_request_read_ptr).l
        bra.s   .next
.dissolve_single:
        bsr.w   func_0A8600
        tst.w   d6
        beq.w   .service                   | no slot free: the request waits
        move.l  (a0)+,d0
        move.l  a0,(vram_request_read_ptr).l
        bsr.w   func_0A861C
        bra.w   .service
| The queue is empty: the idle point, unless a started dissolve still runs.
.empty:
        tst.b   (vram_slots_active).l
        beq.s   .idle
        lea     (vram_update_slots).l,a5
        moveq   #vram_slot_count-1,d7
.busy_test:
        tst.w   slot_busy(a5)
        bne.s   .service
        lea     vram_slot_size(a5),a5
        dbf     d7,.busy_test
        clr.b   (vram_slots_active).l
        lea     (vram_update_slots).l,a5
        moveq   #vram_slot_count-1,d7
.forget:
        clr.w   slot_tile_unit(a5)
        lea     vram_slot_size(a5),a5
        dbf     d7,.forget
.idle:
        clr.b   (vram_request_flag).l
        movea.l #0xFF000000+vram_request_queue,a0
        move.l  a0,(vram_request_write_ptr).l
        move.l  a0,(vram_request_read_ptr).l
        rts
| Every busy slot takes its step, in slot order.
.service:
        lea     (vram_update_slots).l,a0
.step:  tst.w   slot_busy(a0)
        beq.s   .next_slot
        bsr.w   func_0A830E
.next_slot:
        lea     vram_slot_size(a0),a0
        cmpa.l  #vram_update_slots+vram_slot_count*vram_slot_size,a0
        bcs.s   .step
        rts
| The room up to the slot step holds nothing this program reaches.
        .fill   (0x0A830E - 0x0A81EA - (. - func_0A81EA)) / 2, 2, 0x4AFC
        ENDS_AT func_0A81EA, 0x0A81EA, 0x0A830E

        CODE    0x0A8740
| Writes one request into the plane-A name table at once. The cell word,
| masked by plane_vram_base (which drops the priority bit in
| shadow/highlight mode), names a block of block_tile_table whose two
| cell pairs go to the block's upper and lower rows; its flip (bit 12) and
| priority (bit 15) bits are ORed into all four cells, and a flipped block
| has its rows exchanged. With row bit 6 the cell word is itself the
| top-left cell of four tiles in column order (w, w+2 / w+1, w+3), a zero
| word four empty cells. The column counts modulo 32, the row modulo 16.
| In: A0 = the request, A6 = VDP data port, auto-increment 2.
| Out: A0 past the request. Clobbers D0-D5, A1.
        CHANGES func_0A8740, d0, d1, d2, d3, d4, d5, a0, a1
func_0A8740:
        move.w  (a0)+,d0
        and.w   (plane_vram_base).w,d0
        moveq   #0,d1
        move.b  (a0)+,d1
        andi.b  #0x3F,d1                   | column
        moveq   #0,d2
        move.b  (a0)+,d2
        move.b  d2,d3                      | the row byte's mode bits
        andi.w  #0x3F,d2                   | row
        lsl.w   #6,d2
        add.w   d1,d2
        add.w   d2,d2
        add.w   d2,d2                      | 4 x column + 256 x row
        andi.w  #0x0F7C,d2
        swap    d2
        move.l  #0x40000003,d4             | VRAM write at $C000 + offset
        or.l    d2,d4
        move.l  d4,d5
        ori.l   #0x00800000,d5             | the lower row, $80 on
        btst    #6,d3
        bne.s   .tile_run
        move.w  d0,d1
        andi.w  #0x01FF,d1
        lsl.w   #3,d1
        lea     (block_tile_table).w,a1
        adda.w  d1,a1
        andi.w  #0x9000,d0
        bne.s   .flagged
        move.l  d4,4(a6)
        move.l  (a1)+,(a6)
        move.l  d5,4(a6)
        move.l  (a1),(a6)
        rts
| Flip and priority bits, in both cells of a pair; flipped, the block's
| lower pair goes to the upper row.
.flagged:
        move.w  d0,d1
        swap    d0
        move.w  d1,d0
        btst    #12,d0
        beq.s   .write_flagged
        exg     d4,d5
.write_flagged:
        move.l  (a1)+,d1
        or.l    d0,d1
        move.l  d4,4(a6)
        move.l  d1,(a6)
        move.l  (a1),d1
        or.l    d0,d1
        move.l  d5,4(a6)
        move.l  d1,(a6)
        rts
.tile_run:
        moveq   #0,d1
        moveq   #0,d2
        tst.w   d0
        beq.s   .write_run
        move.w  d0,d1
        swap    d1
        move.w  d0,d1
        addq.w  #2,d1                      | w, w + 2
        move.w  d0,d2
        addq.w  #1,d2
        swap    d2
        move.w  d0,d2
        addq.w  #3,d2                      | w + 1, w + 3
.write_run:
        move.l  d4,4(a6)
        move.l  d1,(a6)
        move.l  d5,4(a6)
        move.l  d2,(a6)
        rts
| The room up to the object removal holds nothing this program reaches.
        .fill   (0x0A87EE - 0x0A8740 - (. - func_0A8740)) / 2, 2, 0x4AFC
        ENDS_AT func_0A8740, 0x0A8740, 0x0A87EE
