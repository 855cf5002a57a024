| The level status bar's per-frame update: it compares what the bar shows,
| kept in status_bar_record, with the game's values and redraws only what
| changed. Name-table words, digits and texts go through the VDP ports at
| once; tile graphics go through the DMA queue.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0BB724
| One frame of the status bar, in this order: the label and health slots
| after a character switch, the lives of both records, the health slots,
| the pickup counter with its extra life every 1000, the score counting
| toward its value, at most one icon slot step, the wanted icon, the
| protective-state digit, the fuel gauge sprite and the progress tile.
| A0 holds the current player record until the protective digit; it is
| parked in USP around the text printer, the number text and the
| character drawing, which may change it.
| In: A6 = VDP data port. Out: ends in a jump to a routine that returns for
| it. Clobbers D0-D7, A0-A5, USP.
| The list of changed registers leaves out USP, where the update parks
| A0 around the printing calls.
        CHANGES func_0BB724, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a2, a3, a4, a5, usp
func_0BB724:
        move.w  #0x8000,(text_attr).w
        move.w  #0xD000,(text_layout+6).w  | the window plane's name table
        movea.l (player_object_ptr).w,a0
        move.b  (alt_character_flag).w,d0
        cmp.b   (sb_character).w,d0
        beq.s   .lives
