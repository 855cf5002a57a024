| The level start-up: everything between the level entry and the first
| frame of a level or of map mode. With the display off it shows the
| screens that belong between levels, runs the four data steps, places the
| player and draws the status bar and both planes (levels only), picks the
| opening message, applies the start-of-level effect, starts the music and
| fades the level's palettes in with the display back on. The start-up is
| one chain of jumps; the return of its last stage goes back to the level
| entry.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0BA73E
| The level start-up. In a level the mode-$FF screen comes first. In map
| mode, once a level has been played, the progress records are updated,
| after the level story (when the level just left has one) and the status
| page when that level counted and the word at level_start_flag is clear.
| Runs on by jumps into the start-of-level effect, the music and the
| fade-in, whose return is this routine's.
| In: A6 = VDP data port. Out: display on. Clobbers D0-D7, A0-A5 and USP
| (the neighbours' registers too; the graphics scan and the plane
| streaming keep lists in USP). No register but A6 is kept for the caller.
        CHANGES func_0BA73E, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a2, a3, a4, a5, usp
func_0BA73E:
        tst.w   (level_number).w
        beq.s   .map
        bsr.w   func_0BC528                | the screen before a level
        bra.s   .display_off
.map:   tst.w   (level_start_mode).w       | the first map entry of a game:
        bmi.s   .display_off               | nothing between levels
        tst.w   (level_start_flag).w
        bne.s   .progress
        tst.b   (level_state_flag).w
        beq.s   .progress
        tst.b   (level_view_params+4).w
        beq.s   .status
        jsr     (func_0A0878).l            | the level story
.status:
        bsr.w   func_0BC456                | the status page
.progress:
        bsr.w   func_0BB516                | the progress records
.display_off:
        bclr    #6,(vdp_reg1_mirror+1).w
        move.w  (vdp_reg1_mirror).w,4(a6)
        bsr.w   func_0BA8FA                | planes, tile 0, the play words
        bsr.w   func_0BAA74                | level header, layouts, graphics
        bsr.w   func_0BA91E                | common art
        bsr.w   func_0BA98C                | pools and sprites
        tst.w   (level_number).w
        beq.s   .cleared
        bsr.w   func_0B3016                | place the player, the camera
        bsr.w   func_0BB636                | the status bar
        jsr     (func_0B24E0).l            | the background scroll
        jsr     (func_0B1DB6).l            | plane A
        jsr     (func_0B1DD0).l            | plane B
.cleared:
        clr.l   (camera_limits).w
        clr.b   (freeze_flag).w
        move.w  (level_number).w,(level_start_mode).w
        tst.w   (level_number).w           | the opening message: only on a
        beq.s   .running                | level's first start
        tst.b   (level_running_flag).w
        bne.s   .running
        tst.b   (level_start_flag).w
        bne.s   .running
        btst    #1,(level_header_bytes).w
        beq.s   .level_46
        move.l  #opening_message_header,(sequence_pointer).w
        bra.s   .running
.level_46:
        cmpi.w  #46,(level_number).w
        bne.s   .special
        move.l  #opening_message_level46,(sequence_pointer).w
        bra.s   .running
.special:
        bsr.w   func_0BB5EE                | Z clear: one of the four levels
        beq.s   .running
        move.w  (random_seed).w,d0
        andi.w  #3,d0
        add.w   d0,d0
        add.w   d0,d0
        lea     opening_message_table(pc),a4
        move.l  0(a4,d0.w),(sequence_pointer).w
.running:
        st.b    (level_running_flag).w
        tst.w   (level_number).w           | the start-of-level effect: in a
        beq.s   func_0BA86E                | level, a non-zero code picks a
        movea.l (player_object_ptr).w,a0
        move.w  player_start_effect(a0),d0
        beq.s   func_0BA86E
        subq.w  #2,d0                      | stub (code 2 the first), whose
        jmp     func_0BA850(pc,d0.w)       | effect runs on into the music

