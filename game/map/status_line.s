| Map mode's status line: the name of the node the marker stands on or
| travels to, typed out one character every 4 frames from the start of a
| move in a palette that tells the node's kind, and two icons of four cells
| each. The first call after a level set-up also queues the line's art,
| writes six fixed cells and draws the lives as one digit.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0A22A4
| Draws the line. With game_mode set only the art (when due) and the
| second icon. A node below 111 cleared in level_flag_table is shown in
| palette 1, else map-change nodes (type > 0) in 0, level nodes (type 0) in
| 3, special nodes (type < 0) in 2. The name is the low 24 bits of the
| record's first long; 24 positions, the rest spaces, so a shorter name
| blanks out a longer one shown before.
| In: A6 = VDP data port. Out: shared_params +0 byte $FF for a cleared
| node, +4 byte $FF for a special one. Clobbers D0-D7, A0-A2 (D4 in the
| text printer).
| Its list leaves out D4, which the text printer it calls changes with
| the main (two-cell) font.
        CHANGES func_0A22A4, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a2
func_0A22A4:
        move.w  #0x8000,(text_attr).w
        move.w  #0xD000,(text_plane_base).w
        tst.b   (sb_map_art_loaded).w
        bne.w   .line
        move.l  #0x40000080,d2             | VRAM write by DMA
        move.l  #map_status_art,d0
        cmpi.w  #1,(player_record_a+player_lives).w
        bhi.s   .art
        move.l  #map_status_art_last_life,d0   | the art for the last life
.art:   move.l  #0xB280,d1
        moveq   #96,d3
        jsr     (func_0B5C7C).l
        move.l  #map_status_art_b,d0
        move.l  #0xB340,d1
        move.w  #128,d3
        jsr     (func_0B5C7C).l
        move.l  #map_status_art_c,d0
        move.l  #0xB440,d1
        moveq   #64,d3
        jsr     (func_0B5C7C).l
        move.l  #map_status_art_d,d0
        move.l  #0xB4C0,d1
        jsr     (func_0B5C7C).l
        lea     (map_status_cell_lists+0x50).l,a0
        moveq   #5,d3                      | six fixed cells
.cells: move.w  (a0)+,d6
        move.w  (a0)+,d7
        jsr     (func_0BBC7A).l
        dbra    d3,.cells
        move.w  (player_record_a+player_lives).w,d1
        cmpi.w  #9,d1
        bcs.s   .digit
        moveq   #9,d1
.digit: addi.w  #48,d1                     | the font's digits
        move.w  #0xDC86,d0                 | column 3 of row 25
        jsr     (func_0B6014).l
        st      (sb_map_art_loaded).w
.line:  tst.b   (game_mode).l
        bne.w   .second
        move.w  (map_node).l,d1
        lea     (map_node_table).l,a0
        move.w  d1,d0
        mulu.w  #14,d0                     | 14-byte records
        clr.w   (shared_params).w
        clr.w   (shared_params+4).w
        addq.w  #1,d1
        cmpi.w  #112,d1
        bcc.s   .type                      | no flag byte from node 111 on
        lea     (level_flag_table).w,a1
        btst    #7,(a1,d1.w)
        beq.s   .type
        move.w  #0xA000,(text_attr).w      | cleared
        st      (shared_params).w
        bra.s   .text
.type:  move.b  (a0,d0.l),d1
        bgt.s   .text                      | map-change node
        bmi.s   .special
        move.w  #0xE000,(text_attr).w      | level node
        bra.s   .text
.special:
        move.w  #0xC000,(text_attr).w
        st      (shared_params+4).w
.text:  movea.l (a0,d0.l),a2               | the name
        lea     (work_buffer).w,a1
        moveq   #0,d5
        move.b  (map_frames_since_move).l,d5
        lsr.w   #2,d5                      | characters shown
        moveq   #0,d6                      | not ended
        moveq   #23,d7
.char:  tst.w   d5
        beq.s   .ended
        subq.w  #1,d5
        tst.b   d6
        bne.s   .space
        move.b  (a2)+,d1
        beq.s   .ended
        move.b  d1,(a1)+
        bra.s   .next
.ended: st      d6
.space: move.b  #32,(a1)+
.next:  dbra    d7,.char
        clr.b   (a1)
        move.l  #work_buffer&0xFFFFFF,(text_ptr).w
        move.l  #0x00080019,(text_cursor).w   | column 8, row 25
        jsr     (func_0B60B0).l
        lea     (map_status_cell_lists+0x10).l,a0
        tst.w   (shared_params).w
        beq.s   .first
        btst    #4,(frame_counter+1).w
        beq.s   .first
        lea     (map_status_cell_lists).l,a0   | the blink phase
.first: bsr.w   func_0A2438
.second:
        lea     (map_status_cell_lists+0x40).l,a0
        move.w  (map_node).l,d0
        cmp.w   (map_rest_node).l,d0
        beq.s   .icon
        btst    #3,(frame_counter+1).w
        bne.s   .icon
        lea     (map_status_cell_lists+0x30).l,a0   | travelling
.icon:                                     | runs on into the icon writer
        ENDS_AT func_0A22A4, 0x0A22A4, 0x0A2438

| Writes one icon: four {name-table word, VRAM address + $3000} pairs.
| In: A0 = the list, A6 = VDP data port. Out: A0 past the list. Clobbers
| D0, D1, D5-D7.
        CHANGES func_0A2438, d0, d1, d5, d6, d7, a0
func_0A2438:
        moveq   #3,d5
.cell:  move.w  (a0)+,d6
        move.w  (a0)+,d7
        jsr     (func_0BBC7A).l
        dbra    d5,.cell
        rts
        ENDS_AT func_0A2438, 0x0A2438, 0x0A244A
