| The main character's animation while it holds a protection level. The
| character is shown in eight direction steps: the shown step turn_step
| turns one step a frame toward the target step target_dir, drawn with
| a per-step position offset; on the ground there is a still, a moving and
| a skid animation, in the air two scripts by the vertical sense, or full
| turns. The drawing sees the first byte of the word at +$3C set to the
| protection level less one; no held object is drawn in this mode.
| The routines hand control on to each other by jumps; each one expects
| A0 = player_record_a, A1 = anim_direction_table, D3 = the shown
| direction times 8 and D0 = 0 (the draw word), as the state machine's
| prologue and entry leave them, and the last one returns to the level
| frame.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0BDCE0
| Standing still: the still script with no frame delay.
| Clobbers A1; returns to the level frame through the finish.
        CHANGES func_0BDCE0, a1, func_0BDDB8
func_0BDCE0:
        lea     prot_still_script(pc),a1
        clr.b   object_frame_length(a0)
        bra.w   func_0BDDB8
        ENDS_AT func_0BDCE0, 0x0BDCE0, 0x0BDCEC

| On the ground: a push against the motion skids (with the occasional
| dust); otherwise a turn goes on, or a full turn may start.
| Clobbers D1, A1, A2.
        CHANGES func_0BDCEC, a2, func_0A4BC2, func_0BDD9E, func_0BDD3C, func_0BDD12
func_0BDCEC:
        move.b  player_h_input(a0),d1
        bgt.s   .turn                      | no push
        cmp.b   object_x_dir(a0),d1
        beq.s   .turn                      | pushing along the motion
        jsr     (func_0A4BC2).l
        lea     prot_skid_ptrs(pc),a2
        clr.b   object_frame_length(a0)
        bra.w   func_0BDD9E
.turn:  tst.b   turn_flag(a0)
        beq.w   func_0BDD3C
        ENDS_AT func_0BDCEC, 0x0BDCEC, 0x0BDD12

| One turn step: the shown step moves one eighth, down when the character
| faces left, else up; meeting the target ends the turn and goes on to the
| full-turn test, else a turning frame is shown.
| Clobbers D1 and what the routines it goes on in clobber.
        CHANGES func_0BDD12, func_0BDD3C, func_0BDE66
func_0BDD12:
        tst.b   player_aim_facing(a0)
        bmi.s   .down
        addq.b  #1,turn_step(a0)
        bra.s   .wrap
.down:  subq.b  #1,turn_step(a0)
.wrap:  andi.b  #7,turn_step(a0)
        move.b  turn_step(a0),d1
        cmp.b   target_dir(a0),d1
        bne.w   func_0BDE66
        clr.b   turn_flag(a0)
        bra.s   func_0BDD3C
        .word   0x4AFC                     | the room's last word: nothing reaches it
        ENDS_AT func_0BDD12, 0x0BDD12, 0x0BDD3C

| A full turn starts when the speed word is above 7 and the run action is
| held: the shown step jumps to the target and the turn runs from there.
| Otherwise the moving animation.
        CHANGES func_0BDD3C, func_0BDE66, func_0BDD58
func_0BDD3C:
        cmpi.w  #7,object_x_speed(a0)
        bls.s   func_0BDD58
        tst.b   (action_flags).w
        beq.s   func_0BDD58
        move.b  target_dir(a0),turn_step(a0)
        st      turn_flag(a0)
        bra.w   func_0BDE66
        ENDS_AT func_0BDD3C, 0x0BDD3C, 0x0BDD58

| Moving: the moving scripts, the frame delay from the speed word (scaled
| by the speed limit when player_special_tile is set, where a standstill
| without a push is the still animation), and the running frame cut to
| the new delay. The speed word indexes the delay table unclamped.
| Out: A2 = prot_move_ptrs. Clobbers D1.
        CODE    0x0BDD58
        CHANGES func_0BDD58, d1, a2, func_0BDCE0, func_0BDD9E
func_0BDD58:
        lea     prot_move_ptrs(pc),a2
        move.w  object_x_speed(a0),d1
        tst.b   player_special_tile(a0)
        beq.s   .delay
        tst.w   d1
        bne.s   .scale
        tst.b   player_h_input(a0)
        bgt.w   func_0BDCE0                | standing, no push
        moveq   #15,d1
        bra.s   .delay
.scale: cmp.w   speed_limit(a0),d1
        bcc.s   .double
        addq.w  #1,d1
        lsl.w   #2,d1
        bra.s   .cap
.double:
        add.w   d1,d1
.cap:   cmpi.w  #14,d1
        bcs.s   .delay
        moveq   #14,d1
.delay: move.b  protection_delay_table(pc,d1.w),d1
        move.b  d1,object_frame_length(a0)
        cmp.b   object_frame_timer(a0),d1
        bcc.s   func_0BDD9E
        move.b  d1,object_frame_timer(a0)
        ENDS_AT func_0BDD58, 0x0BDD58, 0x0BDD9E

| The direction entry: the half by the facing (the second one unless it is
| negative), its bytes into the display bytes and its script from the
| pointer table in A2. The entry's index word stays in D1;
| anim_frame_index is left alone in this mode.
| In: A1 = anim_direction_table, D3 = shown direction x 8, A2 = pointer
| table. Out: A1 = the script, D1 = the index word; D3 + 4 for the second
| half.
        CHANGES func_0BDD9E, d1, d3, a1, func_0BDDB8