| The other character took over (or the set-up's marker): the slot timers
| stop, both lives digits and the health slots are drawn afresh.
        move.b  d0,(sb_character).w
        clr.l   (sb_slot_timers).w
        clr.b   (sb_slot_timers+4).w
        st      (sb_lives).w
        st      (sb_other_lives).w
        move.l  #hud_label_text,(text_ptr).w
        move.l  #0x00050000,(text_cursor).w   | column 5, row 0
        move.l  a0,usp
        jsr     (func_0B60B0).l
        move.l  usp,a0
        st      (sb_health).w              | a marked value redraws without animation
        move.w  player_health(a0),d4
        jsr     (func_0BBB24).l
        move.w  player_health(a0),(sb_health).w
| The current record's lives, held back while its byte +$C4 is set unless
| a life is being lost; 9 or more show as 9 and are written back as 9.
.lives: move.w  player_lives(a0),d1
        cmp.w   (sb_lives).w,d1
        beq.s   .other_lives
        tst.b   (life_lost_state).w
        bne.s   .show_lives
        tst.b   player_lives_held(a0)
        bne.s   .other_lives
.show_lives:
        move.w  d1,(sb_lives).w
        cmpi.w  #9,d1
        bcs.s   .lives_digit
        moveq   #9,d1
        move.w  d1,player_lives(a0)
.lives_digit:
        addi.w  #0x30,d1
        move.l  #0xD006,d0                 | row 0, column 3
        move.l  a0,usp
        jsr     (func_0B6014).l
        move.l  usp,a0
        jsr     (func_0BBC0E).l
| The other record's lives, shown only while extra lives may go to it; the
| digit stops at 9 but the record is left as it is.
.other_lives:
        movea.l (player_other_ptr).w,a1
        move.w  player_lives(a1),d1
        cmp.w   (sb_other_lives).w,d1
        beq.s   .health
        tst.b   (progress_vars+4).w
        beq.s   .health
        move.w  d1,(sb_other_lives).w
        cmpi.w  #9,d1
        bcs.s   .other_digit
        moveq   #9,d1
.other_digit:
        addi.w  #0x30,d1
        move.l  #0xD032,d0                 | row 0, column 25
        move.l  a1,-(sp)
        move.l  a0,usp
        jsr     (func_0B6014).l
        move.l  usp,a0
        movea.l (sp)+,a1
        jsr     (func_0BBC44).l
| Health: a change redraws the slots; health that leaves 1 gives slot 0
| back its normal picture. Unchanged, running slot timers redraw the slots,
| and at health 1 without invulnerability slot 0 blinks every 16 frames.
.health:
        move.w  player_health(a0),d4
        move.w  (sb_health).w,d0
        cmp.w   d0,d4
        beq.s   .same_health
        move.w  d0,-(sp)
        jsr     (func_0BBB24).l
        move.w  (sp)+,d0
        cmpi.w  #1,d0
        bne.s   .counter
        tst.w   player_health(a0)
        beq.s   .counter
        bra.s   .slot0_normal
.same_health:
        tst.l   (sb_slot_timers).w
        bne.s   .slot_timers
        tst.b   (sb_slot_timers+4).w
        beq.s   .low_health
.slot_timers:
        lea     (sb_slot_timers).w,a4
        jsr     (func_0BBB74).l
        bra.s   .counter
.low_health:
        cmpi.w  #1,d4
        bne.s   .counter
        tst.w   object_invuln_timer(a0)
        bne.s   .counter
        btst    #4,(frame_counter+1).w
        bne.s   .slot0_normal
        lea     low_health_picture(pc),a2
        bra.s   .slot0_cells
.slot0_normal:
        lea     health_slot_pictures+0x50(pc),a2  | the main character's marked slot 0
        tst.b   (alt_character_flag).w
        beq.s   .slot0_cells
        lea     health_slot_pictures+0xF0(pc),a2  | the second character's full slot 0
.slot0_cells:
        moveq   #3,d5
.slot0_cell:
        move.w  (a2)+,d6
        move.w  (a2)+,d7
        jsr     (func_0BBC7A).l
        dbf     d5,.slot0_cell
| The pickup counter counts up one a frame toward the pickup count (taken
| at once after the set-up); reaching the threshold gives an extra life
| and raises the threshold by 1000. The last three digits are shown.
.counter:
        moveq   #0,d1
        move.w  (sb_counter).w,d1
        bpl.s   .count_up
        move.w  (score_thresholds).w,d1
        move.w  d1,(sb_counter).w
        bra.s   .threshold
.count_up:
        cmp.w   (score_thresholds).w,d1
        beq.s   .score
        addq.w  #1,d1
        move.w  d1,(sb_counter).w
.threshold:
        cmp.l   (score_thresholds+2).w,d1
        bcs.s   .counter_text
        addi.l  #1000,(score_thresholds+2).w
        move.l  d1,-(sp)
        move.w  object_box_left(a0),d1     | the effect at the box's top centre
        add.w   object_half_width(a0),d1
        move.w  object_box_top(a0),d2
        jsr     (func_0B3A10).l
        move.l  (sp)+,d1
.counter_text:
        move.l  a0,usp
        jsr     (func_0B67CC).l
        move.l  #number_text_buffer+6,(text_ptr).w
        move.l  #0x001C0000,(text_cursor).w   | column 28, row 0
        jsr     (func_0B60B0).l
        move.l  usp,a0
| The score counts toward its value by 10, 100, 1000 or 10000 a frame, the
| step by the distance; the last eight digits are shown.
.score: move.l  (sb_score).w,d1
        bpl.s   .score_step
        move.l  (score).w,d1
        move.l  d1,(sb_score).w
        bra.s   .score_text
.score_step:
        move.l  (score).w,d0
        sub.l   d1,d0
        beq.s   .icon_steps
        move.l  d0,d2
        bpl.s   .distance
        neg.l   d2
.distance:
        moveq   #10,d3
        cmpi.l  #100,d2
        bls.s   .score_add
        moveq   #100,d3
        cmpi.l  #1000,d2
        bls.s   .score_add
        move.w  #1000,d3
        cmpi.l  #10000,d2
        bls.s   .score_add
        move.w  #10000,d3
.score_add:
        tst.l   d0
        bpl.s   .score_up
        neg.l   d3
.score_up:
        add.l   d3,d1
        move.l  d1,(sb_score).w
.score_text:
        move.l  a0,usp
        jsr     (func_0B67CC).l
        move.l  #number_text_buffer+1,(text_ptr).w
        move.l  #0x00200000,(text_cursor).w   | column 32, row 0
        jsr     (func_0B60B0).l
        move.l  usp,a0
| At most one icon slot step a frame; while one runs the wanted icon is
| left as it is.
.icon_steps:
        move.b  (level_loop_flags).w,d0
        beq.s   .kind_step
        cmp.b   (level_loop_flags+1).w,d0
        beq.s   .kind_step
        bsr.w   func_0BBF82
        bra.w   .protect
.kind_step:
        move.b  (sb_icon_kind).w,d0
        cmp.b   (sb_icon_kind_shown).w,d0
        beq.s   .value_step
        bsr.w   func_0BBFE6
        bra.w   .protect
.value_step:
        move.b  (sb_icon_value).w,d0
        cmp.b   (sb_icon_value_shown).w,d0
        beq.s   .wanted
        bsr.w   func_0BBFA0
        bra.w   .protect
| The wanted icon: the fuel icon, a protective state, the weapon of a held
| kind-9 object, the fuel of a held kind-10 object, or the held object's
| kind. The fuel kinds put the value slot in gauge mode for the main
| character only.
.wanted:
        tst.b   player_fuel_icon(a0)
        beq.s   .protect_kind
        moveq   #12,d0
        bra.w   .fuel_copy
.protect_kind:
        moveq   #0,d0
        move.b  player_protect_count(a0),d0
        beq.s   .held_kind
        subq.b  #1,d0
        andi.w  #3,d0
        lea     protect_icon_kinds(pc),a2
        move.b  0(a2,d0.w),d0
        cmp.b   (sb_icon_kind).w,d0
        beq.s   .protect
        move.b  d0,(sb_icon_kind).w
        clr.b   (sb_icon_value).w
        st      (sb_protect_count).w       | the digit is drawn afresh below
        bra.w   .protect
.held_kind:
        move.b  player_held_kind(a0),d0
        cmpi.b  #10,d0
        beq.w   .fuel_copy
        moveq   #0,d1
        cmpi.b  #9,d0
        bne.s   .held_value
        move.b  object_weapon(a0),d1       | a weapon shows as its value + 1
        addq.b  #1,d1
.held_value:
        move.b  d1,(sb_icon_value).w
        move.b  d0,(sb_icon_kind).w
        bra.w   .protect
| The icon kinds of the protective counts lie here in the cartridge.
        .fill   (0x0BB9E6 - 0x0BB724 - (. - func_0BB724)) / 2, 2, 0x4AFC
        .fill   2, 2, 0x4AFC               | protect_icon_kinds
.fuel_copy:
        AT      0x0BB9EA
        move.b  d0,(sb_icon_kind).w
        tst.b   (alt_character_flag).w
        bne.s   .protect
        move.b  object_fuel_used(a0),(sb_fuel).w
        st      (sb_icon_value).w
| The protective state's hits left as a digit; when the state has gone the
| two cells it used get their layout words back, every frame.
.protect:
        tst.b   player_protect_count(a0)
        beq.s   .protect_gone
        move.b  player_protect_hits(a0),d0
        cmp.b   (sb_protect_count).w,d0
        beq.s   .gauge
        move.b  d0,(sb_protect_count).w
        moveq   #0,d1
        move.b  d0,d1
        addi.w  #0x30,d1
        move.l  #0xD024,d0                 | row 0, column 18
        move.l  a0,usp
        jsr     (func_0B6014).l
        move.l  usp,a0
        bra.s   .gauge
.protect_gone:
        tst.b   (sb_protect_count).w
        bmi.s   .gauge
        lea     hud_layout_table+16(pc),a0
        moveq   #1,d5
.layout_cell:
        move.w  (a0)+,d6
        move.w  (a0)+,d7
        jsr     (func_0BBC7A).l
        dbf     d5,.layout_cell
| The fuel gauge sprite: parked above the screen outside gauge mode; in it
| the level rises at once and falls one step every 8 frames.
.gauge: move.b  (sb_icon_value).w,d0
        or.b    (sb_icon_value_shown).w,d0
        bmi.s   .gauge_level
        move.w  #112,(gauge_sprite).w
        bra.s   .progress
.gauge_level:
        moveq   #0,d0
        move.b  (sb_fuel).w,d0
        lsr.b   #4,d0
        addq.b  #1,d0
        cmpi.b  #9,d0
        bls.s   .gauge_compare
        moveq   #9,d0
.gauge_compare:
        moveq   #0,d1
        move.b  (sb_gauge_level).w,d1
        cmp.b   d1,d0
        bcc.s   .gauge_rise
        moveq   #7,d2
        and.b   (frame_counter+1).w,d2
        bne.s   .gauge_y
        subq.b  #1,d1
        move.b  d1,(sb_gauge_level).w
.gauge_y:
        addi.w  #119,d1
        move.w  d1,(gauge_sprite).w
        bra.s   .progress
.gauge_rise:
        tst.b   (sb_fuel).w
        bne.s   .gauge_set
        move.w  #119,(gauge_sprite).w
        bra.s   .progress
.gauge_set:
        move.b  d0,(sb_gauge_level).w
        addi.w  #119,d0
        move.w  d0,(gauge_sprite).w
| The progress tile: its two halves come from the two 2-bit fields of the
| progress byte; a full byte of 15 makes the tile blink.
.progress:
        move.b  (progress_vars+7).w,d0
        beq.w   func_0BBB22
        cmp.b   (sb_progress).w,d0
        beq.w   func_0BBB02
        move.b  d0,(sb_progress).w
        moveq   #0x0C,d1
        and.b   d0,d1                      | the bottom half's field times 4
        lea     progress_tile_sources(pc),a0
        andi.w  #3,d0
        lsl.w   #2,d0
        move.l  0(a0,d0.w),d0
        adda.w  d1,a0                      | the bottom half's source, kept by the queue
        move.l  #0xFEA0,d1                 | the tile's top half
        move.l  #0x40000080,d2
        moveq   #8,d3
        jsr     (func_0B5C7C).l
        move.l  (a0),d0
        moveq   #16,d1
        add.l   d1,d0
        move.l  #0xFEB0,d1                 | the tile's bottom half
        jmp     func_0B5C7C(pc)
| The sources of the progress tile's halves lie here in the cartridge.
        .fill   (0x0BBAF2 - 0x0BB724 - (. - func_0BB724)) / 2, 2, 0x4AFC
        .fill   1, 2, 0x4AFC               | progress_tile_sources

| Never called: the bytes of progress_tile_sources from its third on, read
| as code: a bit change in the VRAM port area, then a line-A opcode, which
| stops the game.
| In: D0.w, A6. Never returns.
        CHANGES func_0BBAF4
func_0BBAF4:
        bchg    d0,2(a6,d0.w)
        OPCODE  0xA460                     | line A: a trap
        .fill   4, 2, 0x4AFC

| The progress tile's blink once all four pieces are in: the tile word and
| the blank word alternate every 16 frames. Any other progress returns.
| In: D0.b = the progress byte, A6 = VDP data port. Clobbers D0, D1, D6, D7.
        AT      0x0BBB02
        CHANGES func_0BBB02, d6, d7, func_0BBC7A
func_0BBB02:
        cmpi.b  #15,d0
        bne.s   func_0BBB22
        move.w  #0x87F5,d6
        btst    #4,(frame_counter+1).w
        beq.s   .write
        move.w  #0x8780,d6
.write: move.w  #182,d7                    | row 1, column 27
        jmp     (func_0BBC7A).l

| A bare return that ends the status bar update.
        CHANGES func_0BBB22
func_0BBB22:
        rts
