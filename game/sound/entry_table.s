| The sound driver's entry table: all game code reaches the driver by
| calling a 4-byte slot of this table, each slot a branch to the routine
| that does the work, which returns straight to the caller. The slots not
| listed here are never called.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x184ACC
| Slot 0: voice slot state (D0.w slot; Z clear while it plays).
        CHANGES func_184ACC, func_182CA4
func_184ACC:
        bra.w   func_182CA4

        CODE    0x184AD8
| Slot 3: voice slot stop (D0.w slot, negative = none).
        CHANGES func_184AD8, func_182CE0
func_184AD8:
        bra.w   func_182CE0

        CODE    0x184AF0
| Slot 9: the song plays once.
        CHANGES func_184AF0, func_182D38
func_184AF0:
        bra.w   func_182D38

| Slot 10: the song loops.
        CHANGES func_184AF4, func_182D16
func_184AF4:
        bra.w   func_182D16

| Slot 11: driver parameter byte at $0276 (D0.b).
        CHANGES func_184AF8, func_182FAE
func_184AF8:
        bra.w   func_182FAE

        CODE    0x184B04
| Slot 14: driver parameter byte at $027D (D0.b).
        CHANGES func_184B04, func_182E54
func_184B04:
        bra.w   func_182E54

| Slot 15: stop or fade code (D0.b).
        CHANGES func_184B08, func_182E2C
func_184B08:
        bra.w   func_182E2C

        CODE    0x184B14
| Slot 18: channel levels (D0.b level, D1.w channel mask).
        CHANGES func_184B14, func_182EA8
func_184B14:
        bra.w   func_182EA8

| Slot 19: voice slot start (A0, D0.l, D1.w, D2.b; D0.l = slot or -1).
        CHANGES func_184B18, func_1833CE
func_184B18:
        bra.w   func_1833CE

| Slot 20: the per-frame handshake (Z clear when the driver's status is set).
        CHANGES func_184B1C, func_182E74
func_184B1C:
        bra.w   func_182E74

| Slot 21: command 6.
        CHANGES func_184B20, func_182EDA
func_184B20:
        bra.w   func_182EDA

| Slot 22: channel flags (D0 bits 0-5).
        CHANGES func_184B24, func_182FCE
func_184B24:
        bra.w   func_182FCE

        CODE    0x184B2C
| Slot 24: effect command (D0.w number, D1.b priority).
        CHANGES func_184B2C, func_1830C0
func_184B2C:
        bra.w   func_1830C0

| Slot 25: the driver start.
        CHANGES func_184B30, func_18300A
func_184B30:
        bra.w   func_18300A

| Slot 26: song start (D0.w number).
        CHANGES func_184B34, func_18306A
func_184B34:
        bra.w   func_18306A
