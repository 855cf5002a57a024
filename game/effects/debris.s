| The falling debris effects: pieces thrown up at a random speed on their
| first update that then fall back under gravity. Kinds 19, 21, 22, 23, 24,
| 25 and 28 keep screen pixels and end when they leave the screen; kinds 29
| and 34 keep level pixels, animate by age and end after 32 updates. Each
| handler is entered from the effect update with A0 = the record and leaves
| through one of its tails: draw level-space, draw screen-fixed, or end.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0A5588
| Kind 19, the spinning piece. First update: a random launch of X speed
| -8..7 and Y speed -4..-7, and a spin period of 8 less the X speed's size.
| Every update: the countdown runs out once every period + 1 updates, and
| the spin offset steps forwards (+4, wrapping 20 to 0) for a piece moving
| right (negative X speed), else backwards (-4, wrapping below 0 to 16);
| the frame follows the offset. Then the screen-space fall step.
| In: A0 = the record. Out: through a tail; D0, D1, A1 changed.
        CHANGES func_0A5588, d0, d1, a1, func_0B676A, func_0A55FE
func_0A5588:
        tst.w   effect_launch(a0)
        bne.s   .spin
        jsr     (func_0B676A).l
        move.w  d0,d1
        andi.w  #15,d1
        subq.w  #8,d1
        move.w  d1,effect_x_speed(a0)
        lsr.w   #8,d0
        andi.w  #3,d0
        addq.w  #4,d0
        neg.w   d0
        move.w  d0,effect_y_speed(a0)      | the integer word; the fraction stays 0
        tst.w   d1
        bpl.s   .period
        neg.w   d1
.period:
        moveq   #8,d0
        sub.w   d1,d0
        move.b  d0,effect_spin_period(a0)
        move.b  d0,effect_spin_count(a0)
        st.b    effect_launch(a0)
.spin:  subq.b  #1,effect_spin_count(a0)
        bpl.s   .frame
        move.b  effect_spin_period(a0),effect_spin_count(a0)
        move.w  effect_spin_offset(a0),d0
        tst.w   effect_x_speed(a0)
        bpl.s   .backwards
        addq.w  #4,d0
        cmpi.w  #20,d0
        bne.s   .step
        moveq   #0,d0
        bra.s   .step
.backwards:
        subq.w  #4,d0
        bpl.s   .step
        moveq   #16,d0
.step:  move.w  d0,effect_spin_offset(a0)
.frame: move.w  effect_spin_offset(a0),d0
        lea     effect19_spin_frames(pc),a1
        move.l  0(a1,d0.w),effect_frame(a0)
        ENDS_AT func_0A5588, 0x0A5588, 0x0A55FE

| The screen-space fall step: gravity ($6600 a frame) into the Y speed, the
| speed's integer word onto the Y pixel (its fraction stays in the speed),
| and the X speed off the X pixel. A Y of 224 or more, or negative, ends the
| piece; so does an X that is negative or 320 or more; else it is drawn
| screen-fixed.
| In: A0 = the record. Out: through a tail; D0 changed.
        CHANGES func_0A55FE, d0, func_0A588E, func_0A521E
func_0A55FE:
        addi.l  #0x6600,effect_y_speed(a0)
        move.w  effect_y_speed(a0),d0
        add.w   d0,effect_y(a0)
        cmpi.w  #224,effect_y(a0)
        bhs.w   func_0A588E
        move.w  effect_x_speed(a0),d0
        sub.w   d0,effect_x(a0)
        bmi.w   func_0A588E
        cmpi.w  #320,effect_x(a0)
        bhs.w   func_0A588E
        bra.w   func_0A521E
        ENDS_AT func_0A55FE, 0x0A55FE, 0x0A562E

        CODE    0x0A5676
| Kind 21, the plain piece: launched on its first update, then falling.
| In: A0 = the record. Out: through a tail; D0, D1 changed.
        CHANGES func_0A5676, func_0A55FE, func_0A567C
func_0A5676:
        tst.w   effect_launch(a0)
        bne.s   func_0A55FE

| The launch from a new random number (runs on into the launch).
| In: A0 = the record. Out: through a tail; D0, D1 changed.
        CHANGES func_0A567C, func_0B676A, func_0A5682
func_0A567C:
        jsr     (func_0B676A).l

| The launch from the random long r in D0: X speed (r & 7) - 4, Y speed
| -(((r >> 8) & 3) + 2) in whole pixels (its fraction as the spawn left
| it), launched; then the fall step in the same update.
| In: D0 = r, A0 = the record. Out: through a tail; D0, D1 changed.
        CHANGES func_0A5682, d0, d1, func_0A55FE
func_0A5682:
        move.w  d0,d1
        andi.w  #7,d1
        subq.w  #4,d1
        move.w  d1,effect_x_speed(a0)
        lsr.w   #8,d0
        andi.w  #3,d0
        addq.w  #2,d0
        neg.w   d0
        move.w  d0,effect_y_speed(a0)
        st.b    effect_launch(a0)
        bra.w   func_0A55FE

| Kind 22: as kind 21, but an even random number at the launch shows the
| tile after the spawn frame.
| In: A0 = the record. Out: through a tail; D0, D1 changed.
        CHANGES func_0A56A4, func_0A55FE, func_0B676A, func_0A5682
