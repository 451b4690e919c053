# Precompiled headers for the targets on Qt: most of their compile time goes into reading
# the same Qt and standard headers again for each file. Each target gets the headers of the
# Qt modules it links, and no more, so a library cannot use a class it does not link
# without the build noticing in the other targets. Only Qt's and the standard library's
# headers go in: never a header of a room, so the walls between the rooms stay where they
# are. One precompiled header per module level is built and every other target of that
# level reuses it.
#
# VELMIRUN_PRECOMPILE_HEADERS=OFF builds without them, which also shows a file that relies
# on a header it does not include itself.

option(VELMIRUN_PRECOMPILE_HEADERS "Precompile the Qt and standard headers" ON)

set(velmirun_pch_std <algorithm> <array> <cmath> <cstdint> <functional> <memory> <optional> <string>
    <vector>)
set(velmirun_pch_core ${velmirun_pch_std} <QByteArray> <QList> <QString> <QStringList>)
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

# The highest Qt module level that $target reaches through its links: 0 none, 1 Core,
# 2 Gui, 3 Widgets.
function(velmirun_qt_level target out)
  set(level 0)
  set(pending ${target})
  set(seen)
  list(LENGTH pending left)
  while(left GREATER 0)
    list(POP_FRONT pending current)
    list(LENGTH pending left)
    if(current IN_LIST seen OR NOT TARGET ${current})
      continue()
    endif()
    list(APPEND seen ${current})
    if(current STREQUAL "Qt6::Widgets")
      set(level 3)
      break()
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
endfunction()

function(velmirun_precompile_qt_headers)
  velmirun_targets_below(${PROJECT_SOURCE_DIR} targets)
  set(level_names none core gui widgets)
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
    velmirun_qt_level(${target} level)
    if(level EQUAL 0)
      continue()
    endif()
    list(GET level_names ${level} name)
    if(DEFINED velmirun_pch_owner_${name})
      target_precompile_headers(${target} REUSE_FROM ${velmirun_pch_owner_${name}})
    else()
      target_precompile_headers(${target} PRIVATE ${velmirun_pch_${name}})
      set(velmirun_pch_owner_${name} ${target})
    endif()
  endforeach()
endfunction()

if(VELMIRUN_PRECOMPILE_HEADERS)
  velmirun_precompile_qt_headers()
endif()
