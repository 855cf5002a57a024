| The entry screen's companion: a 3 x 3 tile character that waits off the
| right edge, walks to the slot marker, stays there facing it, jumps when
| the marker glides on and, after landing and a pause, walks after it. While
| it stays, a small effect above it plays now and then.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0C1AC8
| The companion, once a frame: its state's handler, the handler's frame
| sent to tiles $109-$111, and sprite entry 2 from its pixels and flip.
| In: the companion fields. Out: sprite entry 2. Clobbers D0-D4, the low
| bytes of D5-D7, A0 and what the frame upload clobbers.
        CHANGES func_0C1AC8, d0, d1, d2, d3, d4, a0, func_0C1B16, func_0C1BA0, func_0C1BF6, func_0C1C52, func_0C1760
func_0C1AC8:
        moveq   #0,d0
        move.b  (password_companion_state).l,d0
        jsr     func_0C1B06(pc,d0.w)
        bsr.w   func_0C1760
        lea     (sprite_table+16).w,a0
        move.w  (password_companion_y).l,d0
        addi.w  #128,d0
        move.w  d0,(a0)+
        move.w  #0x0A03,(a0)+              | 3 x 3 tiles, link 3
        move.w  #0x4109,d0                 | palette 2, tile $109
        or.w    (password_companion_flip).l,d0
        move.w  d0,(a0)+
        move.w  (password_companion_x).l,d0
        addi.w  #124,d0
        move.w  d0,(a0)
        rts
        ENDS_AT func_0C1AC8, 0x0C1AC8, 0x0C1B06

        CODE    0x0C1B06
| The companion's state handlers by state (0, 4, 8, 12). Each returns the
| animation frame in D0.w.
        CHANGES func_0C1B06, func_0C1B16
func_0C1B06:
        bra.w   func_0C1B16                | walk
        CHANGES func_0C1B0A, func_0C1BA0
func_0C1B0A:
        bra.w   func_0C1BA0                | stay
        CHANGES func_0C1B0E, func_0C1BF6
func_0C1B0E:
        bra.w   func_0C1BF6                | jump
        CHANGES func_0C1B12, func_0C1C52
func_0C1B12:
        bra.w   func_0C1C52                | first wait
        ENDS_AT func_0C1B06, 0x0C1B06, 0x0C1B16

        CODE    0x0C1B16
| Walking: one step a frame toward the point 3 pixels beside and 8 above
| the slot marker (on the side the companion comes from), the way worked
| out again each frame. A step with no X part keeps the flip. When the
| steps run out the companion stays.
| In: the companion and marker fields. Out: D0.w = frame 0-3 by the walk
| counter. Clobbers D1-D3 and the low bytes of D5-D7.
        CHANGES func_0C1B16, d0, d1, d2, d3, func_0C1F52
func_0C1B16:
        move.w  (password_companion_x).l,d0
        move.w  (password_companion_y).l,d1
        move.w  (password_marker_x).l,d2
        move.w  (password_marker_y).l,d3
        subi.w  #8,d3
        cmp.w   d2,d0
        bgt.s   .right
        subi.w  #3,d2
        bra.s   .goal
.right: addi.w  #3,d2
.goal:  bsr.w   func_0C1F52
        move.l  d0,(password_companion_step_x).l
        move.l  d1,(password_companion_step_y).l
        move.w  d2,(password_companion_steps).l
        tst.l   d0
        beq.s   .vertical
        move.w  #0x0800,d3                 | facing right
        tst.l   d0
        bpl.s   .flip
        moveq   #0,d3
.flip:  move.w  d3,(password_companion_flip).l
        add.l   d0,(password_companion_x).l
.vertical:
        add.l   d1,(password_companion_y).l
        subq.w  #1,(password_companion_steps).l
        bgt.s   .walk
        move.b  #4,(password_companion_state).l
.walk:  addq.b  #1,(password_companion_walk).l
        andi.b  #31,(password_companion_walk).l
        moveq   #0,d0
        move.b  (password_companion_walk).l,d0
        lsr.w   #3,d0
        rts
        ENDS_AT func_0C1B16, 0x0C1B16, 0x0C1BA0

        CODE    0x0C1BA0
| Staying at the marker. A gliding marker starts a jump: 3 pixels a frame
| up from the pixel Y it stands on, one gravity step at once. Otherwise
| the companion faces the marker.
| In: the companion and marker fields. Out: D0.w = frame 6 (jump) or 5.
        CHANGES func_0C1BA0, d0, func_0C1C24
func_0C1BA0:
        tst.b   (password_marker_moving).l
        beq.s   .face
        move.b  #8,(password_companion_state).l
        move.w  #75,(password_companion_timer).l
        move.w  (password_companion_y).l,(password_companion_ground).l
        move.l  #0xFFFD0000,(password_companion_step_y).l
        bsr.w   func_0C1C24
        moveq   #6,d0
        rts
.face:  move.w  (password_companion_x).l,d0
        cmp.w   (password_marker_x).l,d0
        bge.s   .left
        move.w  #0x0800,(password_companion_flip).l
        bra.s   .frame
.left:  clr.w   (password_companion_flip).l
.frame: moveq   #5,d0
        rts
        ENDS_AT func_0C1BA0, 0x0C1BA0, 0x0C1BF6

        CODE    0x0C1BF6
