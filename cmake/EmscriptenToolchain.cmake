# Builds the site with Debian's Emscripten: the program as WebAssembly in a Worker, run by the
# page. Libraries are looked for in Emscripten's own sysroot and in the one that
# scripts/build-jpeg builds libjpeg-turbo into.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

set(KOV_WEB_DEPS ${CMAKE_CURRENT_LIST_DIR}/../build/web-deps/prefix)
list(APPEND CMAKE_FIND_ROOT_PATH ${KOV_WEB_DEPS})
# pkg-config finds the WebAssembly libraries only, never the host's.
set(ENV{PKG_CONFIG_LIBDIR} ${KOV_WEB_DEPS}/lib/pkgconfig)
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
# C++ exceptions carry the runtime's errors and the program's end, as on the desktop; Emscripten
# leaves them out unless asked.
set(CMAKE_CXX_FLAGS_INIT "-fexceptions")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fexceptions")
