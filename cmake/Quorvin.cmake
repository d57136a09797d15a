# Shared build helpers. Every library, test, tool and benchmark goes through these so that
# warnings, sanitizers and output folders stay the same everywhere.

include(${CMAKE_CURRENT_LIST_DIR}/layers.cmake)

set(QUORVIN_WARNINGS -Wall -Wextra -Wno-unused-parameter)
if(QUORVIN_SANITIZE)
  # float-cast-overflow is not part of GCC's "undefined": doubles converted to int out of range.
  add_compile_options(-fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined,float-cast-overflow)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
endif()

# Every test program carries the libraries' debug information: compressed by the linker, the
# three CI build trees (plain, sanitizer, fuzz) take a fraction of the disk they otherwise would.
include(CheckLinkerFlag)
check_linker_flag(CXX -gz=zlib QUORVIN_HAVE_GZ)
if(QUORVIN_HAVE_GZ)
  add_link_options(-gz=zlib)
endif()

# The sanitizer build links the libraries as shared objects: its code is several times the size of
# the plain build's, and a static copy in each of some 150 test programs filled CI's disk.
if(QUORVIN_SANITIZE)
  set(QUORVIN_LIBRARY_KIND SHARED)
else()
  set(QUORVIN_LIBRARY_KIND STATIC)
endif()

# Adds every immediate sub-folder of the current source folder that has a CMakeLists.txt.
function(quorvin_add_subdirs)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      if(CMAKE_CURRENT_SOURCE_DIR STREQUAL "${PROJECT_SOURCE_DIR}/tools")
        # A tool is built as build/tools/<name>; its folder's build files must not take that path.
        add_subdirectory(${child} ${CMAKE_CURRENT_BINARY_DIR}/${child}.dir)
      else()
        add_subdirectory(${child})
      endif()
    endif()
  endforeach()
endfunction()

# quorvin_add_library(<target> SOURCES ... [LIBS ...]): one library under src/. Its links must be
# ones cmake/layers.cmake allows it.
function(quorvin_add_library target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  quorvin_layer_link_errors(errors ${target} ${ARG_LIBS})
  if(errors)
    list(JOIN errors "\n  " errors)
    message(FATAL_ERROR "quorvin_add_library refuses:\n  ${errors}")
  endif()
  add_library(${target} ${QUORVIN_LIBRARY_KIND} ${ARG_SOURCES})
  target_compile_options(${target} PRIVATE ${QUORVIN_WARNINGS})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC ${ARG_LIBS})
endfunction()

# quorvin_add_test(<name> SOURCES ... [LIBS ...] [X_SERVER]): a QtTest executable run by ctest
# offscreen, or with X_SERVER on a private X server (skipped where there is none).
function(quorvin_add_test name)
  cmake_parse_arguments(ARG "X_SERVER" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${QUORVIN_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE quorvin_testsupport Qt6::Test ${ARG_LIBS})
  target_compile_definitions(${name} PRIVATE
    QUORVIN_SOURCE_DIR="${PROJECT_SOURCE_DIR}" QUORVIN_BINARY_DIR="${PROJECT_BINARY_DIR}")
  set(platform offscreen)
  if(ARG_X_SERVER)
    add_test(NAME ${name} COMMAND ${PROJECT_SOURCE_DIR}/tests/common/on_x_server.sh $<TARGET_FILE:${name}>)
    set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77)
    set(platform xcb)
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=${platform};QUORVIN_BINARY_DIR=${PROJECT_BINARY_DIR};QUORVIN_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()

# quorvin_add_tool(<name> SOURCES ... [LIBS ...]): developer converters, built into build/tools/.
function(quorvin_add_tool name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${QUORVIN_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tools)
endfunction()

# quorvin_add_bench(<name> SOURCES ... [LIBS ...]): benchmark programs, built into build/bench/.
function(quorvin_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${QUORVIN_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
endfunction()

# quorvin_add_fuzzer(<name> SOURCES ... [LIBS ...] [CORPUS dir]): a target that defines
# LLVMFuzzerTestOneInput. With QUORVIN_FUZZ and clang it links libFuzzer; otherwise it links a
# small driver that runs every file of the corpus once, and that run is a ctest case, so the
# seeds (and any crash reproducer added to them) are checked on every build.
function(quorvin_add_fuzzer name)
  cmake_parse_arguments(ARG "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/fuzz)
  # fuzz_all builds every fuzz target and nothing else.
  if(NOT TARGET fuzz_all)
    add_custom_target(fuzz_all)
  endif()
  add_dependencies(fuzz_all ${name})
  if(QUORVIN_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  else()
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/fuzz/fuzz_driver.cpp)
    if(ARG_CORPUS)
      add_test(NAME ${name}_corpus COMMAND ${name} ${ARG_CORPUS})
      set_tests_properties(${name}_corpus PROPERTIES TIMEOUT 300 ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    endif()
  endif()
endfunction()
