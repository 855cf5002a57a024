| A bouncing object meeting the ground: the landing step with its contact
| states and its continuation, the bounce (damping by the object's impact
| parameter record, the reflection about the floor, a landing effect and a
| brake), and the impact effects of two types: type 26 bursts on a hard
| impact, type 3 counts hard impacts and then releases a type-12 object.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0AEA88
| The bounce. Unless the impact budget is above 0: the impact effects when
| the parameter record enables them, then the fall speed's whole pixels
| halve once, twice or three times by its damping byte, and a fall of 0
| or 1 with no whole X speed left has died out. Unless an impact was
| reflected already this step (or with the budget above 0): the
| reflection about the floor's direction and effect 3 at the object. Then
| the X speed loses $6000 unless the object has stopped.
| In: A0 = the object. Out: D0 = 1 still bouncing, 0 died out, -1 removed
| by the impact effects (flags from D0); A5 kept. Clobbers D1-D7.
| The impact effects may leave A4 at object_run_split, and A3 as the
| set-up routine of the object they release leaves it; the list of
| changed registers leaves both out.
        CHANGES func_0AEA88, d0, d1, d2, d3, d4, d5, d6, d7, a3, a4
func_0AEA88:
        tst.b   object_impact_budget(a0)
        bgt.s   .reflect
        move.l  a5,-(sp)
        movea.l object_impact_params(a0),a5
        tst.b   impact_effects(a5)
        ble.s   .damp
        bsr.w   func_0AEB12
        tst.b   object_kind(a0)
        bpl.s   .damp
        movea.l (sp)+,a5
        moveq   #-1,d0
        rts
.damp:
        move.b  impact_damping(a5),d1
        movea.l (sp)+,a5
        lsr.w   object_y_speed(a0)
        tst.b   d1
        bgt.s   .damped
        lsr.w   object_y_speed(a0)
        tst.b   d1
        bmi.s   .damped
        lsr.w   object_y_speed(a0)
.damped:
        cmpi.w  #1,object_y_speed(a0)
        bhi.s   .bouncing
        tst.w   object_x_speed(a0)
        bne.s   .bouncing
        moveq   #0,d0                      | died out
        rts
.bouncing:
        tst.w   (shared_params+16).w
        bne.s   .brake
.reflect:
        moveq   #0,d7
        move.b  object_surface_angle(a0),d7
        bsr.w   func_0AEA1E
        move.w  object_x(a0),d1
        move.w  object_y(a0),d2
        jsr     (func_0A4BF6).l
.brake:
        tst.b   object_x_dir(a0)
        bgt.s   .done
        subi.l  #0x00006000,object_x_speed(a0)
        bpl.s   .done
        clr.l   object_x_speed(a0)
        move.b  #1,object_x_dir(a0)
.done:
        moveq   #1,d0
        rts
        .fill   (0x0AEB12 - 0x0AEA88 - (. - func_0AEA88)) / 2, 2, 0x4AFC
        ENDS_AT func_0AEA88, 0x0AEA88, 0x0AEB12

        CODE    0x0AEB12
| The impact effects, by the impact speed (the whole pixels of both
| speeds). Type 26 above 12 is removed with a burst. Type 3 above 6 plays
| sound 49 and counts 4; at 16 or more it releases a type-12 object (with
| itself and its place in +72/+76/+78 of the new one), sound 3 and, the
| first time and unless the options hide it, the release message; with a
| type-12 object alive it only sets its count to 20 and its height to 10.
| Every counted impact that does not find one alive bursts effect 20 and
| effects 21 at 8 pixels above the object.
| In: A0 = the object. Out: D1.w = the impact speed. The type-3 branch
| keeps D0-D7 and A5 but leaves A4 at object_run_split when it counts,
| and A3 as the released object's set-up routine leaves it: the spawn
| gives back D0-D7/A0-A2 only.
        CHANGES func_0AEB12, d1, a3, a4, func_0AEC0E
func_0AEB12:
        move.w  object_x_speed(a0),d1
        add.w   object_y_speed(a0),d1
        cmpi.b  #26,object_type_index(a0)
        bne.s   .type_3
        cmpi.w  #12,d1
        bhi.w   func_0AEC0E
        rts
