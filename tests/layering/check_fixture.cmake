# The layering check must refuse exactly the includes listed in fixture/expected.txt when run over
# the fixture tree: that proves it fails on an undeclared include and stays quiet on allowed ones.
# Run as: cmake -DQT_HEADERS=<Qt include folder> -P this file.
cmake_minimum_required(VERSION 3.25)
set(here ${CMAKE_CURRENT_LIST_DIR})
execute_process(
  COMMAND ${CMAKE_COMMAND} -DSRC=${here}/fixture/src -DQT_HEADERS=${QT_HEADERS} -P ${here}/check_layering.cmake
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(result EQUAL 0)
  message(FATAL_ERROR "The layering check passed the fixture tree:\n${output}")
endif()
string(REGEX MATCHALL "layering: [^\n]*" found "${output}")
list(TRANSFORM found REPLACE "^layering: " "")
file(STRINGS ${here}/fixture/expected.txt expected)
list(SORT found)
list(SORT expected)
if(NOT found STREQUAL expected)
  list(JOIN expected "\n  " expected)
  message(FATAL_ERROR "Expected the layering check to refuse:\n  ${expected}\nIt said:\n${output}")
endif()
list(LENGTH found count)
message(STATUS "layering check refuses the fixture's ${count} includes")
