| The screens that end a game: the end picture of the best ending (a
| full-screen picture faded in, held, a message in the message window,
| held again, faded out), and the closing screen that every ending and the
| game over reach by a jump: the shared picture with 74 sprites spiralling
| in to their homes, music 8, effect 46 on loop frames 16 and 19, and a
| press of Start, A, B or C that fades picture and music out and leads back
| to the front end.
|
| The movers keep their own area at the start of work_buffer (A5 =
| closing_sprite_words for the whole screen): a word count, 74 records of
| position, angle and radius, and their own sprite attribute table, built
| each frame and sent at the start of the next. Every routine needs A6 =
| VDP data port.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0C567C
| The end picture screen: the screen reset, the font, the picture faded
| in, 151 frames, the message (its own frames), 51 frames, the fade-out.
| Clobbers D0-D7, A0-A5 and USP (the message window's scratch).
        CHANGES func_0C567C, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a2, a3, a4, a5, usp
func_0C567C:
        jsr     (func_0C1E36).l            | screen reset
        jsr     (func_0B5A64).l            | the font
        jsr     (func_0B5DEA).l            | empty the DMA queue
        bsr.w   func_0C56B6                | the picture
        move.w  #150,d7
        jsr     (func_0B6230).l            | 151 frames
        bsr.w   func_0C572A                | the message
        moveq   #50,d7
        jsr     (func_0B6230).l            | 51 frames
        jsr     (func_0B6B38).l            | fade out
        jsr     (func_0C1E7A).l            | to its end
        rts

| The end picture: its art unpacked to ram_tile_words and sent to tile 1
| on, its 40 x 28 names on plane A with tile 0 naming tile 1, the four
| palette sources, faded in to the end.
| Clobbers D0-D6, A0, A1.
        AT      0x0C56B6
| Its list names D0-D3, A0 and A1; the unpacker, the transfer, the block
| writer and the fade services it calls change more (the fade keeps only
| A5 and A6).
        CHANGES func_0C56B6, d0, d1, d2, d3, a0, a1, func_0B6D3E, func_0B5E08, func_0C1F08, func_0B697C, func_0C1E7A
func_0C56B6:
        lea     (end_picture_art).l,a0
        lea     (ram_tile_words).l,a1
        jsr     (func_0B6D3E).l            | unpack: D0 = bytes
        move.l  d0,d3
        asr.l   #1,d3                      | words
        move.l  #ram_tile_words,d0
        move.w  #0x0020,d1                 | tile 1
        move.l  #0x40000080,d2             | VRAM write
        jsr     (func_0B5E08).l            | immediate DMA
        lea     (end_picture_names).l,a0
        lea     (0xC000).l,a1              | plane A
        moveq   #1,d0                      | base: tile 1
        move.w  #40,d1
        moveq   #28,d2
        jsr     (func_0C1F08).l            | the block of names
        move.l  #end_picture_palette,(palette_source_ptrs).w
        move.l  #script_text_palette,(palette_source_ptrs+4).w
        move.l  #script_story_palette,(palette_source_ptrs+8).w
        move.l  #script_story_palette,(palette_source_ptrs+12).w
        jsr     (func_0B697C).l            | fade toward the sources
        jsr     (func_0C1E7A).l            | to its end
        rts

| The end picture's message: the alternative one when the hidden option
| byte is set or option_word is 114, else the usual one; a frame, then the
| message window with text in palette line 1 in front.
| Clobbers what the message window changes.
        AT      0x0C572A
        CHANGES func_0C572A, func_0A08A8
func_0C572A:
        tst.b   (option_bytes).w
        bne.s   .alternative
        cmpi.w  #114,(option_word).w
        beq.s   .alternative
        move.l  #end_message_usual,(sequence_pointer).w
        bra.s   .show
.alternative:
        move.l  #end_message_alt,(sequence_pointer).w
.show:  jsr     (func_0B61C0).l            | wait for the vertical blank
        move.w  #0xA000,(text_attr).w
        jsr     (func_0A08A8).l            | the message window
        rts

| The closing screen, entered by a jump: the music stopped, the screen and
| the movers set up and faded in, music 8 unless it was the music playing,
| the loop until a press has faded everything out, both sample voices
| stopped, the slow music fade waited out, then the front end's restart.
| Never returns.
        AT      0x0C575E
        KEEPS   func_0C575E, a6
func_0C575E:
        clr.b   (presentation_state).w
        clr.w   (loop_frame_counter).w
        jsr     (func_1FDBE6).l            | stop the music
        bsr.w   func_0C57AA                | set up
        cmpi.w  #8,(music_current).w
        beq.s   .music
        moveq   #8,d0
        jsr     (func_1FD83C).l            | music 8
.music: clr.b   (life_lost_state+1).w      | the leave flag
        bsr.w   func_0C57EA                | the loop
        moveq   #0,d0
        jsr     (func_184AD8).l            | stop voice slot 0
        moveq   #1,d0
        jsr     (func_184AD8).l            | and 1
        jsr     (func_1FDC4A).l            | the slow music fade
.fade:  tst.b   (music_fade_active).w
        POLL
        bmi.s   .fade
        jmp     (func_09F4B8).l            | the front end again

| The closing screen's set-up: the queue emptied, the movers placed, VRAM
| and VSRAM cleared, the movers' tiles, the screen reset and this screen's
| layout, the shared picture on plane B, the sprite records reset, line 0
| of the palette, faded in to the end.
        AT      0x0C57AA
        KEEPS   func_0C57AA, a6
func_0C57AA:
        jsr     (func_0B5DEA).l            | empty the DMA queue
        bsr.w   func_0C5886                | the movers
        jsr     (func_0AE248).l            | clear VRAM
        jsr     (func_0AE264).l            | clear VSRAM
        bsr.w   func_0C58C8                | the movers' tiles
        bsr.w   func_0C1E36                | screen reset
        bsr.w   func_0C58E4                | the layout
        bsr.w   func_0C1E9A                | the shared picture
        jsr     (func_0A3A3A).l            | reset the sprite records
        move.l  #closing_palette,(palette_source_ptrs).w
        jsr     (func_0B697C).l            | fade toward the sources
        bsr.w   func_0C1E7A                | to its end
        rts

| The closing screen's frames until the screen is left: each a frame wait,
| the count, the queue, a fade step and the palette upload, the sprite
| table built last frame sent, the movers moved, effect 46 on frames 16
| and 19; once the press has come and the palette fade has ended, the
| queue is run once more and the music fade waited out. Until the press,
| Start, A, B or C held stops the frames until exactly those buttons are
| held, then both fades start.
        AT      0x0C57EA
        KEEPS   func_0C57EA, a6
func_0C57EA:
        jsr     (func_0B61C0).l            | wait for the vertical blank
        addq.w  #1,(loop_frame_counter).l
        jsr     (func_0B5D3E).l            | run the DMA queue
        jsr     (func_0B6A4A).l            | a fade step
        jsr     (func_0B687E).l            | the palette upload
        bsr.w   func_0C5954                | send last frame's sprites
        bsr.w   func_0C5972                | move the movers
        cmpi.w  #16,(loop_frame_counter).l
        beq.s   .sound
        cmpi.w  #19,(loop_frame_counter).l
        bne.s   .leave
.sound: move.w  d0,-(sp)
        moveq   #46,d0
        jsr     (func_1FD922).l            | effect 46
        move.w  (sp)+,d0
.leave: tst.b   (life_lost_state+1).l
        beq.s   .build
        tst.b   (palette_fade_count).l
        beq.s   .out                       | faded out
.build: bsr.w   func_0C59BE                | build the sprite table
        tst.b   (life_lost_state+1).l
        bne.s   func_0C57EA                | leaving: no more buttons
        move.b  (joypad_buttons).l,d0
        andi.b  #0xF0,d0                   | Start, A, C, B
        beq.s   func_0C57EA
.press: cmp.b   (joypad_buttons).l,d0
        POLL
        bne.s   .press                     | until exactly these are held
        st      (life_lost_state+1).l
        jsr     (func_0B6B38).l            | fade out
        jsr     (func_1FDC52).l            | the fast music fade
        bra.w   func_0C57EA
.out:   jsr     (func_0B5D3E).l            | run the DMA queue
.music_fade: tst.b   (music_fade_active).l
        POLL
        bmi.s   .music_fade
        rts

| The movers' set-up: A5 := the area, cleared, and for each mover an angle
| drawn in [0, 511), a second draw in [320, 640) that only advances the
| seed, and the radius 300.
| Out: A5 = closing_sprite_words. Clobbers D0-D2, D7, A0.
        AT      0x0C5886
        CHANGES func_0C5886, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a2, a5
func_0C5886:
        lea     (closing_sprite_words).w,a5
        movea.l a5,a0
        move.w  #616,d0                    | 617 words
.clear: clr.w   (a0)+
        dbf     d0,.clear
        lea     (mover_records).w,a0
        moveq   #73,d7
.place: moveq   #0,d0
        move.w  #511,d1
        jsr     (func_0C2372).l            | the angle
        move.w  d0,mover_angle(a0)
        move.w  #320,d0
        move.w  #640,d1
        jsr     (func_0C2372).l            | a draw left unused
        move.w  #300,mover_radius(a0)
        addq.w  #8,a0
        dbf     d7,.place
        rts

| The movers' tiles: 384 words to VRAM $0020 (tiles 1-24).
| Clobbers D0-D2, D4.
        AT      0x0C58C8
        CHANGES func_0C58C8, d0, d1, d2, d3, func_0B5E08
func_0C58C8:
        move.l  #closing_sprite_tiles,d0
        move.w  #0x0020,d1
        move.l  #0x40000080,d2             | VRAM write
        move.w  #384,d3                    | words
        jsr     (func_0B5E08).l            | immediate DMA
        rts

| The closing screen's layout: 40 cells, 64 x 32 planes, plane A at
| $C000, plane B at $E000, sprites at $B000, the scroll table and the
| window at $A000, no window, backdrop colour 0. Changes no register.
        AT      0x0C58E4
        CHANGES func_0C58E4
func_0C58E4:
        move.w  #0x8B00,4(a6)              | full-screen scrolls
        move.w  #0x8C81,4(a6)              | 40 cells
        move.w  #0x9001,4(a6)              | 64 x 32 planes
        move.w  #0x8D28,4(a6)              | H-scroll table $A000
        move.w  #0x8230,4(a6)              | plane A $C000
        move.w  #0x8407,4(a6)              | plane B $E000
        move.w  #0x8558,4(a6)              | sprite table $B000
        move.w  #0x9100,4(a6)              | no window
        move.w  #0x9200,4(a6)
        move.w  #0x8328,4(a6)              | window table $A000
        move.w  #0x8700,4(a6)              | backdrop: line 0, colour 0
        rts
| The rest of the room up to the sprite send is not used.
        .fill   22, 2, 0x4AFC

| Sends the sprite table built last frame when it has entries.
| In: A5 = closing_sprite_words. Clobbers D0-D2, D4.
        AT      0x0C5954
        CHANGES func_0C5954, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a2
func_0C5954:
        tst.w   (a5)
        beq.s   .none
        move.l  #closing_sprite_table,d0
        move.w  #0xB000,d1
        move.l  #0x40000080,d2             | VRAM write
        move.w  (a5),d3                    | words
        jsr     (func_0B5E08).l            | immediate DMA
.none:  rts

| The movers' motion: each mover with a radius turns by 8 and comes one
| nearer, its offset from home the sine service's components (through A2)
| of the angle and radius it had; every mover's position := home + offset.
| In: A5 = closing_sprite_words (kept). Clobbers D0-D7, A0-A2.
        AT      0x0C5972
        CHANGES func_0C5972, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a2
func_0C5972:
        move.l  a5,-(sp)                   | the sine service takes A5
        lea     (mover_records).w,a0
        lea     (mover_home_table).l,a1
        lea     (func_0B64E0).l,a2
        move.w  #73,d4
.move: moveq   #0,d2
        moveq   #0,d3
        move.w  mover_radius(a0),d7
        beq.s   .home                      | at home
        move.w  mover_angle(a0),d6
        addq.w  #8,mover_angle(a0)
        andi.w  #0x01FF,mover_angle(a0)
        subq.w  #1,mover_radius(a0)
        jsr     (a2)                       | D2, D3: the offsets (16.16)
        swap    d2
        swap    d3
.home:  add.w   (a1)+,d2                   | home X
        move.w  d2,(a0)                    | X
        add.w   (a1)+,d3                   | home Y
        move.w  d3,mover_y(a0)
        addq.w  #8,a0
        dbf     d4,.move
        movea.l (sp)+,a5
        rts

| The movers' sprite table: each mover inside the 352 x 256 area (mover
| coordinates, unsigned) a 2 x 2-cell sprite at its position + 112, its
| frame word by (frame_counter >> 2) + 2 per mover; links in order, the
| last 0; no mover inside: one zero entry.
| In: A5 = closing_sprite_words (kept). Clobbers D0-D3, D7, A0-A2.
        AT      0x0C59BE
        CHANGES func_0C59BE, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a2
