/* The window's icon, data/icons/hicolor/64x64/apps/org.kov.KOV.png, linked into the program as
   read-only data. The assembler finds the file through its include path (set by CMake). */

        .section .rodata.kov_icon, "a"
        .global kov_embedded_icon
        .type kov_embedded_icon, @object
kov_embedded_icon:
        .incbin "org.kov.KOV.png"
kov_embedded_icon_end:
        .size kov_embedded_icon, kov_embedded_icon_end - kov_embedded_icon

        .balign 4
        .global kov_embedded_icon_size
        .type kov_embedded_icon_size, @object
kov_embedded_icon_size:
        .long kov_embedded_icon_end - kov_embedded_icon
        .size kov_embedded_icon_size, 4

        .section .note.GNU-stack, "", @progbits
