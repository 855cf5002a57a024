| The effect kinds driven by a counter or by time alone. Each handler is
| entered from the per-frame update with A0 = its record and ends in one of
| the update's tails (drawn in level space, drawn fixed on the screen, not
| drawn this frame, ended), never by a return.
|
| Most count an age up from 0 (the spawn clears it) and end, undrawn, on
| the update whose age reaches their limit; the animated ones take their
| frame from a table in the cartridge, the long at the table + (age & ~3),
| so each table entry shows for four updates (the first for three).
| Sound requests keep D0 across the call, which may change it.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0A52B8
| Kind 2: a still sprite fixed on the screen; it never ends by itself.
| In: A0 = the record.
        CHANGES func_0A52B8, func_0A521E
func_0A52B8:
        bra.w   func_0A521E
        ENDS_AT func_0A52B8, 0x0A52B8, 0x0A52BC

        CODE    0x0A5366
| Kind 3: five frames from effect3_frames over 19 updates, rising one
| pixel an update; ends on the 20th. Level space.
| In: A0 = the record. Clobbers D0.
        CHANGES func_0A5366, d0, func_0A588E, func_0A51D4
func_0A5366:
        addq.w  #1,effect_age(a0)
        cmpi.w  #20,effect_age(a0)
        bcc.w   func_0A588E
        move.w  effect_age(a0),d0
        andi.w  #0xFFFC,d0
        move.l  effect3_frames(pc,d0.w),effect_frame(a0)
        subq.w  #1,effect_y(a0)
        bra.w   func_0A51D4
| effect3_frames lies here in the cartridge.
        .fill   (0x0A539E - 0x0A5366 - (. - func_0A5366)) / 2, 2, 0x4AFC
        ENDS_AT func_0A5366, 0x0A5366, 0x0A539E

        CODE    0x0A5400
| Kind 4, shown while the second character is controlled: ends as soon
| as alt_character_flag is clear, else ages up to 28 and hangs at Y
| -16 - |age - 14|, down from -29 to -16 and back, with sound 52 at the
| lowest point (age 14). Fixed on the screen; X stays.
| In: A0 = the record. Clobbers D0 (and what the sound request changes).
        CHANGES func_0A5400, d0, func_1FD922, func_0A588E, func_0A521E
func_0A5400:
        tst.b   (alt_character_flag).w
        beq.w   func_0A588E
        addq.w  #1,effect_age(a0)
        cmpi.w  #28,effect_age(a0)
        bcc.w   func_0A588E
        move.w  effect_age(a0),d0
        subi.w  #14,d0
        bne.s   .fold
        move.l  d0,-(sp)
        moveq   #52,d0
        jsr     (func_1FD922).l            | play effect 52
        move.l  (sp)+,d0
.fold:  tst.w   d0
        bmi.s   .place
        neg.w   d0                         | -|age - 14|
.place: subi.w  #16,d0
        move.w  d0,effect_y(a0)
        bra.w   func_0A521E
        ENDS_AT func_0A5400, 0x0A5400, 0x0A543E

        CODE    0x0A543E
| Kind 5, shown while the main character is controlled: ends as soon as
| alt_character_flag is set, else ages up to 24; it keeps its spawn Y up
| to age 10, then rises a pixel an update from Y -17 (Y = -6 - age).
| Fixed on the screen.
| In: A0 = the record. Clobbers D0.
        CHANGES func_0A543E, d0, func_0A588E, func_0A521E
func_0A543E:
        tst.b   (alt_character_flag).w
        bne.w   func_0A588E
        addq.w  #1,effect_age(a0)
        cmpi.w  #24,effect_age(a0)
        bcc.w   func_0A588E
        move.w  effect_age(a0),d0
        subi.w  #10,d0
        ble.s   .draw                      | still at the spawn Y
        neg.w   d0
        subi.w  #16,d0
        move.w  d0,effect_y(a0)
.draw:  bra.w   func_0A521E
        ENDS_AT func_0A543E, 0x0A543E, 0x0A546C

        CODE    0x0A546C
