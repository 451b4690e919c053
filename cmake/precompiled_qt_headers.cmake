# Precompiled headers for the targets on Qt or GoogleTest: most of their compile time goes
# into reading the same Qt, GoogleTest and standard headers again for each file. Each target
# gets the headers of the Qt modules it links, and no more, so a library cannot use a class
# it does not link without the build noticing in the other targets; a target on GoogleTest
# gets its header too. Only those headers go in: never a header of a room, so the walls
# between the rooms stay where they are. One precompiled header per module level is built
# and every other target of that level reuses it; the tests, compiled with other flags,
# have theirs, with and without GoogleTest.
#
# VELMIRUN_PRECOMPILE_HEADERS=OFF builds without them, which also shows a file that relies
# on a header it does not include itself.

option(VELMIRUN_PRECOMPILE_HEADERS "Precompile the Qt and standard headers" ON)

set(velmirun_pch_none <algorithm> <array> <cmath> <cstdint> <functional> <memory> <optional> <string>
    <vector>)
set(velmirun_pch_core ${velmirun_pch_none} <QByteArray> <QList> <QString> <QStringList>)
set(velmirun_pch_gui ${velmirun_pch_core} <QColor> <QImage> <QPainter> <QPainterPath> <QTransform>)
set(velmirun_pch_widgets ${velmirun_pch_gui} <QWidget>)

