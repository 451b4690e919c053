# Runs after cpack has written the packages. CMake's -dbgsym package lists its files in
# md5sums by their absolute paths in cpack's staging folder (so it names the build folder)
# and marks the debug files executable; this writes it again as Debian's own tools do: paths
# from the root, files 0644, every time stamp SOURCE_DATE_EPOCH, so it stays reproducible.
# Like debhelper's -dbgsym packages it finds its changelog and copyright file in velmirun's
# documentation folder: velmirun is the package it depends on.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.ddeb$")
    continue()
  endif()
  set(tree "${package}.tree")
  file(REMOVE_RECURSE "${tree}")
  execute_process(COMMAND dpkg-deb -R "${package}" "${tree}" COMMAND_ERROR_IS_FATAL ANY)

  file(STRINGS "${tree}/DEBIAN/md5sums" lines)
  set(md5sums "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^([0-9a-f]+)  .*/(usr/lib/debug/.*)$" "\\1  \\2" line "${line}")
    string(APPEND md5sums "${line}\n")
  endforeach()

  # Its documentation folder is a link to velmirun's, and Source names the package both come
  # from, so checkers can tell the link stays inside one source.
  file(MAKE_DIRECTORY "${tree}/usr/share/doc")
  file(CREATE_LINK velmirun "${tree}/usr/share/doc/velmirun-dbgsym" SYMBOLIC)
  file(READ "${tree}/DEBIAN/control" control)
  if(NOT control MATCHES "\nSource:")
    string(REGEX REPLACE "(^|\n)(Package: [^\n]*\n)" "\\1\\2Source: velmirun\n" control "${control}")
    file(WRITE "${tree}/DEBIAN/control" "${control}")
  endif()

  file(WRITE "${tree}/DEBIAN/md5sums" "${md5sums}")
  file(CHMOD "${tree}/DEBIAN/md5sums" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

  file(GLOB_RECURSE debug_files "${tree}/usr/*.debug")
  if(debug_files)
    file(CHMOD ${debug_files} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endif()
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    execute_process(COMMAND find "${tree}" -exec touch -h -d "@$ENV{SOURCE_DATE_EPOCH}" {} +
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()
  execute_process(COMMAND dpkg-deb --root-owner-group -Zxz -b "${tree}" "${package}"
                  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE "${tree}")
endforeach()