| Kinds 6-13 and 30-32, still markers in level space that never end by
| themselves. The tile base is forced to $3CC8 every update. A start
| delay (the parameter's low word) hides the marker until it counts down
| to 0, when sound 59 plays and the marker shows in that same update; a
| flicker flag (the parameter's top byte) hides it on odd frames.
| In: A0 = the record. Clobbers D0 (and what the sound request changes).
        CHANGES func_0A546C, d0, func_1FD922, func_0A52AA, func_0A51D4
func_0A546C:
        move.w  #0x3CC8,effect_tile(a0)
        tst.w   marker_delay(a0)
        beq.s   .flicker
        subq.w  #1,marker_delay(a0)
        bne.w   func_0A52AA                | still waiting
        move.l  d0,-(sp)
        moveq   #59,d0
        jsr     (func_1FD922).l            | play effect 59
        move.l  (sp)+,d0
.flicker:
        tst.b   marker_flicker(a0)
        beq.s   .draw
        move.b  (frame_counter+1).l,d0
        andi.b  #1,d0
        bne.w   func_0A52AA                | an odd frame
.draw:  bra.w   func_0A51D4
        ENDS_AT func_0A546C, 0x0A546C, 0x0A54A4

        CODE    0x0A54A4
| Kind 14 (and kind 27): the spawn frame for 3 updates, ended on the
| 4th. Fixed on the screen.
| In: A0 = the record.
        CHANGES func_0A54A4, func_0A588E, func_0A521E
func_0A54A4:
        addq.w  #1,effect_age(a0)
        cmpi.w  #4,effect_age(a0)
        bcc.w   func_0A588E
        bra.w   func_0A521E
        ENDS_AT func_0A54A4, 0x0A54A4, 0x0A54B6

        CODE    0x0A54B6
| Kinds 15 and 16, a strip of tiles played every fourth frame: on a frame
| counter that is a multiple of 4 the effect ages and steps to the next
| 8 x 8 tile of the cartridge (+32), ending on its 7th step; other frames
| draw it unchanged. Effects spawned together step together. Level space.
| In: A0 = the record. Clobbers D0.
        CHANGES func_0A54B6, d0, func_0A588E, func_0A51D4
func_0A54B6:
        move.w  (frame_counter).w,d0
        andi.w  #3,d0
        bne.w   func_0A51D4
        addq.w  #1,effect_age(a0)
        cmpi.w  #7,effect_age(a0)
        bcc.w   func_0A588E
        addi.l  #32,effect_frame(a0)
        bra.w   func_0A51D4
        ENDS_AT func_0A54B6, 0x0A54B6, 0x0A54DC

        CODE    0x0A54DC
| Kind 17: four frames from effect17_frames over 15 updates; ends on the
| 16th. Level space.
| In: A0 = the record. Clobbers D0.
        CHANGES func_0A54DC, d0, func_0A588E, func_0A51D4
func_0A54DC:
        addq.w  #1,effect_age(a0)
        cmpi.w  #16,effect_age(a0)
        bcc.w   func_0A588E
        move.w  effect_age(a0),d0
        andi.w  #0xFFFC,d0
        move.l  effect17_frames(pc,d0.w),effect_frame(a0)
        bra.w   func_0A51D4
| effect17_frames lies here in the cartridge.
        .fill   (0x0A5510 - 0x0A54DC - (. - func_0A54DC)) / 2, 2, 0x4AFC
        ENDS_AT func_0A54DC, 0x0A54DC, 0x0A5510

        CODE    0x0A5642
| Kind 20: five frames from effect20_frames over 19 updates; ends on the
| 20th. Level space.
| In: A0 = the record. Clobbers D0.
        CHANGES func_0A5642, d0, func_0A588E, func_0A51D4
func_0A5642:
        addq.w  #1,effect_age(a0)
        cmpi.w  #20,effect_age(a0)
        bcc.w   func_0A588E
        move.w  effect_age(a0),d0
        andi.w  #0xFFFC,d0
        move.l  effect20_frames(pc,d0.w),effect_frame(a0)
        bra.w   func_0A51D4
| effect20_frames lies here in the cartridge.
        .fill   (0x0A5676 - 0x0A5642 - (. - func_0A5642)) / 2, 2, 0x4AFC
        ENDS_AT func_0A5642, 0x0A5642, 0x0A5676

        CODE    0x0A5770
| Kind 27: kind 14's handler.
| In: A0 = the record.
        CHANGES func_0A5770, func_0A54A4
func_0A5770:
        bra.w   func_0A54A4
        .fill   (0x0A5782 - 0x0A5770 - (. - func_0A5770)) / 2, 2, 0x4AFC
        ENDS_AT func_0A5770, 0x0A5770, 0x0A5782

        CODE    0x0A5834
| Kind 33: four frames from effect33_frames over 15 updates; ends on the
| 16th. Level space.
| In: A0 = the record. Clobbers D0.
        CHANGES func_0A5834, d0, func_0A588E, func_0A51D4
func_0A5834:
        addq.w  #1,effect_age(a0)
        cmpi.w  #16,effect_age(a0)
        bcc.w   func_0A588E
        move.w  effect_age(a0),d0
        andi.w  #0xFFFC,d0
        move.l  effect33_frames(pc,d0.w),effect_frame(a0)
        bra.w   func_0A51D4
| effect33_frames lies here in the cartridge.
        .fill   (0x0A5864 - 0x0A5834 - (. - func_0A5834)) / 2, 2, 0x4AFC
        ENDS_AT func_0A5834, 0x0A5834, 0x0A5864

        CODE    0x0A587C
| Kind 35: the spawn frame for 7 updates, ended on the 8th. Level space.
| In: A0 = the record.
        CHANGES func_0A587C, func_0A588E, func_0A51D4
func_0A587C:
        addq.w  #1,effect_age(a0)
        cmpi.w  #8,effect_age(a0)
        bcc.w   func_0A588E
        bra.w   func_0A51D4
        ENDS_AT func_0A587C, 0x0A587C, 0x0A588E
