| The arm-launching jumper: a fighter that holds the level's height limit,
| jumps toward the player's X, launches a grab arm that may drag the player
| back, and takes ten hits before it hands its defeat to the timed effect
| hook. Its state byte is an event: the main routine reads and clears it
| every frame and runs the handler it names once; the handlers, the arm
| and the object's animation script write the next request. Every
| fighting frame it arms the hook at jumper_hook, which draws the arm's
| chain with the sprite entries and tiles the first frame reserved.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0AAD80
| The main routine: the height limit, the set-up on the first frame and
| the hit check while it fights, the hook, then (unless a delay is still
| counting) the handler of the state byte, taken and cleared. A defeated
| jumper only closes. The state is not checked: only 0-7 may be stored.
| In: A0 = the object, A1 = its type descriptor, A2 = the player.
| Out: none. Clobbers D0-D7, A3-A5.
| A frame routine: A0 and A1 kept, any other register may change. A1
| holds through the throw too: the throw saves it around the player's hit,
| whose break of a shield on its last hit would change it.
        KEEPS func_0AAD80, a0, a1
func_0AAD80:
        move.w  #jumper_y_limit,(layer_a+limit_y).w
        tst.b   object_life_phase(a0)
        bgt.w   func_0AADBC
        bmi.s   .fight
        bsr.w   func_0AAF84
.fight: bsr.w   func_0AAF1A
        move.l  #jumper_hook,(timed_effect_hook).w
        move.l  a0,(timed_effect_hook_object).w
        tst.w   object_delay(a0)
        bne.s   func_0AADE0
        moveq   #0,d0
        move.b  object_state(a0),d0
        clr.b   object_state(a0)
        add.w   d0,d0
        add.w   d0,d0
        jsr     func_0AADC0(pc,d0.w)
        ENDS_AT func_0AAD80, 0x0AAD80, 0x0AADBC

| The closing, shared by every way out of the main routine.
        CHANGES func_0AADBC, func_0A94EE
func_0AADBC:
        bra.w   func_0A94EE

| The state table, an entry a state.
        CHANGES func_0AADC0, func_0AADE6
func_0AADC0:
        bra.w   func_0AADE6                | 0: idle
        CHANGES func_0AADC4, func_0AADEE
func_0AADC4:
        bra.w   func_0AADEE                | 1: jump
        CHANGES func_0AADC8, func_0AAE3C
func_0AADC8:
        bra.w   func_0AAE3C                | 2: jumping across
        CHANGES func_0AADCC, func_0AAE58
func_0AADCC:
        bra.w   func_0AAE58                | 3: launch the arm
        CHANGES func_0AADD0, func_0AAEB8
func_0AADD0:
        bra.w   func_0AAEB8                | 4: the arm is out
        CHANGES func_0AADD4, func_0AAEC4
func_0AADD4:
        bra.w   func_0AAEC4                | 5: holding the player
        CHANGES func_0AADD8, func_0AAED2
func_0AADD8:
        bra.w   func_0AAED2                | 6: throw the player off
        CHANGES func_0AADDC, func_0AAEF4
func_0AADDC:
        bra.w   func_0AAEF4                | 7: back to fighting, or defeated

| The delay: one frame less, the state left for later.
        CHANGES func_0AADE0, func_0AADBC
func_0AADE0:
        subq.w  #1,object_delay(a0)
        bra.s   func_0AADBC
        ENDS_AT func_0AADE0, 0x0AADE0, 0x0AADE6

| Idle: the display list sees whether it is in the air.
| In: A0 = the object. Out: anim_cond_flags. Clobbers nothing else.
        CHANGES func_0AADE6
func_0AADE6:
        move.b  object_airborne(a0),(anim_cond_flags).w
        rts
        ENDS_AT func_0AADE6, 0x0AADE6, 0x0AADEE

| The jump: 16 pixels a frame upward (the movement's gravity brings it
| down), and an X speed that covers the way to the player's X, held to
| 160-480, in the 64 frames of the next state.
| In: A0 = the object, A2 = the player. Out: none. Clobbers D0.
        CHANGES func_0AADEE, d0
func_0AADEE:
        st      object_airborne(a0)
        st      object_y_dir(a0)
        move.l  #0x00100000,object_y_speed(a0)
        move.b  #2,object_state(a0)
        move.w  #64,object_jump_frames(a0)
        move.w  object_x(a2),d0
        cmpi.w  #160,d0
        bgt.s   .above
        move.w  #160,d0
.above: cmpi.w  #480,d0
        blt.s   .held
        move.w  #480,d0
.held:  sub.w   object_x(a0),d0
        bpl.s   .right
        neg.w   d0
        st      object_x_dir(a0)
        bra.s   .speed