| The cartridge's opening-message table (four longs at $0BA826) lies here,
| then nothing of the program up to the effect stubs.
        .fill   (0x0BA850-0x0BA826)/2,2,0x4AFC

| The start-of-level effects by code: 2, 4, 6.
        CHANGES func_0BA850, func_0BA856
func_0BA850:
        bra.s   func_0BA856
        CHANGES func_0BA852, func_0BA85C
func_0BA852:
        bra.s   func_0BA85C
        CHANGES func_0BA854, func_0BA864
func_0BA854:
        bra.s   func_0BA864

| Code 2: the player's form byte := $FF. In: A0 = player record.
        CHANGES func_0BA856, func_0BA86A
func_0BA856:
        st.b    object_form(a0)
        bra.s   func_0BA86A

| Code 4: the player's form byte := 1. In: A0 = player record.
        CHANGES func_0BA85C, func_0BA86A
func_0BA85C:
        move.b  #1,object_form(a0)
        bra.s   func_0BA86A

| Code 6: 1000 frames of invulnerability. In: A0 = player record.
        CHANGES func_0BA864, func_0BA86A
func_0BA864:
        move.w  #1000,object_invuln_timer(a0)

| The effect is consumed. In: A0 = player record.
        CHANGES func_0BA86A, func_0BA86E
func_0BA86A:
        clr.w   player_start_effect(a0)

| The level music: the last sample effect's voice slot is stopped, and the
| level's song started unless it is already playing (a restart keeps it).
| In: none. Out: D0 changed; runs on into the fade-in.
        CHANGES func_0BA86E, d0, func_184AD8, func_1FD83C, func_0BA88E
func_0BA86E:
        move.w  (voice_slot_last).w,d0
        bmi.s   .music
        jsr     (func_184AD8).l            | stop the voice slot D0.w
.music: move.w  (level_music).w,d0
        cmp.w   (music_current).w,d0
        beq.s   func_0BA88E
        move.w  d0,(level_music+2).w
        jsr     (func_1FD83C).l            | play music D0.w

| The level's palettes and the display on: the fade starts from black
| toward the level palettes (in palette mode 3 while the player rides an
| object whose form word is 0, in the brightened mode 4 while the player's
| form is above 0), the scroll and the palette go out, the DMA queue runs
| and the display is switched on. Also called on its own.
| In: A6 = VDP data port. Out: display on. Clobbers D0-D7, A0-A5 as the
| palette and scroll services do.
| Of the registers the start-up uses (A0, A4, A5, D0) it changes the
| three address registers, and what the palette and scroll services
| change.
        CHANGES func_0BA88E, a0, a4, a5, func_0B6A3A, func_0B6B90, func_0B6BC6, func_0B697C, func_0B5AE6, func_0B5C3C, func_0B687E, func_0B5D3E
func_0BA88E:
        lea     (level_palette_ptrs).w,a0
        lea     (palette_source_ptrs).w,a4
        move.l  (a0)+,(a4)+
        move.l  (a0)+,(a4)+
        move.l  (a0)+,(a4)+
        move.l  (a0)+,(a4)+
        bsr.w   func_0B6A3A                | black
        tst.w   (level_number).w
        beq.s   .plain
        movea.l (player_object_ptr).w,a5
        cmpi.b  #3,player_held_kind(a5)
        bne.s   .bright
        movea.l player_attached(a5),a0
        tst.w   object_form(a0)
        bne.s   .bright
        bsr.w   func_0B6B90                | palette mode 3
        bra.s   .scroll
.bright:
        tst.w   object_form(a5)
        ble.s   .plain
        bsr.w   func_0B6BC6                | palette mode 4
        bra.s   .scroll
.plain: bsr.w   func_0B697C                | palette mode 0
.scroll:
        bsr.w   func_0B5AE6
        bsr.w   func_0B5C3C
        bsr.w   func_0B687E
        bsr.w   func_0B5D3E
        bset    #6,(vdp_reg1_mirror+1).w
        move.w  (vdp_reg1_mirror).w,4(a6)
        rts