| Jumping: in the air one gravity step a frame; on the ground the pause
| counts down, then the companion walks again from walk frame 0.
| In: the companion fields. Out: D0.w = frame 6 in the air, 4 on the ground.
        CHANGES func_0C1BF6, d0, func_0C1C24
func_0C1BF6:
        move.w  (password_companion_y).l,d0
        cmp.w   (password_companion_ground).l,d0
        beq.s   .ground
        bsr.w   func_0C1C24
        moveq   #6,d0
        rts
.ground:
        subq.w  #1,(password_companion_timer).l
        bgt.s   func_0C1C20
        clr.b   (password_companion_state).l
        clr.b   (password_companion_walk).l
        ENDS_AT func_0C1BF6, 0x0C1BF6, 0x0C1C20
| Frame 4, standing. Out: D0 = 4.
        CHANGES func_0C1C20, d0
func_0C1C20:
        moveq   #4,d0
        rts
        ENDS_AT func_0C1C20, 0x0C1C20, 0x0C1C24
| One gravity step of the jump: the vertical speed added to Y, then $6000
| added to the speed. Back on or below the ground the pixel Y is set to
| the ground (the fraction stays).
| In: the companion fields. Out: D0 = 4 in the air, else the ground.
        CHANGES func_0C1C24, d0
func_0C1C24:
        move.l  (password_companion_step_y).l,d0
        add.l   d0,(password_companion_y).l
        addi.l  #0x6000,(password_companion_step_y).l
        move.w  (password_companion_ground).l,d0
        cmp.w   (password_companion_y).l,d0
        bgt.w   func_0C1C20
        move.w  d0,(password_companion_y).l
        rts
        ENDS_AT func_0C1C24, 0x0C1C24, 0x0C1C52
| The first wait: the companion stands off screen until its timer runs
| down to exactly 0, then walks. Out: D0 = 4.
        CHANGES func_0C1C52, d0
func_0C1C52:
        subq.w  #1,(password_companion_timer).l
        bne.w   func_0C1C20
        clr.b   (password_companion_state).l
        bra.w   func_0C1C20
        ENDS_AT func_0C1C52, 0x0C1C52, 0x0C1C66

        CODE    0x0C1C66
| The effect above the staying companion, once a frame. Outside the stay
| the animation is reset and the sprite parked at (-32, -32). While its
| timer is positive the timer falls by 2 a frame and the sprite stays
| parked; then each picture of password_companion_effect_list shows for 8
| frames at 12 pixels above the companion, and at the list's end a new
| pause of 49 to 148 frames is drawn.
| In: the companion fields, A6 = the data port. Out: sprite entry 3.
| Clobbers D0-D4, A0, A1 and what the DMA and the random draw clobber.
        CHANGES func_0C1C66, d0, d1, d2, d3, d4, a0, a1, func_0B5E08, func_0C2372
func_0C1C66:
        lea     (password_companion_x).l,a1
        cmpi.b  #4,password_companion_state-password_companion_x(a1)
        bne.s   .away
        subq.w  #1,password_companion_effect_timer-password_companion_x(a1)
        ble.s   .play
        subq.w  #1,password_companion_effect_timer-password_companion_x(a1)
        bra.s   .park
.play:  move.w  password_companion_effect_frame-password_companion_x(a1),d0
        addq.w  #1,password_companion_effect_frame-password_companion_x(a1)
        asr.w   #2,d0
        andi.w  #0xFFFE,d0
        move.w  password_companion_effect_list(pc,d0.w),d0
        bmi.s   .ended
        ext.l   d0
        addi.l  #password_companion_effect_tiles,d0
        move.l  #0x2240,d1
        move.l  #0x40000080,d2
        moveq   #64,d3
        jsr     (func_0B5E08).l
        move.w  (a1),d0
        move.w  password_companion_y-password_companion_x(a1),d1
        subi.w  #12,d1
        bra.s   .entry
.ended: moveq   #50,d0
        move.w  #150,d1
        bsr.w   func_0C2372
        subq.w  #1,d0
        move.w  d0,password_companion_effect_timer-password_companion_x(a1)
.away:  clr.w   password_companion_effect_frame-password_companion_x(a1)
.park:  moveq   #-32,d0
        moveq   #-32,d1
.entry: moveq   #-128,d2                   | subtracting -128 adds the hardware offset
        sub.w   d2,d1
        sub.w   d2,d0
        lea     (sprite_table+24).w,a0
        move.w  d1,(a0)+
        move.l  #0x05044112,(a0)+          | 2 x 2 tiles, link 4; palette 2, tile $112
        move.w  d0,(a0)
        rts
        ENDS_AT func_0C1C66, 0x0C1C66, 0x0C1CEA

        CODE    0x0C1CEA
| Writes the sparkle's sprite entry 5 (one tile, link 6, palette 3, tile
| $116) from its screen position; the sparkle's routine ends here.
| In: A0 = sparkle_frame. Out: A0 = sprite entry 5. Clobbers D0-D2.
        CHANGES func_0C1CEA, d0, d1, d2, a0
func_0C1CEA:
        movem.w 2(a0),d0-d1                | sparkle_x, sparkle_y
        moveq   #-128,d2                   | subtracting -128 adds the hardware offset
        sub.w   d2,d0
        sub.w   d2,d1
        lea     (sprite_table+48).w,a0
        move.w  d0,-(a0)
        move.l  #0x00066116,-(a0)
        move.w  d1,-(a0)
        rts
        ENDS_AT func_0C1CEA, 0x0C1CEA, 0x0C1D06