# Every target defined in folder $dir and below it.
function(velmirun_targets_below dir out)
  get_property(found DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    velmirun_targets_below(${subdir} more)
    list(APPEND found ${more})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# What decides which precompiled header $target can use, from its links:
#   ${prefix}_level  the highest Qt module level it reaches: 0 none, 1 Core, 2 Gui, 3 Widgets;
#   ${prefix}_gtest  whether it reaches GoogleTest;
#   ${prefix}_extra  the further Qt modules it reaches (Qt Svg, Qt Test, …), whose macros
#                    its files are compiled with.
function(velmirun_pch_needs target prefix)
  set(level 0)
  set(gtest OFF)
  set(extra)
  set(pending ${target})
  set(seen)
  list(LENGTH pending left)
  while(left GREATER 0)
    list(POP_FRONT pending current)
    list(LENGTH pending left)
    # GoogleTest's targets and some Qt modules' are imported in the tests' folder only: they
    # are known here by name.
    if(current MATCHES "^GTest::")
      set(gtest ON)
      continue()
    elseif(current MATCHES "^Qt6::" AND NOT current MATCHES "^Qt6::(Core|Gui|Widgets|DBus|Platform.*)$")
      list(APPEND extra ${current})
    endif()
    if(current IN_LIST seen OR NOT TARGET ${current})
      continue()
    endif()
    list(APPEND seen ${current})
    if(current STREQUAL "Qt6::Widgets")
      set(level 3)
    elseif(current STREQUAL "Qt6::Gui" AND level LESS 2)
      set(level 2)
    elseif(current STREQUAL "Qt6::Core" AND level LESS 1)
      set(level 1)
    endif()
    get_target_property(kind ${current} TYPE)
    set(links)
    if(NOT current STREQUAL target OR kind STREQUAL "INTERFACE_LIBRARY")
      get_target_property(links ${current} INTERFACE_LINK_LIBRARIES)
    else()
      get_target_property(links ${current} LINK_LIBRARIES)
    endif()
    if(NOT links)
      continue()
    endif()
    foreach(link IN LISTS links)
      # $<LINK_ONLY:name> and the like: the name inside.
      string(REGEX REPLACE "^\\$<[A-Z_]+:(.*)>$" "\\1" link "${link}")
      list(APPEND pending ${link})
    endforeach()
    list(LENGTH pending left)
  endwhile()
  list(REMOVE_DUPLICATES extra)
  list(SORT extra)
  set(${prefix}_level ${level} PARENT_SCOPE)
  set(${prefix}_gtest ${gtest} PARENT_SCOPE)
  set(${prefix}_extra ${extra} PARENT_SCOPE)
endfunction()

function(velmirun_precompile_qt_headers)
  velmirun_targets_below(${PROJECT_SOURCE_DIR} targets)
  set(tests_folder ${PROJECT_SOURCE_DIR}/tests)
  set(level_names none core gui widgets)
  # A file may use a header precompiled with fewer macros than it is compiled with, never
  # with more. A group is the targets alike in level, GoogleTest and folder (the tests are
  # compiled with flags of their own, see tests/CMakeLists.txt); its header is made by a
  # target with no macros beyond the group's. A target with macros of its own (compile
  # definitions, a further Qt module's, Qt Test's naming its folder) uses its group's header,
  # or, where the group has none, one shared with the targets of its folder that have the
  # same macros. A header serves at least four files: one for fewer costs more to make
  # than it saves.
  set(fewest 4)
  set(plain)
  set(own_macros)
  foreach(target IN LISTS targets)
    get_target_property(kind ${target} TYPE)
    get_target_property(excluded ${target} EXCLUDE_FROM_ALL)
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    # Targets left out of the build are left as they are.
    if(NOT kind MATCHES "^(STATIC_LIBRARY|EXECUTABLE|OBJECT_LIBRARY)$" OR excluded OR NOT sources)
      continue()
    endif()
    velmirun_pch_needs(${target} needs)
    if(needs_level EQUAL 0 AND NOT needs_gtest)
      continue()
    endif()
    list(GET level_names ${needs_level} name)
    set(group ${name})
    get_target_property(folder ${target} SOURCE_DIR)
    cmake_path(IS_PREFIX tests_folder ${folder} in_tests)
    if(in_tests)
      string(APPEND group "_tests")
    endif()
    if(needs_gtest)
      string(APPEND group "_gtest")
    endif()
    get_target_property(definitions ${target} COMPILE_DEFINITIONS)
    if(definitions OR needs_extra)
      string(MD5 macros "${folder};${definitions};${needs_extra}")
      set(velmirun_pch_macros_${target} ${group}_${macros})
      list(APPEND own_macros ${target})
    else()
      list(APPEND plain ${target})
    endif()
    set(velmirun_pch_group_${target} ${group})
    # GoogleTest's header costs a test file more to read than Qt's.
    set(velmirun_pch_headers_${target} ${velmirun_pch_${name}})
    if(needs_gtest)
      list(APPEND velmirun_pch_headers_${target} <gtest/gtest.h>)
    endif()
    list(LENGTH sources files)
    math(EXPR velmirun_pch_files_${group} "0${velmirun_pch_files_${group}} + ${files}")
  endforeach()
  # The files each header would serve: a group's own where a plain target makes it, else
  # each set of targets with the same macros.
  foreach(target IN LISTS plain)
    set(velmirun_pch_plain_${velmirun_pch_group_${target}} ON)
  endforeach()
  foreach(target IN LISTS own_macros)
    set(group ${velmirun_pch_group_${target}})
    if(NOT DEFINED velmirun_pch_plain_${group})
      set(group ${velmirun_pch_macros_${target}})
      get_target_property(sources ${target} SOURCES)
      list(FILTER sources INCLUDE REGEX "\\.cpp$")
      list(LENGTH sources files)
      math(EXPR velmirun_pch_files_${group} "0${velmirun_pch_files_${group}} + ${files}")
    endif()
    set(velmirun_pch_group_${target} ${group})
  endforeach()

  foreach(target IN LISTS plain own_macros)
    set(group ${velmirun_pch_group_${target}})
    if(velmirun_pch_files_${group} LESS fewest)
      continue()
    elseif(DEFINED velmirun_pch_owner_${group})
      target_precompile_headers(${target} REUSE_FROM ${velmirun_pch_owner_${group}})
    else()
      target_precompile_headers(${target} PRIVATE ${velmirun_pch_headers_${target}})
      set(velmirun_pch_owner_${group} ${target})
    endif()
  endforeach()
endfunction()

if(VELMIRUN_PRECOMPILE_HEADERS)
  velmirun_precompile_qt_headers()
endif()
