# Run by cpack on its staging tree, after the install and before the tree is packed: makes the
# tree what Debian expects of a package (see Packaging.cmake).
set(root ${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
set(file_mode OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
set(dir_mode OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The programs without symbols and without the compiler's notes, as dh_strip leaves them.
file(GLOB programs ${root}/bin/*)
foreach(program IN LISTS programs)
  execute_process(COMMAND ${CPACK_KOV_STRIP} --remove-section=.comment --remove-section=.note ${program}
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()

# gzip -9n: the best compression, and neither file name nor time stamp in the header, so that
# the same sources make the same package.
file(GLOB_RECURSE pages ${root}/share/man/*)
list(FILTER pages EXCLUDE REGEX "\\.gz$")
foreach(page IN LISTS pages)
  execute_process(COMMAND gzip -9nf ${page} COMMAND_ERROR_IS_FATAL ANY)
endforeach()

set(doc ${root}/share/doc/${CPACK_DEBIAN_PACKAGE_NAME})
file(MAKE_DIRECTORY ${doc})
file(CHMOD ${doc} ${root}/share/doc PERMISSIONS ${dir_mode})
file(COPY ${CPACK_KOV_DEBIAN_COPYRIGHT} DESTINATION ${doc} FILE_PERMISSIONS ${file_mode})
execute_process(COMMAND gzip -9nc ${CPACK_KOV_DEBIAN_CHANGELOG} OUTPUT_FILE ${doc}/changelog.gz
                COMMAND_ERROR_IS_FATAL ANY)
file(CHMOD ${doc}/changelog.gz PERMISSIONS ${file_mode})
