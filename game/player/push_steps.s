| The push speed steps, the drops of carried items as new kind-8 objects
| and the release of the attached object by its type.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0B508E
| Steps a speed toward the left by an amount. Moving right, the speed is
| braked and, past zero, turns left with the overshoot (its complement);
| a reversal that leaves less than 1/16 pixel a frame ends at rest. At
| rest or already moving left, the amount is added and the direction is
| left.
| In: D6.l = magnitude 16.16, D7.b = direction (0 right, $FF left, 1 at
| rest), D1.l = amount. Out: D6, D7 (D7.l = 1 when it comes to rest).
func_0B508E:
        tst.b   d7
        bne.s   .add
        sub.l   d1,d6
        bpl.s   .done
        not.b   d7
        not.l   d6
        cmpi.l  #0x1000,d6
        bcc.s   .done
        moveq   #0,d6
        moveq   #1,d7
        rts
.add:
        add.l   d1,d6
        move.b  #0xFF,d7
.done:
        rts

| Steps a speed toward the right by an amount: the mirror image of
| func_0B508E (moving left it brakes and, past zero, turns right).
| In: D6.l = magnitude, D7.b = direction, D1.l = amount. Out: D6, D7.
func_0B50B0:
        tst.b   d7
        bpl.s   .add
        sub.l   d1,d6
        bpl.s   .done
        not.b   d7
        not.l   d6
        cmpi.l  #0x1000,d6
        bcc.s   .done
        moveq   #0,d6
        moveq   #1,d7
        rts
.add:
        add.l   d1,d6
        clr.b   d7
.done:
        rts
        ENDS_AT func_0B508E, 0x0B508E, 0x0B50D0

        CODE    0x0B537A
| Spawns a kind-8 object at an offset from a record's position.
| In: A0 = the record, D0.w = object word, D1.w/D2.w = X/Y offset, D4 and
| shared_params as the kind-8 spawn takes them. Out: D3.w = X + D1, D6.w
| = Y + D2 (upper words kept), then the kind-8 spawn's own results (the
| new object in last_spawned_object).
func_0B537A:
        move.w  object_x(a0),d3
        add.w   d1,d3
        move.w  object_y(a0),d6
        add.w   d2,d6
        jmp     (func_0A5DAE).l
        ENDS_AT func_0B537A, 0x0B537A, 0x0B538A

        CODE    0x0B53BC
| Drops the item of carry mode 1 as the kind-8 object of type $1F.
| In: A0 = player record. Out: D0.w = $081F, and the shared drop's results.
func_0B53BC:
        move.w  #0x081F,d0
        bra.s   func_0B53C6

| Drops the item of carry mode 2 as the kind-8 object of type $20, running
| on into the shared drop.
| In: A0 = player record. Out: D0.w = $0820, and the shared drop's results.
func_0B53C2:
        move.w  #0x0820,d0
        ENDS_AT func_0B53BC, 0x0B53BC, 0x0B53C6

        CODE    0x0B54E0
| Releases the object attached to the player through the release handler
| of its type: 9, 10, 16, 8 and 11 have their own, every other type the
| general one, which follows.
| In: A0 = player record. Out: A1 = the attached object, and the
| handler's results.
func_0B54E0:
        movea.l player_attached(a0),a1
        cmpi.b  #9,object_type_index(a1)
        beq.s   func_0B546E
        cmpi.b  #10,object_type_index(a1)
        beq.w   func_0B5442
        cmpi.b  #16,object_type_index(a1)
        beq.w   func_0B547C
        cmpi.b  #8,object_type_index(a1)
        beq.s   func_0B5496
        cmpi.b  #11,object_type_index(a1)
        beq.s   func_0B54BA
        ENDS_AT func_0B54E0, 0x0B54E0, 0x0B5510
