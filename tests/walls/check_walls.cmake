# Reads every source of every room once and holds its includes, and what the build lets each
# room reach, against the table of allowed arrows.
#
#   cmake -DHOUSE=<root> -DARROWS=<file> [-DREACH=<file>] -P check_walls.cmake
#
# ARROWS has one line per room: "room|allowed|forbidden", where allowed lists the rooms (or
# single headers, "frames/palette.h") the room may include, separated by commas, and forbidden
# is a regular expression for system headers the room must not include (empty: none).
# REACH has one line per room: "room|what its targets can include through the build", by
# commas. Every
# fault is printed as "file:line: ..." and the script fails if there is any.

cmake_minimum_required(VERSION 3.25)

if(NOT HOUSE OR NOT ARROWS)
  message(FATAL_ERROR "usage: cmake -DHOUSE=<root> -DARROWS=<file> [-DREACH=<file>] -P check_walls.cmake")
endif()

file(STRINGS ${ARROWS} arrow_lines)
set(rooms)
foreach(line IN LISTS arrow_lines)
  string(REGEX MATCH "^([^|]*)\\|([^|]*)\\|(.*)$" row "${line}")
  if(NOT row)
    message(FATAL_ERROR "${ARROWS}: not a row of the table: ${line}")
  endif()
  list(APPEND rooms ${CMAKE_MATCH_1})
  string(REPLACE "," ";" allowed_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
  set(forbidden_${CMAKE_MATCH_1} "${CMAKE_MATCH_3}")
endforeach()

set(faults 0)
macro(fault text)
  message("${text}")
  math(EXPR faults "${faults} + 1")
endmacro()

# True in `out` if `header` (a path from the project root) is one the room may include.
function(may_include room header out)
  string(REGEX MATCH "^[^/]+" target_room "${header}")
  if(target_room STREQUAL room OR header IN_LIST allowed_${room} OR target_room IN_LIST allowed_${room})
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

set(files_read 0)
set(includes_read 0)
foreach(room IN LISTS rooms)
  if(NOT IS_DIRECTORY ${HOUSE}/${room})
    fault("${room}/: a room of the table that is not in the house")
    continue()
  endif()
  file(GLOB_RECURSE sources RELATIVE ${HOUSE} ${HOUSE}/${room}/*.h ${HOUSE}/${room}/*.cpp)
  foreach(source IN LISTS sources)
    math(EXPR files_read "${files_read} + 1")
    file(STRINGS ${HOUSE}/${source} lines)
    set(number 0)
    foreach(line IN LISTS lines)
      math(EXPR number "${number} + 1")
      if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([\"<])([^\">]+)[\">]")
        continue()
      endif()
      math(EXPR includes_read "${includes_read} + 1")
      set(header "${CMAKE_MATCH_2}")
      if(CMAKE_MATCH_1 STREQUAL "<")
        if(forbidden_${room} AND header MATCHES "${forbidden_${room}}")
          fault("${source}:${number}: includes <${header}>, which ${room}/ must not use")
        endif()
      elseif(header MATCHES "(^|/)\\.\\.(/|$)")
        fault("${source}:${number}: includes \"${header}\" by a path that climbs out of its folder")
      elseif(NOT header MATCHES "/")
        fault("${source}:${number}: includes \"${header}\" without its room; write \"${room}/${header}\"")
      else()
        may_include(${room} "${header}" allowed)
        if(NOT allowed)
          string(REGEX MATCH "^[^/]+" target_room "${header}")
          fault("${source}:${number}: includes \"${header}\", but ${room}/ may not include ${target_room}/")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

# What the build lets a room include must be no more than the table allows: a link that
# reaches further makes a wall of paper even while no file uses it yet.
if(REACH)
  file(STRINGS ${REACH} reach_lines)
  foreach(line IN LISTS reach_lines)
    string(REGEX MATCH "^([^|]*)\\|(.*)$" row "${line}")
    set(room ${CMAKE_MATCH_1})
    string(REPLACE "," ";" reached "${CMAKE_MATCH_2}")
    if(NOT room IN_LIST rooms)
      fault("${room}/: built as a room but missing from the table of arrows")
      continue()
    endif()
    foreach(header IN LISTS reached)
      may_include(${room} "${header}" allowed)
      if(NOT allowed)
        fault("${room}/: its targets link a library that publishes ${header}, which the table does not allow")
      endif()
    endforeach()
  endforeach()
endif()

if(faults GREATER 0)
  message(FATAL_ERROR "walls: ${faults} fault(s) in ${files_read} files")
endif()
if(files_read EQUAL 0)
  message(FATAL_ERROR "walls: no source read under ${HOUSE}")
endif()
message("walls: ${files_read} files and ${includes_read} includes, every one within the walls")
