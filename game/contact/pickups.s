| The contact handlers of the things the player picks up: points, health,
| an extra life, the follower, the harmful and the vanishing object, the
| level item, the long invulnerability and the counted item, which are used
| up at the touch; the objects held with the action button; and the weapon
| items. Every handler is entered from the contact dispatch with A0 = the
| object, A2 = the current player record and D1 = 1 with Z clear when the
| action button counts as held, else D1 = 0 with Z set. Each ends by a jump
| to an outcome (points with the sparkle, points, removal, attach) or
| returns to the dispatch's caller, so the registers it leaves are those of
| that outcome. D0 is kept around every sound call.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0AFA2A
| 25000 points with the sound and the sparkle; the object removed.
        CHANGES func_0AFA2A, d3, func_0B0298
func_0AFA2A:
        move.l  #25000,d3
        bra.w   func_0B0298
        ENDS_AT func_0AFA2A, 0x0AFA2A, 0x0AFA34

| 50000 points with the sound and the sparkle; the object removed.
        CHANGES func_0AFA34, d3, func_0B0298
func_0AFA34:
        move.l  #50000,d3
        bra.w   func_0B0298
        ENDS_AT func_0AFA34, 0x0AFA34, 0x0AFA3E

| 100000 points with the sound and the sparkle; the object removed.
        CHANGES func_0AFA3E, d3, func_0B0298
func_0AFA3E:
        move.l  #100000,d3
        bra.w   func_0B0298
        ENDS_AT func_0AFA3E, 0x0AFA3E, 0x0AFA48

| A held piece that brightens the level: with the action button it is
| attached, and when its word held_setting is 0 the palette mode 3 starts
| first (A0 saved around it). Without the button, nothing.
        CHANGES func_0AFA48, func_0B6B90, func_0B02D6
func_0AFA48:
        beq.s   .leave                     | the action button is not held
        tst.w   held_setting(a0)
        bne.s   .attach
        move.l  a0,-(sp)
        jsr     (func_0B6B90).l            | palette mode 3
        movea.l (sp)+,a0
.attach:
        jmp     (func_0B02D6).l
.leave: rts
| The room up to the held weapon holds nothing this program reaches.
        .fill   (0x0AFA6A - 0x0AFA48 - (. - func_0AFA48)) / 2, 2, 0x4AFC
        ENDS_AT func_0AFA48, 0x0AFA48, 0x0AFA6A

| A held weapon: with the action button the player's weapon word (type in
| the high byte, level in the low) becomes $0404 under the full-weapon
| option, else the object's held_setting, or $0002 for a zero word; the
| first one shows its message; then the object is attached. Without the
| button, nothing. D0.w is the weapon word on the way to the attach.
        CHANGES func_0AFA6A, d0, func_0B02D6
func_0AFA6A:
        beq.s   .leave                     | the action button is not held
        move.w  #0x0404,d0
        tst.b   (full_weapon_option).w
        bne.s   .set
        move.w  held_setting(a0),d0
        bne.s   .set
        move.w  #0x0002,d0
.set:   move.w  d0,object_weapon(a2)
        tst.b   (first_time_weapon).w
        bne.s   .attach
        st      (first_time_weapon).w
        move.l  #held_weapon_message,(sequence_pointer).w
.attach:
        bra.w   func_0B02D6
.leave: rts
        ENDS_AT func_0AFA6A, 0x0AFA6A, 0x0AFA9C

| An object held with the action button: attached with it, else nothing.
        CHANGES func_0AFA9C, func_0B02D6
func_0AFA9C:
        bne.w   func_0B02D6
        rts
        ENDS_AT func_0AFA9C, 0x0AFA9C, 0x0AFAA2

| An extra life: its first-time message when the option byte allows it and
| the main character takes it; the life (or the points at 9 lives) shown
| 16 pixels above the object, for the player record, which the extra life
| takes in A0 (A0 and A2 are exchanged around the call, so A0 is the
| object again after it); the object removed. D1.w/D2.w := the display's
| X and Y.
        CHANGES func_0AFAA2, d1, d2, func_0B3A10, func_0B02BE
| A0 and A2 are exchanged around the extra life's call and exchanged back.
        CONTRACT_EXCEPT func_0AFAA2, self, reload, a0, a2
func_0AFAA2:
        tst.b   (option_bytes).w
        beq.s   .life
        tst.b   (alt_character_flag).w
        bne.s   .life
        tst.b   (first_time_extra_life).w
        bne.s   .life
        st      (first_time_extra_life).w
        move.l  #extra_life_message,(sequence_pointer).w
