# Writes the frame pictures FRAMES_DIR/NN.jpg (NN from FRAME_NUMBERS, "01,02,...") into the C
# source OUTPUT as the program's embedded frames: their bytes one after the other, and a table of
# their sizes, under the names the runtime looks for (as embedded_frames.S makes them where the
# assembler can include files); and FRAMES_DIR/descriptions.txt, the sentences that say what they
# show, ended by a zero byte.
string(REPLACE "," ";" numbers "${FRAME_NUMBERS}")
set(bytes "")
set(sizes "")
foreach(number IN LISTS numbers)
  file(READ "${FRAMES_DIR}/${number}.jpg" hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," hex "${hex}")
  string(APPEND bytes "/* ${number}.jpg */\n${hex}\n")
  string(APPEND sizes "${size}u,")
endforeach()
file(READ "${FRAMES_DIR}/descriptions.txt" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," descriptions "${hex}")
file(WRITE "${OUTPUT}.new" "#include <stdint.h>\n"
  "const unsigned char kov_embedded_frames[] __attribute__((aligned(16))) = {\n${bytes}};\n"
  "const uint32_t kov_embedded_frame_sizes[] = {${sizes}};\n"
  "const char kov_embedded_descriptions[] = {\n${descriptions}0};\n")
file(RENAME "${OUTPUT}.new" "${OUTPUT}")
