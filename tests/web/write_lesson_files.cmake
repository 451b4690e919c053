# Writes the lesson page with velmirun-frames as a user would, and the raster pictures at 1x
# and 2x its picture is held to (the test writes the tables its readouts are held to, at the
# speeds it picks from the page). Holds the page to its budget of 1.5 MB.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/frames-1x ${WORK}/frames-2x)

function(export)
  execute_process(COMMAND ${TOOL} ${ARGN} RESULT_VARIABLE result ERROR_VARIABLE err)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "velmirun-frames ${ARGN} failed (${result}): ${err}")
  endif()
endfunction()

# A heavy valve and intermediate roller, so the train floats within the slider's range at
# several settings: with the usual parts it floats only above 8800 rpm. The test writes its
# tables for the same train.
export(lesson --valve-mass 80 --roller-mass 80 ${WORK}/lesson.html)
export(frames ${WORK}/frames-1x)
export(frames --scale 2 ${WORK}/frames-2x)

file(SIZE ${WORK}/lesson.html size)
message(STATUS "lesson page: ${size} bytes")
if(size GREATER 1572864)
  message(FATAL_ERROR "the lesson page is ${size} bytes, over its budget of 1.5 MB")
endif()