func_0BDD9E:
        tst.b   player_aim_facing(a0)
        bmi.s   .half
        addq.w  #4,d3
.half:  lea     0(a1,d3.w),a1
        move.w  (a1)+,d1
        move.b  (a1)+,object_facing_x(a0)
        move.b  (a1),object_facing_y(a0)
        movea.l 0(a2,d1.w),a1
        ENDS_AT func_0BDD9E, 0x0BDD9E, 0x0BDDB8

| The finish: the flash while invulnerable, the shown step follows the
| prologue's shown direction while not turning, and the record is
| animated and drawn with the first byte of its word +$3C set to the
| protection level less one, the word put back afterwards.
| In: A1 = the script, D0 = the draw word. Clobbers D1 and what the
| animation step clobbers.
        CHANGES func_0BDDB8, func_0B75F6, func_0BDDFC
func_0BDDB8:
        tst.w   object_invuln_timer(a0)
        beq.s   .shown
        moveq   #5,d1
        tst.b   (sprite_attr_mode).w
        beq.s   .flash
        moveq   #4,d1
        and.b   (frame_counter+1).w,d1
        addq.b  #1,d1
.flash: move.b  d1,object_highlight(a0)
.shown: tst.b   turn_flag(a0)
        bne.s   .draw
        move.b  shown_dir(a0),turn_step(a0)
.draw:  move.w  player_was_airborne(a0),-(sp)
        move.b  player_protect_count(a0),d1
        subi.b  #1,d1
        move.b  d1,player_was_airborne(a0)
        jsr     (func_0B75F6).l
        move.w  (sp)+,player_was_airborne(a0)
        bra.s   func_0BDDFC
        .word   0x4AFC                     | the room's last word: nothing reaches it
        ENDS_AT func_0BDDB8, 0x0BDDB8, 0x0BDDFC

| The return the finish ends in.
        CHANGES func_0BDDFC
func_0BDDFC:
        rts
        ENDS_AT func_0BDDFC, 0x0BDDFC, 0x0BDDFE

| protection_delay_table lies here, in the cartridge image; the program
| leaves its room unused.
        .fill   16, 2, 0x4AFC

| In the air. Before the physics has set a target direction: the rising or
| the falling script, facing by player_aim_facing. Otherwise a spin still
| running shows the moving animation, else a full turn starts (if none
| runs) and steps.
| Clobbers A1 and what the routines it goes on in clobber.
        CHANGES func_0BDE1E, a1, func_0BDDB8, func_0BDD58, func_0BDD12
func_0BDE1E:
        tst.b   player_stance_copy(a0)
        bne.s   .turning
        move.b  player_aim_facing(a0),object_facing_x(a0)
        move.b  #0xFF,object_facing_y(a0)
        clr.b   object_frame_length(a0)
        lea     prot_rise_script(pc),a1
        tst.b   object_y_dir(a0)
        bmi.w   func_0BDDB8
        lea     prot_fall_script(pc),a1
        bra.w   func_0BDDB8
.turning:
        tst.b   spin_count(a0)
        bne.w   func_0BDD58                | spinning
        tst.b   turn_flag(a0)
        bne.w   func_0BDD12
        move.b  target_dir(a0),turn_step(a0)
        st      turn_flag(a0)
        bra.w   func_0BDD12
        ENDS_AT func_0BDE1E, 0x0BDE1E, 0x0BDE66

| A turning frame: the moving script of the shown step's direction entry
| (the second half while the facing is non-zero), frame delay 1, drawn
| with the position moved by the step's offset pair for the target step;
| the position words are put back after the drawing.
| Clobbers D1-D3, A1, A2 and what the animation step clobbers.
        CHANGES func_0BDE66, a1, a2, func_0BDDB8
func_0BDE66:
        lea     prot_move_ptrs(pc),a2
        move.b  #1,object_frame_length(a0)
        moveq   #7,d2
        and.b   turn_step(a0),d2
        move.w  d2,d3
        lsl.w   #3,d3
        tst.b   player_aim_facing(a0)
        beq.s   .half
        addq.w  #4,d3
.half:  lea     anim_direction_table(pc),a1
        adda.w  d3,a1
        move.w  (a1)+,d1
        move.b  (a1)+,object_facing_x(a0)
        move.b  (a1),object_facing_y(a0)
        movea.l 0(a2,d1.w),a1
        move.w  object_x(a0),-(sp)
        move.w  object_y(a0),-(sp)
        moveq   #0,d1
        move.b  target_dir(a0),d1
        lsl.w   #4,d1
        add.w   d2,d2
        add.w   d2,d1
        lea     turn_offset_table(pc),a2
        move.b  0(a2,d1.w),d2
        ext.w   d2
        add.w   d2,object_x(a0)
        move.b  1(a2,d1.w),d2
        ext.w   d2
        add.w   d2,object_y(a0)
        bsr.w   func_0BDDB8
        move.w  (sp)+,object_y(a0)
        move.w  (sp)+,object_x(a0)
        rts
| The room up to the next routine holds nothing this program reaches.
        .fill   (0x0BDED2 - 0x0BDE66 - (. - func_0BDE66)) / 2, 2, 0x4AFC
        ENDS_AT func_0BDE66, 0x0BDE66, 0x0BDED2
