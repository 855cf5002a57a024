| The display records: each sprite piece of a frame is described by an
| 18-byte record taken in turn from a buffer of 80, which the sprite table
| build turns into hardware sprites at the end of the frame; and the reset
| of all sprite output at screen set-up.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0A3A3A
| Resets the sprite output: the record pointer to record 0, the records and
| the 18 spare bytes after them cleared, every RAM sprite slot's cache word
| and piece list cleared, the whole unit table due for clearing at the next
| rebuild, the link and cache stamps cleared, and the bucket routine copied
| into RAM with the operand by which it patches itself pointed at its RAM
| copy's instruction slot.
| In: none. Out: D7 = 0. Clobbers A0, A1.
        CHANGES func_0A3A3A, d7, a0, a1
func_0A3A3A:
        move.l  #0xFFFF5874,(display_record_ptr).l
        lea     (display_records).l,a0
        move.w  #1457,d7                   | 80 records and 18 spare bytes
.record_byte:
        clr.b   (a0)+
        dbf     d7,.record_byte
        lea     (ram_tile_words).l,a0
        lea     (ram_tile_buffer).l,a1
        move.w  #175,d7
.slot:  clr.w   (a0)+
        clr.l   (a1)+
        clr.l   (a1)+
        clr.l   (a1)+
        clr.l   (a1)+
        clr.l   (a1)+
        clr.l   (a1)+
        clr.l   (a1)+
        clr.l   (a1)+
        dbf     d7,.slot
        move.w  #352,(sprite_tile_next).w  | the next rebuild clears every unit
        clr.b   (sprite_last_link).l
        clr.w   (tile_cache_stamp).l
        clr.w   (tile_cache_stamp_prev).l
        lea     record_bucket_code_rom(pc),a0
        lea     (record_bucket_code).l,a1
        moveq   #16,d7
.code:  move.w  (a0)+,(a1)+
        dbf     d7,.code
        moveq   #0,d7
        move.l  #0xFFFF5E48,(record_bucket_code+0x0E).l  | the copy's instruction slot
        rts

        CODE    0x0A3B06
| Takes the next display record. Records go out in order; the 80th take and
| every take after it in the frame hand out record 79 again, and a full
| buffer is reported through the empty report call.
| In: none. Out: A5 = the record ($FFFF5874 + 18k). Flags changed; every
| other register kept.
        CHANGES func_0A3B06, a5
func_0A3B06:
        movea.l (display_record_ptr).l,a5
        addi.l  #18,(display_record_ptr).l
        cmpi.l  #0xFFFF5E14,(display_record_ptr).l
        bcs.s   .taken
        move.l  #0xFFFF5E02,(display_record_ptr).l  | record 79
        move.l  #func_0C5B52,(routine_hook).w
        jsr     (func_0C5B50).l
.taken: rts
