/* The 18 frame pictures, assets/frames/01.jpg ... 18.jpg, linked into the program as read-only
   data. The assembler finds the files through its include path (set by CMake). The table of
   sizes is computed by the assembler, so the program needs no relocation to find them. */

        .section .rodata.kov_frames, "a"
        .balign 16
        .global kov_embedded_frames
        .type kov_embedded_frames, @object
kov_embedded_frames:
        .irp file, 01, 02, 03, 04, 05, 06, 07, 08, 09, 10, 11, 12, 13, 14, 15, 16, 17, 18
kov_frame_\file:
        .incbin "\file\().jpg"
        .endr
kov_frames_end:
        .size kov_embedded_frames, kov_frames_end - kov_embedded_frames

        .balign 4
        .global kov_embedded_frame_sizes
        .type kov_embedded_frame_sizes, @object
kov_embedded_frame_sizes:
        .long kov_frame_02 - kov_frame_01, kov_frame_03 - kov_frame_02, kov_frame_04 - kov_frame_03
        .long kov_frame_05 - kov_frame_04, kov_frame_06 - kov_frame_05, kov_frame_07 - kov_frame_06
        .long kov_frame_08 - kov_frame_07, kov_frame_09 - kov_frame_08, kov_frame_10 - kov_frame_09
        .long kov_frame_11 - kov_frame_10, kov_frame_12 - kov_frame_11, kov_frame_13 - kov_frame_12
        .long kov_frame_14 - kov_frame_13, kov_frame_15 - kov_frame_14, kov_frame_16 - kov_frame_15
        .long kov_frame_17 - kov_frame_16, kov_frame_18 - kov_frame_17, kov_frames_end - kov_frame_18
        .size kov_embedded_frame_sizes, 18 * 4

        .section .note.GNU-stack, "", @progbits
