| Emptying the level of its entities in one pass over the three pools:
| objects through their layout removal (their layout entries become
| placeable again; a 'SAFE' object stays), pool-B records and effects
| freed. A record freed earlier in the same pass (a chain follower freed
| with its head) reads as free when the pass reaches it.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0A888C
| Removes every live object (kind 8 through its own removal), frees every
| live pool-B record and every live effect record of the pool's count.
| In: none. Out: nothing. Clobbers D7, A0 and what the removals and frees
| change.
        CHANGES func_0A888C, d7, a0, func_0A87EE, func_0A6F0A, func_0A45C0, func_0A5894
func_0A888C:
        movea.l #0xFF000000+object_pool,a0
        moveq   #31,d7
.object:
        tst.b   object_kind(a0)
        bmi.s   .next_object               | free
        cmpi.b  #8,object_kind(a0)
        bne.s   .other_kind
        bsr.w   func_0A6F0A
        bra.s   .next_object
.other_kind:
        bsr.w   func_0A87EE
.next_object:
        lea     object_record_size(a0),a0
        dbra    d7,.object
        lea     (pool_b_records).w,a0
        moveq   #7,d7
.pool_b:
        tst.w   pool_b_state(a0)
        bmi.s   .next_pool_b               | free
        jsr     (func_0A45C0).l
.next_pool_b:
        lea     pool_b_record_size(a0),a0
        dbra    d7,.pool_b
        movea.l #0xFF000000+effect_records,a0
        move.w  (effect_count).w,d7
        subq.w  #1,d7
.effect:
        tst.w   effect_kind(a0)
        bmi.s   .next_effect               | free
        jsr     (func_0A5894).l
.next_effect:
        lea     effect_record_size(a0),a0
        dbra    d7,.effect
        rts
| The room up to the next routine holds nothing this program reaches.
        .fill   (0x0A88F0 - 0x0A888C - (. - func_0A888C)) / 2, 2, 0x4AFC
        ENDS_AT func_0A888C, 0x0A888C, 0x0A88F0

        CODE    0x0A88F0
| The clearing of a return to the stored point. While plane A's objects
| are streamed (its stream word 0) it removes the live objects but the one
| the current player has attached and those it owns (the player read anew
| for each record; the kind-8 test comes before the free test), and frees
| the live pool-B records; in any case it frees every live effect record.
| In: none. Out: nothing. Clobbers D7, A0, A1 and what the removals and
| frees change.
        CHANGES func_0A88F0, d7, a0, a1, func_0A87EE, func_0A6F0A, func_0A45C0, func_0A5894
func_0A88F0:
        tst.w   (layer_a+layer_geom_18).w
        bne.s   .effects                   | the level lies whole in the maps
        movea.l #0xFF000000+object_pool,a0
        moveq   #31,d7
.object:
        movea.l (player_object_ptr).w,a1
        cmpa.l  player_attached(a1),a0
        beq.s   .next_object               | the player's attached object
        cmpa.l  object_owner(a0),a1
        beq.s   .next_object               | owned by the player
        cmpi.b  #8,object_kind(a0)
        bne.s   .other_kind
        bsr.w   func_0A6F0A
        bra.s   .next_object
.other_kind:
        tst.b   object_kind(a0)
        bmi.s   .next_object               | free
        bsr.w   func_0A87EE
.next_object:
        lea     object_record_size(a0),a0
        dbra    d7,.object
        lea     (pool_b_records).w,a0
        moveq   #7,d7
.pool_b:
        tst.w   pool_b_state(a0)
        bmi.s   .next_pool_b               | free
        jsr     (func_0A45C0).l
.next_pool_b:
        lea     pool_b_record_size(a0),a0
        dbra    d7,.pool_b
.effects:
        movea.l #0xFF000000+effect_records,a0
        move.w  (effect_count).w,d7
        subq.w  #1,d7
.effect:
        tst.w   effect_kind(a0)
        bmi.s   .next_effect               | free
        jsr     (func_0A5894).l
.next_effect:
        lea     effect_record_size(a0),a0
        dbra    d7,.effect
        rts
| The room up to the next routine holds nothing this program reaches.
        .fill   (0x0A8972 - 0x0A88F0 - (. - func_0A88F0)) / 2, 2, 0x4AFC
        ENDS_AT func_0A88F0, 0x0A88F0, 0x0A8972