.right: clr.b   object_x_dir(a0)
.speed: swap    d0
        clr.w   d0
        asr.l   #6,d0
        move.l  d0,object_x_speed(a0)
        rts
        ENDS_AT func_0AADEE, 0x0AADEE, 0x0AAE3C

| Jumping across: while frames are left, one less and the X move, and the
| state asked again; then idle.
| In: A0 = the object. Out: none. Clobbers what the X move does (D0).
        CHANGES func_0AAE3C, func_0ADB7A
func_0AAE3C:
        move.b  object_airborne(a0),(anim_cond_flags).w
        tst.w   object_jump_frames(a0)
        beq.s   .done
        subq.w  #1,object_jump_frames(a0)
        bsr.w   func_0ADB7A
        move.b  #2,object_state(a0)
.done:  rts
        ENDS_AT func_0AAE3C, 0x0AAE3C, 0x0AAE58

| The launch: the player free again, the linked part hidden, and a grab
| arm 33 pixels above the jumper with a random heading 0-30; the launch
| point is the chain's anchor.
| In: A0 = the object, A2 = the player. Out: none. Clobbers D0-D7, A3-A5.
        CHANGES func_0AAE58, d0, d1, d3, d6, a3, a5, func_0A59AE, func_0C2372
func_0AAE58:
        st      (anim_cond_flags).w
        clr.b   player_control_lock(a2)
        movea.l object_link(a0),a5
        movea.l object_link(a5),a5
        move.b  #jumper_part_hidden,object_type_state(a5)
        move.b  #4,object_state(a0)
        move.w  #arm_type,d0
        move.w  object_x(a0),d3
        move.w  object_y(a0),d6
        subi.w  #33,d6
        jsr     (func_0A59AE).l
        moveq   #0,d0
        moveq   #31,d1
        jsr     (func_0C2372).l
        movea.l (last_spawned_object).l,a5
        move.l  a0,object_arm_jumper(a5)
        move.l  object_life_phase(a0),object_life_phase(a5)
        move.b  d0,object_arm_heading(a5)
        movea.l (segment_table_ptr).l,a3
        move.w  object_x(a5),segment_anchor(a3)
        move.w  object_y(a5),segment_anchor+2(a3)
        rts
        ENDS_AT func_0AAE58, 0x0AAE58, 0x0AAEB8

| The arm is out: asked again until the arm or a hit changes it.
| In: A0 = the object. Out: none.
        CHANGES func_0AAEB8
func_0AAEB8:
        st      (anim_cond_flags).w
        move.b  #4,object_state(a0)
        rts
        ENDS_AT func_0AAEB8, 0x0AAEB8, 0x0AAEC4

| Holding the player brought back: asked again, shown holding.
| In: A0 = the object. Out: none.
        CHANGES func_0AAEC4
func_0AAEC4:
        move.b  #5,object_state(a0)
        move.b  #jumper_holding_look,object_type_state(a0)
        rts
        ENDS_AT func_0AAEC4, 0x0AAEC4, 0x0AAED2

| The throw: the player free, marked thrown, struck hard; sound 55.
| A hit that takes the shield's last hit breaks it, and the break leaves
| A1 on its own tables; the main routine must come back with the type
| descriptor still in A1, which the generic update reads next, so A1 is
| kept around the hit. The room holds that save in place of the one of
| D0 around the sound: the hit's result in D0 is read by nobody (the
| closing routine loads D0 before it reads it).
| In: A0 = the object, A2 = the player. Out: none. Clobbers D0-D7,
| A3-A5 (the hit's and the sound's); A1 kept.
        CHANGES func_0AAED2, func_0B356A, func_1FD922
        KEEPS_AROUND func_0AAED2, func_0B356A, a1
func_0AAED2:
        clr.b   player_control_lock(a2)
        st      player_thrown(a2)
        move.l  a1,-(sp)
        jsr     (func_0B356A).l
        movea.l (sp)+,a1
        st      object_arm_out(a0)
        move.w  #55,d0
        jsr     (func_1FD922).l
        rts
        ENDS_AT func_0AAED2, 0x0AAED2, 0x0AAEF4

| Back to fighting with the animation from its start, or, with no hit
| pair left, defeated: the defeat hook takes over.
| In: A0 = the object, A2 = the player. Out: none.
        CHANGES func_0AAEF4, func_0ADFFA
func_0AAEF4:
        tst.b   object_hit_pairs(a0)
        beq.s   .defeat
        clr.w   object_anim_step(a0)
        move.b  #jumper_fighting_look,object_type_state(a0)
        clr.b   object_state(a0)
        clr.b   object_arm_out(a0)
        rts
.defeat:
        move.b  #1,object_life_phase(a0)
        bsr.w   func_0ADFFA
        rts
        ENDS_AT func_0AAEF4, 0x0AAEF4, 0x0AAF1A

