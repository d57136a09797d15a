# The library helper refuses, at configure time, a link cmake/layers.cmake does not allow, naming
# the library and the link; the table refuses entries that break its own rules, and allows what
# the layers may use.
# Run as: cmake -DWORK=<scratch folder> -P this file.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/layers.cmake)

set(failures "")

# Runs the command after COMMAND; it must fail and say <says>.
function(expect_refusal what says)
  cmake_parse_arguments(ARG "" "" "COMMAND" ${ARGN})
  execute_process(COMMAND ${ARG_COMMAND} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  string(REGEX REPLACE "[ \t\n]+" " " flat "${output}") # cmake wraps long messages
  string(FIND "${flat}" "${says}" at)
  if(result EQUAL 0 OR at EQUAL -1)
    set(failures ${failures} "${what}: expected a refusal saying \"${says}\", got:\n${output}" PARENT_SCOPE)
  endif()
endfunction()

# target|links (comma-separated)|what the refusal must say
set(refused_links
  "quorvin_sheet|quorvin_numfmt,quorvin_text|quorvin_sheet may not link quorvin_text"
  "quorvin_text|quorvin_textview|quorvin_text may not link quorvin_textview"
  "quorvin_plans|quorvin_core,quorvin_mainwindow|quorvin_plans may not link quorvin_mainwindow"
  "quorvin_core|quorvin_wizard|quorvin_core may not link quorvin_wizard"
  "quorvin_sheet|quorvin_runtime|quorvin_sheet may not link quorvin_runtime"
  "quorvin_numfmt|Qt6::Core,Qt6::Widgets|quorvin_numfmt may not link Qt6::Widgets"
  "quorvin_db|Qt6::Core,PkgConfig::LIBZIP|quorvin_db may not link PkgConfig::LIBZIP"
  "quorvin_gadgets|Qt6::Core|quorvin_gadgets is not in the layer table")
foreach(case IN LISTS refused_links)
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 target)
  list(GET case 1 links)
  list(GET case 2 says)
  file(REMOVE_RECURSE ${WORK})
  expect_refusal("${target} linking ${links}" "${says}"
    COMMAND ${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR}/links -B ${WORK} -G Ninja
            -DCASE_TARGET=${target} -DCASE_LINKS=${links})
endforeach()

# The table refuses a headless layer that would get widgets through what it uses, and a use of a
# layer not declared before it (which also keeps cycles out).
# declaration|what the refusal must say
set(refused_entries
  "quorvin_layer(platform/gadget HEADLESS USES platform/runtime)|platform/gadget is headless but would get Qt Widgets"
  "quorvin_layer(platform/gadget HEADLESS QT Core PrintSupport)|platform/gadget is headless but would get Qt PrintSupport"
  "quorvin_layer(gadget USES core gizmo)|gadget uses gizmo, which is not declared above it"
  "quorvin_layer(core)|core is declared twice")
foreach(case IN LISTS refused_entries)
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 entry)
  list(GET case 1 says)
  file(WRITE ${WORK}/entry.cmake "include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/layers.cmake)\n${entry}\n")
  expect_refusal("${entry}" "${says}" COMMAND ${CMAKE_COMMAND} -P ${WORK}/entry.cmake)
endforeach()
file(REMOVE_RECURSE ${WORK})

# target|links the table allows it
set(allowed_links
  "quorvin_sheet|quorvin_base,quorvin_numfmt,Qt6::Core,Qt6::Gui"
  "quorvin_db|Qt6::Core,SQLite::SQLite3"
  "quorvin_worksheets|quorvin_sheet,quorvin_core,quorvin_runtime"
  "quorvin_mainwindow|quorvin_core,quorvin_plans,quorvin_wizard,quorvin_sheet,Qt6::Network,PkgConfig::LIBZIP")
foreach(case IN LISTS allowed_links)
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 target)
  list(GET case 1 links)
  string(REPLACE "," ";" links "${links}")
  quorvin_layer_link_errors(errors ${target} ${links})
  if(errors)
    list(APPEND failures "${target}: ${errors}")
  endif()
endforeach()

if(failures)
  list(JOIN failures "\n" failures)
  message(FATAL_ERROR "${failures}")
endif()
message(STATUS "the library helper refuses what the layer table does not allow")