.life:  move.w  object_x(a0),d1
        move.w  object_y(a0),d2
        subi.w  #16,d2
        exg     a0,a2
        bsr.w   func_0B3A10
        exg     a0,a2
        bra.w   func_0B02BE
        ENDS_AT func_0AFAA2, 0x0AFAA2, 0x0AFAD6

| Health: below 5 (unsigned, whatever the maximum health says) the sound
| 26, the sparkle and one health more, the object removed; at 5 or more
| 10000 points with the sound and the sparkle instead.
        CHANGES func_0AFAD6, d3, func_1FD922, func_0A4D0C, func_0B0298, func_0B02BE
func_0AFAD6:
        cmpi.w  #5,player_health(a2)
        bcc.s   .points
        move.l  d0,-(sp)
        moveq   #26,d0
        jsr     (func_1FD922).l            | play the health's sound
        move.l  (sp)+,d0
        jsr     (func_0A4D0C).l            | the sparkle
        addq.w  #1,player_health(a2)
        bra.w   func_0B02BE
.points:
        move.l  #10000,d3
        jmp     (func_0B0298).l
        ENDS_AT func_0AFAD6, 0x0AFAD6, 0x0AFB04

        CODE    0x0AFC12
| The follower pickup: refused (the object stays) while the player's form
| byte is negative, the second character is controlled or a protection
| level is up. Otherwise the form := $FF with the sound 68; in levels with
| the sprite attribute mode the follower effect (kind 26, handed the
| player record in D3, at 0/0) comes with its first-time message; the
| object removed. Clobbers D1-D3 on that path.
        CHANGES func_0AFC12, d0, d1, d2, d3, func_1FD922, func_0A4DF4, func_0B02BE
func_0AFC12:
        tst.b   object_form(a2)
        bmi.s   .refused
        tst.b   (alt_character_flag).w
        bne.s   .refused
        tst.b   player_protect_count(a2)
        bne.s   .refused
        st      object_form(a2)
        move.l  d0,-(sp)
        moveq   #68,d0
        jsr     (func_1FD922).l            | play the follower's sound
        move.l  (sp)+,d0
        tst.b   (sprite_attr_mode).w
        beq.s   .remove
        move.w  #26,d0                     | the follower effect
        moveq   #0,d1
        moveq   #0,d2
        move.l  a2,d3
        jsr     (func_0A4DF4).l
        tst.b   (first_time_follower).w
        bne.s   .remove
        st      (first_time_follower).w
        move.l  #follower_message,(sequence_pointer).w
.remove:
        jmp     (func_0B02BE).l
.refused:
        rts
| The room up to the harmful object holds nothing this program reaches.
        .fill   (0x0AFC6A - 0x0AFC12 - (. - func_0AFC12)) / 2, 2, 0x4AFC
        ENDS_AT func_0AFC12, 0x0AFC12, 0x0AFC6A

| A harmful object: 5000 points (no sound of its own) when the second
| character touches it; the main character takes a hit with the strong
| knock-back (its result not read) and the object goes on into the removal
| below.
        CHANGES func_0AFC6A, d3, func_0B02AC, func_0B356A, func_0AFC80
func_0AFC6A:
        tst.b   (alt_character_flag).w
        beq.s   .main
        move.l  #5000,d3
        bra.w   func_0B02AC
.main:  jsr     (func_0B356A).l

| A vanishing object: removed.
        CHANGES func_0AFC80, func_0B02BE
func_0AFC80:
        bra.w   func_0B02BE
        ENDS_AT func_0AFC6A, 0x0AFC6A, 0x0AFC84

        CODE    0x0AFD64
| The level item: the sound 27 and the level's item flag; the main
| character's first one shows its message with the sparkle; with the
| five-piece set complete (progress_vars+2 = 31) 500000 points with the
| sound and the sparkle, else the object is only removed.
        CHANGES func_0AFD64, d3, func_1FD922, func_0A4D0C, func_0B0298, func_0B02BE
func_0AFD64:
        move.l  d0,-(sp)
        moveq   #27,d0
        jsr     (func_1FD922).l            | play the level item's sound
        move.l  (sp)+,d0
        st      (level_loop_flags).w
        tst.b   (first_time_level_item).w
        bne.s   .set
        tst.b   (alt_character_flag).w
        bne.s   .set
        st      (first_time_level_item).w
        move.l  #level_item_message,(sequence_pointer).w
        jsr     (func_0A4D0C).l            | the sparkle
.set:   cmpi.b  #31,(progress_vars+2).w
        bne.w   func_0B02BE
        move.l  #500000,d3
        jmp     (func_0B0298).l
        ENDS_AT func_0AFD64, 0x0AFD64, 0x0AFDA8

| Weapon item of type 1, which refills the first protection level: at
| protection level 1 its hits := 2 and the item goes without a sound; at
| any other level it is a weapon item.
        CHANGES func_0AFDA8, func_0B02BE, func_0AFDDE
