# cmake -DBUILD=<windows build> -DOUT=<empty folder> -DVERSION=<version> -DAPP_ID=<app id> -DVENDOR=<vendor>
#       -DOBJDUMP=<objdump> -DWRESTOOL=<wrestool> -DICOTOOL=<icotool> -DSTRINGS=<strings> -P CheckWindowsPackage.cmake
cmake_minimum_required(VERSION 3.25)
# The zip holds one folder, kov-VERSION-win64, with kov.exe, the README and the licence as text
# that Windows opens; kov.exe needs no DLL but those every Windows 10 and 11 has, and carries
# what Windows asks of a program from the internet, in one table of checks over its headers
# (objdump -p) and its resources (wrestool).
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND cpack -G ZIP -B ${OUT} WORKING_DIRECTORY ${BUILD} RESULT_VARIABLE failed OUTPUT_QUIET)
set(folder kov-${VERSION}-win64)
set(zip ${OUT}/${folder}.zip)
if(failed OR NOT EXISTS ${zip})
  message(FATAL_ERROR "cpack -G ZIP made no ${zip}")
endif()
file(ARCHIVE_EXTRACT INPUT ${zip} DESTINATION ${OUT}/unpacked)
file(GLOB_RECURSE packed RELATIVE ${OUT}/unpacked ${OUT}/unpacked/*)
list(SORT packed)
if(NOT packed STREQUAL "${folder}/LICENSE.txt;${folder}/README.txt;${folder}/kov.exe")
  message(FATAL_ERROR "the zip holds ${packed}, not kov.exe, README.txt and LICENSE.txt in ${folder}/")
endif()
set(program ${OUT}/unpacked/${folder}/kov.exe)
foreach(text README.txt LICENSE.txt)
  # Read as bytes (a text read drops the CRs), one pair of hex digits and a space each: a LF
  # (0a) must come after a CR (0d).
  file(READ ${OUT}/unpacked/${folder}/${text} content HEX)
  string(REGEX REPLACE "(..)" "\\1 " bytes "${content}")
  if(bytes MATCHES "(^|([1-9a-f].|0[0-9a-ce-f]) )0a ")
    message(FATAL_ERROR "${text} has a line that does not end in CR LF")
  endif()
endforeach()

# What each check reads.
execute_process(COMMAND ${OBJDUMP} -p ${program} OUTPUT_VARIABLE headers RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot read kov.exe's headers")
endif()
execute_process(COMMAND ${WRESTOOL} -x --type=group_icon ${program} OUTPUT_FILE ${OUT}/kov.ico RESULT_VARIABLE failed)
execute_process(COMMAND ${ICOTOOL} -l ${OUT}/kov.ico OUTPUT_VARIABLE icons)
execute_process(COMMAND ${WRESTOOL} -x --raw --type=version ${program} OUTPUT_FILE ${OUT}/version.res)
execute_process(COMMAND ${STRINGS} -el -n 3 ${OUT}/version.res OUTPUT_VARIABLE version)
execute_process(COMMAND ${WRESTOOL} -x --raw --type=24 ${program} OUTPUT_VARIABLE manifest)

# Each row: what is checked; what it is read from; the pattern that must be there.
set(tab "\t")
set(checks
  "ASLR, relocatable|headers|\n${tab}+DYNAMIC_BASE\n"
  "ASLR with a 64-bit base|headers|\n${tab}+HIGH_ENTROPY_VA\n"
  "DEP|headers|\n${tab}+NX_COMPAT\n"
  "no terminal-server shims|headers|\n${tab}+TERMINAL_SERVICE_AWARE\n"
  "subsystem version 6.0|headers|MajorSubsystemVersion${tab}6\nMinorSubsystemVersion${tab}0\n"
  "DLLs from the system's folder only|headers| SetDefaultDllDirectories\n"
  "company|version|\nCompanyName\n${VENDOR}\n"
  "description|version|\nFileDescription\n[^\n]+\n"
  "file version|version|\nFileVersion\n${VERSION}\n"
  "copyright|version|\nLegalCopyright\nCopyright [0-9]+ ${VENDOR}\n"
  "product name|version|\nProductName\nKOV\n"
  "product version|version|\nProductVersion\n${VERSION}\n"
  "manifest's name and version|manifest|<assemblyIdentity type=\"win32\" name=\"${APP_ID}\" version=\"${VERSION}.0\"")
foreach(size 16 20 24 32 40 48 64 256)
  list(APPEND checks "icon of ${size} px|icons|--width=${size} --height=${size} ")
endforeach()

set(failures)
foreach(check IN LISTS checks)
  string(REPLACE "|" ";" fields "${check}")
  list(GET fields 0 what)
  list(GET fields 1 source)
  list(GET fields 2 pattern)
  if(NOT "${${source}}" MATCHES "${pattern}")
    list(APPEND failures "${what} (not in the ${source})")
  endif()
endforeach()
if(failures)
  string(REPLACE ";" "\n  " listed "${failures}")
  message(FATAL_ERROR "kov.exe lacks:\n  ${listed}")
endif()

string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
if(NOT imports)
  message(FATAL_ERROR "cannot read kov.exe's imports")
endif()
set(system ADVAPI32.dll GDI32.dll KERNEL32.dll msvcrt.dll USER32.dll)
foreach(import ${imports})
  string(REPLACE "DLL Name: " "" dll "${import}")
  if(NOT dll IN_LIST system)
    message(FATAL_ERROR "kov.exe needs ${dll}, which Windows does not bring")
  endif()
endforeach()
