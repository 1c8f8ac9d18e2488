# The xdg-shell and xdg-decoration protocols, generated from wayland-protocols' XML for the
# window's own toplevel where the compositor draws its decorations (libdecor keeps a copy of
# its own). Sets KOV_WAYLAND_GENERATED_SOURCES and KOV_WAYLAND_GENERATED_INCLUDE_DIRS.
pkg_get_variable(KOV_WAYLAND_PROTOCOLS wayland-protocols pkgdatadir)
pkg_get_variable(KOV_WAYLAND_SCANNER wayland-scanner wayland_scanner)
if(NOT KOV_WAYLAND_PROTOCOLS OR NOT KOV_WAYLAND_SCANNER)
  message(FATAL_ERROR "wayland-protocols and wayland-scanner are needed (Debian: wayland-protocols, libwayland-dev)")
endif()

set(KOV_WAYLAND_GENERATED_INCLUDE_DIRS ${PROJECT_BINARY_DIR}/wayland-protocols)
set(KOV_WAYLAND_GENERATED_SOURCES)
foreach(protocol stable/xdg-shell/xdg-shell unstable/xdg-decoration/xdg-decoration-unstable-v1)
  get_filename_component(name ${protocol} NAME)
  set(xml ${KOV_WAYLAND_PROTOCOLS}/${protocol}.xml)
  set(header ${KOV_WAYLAND_GENERATED_INCLUDE_DIRS}/${name}-client-protocol.h)
  set(code ${KOV_WAYLAND_GENERATED_INCLUDE_DIRS}/${name}-protocol.c)
  add_custom_command(OUTPUT ${header} ${code}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KOV_WAYLAND_GENERATED_INCLUDE_DIRS}
    COMMAND ${KOV_WAYLAND_SCANNER} client-header ${xml} ${header}
    COMMAND ${KOV_WAYLAND_SCANNER} private-code ${xml} ${code}
    DEPENDS ${xml}
    COMMENT "Generating the ${name} protocol"
    VERBATIM)
  list(APPEND KOV_WAYLAND_GENERATED_SOURCES ${header} ${code})
endforeach()
