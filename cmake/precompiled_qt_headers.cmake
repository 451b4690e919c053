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

# The highest Qt module level that $target reaches through its links (0 none, 1 Core, 2 Gui,
# 3 Widgets) in $out, and whether it reaches GoogleTest in $gtest_out and a Qt module beyond
# those levels in $other_qt_out.
function(velmirun_qt_level target out gtest_out other_qt_out)
  set(level 0)
  set(gtest OFF)
  set(other_qt OFF)
  set(pending ${target})
  set(seen)
  list(LENGTH pending left)
  while(left GREATER 0)
    list(POP_FRONT pending current)
    list(LENGTH pending left)
    # GoogleTest's targets and those of the Qt modules beyond the three levels (Qt Test, Qt
    # Svg) may be imported in the tests' folder only: known here by name.
    if(current MATCHES "^GTest::")
      set(gtest ON)
      continue()
    elseif(current MATCHES "^Qt6::" AND NOT current MATCHES "^Qt6::(Core|Gui|Widgets|DBus)$")
      set(other_qt ON)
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
  set(${out} ${level} PARENT_SCOPE)
  set(${gtest_out} ${gtest} PARENT_SCOPE)
  set(${other_qt_out} ${other_qt} PARENT_SCOPE)
endfunction()

function(velmirun_precompile_qt_headers)
  velmirun_targets_below(${PROJECT_SOURCE_DIR} targets)
  set(tests_folder ${PROJECT_SOURCE_DIR}/tests)
  set(level_names none core gui widgets)
  # A header precompiled with a macro that not every target of its level has (a target's own
  # compile definitions, those of a further Qt module, the one Qt Test gives each of its
  # targets) would require it of every target that reused it: such targets come last and
  # reuse another's, or have one of their own that none reuses.
  set(defining_targets)
  foreach(target IN LISTS targets)
    velmirun_qt_level(${target} level gtest other_qt)
    get_target_property(definitions ${target} COMPILE_DEFINITIONS)
    if(other_qt OR definitions)
      list(APPEND defining_targets ${target})
    endif()
  endforeach()
  list(REMOVE_ITEM targets ${defining_targets})
  list(APPEND targets ${defining_targets})
  foreach(target IN LISTS targets)
    get_target_property(kind ${target} TYPE)
    if(NOT kind MATCHES "^(STATIC_LIBRARY|EXECUTABLE|OBJECT_LIBRARY)$")
      continue()
    endif()
    # Targets left out of the build are left as they are.
    get_target_property(excluded ${target} EXCLUDE_FROM_ALL)
    if(excluded)
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    if(NOT sources)
      continue()
    endif()
    velmirun_qt_level(${target} level gtest other_qt)
    if(level EQUAL 0 AND NOT gtest)
      continue()
    endif()
    list(GET level_names ${level} name)
    set(headers ${velmirun_pch_${name}})
    # The tests are compiled with flags of their own (tests/CMakeLists.txt), and a header is
    # only reused by a file compiled as it was: they share theirs among themselves.
    set(owner ${name})
    get_target_property(folder ${target} SOURCE_DIR)
    cmake_path(IS_PREFIX tests_folder ${folder} in_tests)
    if(in_tests)
      set(owner ${name}_tests)
    endif()
    # GoogleTest's header costs a test file more to read than Qt's.
    if(gtest)
      set(owner ${owner}_gtest)
      list(APPEND headers <gtest/gtest.h>)
    endif()
    if(DEFINED velmirun_pch_owner_${owner})
      target_precompile_headers(${target} REUSE_FROM ${velmirun_pch_owner_${owner}})
    else()
      target_precompile_headers(${target} PRIVATE ${headers})
      if(NOT target IN_LIST defining_targets)
        set(velmirun_pch_owner_${owner} ${target})
      endif()
    endif()
  endforeach()
endfunction()

if(VELMIRUN_PRECOMPILE_HEADERS)
  velmirun_precompile_qt_headers()
endif()
