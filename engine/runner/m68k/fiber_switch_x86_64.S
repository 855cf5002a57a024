// Context swap between fibers on x86-64 (System V). Only the registers a
// called function must preserve are kept: the stack pointer, rbp, rbx and
// r12-r15, plus the address to continue at. Neither side changes the SSE or
// x87 control words, so they are not swapped.
//
// Context block (8 words, 64 bytes):
//   0 resume address   8 stack pointer   16 rbp   24 rbx
//  32 r12             40 r13            48 r14   56 r15

        .text

// void fiber_ctx_swap(uint64_t* save_into /* rdi */, const uint64_t* load_from /* rsi */)
        .globl  fiber_ctx_swap
        .type   fiber_ctx_swap, @function
        .p2align 4
fiber_ctx_swap:
        movq    (%rsp), %rax            // our return address
        leaq    8(%rsp), %rcx           // the stack pointer once we have returned
        movq    %rax, 0(%rdi)
        movq    %rcx, 8(%rdi)
        movq    %rbp, 16(%rdi)
        movq    %rbx, 24(%rdi)
        movq    %r12, 32(%rdi)
        movq    %r13, 40(%rdi)
        movq    %r14, 48(%rdi)
        movq    %r15, 56(%rdi)

        movq    8(%rsi), %rsp
        movq    16(%rsi), %rbp
        movq    24(%rsi), %rbx
        movq    32(%rsi), %r12
        movq    40(%rsi), %r13
        movq    48(%rsi), %r14
        movq    56(%rsi), %r15
        jmpq    *0(%rsi)
        .size   fiber_ctx_swap, .-fiber_ctx_swap

// A fresh context starts here with a 16-byte aligned stack, the entry
// function in r13 and its argument in r12. The entry never returns.
        .globl  fiber_ctx_entry
        .type   fiber_ctx_entry, @function
        .p2align 4
fiber_ctx_entry:
        xorl    %ebp, %ebp              // end of the frame chain for debuggers
        movq    %r12, %rdi
        callq   *%r13
        ud2
        .size   fiber_ctx_entry, .-fiber_ctx_entry

        .section .note.GNU-stack,"",@progbits
