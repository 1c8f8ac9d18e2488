/* The window's icon as _NET_WM_ICON words, made by tools/iconpixels from
   data/icons/hicolor/64x64/apps/org.kov.KOV.png, linked into the program as read-only data. The
   assembler finds the file through its include path (set by CMake). */

        .section .rodata.kov_icon, "a"
        .balign 4
        .global kov_embedded_icon
        .type kov_embedded_icon, @object
kov_embedded_icon:
        .incbin "org.kov.KOV.icon-words"
kov_embedded_icon_end:
        .size kov_embedded_icon, kov_embedded_icon_end - kov_embedded_icon

        .balign 4
        .global kov_embedded_icon_words
        .type kov_embedded_icon_words, @object
kov_embedded_icon_words:
        .long (kov_embedded_icon_end - kov_embedded_icon) / 4
        .size kov_embedded_icon_words, 4

        .section .note.GNU-stack, "", @progbits
