#pragma once
// XCB's XKB protocol header, which names a struct member "explicit": a C++ keyword, renamed
// for the length of the header (nothing here uses that member).

#include <xcb/xcb.h>

#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wkeyword-macro"
#endif
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