| The hit check: hit points other than 100 are a hit, and 100 goes back.
| A hit while the player is held or the defeat runs is lost; otherwise the
| hit reaction, idle this very frame, the arm called off, and every second
| hit one pair less with a burst at that pair's offsets. Hit pairs are not
| floored: one more pair after the last takes the count to $FF and the
| burst reads its offsets that many entries on.
| In: A0 = the object, A2 = the player. Out: none. Clobbers D0-D3, A5.
        CHANGES func_0AAF1A, d0, d1, d2, a5, func_0AEC5A
func_0AAF1A:
        cmpi.b  #100,object_keep(a0)
        beq.s   .done
        move.b  #100,object_keep(a0)
        tst.b   player_control_lock(a2)
        bne.s   .done
        move.b  #jumper_hit_look,object_type_state(a0)
        clr.b   object_state(a0)
        st      object_arm_out(a0)
        movea.l object_link(a0),a5
        movea.l object_link(a5),a5
        move.b  #jumper_part_shown,object_type_state(a5)
        subq.b  #1,object_pair_hits(a0)
        bne.s   .done
        move.b  #2,object_pair_hits(a0)
        subq.b  #1,object_hit_pairs(a0)
        moveq   #0,d0
        move.b  object_hit_pairs(a0),d0
        move.w  d0,d1
        add.w   d0,d0
        add.w   d1,d0
        add.w   d0,d0
        lea     (jumper_burst_offsets).l,a5
        move.w  object_x(a0),d1
        add.w   0(a5,d0.w),d1
        move.w  object_y(a0),d2
        add.w   2(a5,d0.w),d2
        jsr     (func_0AEC5A).l
.done:  rts
        ENDS_AT func_0AAF1A, 0x0AAF1A, 0x0AAF84

| The first frame's set-up: fighting, five hit pairs; 13 tiles taken from
| the sprite tile allocation (and the offset the sprites start from moved
| past them), 25 hardware sprite entries reserved, the tiles loaded, the
| chain emptied.
| In: A0 = the object. Out: none. Clobbers D0-D3 and what the DMA and the
| chain's reset change (A5 among them).
        CHANGES func_0AAF84, d0, d1, d2, d3, func_0B5E08, func_0AB008
func_0AAF84:
        st      object_life_phase(a0)
        move.b  #5,object_hit_pairs(a0)
        move.b  #2,object_pair_hits(a0)
        move.w  (sprite_tile_config).w,d0
        move.w  d0,object_first_tile(a0)
        addi.w  #jumper_tile_count,d0
        move.w  d0,(sprite_tile_config).w
        addq.w  #3,d0
        asr.w   #2,d0
        addq.w  #3,d0
        andi.w  #0x01FC,d0
        move.w  d0,(sprite_tile_offset).w
        move.w  (reserved_sprite_count).w,d0
        move.b  d0,object_first_sprite(a0)
        addi.w  #jumper_sprite_count,d0
        move.w  d0,(reserved_sprite_count).w
        move.l  #jumper_tile_image,d0
        moveq   #0,d1
        move.w  object_first_tile(a0),d1
        lsl.l   #5,d1
        move.l  #0x40000080,d2
        moveq   #16,d3
        jsr     (func_0B5E08).l
        move.l  #jumper_tiles_image,d0
        moveq   #0,d1
        move.w  object_first_tile(a0),d1
        lsl.l   #5,d1
        addi.l  #32,d1
        move.l  #0x40000080,d2
        move.w  #192,d3
        jsr     (func_0B5E08).l
        bsr.w   func_0AB008
        rts
        ENDS_AT func_0AAF84, 0x0AAF84, 0x0AB008

| The chain emptied: its 20 display positions show nothing.
| In: none. Out: A5 = the work table's end of positions. Clobbers D0, D1,
| A5 only.
        CHANGES func_0AB008, d0, d1, a5
func_0AB008:
        movea.l (segment_table_ptr).l,a5
        move.l  #segment_empty,d0
        moveq   #19,d1
.fill:  move.l  d0,(a5)+
        dbra    d1,.fill
        rts
        ENDS_AT func_0AB008, 0x0AB008, 0x0AB01E

        CODE    0x0ADFFA
| The defeat hook armed for the next frame, counting 15, and the player's
| control held.
| In: A0 = the object, A2 = the player. Out: none.
        CHANGES func_0ADFFA
func_0ADFFA:
        move.l  #jumper_defeat_hook,(timed_effect_hook).w
        move.l  a0,(timed_effect_hook_object).w
        move.w  #15,(timed_effect_hook_count).w
        move.b  #1,player_control_lock(a2)
        rts
        ENDS_AT func_0ADFFA, 0x0ADFFA, 0x0AE014