func_0AFDA8:
        cmpi.b  #1,player_protect_count(a2)
        bne.s   func_0AFDDE
        move.b  #2,player_protect_hits(a2)
        bra.w   func_0B02BE
        ENDS_AT func_0AFDA8, 0x0AFDA8, 0x0AFDBA

| Weapon item of type 3, which refills the second protection level (4
| hits), as above.
        CHANGES func_0AFDBA, func_0B02BE, func_0AFDDE
func_0AFDBA:
        cmpi.b  #2,player_protect_count(a2)
        bne.s   func_0AFDDE
        move.b  #4,player_protect_hits(a2)
        bra.w   func_0B02BE
        ENDS_AT func_0AFDBA, 0x0AFDBA, 0x0AFDCC

| Weapon item of type 4, which refills the third protection level (6
| hits), as above.
        CHANGES func_0AFDCC, func_0B02BE, func_0AFDDE
func_0AFDCC:
        cmpi.b  #3,player_protect_count(a2)
        bne.s   func_0AFDDE
        move.b  #6,player_protect_hits(a2)
        bra.w   func_0B02BE
        ENDS_AT func_0AFDCC, 0x0AFDCC, 0x0AFDDE

| The button condition again (Z from D1.w) after the refill's compare.
        CHANGES func_0AFDDE, func_0AFDE0
func_0AFDDE:
        tst.w   d1

| A weapon item of type contact kind - 21. One whose item_pickup_mark is
| not negative is an object held with the action button (Z on entry) and
| ignored without it. Otherwise: another type replaces the player's type
| (the level kept) with the sound 12; the same type below level 5 raises
| the level by one with the sound 13; the same type at level 5 or more
| pays the weapon points table's long of the type (no sound of its own).
| The item is removed. D0.w := the type (times 4 on the points path, with
| A5 := the table; the removal then changes A5 again).
        CHANGES func_0AFDE0, d0, d3, func_0B02D6, func_1FD922, func_0B02BE, func_0B02AC
func_0AFDE0:
        beq.s   .no_button
        tst.b   item_pickup_mark(a0)
        bpl.w   func_0B02D6                | held like an object
        bra.s   .collect
.no_button:
        tst.b   item_pickup_mark(a0)
        bmi.s   .collect
        rts
.collect:
        moveq   #0,d0
        move.b  object_type_index(a0),d0
        subi.w  #21,d0
        cmp.b   object_weapon(a2),d0
        beq.s   .same
        move.b  d0,object_weapon(a2)       | another type: the level stays
        move.l  d0,-(sp)
        moveq   #12,d0
        bra.s   .sound
.same:  cmpi.b  #5,weapon_level(a2)
        bcc.s   .points
        addq.b  #1,weapon_level(a2)
        move.l  d0,-(sp)
        moveq   #13,d0
.sound: jsr     (func_1FD922).l            | play the weapon's sound
        move.l  (sp)+,d0
        bra.w   func_0B02BE
.points:
        asl.w   #2,d0
        lea     (weapon_points_table).l,a5
        move.l  0(a5,d0.w),d3
        bra.w   func_0B02AC
        ENDS_AT func_0AFDE0, 0x0AFDE0, 0x0AFE3A

        CODE    0x0AFE58
| The long invulnerability: the music 15 unless it plays already (D0 := 15
| then), 1000 frames more on the invulnerability timer (word), the
| sparkle, and the object removed.
        CHANGES func_0AFE58, d0, func_1FD83C, func_0A4D0C, func_0B02BE
func_0AFE58:
        cmpi.w  #15,(music_current).w
        beq.s   .playing
        moveq   #15,d0
        jsr     (func_1FD83C).l            | start the music 15
.playing:
        addi.w  #1000,object_invuln_timer(a2)
        jsr     (func_0A4D0C).l            | the sparkle
        jmp     (func_0B02BE).l
        ENDS_AT func_0AFE58, 0x0AFE58, 0x0AFE7A

| The counted item: the sound 11, one more on the pickup count
| (score_thresholds) and on the level's second counter, and 50 points
| without the sparkle; the object removed.
        CHANGES func_0AFE7A, d3, func_1FD922, func_0B02AC
func_0AFE7A:
        move.l  d0,-(sp)
        moveq   #11,d0
        jsr     (func_1FD922).l            | play the counted item's sound
        move.l  (sp)+,d0
        addq.w  #1,(score_thresholds).w
        addq.w  #1,(level_counters+2).w
        moveq   #50,d3
        jmp     (func_0B02AC).l
        ENDS_AT func_0AFE7A, 0x0AFE7A, 0x0AFE96
