# The Debian package: `cpack -G DEB` in a build folder makes kov_<version>_<arch>.deb, installed
# under /usr, with its dependencies worked out by dpkg-shlibdeps from the libraries the program
# really links (dpkg-dev and file must be installed).

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kov)
set(CPACK_PACKAGE_VENDOR ${KOV_VENDOR})
set(CPACK_PACKAGE_CONTACT "KOV developers <developers@kov.invalid>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "flip-book viewer of a mechanical assembly taken apart")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The files keep the modes install() gives them, and every folder the staging install makes is
# rwxr-xr-x whatever the umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_PACKAGE_NAME kov)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CPACK_PACKAGE_CONTACT})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The long description, already wrapped (CPack puts the summary above it and keeps its lines).
file(READ ${PROJECT_SOURCE_DIR}/data/debian/description CPACK_DEBIAN_PACKAGE_DESCRIPTION)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/data/debian/description)

# What Debian wants in a package besides the installed files, added to cpack's staging tree just
# before it is packed (a plain `cmake --install` stays as it is): programs stripped of their
# symbols, compressed manual pages, and /usr/share/doc/kov with the copyright file and the
# compressed changelog.
set(CPACK_KOV_DEBIAN_COPYRIGHT ${PROJECT_SOURCE_DIR}/data/debian/copyright)
set(CPACK_KOV_DEBIAN_CHANGELOG ${PROJECT_SOURCE_DIR}/data/debian/changelog)
set(CPACK_KOV_STRIP ${CMAKE_STRIP})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/DebianStaging.cmake)

include(CPack)
