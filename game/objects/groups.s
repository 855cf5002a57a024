| The layout's group entries: one entry that makes several entities from a
| record of the cartridge. The entity that holds the entry's slot keeps the
| group's own layout word as its saved word, so that its removal gives the
| whole group's entry back. A member not made ends the record there.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0A639E
| Places an object group: the record's first word is placed from the
| entry as an ordinary object and saves the group's word; each member
| after it is spawned at the entry's X and at the row word as handed in
| (not turned into pixels), appended to the chain behind the first, with
| its spawn point from the record. A negative member word spawns the first
| member's word again and gives its high byte to the member's type state.
| In: D0.w = layout word, D1.l = its slot, D3.w = X in pixels, D6.w = 2 x
| row. Out: none. D0, D3, D6, D7 and A0-A3 are saved around the work;
| the spawns give every data register and A0-A2 back, and their type
| routines may leave A4 and A5 changed.
        CHANGES func_0A639E, a4, a5
func_0A639E:
        movem.l d0/d3/d6-d7/a0-a3,-(sp)
        move.w  d0,-(sp)
        andi.w  #0x00FF,d0
        add.w   d0,d0
        lea     (object_group_table).l,a0
        adda.w  0(a0,d0.w),a0              | the group's record
        move.w  (a0)+,d0
        move.w  d0,(group_first_word).w
        bsr.w   func_0A59F2                | the first member, from the slot
        movea.w (sp)+,a2                   | the group's word (the flags kept)
        beq.s   .done
        movea.l (last_spawned_object).w,a1
        move.w  a2,object_layout_word(a1)
        move.l  a1,(group_chain_tail).w
.member:
        move.w  (a0),d0
        beq.s   .done
        bpl.s   .spawn
        move.w  (group_first_word).w,d0
.spawn: bsr.w   func_0A59AE
        beq.s   .done
        movea.l (group_chain_tail).w,a3
        movea.l (last_spawned_object).w,a2
        move.l  a2,object_link(a3)
        move.l  a3,object_link_prev(a2)
        move.l  a1,object_link_group(a2)
        move.l  a2,(group_chain_tail).w
        move.w  (a0)+,d0
        bpl.s   .spawn_point
        lsr.w   #8,d0
        move.b  d0,object_type_state(a2)
.spawn_point:
        move.w  (a0)+,object_spawn_x(a2)
        move.w  (a0)+,object_spawn_y(a2)
        bra.s   .member
.done:  movem.l (sp)+,d0/d3/d6-d7/a0-a3
        rts
| The room up to the next routine holds nothing this program reaches.
        .fill   (0x0A6416 - 0x0A639E - (. - func_0A639E)) / 2, 2, 0x4AFC
        ENDS_AT func_0A639E, 0x0A639E, 0x0A6416

        CODE    0x0A6416
| Places a block group: the record's first word makes a pool-B entity from
| the entry, which saves the group's word; each member is spawned by kind
| (D4 = 0) at the group's point plus its offsets, owned by the pool-B
| record and tied to a reference point in it: the record's own position
| (offset 0), or that position plus the two words at the offset and at the
| offset + 4. The member keeps the reference point's address, its distance
| from the point (also as its start point), contact state 7 and bit 2 of
| its fourth type flags. When the pool-B spawn reports an entity without
| having made one, the record it made last takes the group.
| The kind spawners give back D0-D7 and A0-A2 only: a type's set-up
| routine that a spawn runs may leave A3-A5 changed. So the member list
| is walked in A0 and the pool-B record held in A1 across the spawns.
| In: D0.w = layout word, D1.l = its slot, D3.w = X in pixels, D6.w = 2 x
| row. Out: D3, D4, D6, D7, A0-A5 kept; the pool-B spawn keeps the rest.
| Clobbers D0-D2, and USP through the pool-B spawn.
        CHANGES func_0A6416, d0, d1, d2, usp
func_0A6416:
        movem.l d3-d4/d6-d7/a0-a5,-(sp)
        move.w  d0,-(sp)
        andi.w  #0x00FF,d0
        add.w   d0,d0
        lea     (group_table).l,a0
        adda.w  0(a0,d0.w),a0              | the group's record
        move.w  (a0)+,d0
        jsr     (func_0A40DA).l            | the pool-B entity, from the slot
        movea.w (sp)+,a3                   | the group's word (the flags kept)
        beq.s   .done
        move.w  d3,(group_point_x).w
        lsl.w   #3,d6
        move.w  d6,(group_point_y).w
        movea.l (last_pool_b_entity).w,a1
        move.w  a3,pool_b_saved_word(a1)
.member:
        move.w  (a0)+,d0
        beq.s   .done
        move.b  (a0)+,d3
        ext.w   d3
        add.w   (group_point_x).w,d3
        move.b  (a0)+,d6
        ext.w   d6
        add.w   (group_point_y).w,d6
        move.w  d0,d7
        andi.w  #0xFF00,d7
        lsr.w   #6,d7                      | 4 x kind
        lea     (kind_spawn_table).l,a2
        moveq   #0,d4
        jsr     0(a2,d7.w)
        beq.s   .done
        movea.l (last_spawned_object).w,a2
        move.l  a1,object_owner(a2)
        movea.l a1,a3
        adda.w  (a0)+,a3                   | the reference point
        move.l  a3,object_host_segment(a2)
        move.w  (a3),d1
        move.w  4(a3),d2
        cmpa.l  a3,a1
        beq.s   .offsets
        add.w   (a1),d1
        add.w   4(a1),d2
.offsets:
        sub.w   d1,d3
        sub.w   d2,d6
        move.w  d3,object_params(a2)
        move.w  d6,object_params+2(a2)
        move.w  d3,object_start_x(a2)
        move.w  d6,object_start_y(a2)
        move.b  #7,object_contact_state(a2)
        bset    #2,object_type_flags_4(a2)
        bra.s   .member
.done:  movem.l (sp)+,d3-d4/d6-d7/a0-a5
| Runs on into func_0A64BA, the return.
        ENDS_AT func_0A6416, 0x0A6416, 0x0A64BA
