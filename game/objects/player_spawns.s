| Objects that come from the current player: its shot, and the pieces that
| leave it with its own motion plus a launch vector. Both are set up as
| kind-8 objects by one initialisation and get a spin word: $0080 | the
| angle's 32-step direction, with bit 15 (the sense of the turn) set when
| the X direction is negative or both directions are still unset (1).
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0A5BFA
| Releases a piece with the current player's motion plus a vector at an
| angle. No register is saved. The initialisation runs before the player
| is loaded into A1, so the piece's facing is the word at
| number_text_buffer + 20 ($FFF864), where the allocation left A1.
| In: D0.w = kind/type word, D5.w = angle (0-511, not reduced), D6.w/D7.w
| = X/Y in pixels. Out: full pool: Z set, D1 = 0; else A0 = the piece
| (last_spawned_object), A1 = the current player, A2-A5 = the piece's X/Y
| direction bytes and X/Y speeds, and the launch step's result (it is
| jumped to, in the player's movement mode). D0-D7 changed.
        CHANGES func_0A5BFA, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a2, a3, a4, a5, func_0B08EE
func_0A5BFA:
        move.l  #0xFF000000+number_text_buffer,d1
        moveq   #0,d2
        bsr.w   func_0A58F4
        beq.s   .none
        bsr.w   func_0A5C74
        movea.l (player_object_ptr).w,a1
        move.l  object_x_speed(a1),object_x_speed(a0)
        move.l  object_y_speed(a1),object_y_speed(a0)
        move.b  object_x_dir(a1),object_x_dir(a0)
        move.b  object_y_dir(a1),object_y_dir(a0)
        lea     object_x_dir(a0),a2
        lea     object_y_dir(a0),a3
        lea     object_x_speed(a0),a4
        lea     object_y_speed(a0),a5
        move.b  object_move_mode(a1),(shared_params).w  | the launch mode
        move.w  d5,d1
        lsr.w   #4,d1
        ori.w   #0x0080,d1
        move.w  d1,object_spin(a0)
        tst.b   (a2)
        bmi.s   .turn
        ble.s   .spun
        tst.b   (a3)
        ble.s   .spun
.turn:  move.b  #0x80,object_spin(a0)
.spun:  move.w  d5,d0
        moveq   #8,d7
        jsr     (func_0B659E).l
        jmp     (func_0B08EE).l
.none:  rts
        .fill   (0x0A5C74 - 0x0A5BFA - (. - func_0A5BFA)) / 2, 2, 0x4AFC
        ENDS_AT func_0A5BFA, 0x0A5BFA, 0x0A5C74

| The common initialisation of a shot or piece: a kind-8 object at D6/D7
| (its spawn point too), 16 x 16, in state 2 and airborne, its animation
| step from all 8 bits of the type, the facing of the record in A1.
| In: A0 = record, A1 = a record whose facing word it takes, D0.w =
| kind/type word, D6.w/D7.w = X/Y. Out: D0.w = 4 x the type byte.
        CHANGES func_0A5C74, d0
func_0A5C74:
        move.w  d6,(a0)                    | object_x
        move.w  d6,object_start_x(a0)
        move.w  d6,object_spawn_x(a0)
        move.w  d6,object_box_left(a0)
        move.w  d7,object_y(a0)
        move.w  d7,object_start_y(a0)
        move.w  d7,object_spawn_y(a0)
        move.w  d7,object_box_top(a0)
        move.w  #16,object_width(a0)
        move.w  #8,object_half_width(a0)
        move.w  #16,object_height(a0)
        andi.w  #0x00FF,d0
        add.w   d0,d0
        add.w   d0,d0
        move.w  d0,object_anim_step(a0)
        move.w  #0x00FF,object_frame_timer(a0)  | frame length 255
        move.w  object_facing_x(a1),object_facing_x(a0)
        clr.w   object_idle_count(a0)
        move.w  #0x36C8,object_bucket(a0)
        move.l  #kind8_anim_script,object_anim_script(a0)
        move.l  #kind8_anim_script,object_script(a0)
        clr.b   object_highlight(a0)
        clr.w   object_piece_offset(a0)
        clr.w   object_keep(a0)            | and object_type_flags_b
        move.b  #2,object_contact_state(a0)
        clr.b   object_type_state(a0)
        st      object_airborne(a0)
        clr.w   object_map_flags(a0)       | and the movement mode
        clr.w   object_surface_angle(a0)
        move.l  (kind8_type_flags).l,object_type_flags(a0)
        move.b  (kind8_flags_b).l,object_type_flags_b(a0)
        bset    #2,object_type_flags_2(a0)
        clr.l   object_owner(a0)
        clr.l   object_host_segment(a0)
        clr.l   object_params(a0)
        clr.w   object_type_work(a0)
        clr.l   object_type_work+2(a0)
        move.w  #0xFFF6,object_type_work+6(a0)
        move.b  #2,object_type_work+8(a0)
        clr.l   object_spin(a0)
        clr.w   object_struck_word(a0)
        rts
        .fill   (0x0A5D38 - 0x0A5C74 - (. - func_0A5C74)) / 2, 2, 0x4AFC
        ENDS_AT func_0A5C74, 0x0A5C74, 0x0A5D38

| Fires the player's shot: kind 8, type 21 + the weapon, from the current
| player's shot origin (less 120, 128), launched by the player's direction
| and motion at the speed factor 2 x (type - 18), spinning by the angle of
| the launch.
| In: A0 = the firing player record (its weapon byte). Out: full pool:
| Z set; else A0 = the shot (last_spawned_object). D0-D7, A1-A5 changed.
        CHANGES func_0A5D38, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a2, a3, a4, a5
func_0A5D38:
        moveq   #0,d0
        move.b  object_weapon(a0),d0
        addi.w  #21,d0
        ori.w   #0x0800,d0
        move.l  #0xFF000000+number_text_buffer,d1
        moveq   #0,d2
        bsr.w   func_0A58F4
        beq.s   .none
        movea.l (player_object_ptr).w,a1
        move.w  player_shot_origin_x(a1),d6
        subi.w  #120,d6
        move.w  player_shot_origin_y(a1),d7
        subi.w  #128,d7
        bsr.w   func_0A5C74
        moveq   #0,d7
        move.b  object_type_index(a0),d7
        subi.w  #18,d7
        add.w   d7,d7
        jsr     (func_0B0984).l
        move.w  (launch_angle).w,d1
        lsr.w   #4,d1
        ori.w   #0x0080,d1
        move.w  d1,object_spin(a0)
        tst.b   object_x_dir(a0)
        bmi.s   .turn
        ble.s   .none
        tst.b   object_y_dir(a0)
        ble.s   .none
.turn:  move.b  #0x80,object_spin(a0)
.none:  rts
        .fill   (0x0A5DAE - 0x0A5D38 - (. - func_0A5D38)) / 2, 2, 0x4AFC
        ENDS_AT func_0A5D38, 0x0A5D38, 0x0A5DAE