.type_3:
        cmpi.b  #3,object_type_index(a0)
        bne.w   .done
        cmpi.w  #6,d1
        bls.w   .done
        movem.l d0-d7/a5,-(sp)
        move.l  d0,-(sp)
        moveq   #49,d0
        jsr     (func_1FD922).l
        move.l  (sp)+,d0
        addq.w  #4,object_impact_count(a0)
        cmpi.w  #16,object_impact_count(a0)
        bcs.s   .burst
        moveq   #12,d0
        jsr     (func_0A8CE6).l
        tst.w   d1
        beq.s   .release
        move.w  #20,object_impact_count(a0)
        move.w  #10,object_height(a0)
        bra.s   .restore
.release:
        move.w  #0x040C,d0
        move.w  object_x(a0),d3
        move.w  object_y(a0),d6
        jsr     (func_0A59AE).l
        movea.l (last_spawned_object).w,a5
        move.l  a0,object_parent(a5)
        move.w  object_x(a0),object_parent_x(a5)
        move.w  object_y(a0),object_parent_y(a5)
        move.l  d0,-(sp)
        moveq   #3,d0
        jsr     (func_1FD922).l
        move.l  (sp)+,d0
        tst.b   (option_bytes).w
        bne.s   .counted
        tst.b   (first_time_flags).w
        bne.s   .counted
        st      (first_time_flags).w
        move.l  #release_message,(sequence_pointer).w
.counted:
        move.w  #20,object_impact_count(a0)
.burst:
        move.w  object_x(a0),d1
        move.w  object_y(a0),d2
        subq.w  #8,d2
        movem.l d1-d2,-(sp)
        jsr     (func_0A4C0E).l
        movem.l (sp)+,d1-d2
        jsr     (func_0AEBE4).l
.restore:
        movem.l (sp)+,d0-d7/a5
.done:
        rts
        .fill   (0x0AEBE4 - 0x0AEB12 - (. - func_0AEB12)) / 2, 2, 0x4AFC
        ENDS_AT func_0AEB12, 0x0AEB12, 0x0AEBE4

        CODE    0x0AEC0E
| Removes the object with a burst of effect 22: queued for deletion and
| not drawn this frame.
| In: A0 = the object. Out: none. D0-D3 and D7 are saved around the
| burst and the deletion; what the deletion changes (A5) comes back.
        CHANGES func_0AEC0E, func_0A6F62
func_0AEC0E:
        movem.l d0-d3/d7,-(sp)
        bsr.w   func_0AEC24
        bsr.w   func_0A6F62
        st      (object_no_draw_flag).w
        movem.l (sp)+,d0-d3/d7
        rts
        ENDS_AT func_0AEC0E, 0x0AEC0E, 0x0AEC24

        CODE    0x0AEC92
| The landing step of a bouncing object. Contact states 4 and 5 settle to
| 3; state 6 has the object queued for deletion and ends in effect 17 at
| it. The impact count may remove the object; else the bounce, and when it
| has died out the caller's continuation in A5 takes over, on the caller's
| return address.
| In: A0 = the object, A5 = the continuation.
| Out: D0 = 1 still bouncing, -1 removed (flags from D0); else as the
| continuation or func_0A4CA4 leave them.
        CHANGES func_0AEC92, d0, func_0AE9DA, func_0AEA88, func_0A6F62, func_0A4CA4
func_0AEC92:
        move.b  object_contact_state(a0),d0
        cmpi.b  #4,d0
        beq.s   .settle
        cmpi.b  #5,d0
        beq.s   .settle
        cmpi.b  #6,d0
        bne.s   .count
        bsr.w   func_0A6F62
        jmp     (func_0A4CA4).l
.settle:
        move.b  #3,object_contact_state(a0)
.count:
        bsr.w   func_0AE9DA
        bne.s   .return
        bsr.w   func_0AEA88
        bne.s   .return
        jmp     (a5)                       | died out: the continuation
.return:
        rts
| The continuations follow in the cartridge.
        .fill   (0x0AECCA - 0x0AEC92 - (. - func_0AEC92)) / 2, 2, 0x4AFC
        ENDS_AT func_0AEC92, 0x0AEC92, 0x0AECCA
