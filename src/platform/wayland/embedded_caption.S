/* The caption's coverage masks, made by tools/captionmasks, linked into the program as read-only
   data. The assembler finds the file through its include path (set by CMake). */

        .section .rodata.kov_caption, "a"
        .balign 4
        .global kov_embedded_caption
        .type kov_embedded_caption, @object
kov_embedded_caption:
        .incbin "caption.masks"
kov_embedded_caption_end:
        .size kov_embedded_caption, kov_embedded_caption_end - kov_embedded_caption

        .balign 4
        .global kov_embedded_caption_bytes
        .type kov_embedded_caption_bytes, @object
kov_embedded_caption_bytes:
        .long kov_embedded_caption_end - kov_embedded_caption
        .size kov_embedded_caption_bytes, 4

        .section .note.GNU-stack, "", @progbits
