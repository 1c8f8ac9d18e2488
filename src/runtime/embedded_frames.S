/* The frame pictures, 01.jpg ... NN.jpg, linked into the program as read-only data, and the
   sentences that say what they show (descriptions.txt, one a line, ended here by a zero byte).
   CMake gives the pictures' numbers (KOV_FRAME_NUMBERS, "01,02,...") and the assembler finds the
   files through its include path. The table of sizes is computed by the assembler, so the program needs no
   relocation to find them. Windows programs are PE/COFF, which has no symbol types or sizes and
   no stack note. */

#if defined(_WIN32)
        .section .rdata$kov_frames, "dr"
#else
        .section .rodata.kov_frames, "a"
#endif
        .balign 16
        .global kov_embedded_frames
#if !defined(_WIN32)
        .type kov_embedded_frames, @object
#endif
kov_embedded_frames:
        .irp file, KOV_FRAME_NUMBERS
kov_frame_\file:
        .incbin "\file\().jpg"
kov_frame_end_\file:
        .endr
#if !defined(_WIN32)
        .size kov_embedded_frames, . - kov_embedded_frames
#endif

        .balign 4
        .global kov_embedded_frame_sizes
#if !defined(_WIN32)
        .type kov_embedded_frame_sizes, @object
#endif
kov_embedded_frame_sizes:
        .irp file, KOV_FRAME_NUMBERS
        .long kov_frame_end_\file - kov_frame_\file
        .endr
#if !defined(_WIN32)
        .size kov_embedded_frame_sizes, . - kov_embedded_frame_sizes
#endif

        .global kov_embedded_descriptions
#if !defined(_WIN32)
        .type kov_embedded_descriptions, @object
#endif
kov_embedded_descriptions:
        .incbin "descriptions.txt"
        .byte 0
#if !defined(_WIN32)
        .size kov_embedded_descriptions, . - kov_embedded_descriptions

        .section .note.GNU-stack, "", @progbits
#endif
