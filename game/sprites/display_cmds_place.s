| The display-list commands that place things rather than choose a piece:
| the drawing origin, a linked object's box, a background block, branches
| on condition bytes, the contact point and the object's own state bytes.
| Each is reached by a jump from its slot of the interpreter's command table
| with A0 = the object, A2 = the list just past the command word, A3/A4 =
| the drawing origin and D7 = the Y adjustment of the next piece, and leaves
| by a jump back into the interpreter.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0B8124
| Command 37: nothing; the next element follows (with D7 cleared).
func_0B8124:
        jmp     func_0B79F6(pc)