func_0C59BE:
        clr.w   (a5)
        move.w  (frame_counter).w,d0
        asr.w   #2,d0                      | the phase
        moveq   #0,d1                      | the link
        lea     2(a5),a0                   | mover_records
        lea     594(a5),a1                 | closing_sprite_table
        moveq   #73,d7
.mover: addq.w  #2,d0
        andi.w  #6,d0
        move.w  (a0),d2                    | X
        cmpi.w  #352,d2
        bcc.s   .next                      | outside (unsigned)
        move.w  mover_y(a0),d3
        cmpi.w  #256,d3
        bcc.s   .next
        addq.b  #1,d1
        movea.l a1,a2                      | the last entry so far
        addi.w  #112,d3
        move.w  d3,(a1)+
        move.b  #5,(a1)+                   | 2 x 2 cells
        move.b  d1,(a1)+
        move.w  .frame_attrs(pc,d0.w),(a1)+
        addi.w  #112,d2
        move.w  d2,(a1)+
        addq.w  #4,(a5)
.next:  addq.w  #8,a0
        dbf     d7,.mover
        tst.w   (a5)
        bne.s   .end
        movea.l a1,a2                      | none inside: one zero entry
        clr.l   (a1)+
        clr.l   (a1)+
        move.w  #4,(a5)
.end:   clr.b   3(a2)                      | the list ends here
        rts
| mover_frame_attrs lies here, right after the routine, in the cartridge.
.frame_attrs:
        ENDS_AT func_0C567C, 0x0C567C, 0x0C5A20