func_0A56A4:
        tst.w   effect_launch(a0)
        bne.w   func_0A55FE
        jsr     (func_0B676A).l
        btst    #0,d0
        bne.s   .launch
        addi.l  #32,effect_frame(a0)
.launch:
        bra.s   func_0A5682

| Kind 23, a piece of a broken level block: before its launch the cell's
| name-table word gives the tile number (kept at +40) and its palette and
| flip bits join the sprite attribute.
| In: A0 = the record. Out: through a tail; D0, D1 changed.
        CHANGES func_0A56C2, d0, d1, func_0A55FE, func_0A567C
func_0A56C2:
        tst.w   effect_launch(a0)
        bne.w   func_0A55FE
        move.w  effect_cell_word(a0),d0
        move.w  d0,d1
        andi.w  #0x7FF,d0
        move.w  d0,effect_cell_tile(a0)
        andi.w  #0x7800,d1
        or.w    d1,effect_attr(a0)
        bra.s   func_0A567C

| Kinds 24 and 25: falling with the level's vertical acceleration, the
| whole 16.16 speed onto the whole 16.16 Y; a Y pixel of 208 or more (or
| negative) ends the piece, else it is drawn screen-fixed.
| In: A0 = the record. Out: through a tail; D0 changed.
        CHANGES func_0A56E2, d0, func_0A588E, func_0A521E
func_0A56E2:
        move.l  (y_accel).w,d0
        add.l   d0,effect_fall_speed(a0)
        move.l  effect_fall_speed(a0),d0
        add.l   d0,effect_y(a0)
        cmpi.w  #208,effect_y(a0)
        bhs.w   func_0A588E
        bra.w   func_0A521E
        ENDS_AT func_0A5676, 0x0A5676, 0x0A5700

        CODE    0x0A5782
| Kind 28, the tumbling piece: on frames with bit 1 of the frame counter
| set it shows the next of its six tiles; then as kind 21.
| In: A0 = the record. Out: through a tail; D0, D1 changed.
        CHANGES func_0A5782, d0, func_0A567C, func_0A55FE
func_0A5782:
        btst    #1,(frame_counter+1).l
        beq.s   .fall
        moveq   #0,d0
        move.w  effect_tumble(a0),d0
        addq.w  #1,d0
        cmpi.w  #6,d0
        bne.s   .tile
        moveq   #0,d0
.tile:  move.w  d0,effect_tumble(a0)
        lsl.l   #5,d0
        addi.l  #effect28_tumble_tiles,d0
        move.l  d0,effect_frame(a0)
.fall:  tst.w   effect_launch(a0)
        beq.w   func_0A567C
        bra.w   func_0A55FE
        ENDS_AT func_0A5782, 0x0A5782, 0x0A57B8

        CODE    0x0A57B8
| Kind 29: the level-space debris with its own frames.
| In: A0 = the record. Out: through a tail; D0, D1, A1 changed.
        CHANGES func_0A57B8, a1, func_0A57BC
func_0A57B8:
        lea     effect29_frames(pc),a1

| The level-space debris step. First update: 32 updates of life and a
| random launch as the screen pieces', its frame kept. Later updates: one
| less to live, ended at 0, and the frame by the life left (entries 3 down
| to 0 of the table). Then gravity and the moves; drawn level-space, so
| leaving the screen hides the piece but does not end it.
| In: A0 = the record, A1 = the kind's frame table. Out: through a tail;
| D0, D1 changed.
        CHANGES func_0A57BC, d0, d1, func_0B676A, func_0A588E, func_0A51D4
func_0A57BC:
        tst.w   effect_launch(a0)
        bne.s   .age
        move.w  #32,effect_life(a0)
        jsr     (func_0B676A).l
        move.w  d0,d1
        andi.w  #7,d1
        subq.w  #4,d1
        move.w  d1,effect_x_speed(a0)
        lsr.w   #8,d0
        andi.w  #3,d0
        addq.w  #2,d0
        neg.w   d0
        move.w  d0,effect_y_speed(a0)
        st.b    effect_launch(a0)
        bra.w   .move
.age:   subq.w  #1,effect_life(a0)
        beq.w   func_0A588E
        move.w  effect_life(a0),d0
        bra.s   .frame

| effect29_frames lies here, between the two stretches of the routine, in
| the cartridge image; the program leaves the room unused.
        .fill   8, 2, 0x4AFC

        AT      0x0A580E
.frame: lsr.w   #1,d0
        andi.w  #0xFFFC,d0                 | (life / 8) x 4
        move.l  0(a1,d0.w),effect_frame(a0)
.move:  addi.l  #0x6600,effect_y_speed(a0)
        move.w  effect_y_speed(a0),d0
        add.w   d0,effect_y(a0)
        move.w  effect_x_speed(a0),d0
        sub.w   d0,effect_x(a0)
        bra.w   func_0A51D4
        ENDS_AT func_0A57B8, 0x0A57B8, 0x0A5834

        CODE    0x0A5864
| Kind 34: the level-space debris with its own frames.
| In: A0 = the record. Out: through a tail; D0, D1, A1 changed.
        CHANGES func_0A5864, a1, func_0A57BC
func_0A5864:
        lea     effect34_frames(pc),a1
        bra.w   func_0A57BC
        ENDS_AT func_0A5864, 0x0A5864, 0x0A586C
