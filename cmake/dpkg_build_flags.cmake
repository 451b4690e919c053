# Compiles and links everything with the flags a Debian package is built with: the ones
# dpkg-buildflags gives with every hardening feature on (PIE, stack protector,
# _FORTIFY_SOURCE, RELRO, BIND_NOW). CMake reads CXXFLAGS and LDFLAGS from the environment
# but never CPPFLAGS, so the flags are asked for here, all three of them.
#
# The source and build folders are mapped to fixed names in file names, debug information
# and macros, so two builds in different folders give the same binaries.

find_program(VELMIRUN_DPKG_BUILDFLAGS_PROGRAM dpkg-buildflags REQUIRED)

foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
            ${VELMIRUN_DPKG_BUILDFLAGS_PROGRAM} --get ${kind}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE flags
    OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  set(VELMIRUN_DPKG_${kind} ${flags})
endforeach()
message(STATUS "dpkg-buildflags: ${VELMIRUN_DPKG_CPPFLAGS} ${VELMIRUN_DPKG_CXXFLAGS} / ${VELMIRUN_DPKG_LDFLAGS}")

add_compile_options(${VELMIRUN_DPKG_CPPFLAGS} ${VELMIRUN_DPKG_CXXFLAGS})
add_link_options(${VELMIRUN_DPKG_LDFLAGS})

# The compiler tries the last map given first: the build folder comes last, so it wins where
# it lies inside the source folder.
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -ffile-prefix-map=${PROJECT_BINARY_DIR}=build)

# The installed programs look for their libraries in the system folders only.
set(CMAKE_SKIP_INSTALL_RPATH ON)

# Generated moc files include their headers by a path from the include directories, not by
# one relative to the build folder, whose depth would otherwise show in the debug information.
set(CMAKE_AUTOMOC_PATH_PREFIX ON)
