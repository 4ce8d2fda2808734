# Helpers that every folder of the tree uses to declare its tests and programs.

# Where tests find their fixtures; Windows programs under Wine see the Unix root as drive Z:.
if(WIN32)
  set(TARNWELL_FIXTURES_DIR "Z:${CMAKE_SOURCE_DIR}/tests/fixtures")
else()
  set(TARNWELL_FIXTURES_DIR "${CMAKE_SOURCE_DIR}/tests/fixtures")
endif()
set(TARNWELL_HARNESS "${CMAKE_SOURCE_DIR}/tests/harness")

# Window tests of the win32 tree share one display and one Wine desktop: a test that
# activates a window takes the focus from another's dialog, and one window can cover
# another's screenshot. A folder whose tests open windows sets TARNWELL_DESKTOP_TESTS
# before declaring them, and they run one at a time; the rest run in parallel.
function(tarnwell_uses_desktop)
  if(WIN32)
    set_tests_properties(${ARGN} PROPERTIES RESOURCE_LOCK desktop)
  endif()
endfunction()

# Timeout (60 s unless given), environment and required fixtures of one test.
function(_tarnwell_test_properties name timeout environment fixtures)
  if(NOT timeout)
    set(timeout 60)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${timeout})
  if(TARNWELL_DESKTOP_TESTS)
    tarnwell_uses_desktop(${name})
  endif()
  if(environment)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}")
  endif()
  if(fixtures)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED "${fixtures}")
  endif()
endfunction()

# tarnwell_test(<name> SOURCES ... [LIBS ...] [TIMEOUT s] [ENVIRONMENT ...] [FIXTURES ...] [NO_GTEST_MAIN])
# One GoogleTest executable, run by CTest as one test (under Wine in the win32 build).
function(tarnwell_test name)
  cmake_parse_arguments(T "NO_GTEST_MAIN" "TIMEOUT" "SOURCES;LIBS;ENVIRONMENT;FIXTURES" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS})
  if(T_NO_GTEST_MAIN)
    target_link_libraries(${name} PRIVATE GTest::gtest)
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  target_compile_definitions(${name} PRIVATE TARNWELL_FIXTURES="${TARNWELL_FIXTURES_DIR}")
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  _tarnwell_test_properties(${name} "${T_TIMEOUT}" "${T_ENVIRONMENT}" "${T_FIXTURES}")
endfunction()

# tarnwell_script_test(<name> COMMAND ... [TIMEOUT s] [ENVIRONMENT ...] [FIXTURES ...])
# A test that is a script or a command line rather than a test executable.
function(tarnwell_script_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "COMMAND;ENVIRONMENT;FIXTURES" ${ARGN})
  add_test(NAME ${name} COMMAND ${T_COMMAND} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  _tarnwell_test_properties(${name} "${T_TIMEOUT}" "${T_ENVIRONMENT}" "${T_FIXTURES}")
endfunction()

# Adds those of the given folders that have a CMakeLists.txt. The check runs again at
# every build, so a folder that gets its CMakeLists.txt later joins without a fresh configure.
function(tarnwell_add_folders)
  foreach(dir ${ARGN})
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
    if(found)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# Adds every subfolder of the current folder that has a CMakeLists.txt, in name order.
function(tarnwell_add_subfolders)
  file(GLOB found CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  list(SORT found)
  foreach(file ${found})
    get_filename_component(dir ${file} DIRECTORY)
    add_subdirectory(${dir})
  endforeach()
endfunction()

# tarnwell_program(<target> <name>): a deliverable that `tarnwell run <name>` can start.
function(tarnwell_program target name)
  set_property(GLOBAL APPEND PROPERTY TARNWELL_PROGRAMS "${name}=$<TARGET_FILE:${target}>")
endfunction()

# tarnwell_run_files(<name> <file>...): what program <name> reads from its configuration
# folder. `tarnwell run` places each file, under its own name, in the run directory it gives
# the program when ETC is not set; a file already there stays as the person left it.
# With IN <folder> first, the files go into that folder of the run directory; a program
# with an "etc" folder there gets that folder as its ETC.
function(tarnwell_run_files name)
  set(files ${ARGN})
  set(folder "")
  list(GET files 0 first)
  if(first STREQUAL "IN")
    list(GET files 1 folder)
    list(REMOVE_AT files 0 1)
    set(folder "${folder}/|")
  endif()
  foreach(file ${files})
    get_filename_component(path "${file}" ABSOLUTE)
    set_property(GLOBAL APPEND PROPERTY TARNWELL_RUN_FILES "${name}=${folder}${path}")
  endforeach()
endfunction()

# programs.txt and run_files.txt in the tree: "name=path" a line.
function(tarnwell_write_program_list)
  foreach(list programs run_files)
    string(TOUPPER "TARNWELL_${list}" property)
    get_property(lines GLOBAL PROPERTY ${property})
    list(JOIN lines "\n" content)
    file(GENERATE OUTPUT "${CMAKE_BINARY_DIR}/${list}.txt" CONTENT "${content}\n")
  endforeach()
endfunction()

# Scripted peers and real servers for protocol tests.
include(${CMAKE_CURRENT_LIST_DIR}/TarnwellHarness.cmake)

# tarnwell_fuzz_target(<name> SOURCE <file> CORPUS <dir> [ROUNDS <n>] [LIBS <lib>...]
#                      [LABELS <label>...]):
# a fuzz target that defines LLVMFuzzerTestOneInput. In the fuzz tree (TARNWELL_FUZZ) it
# is a libFuzzer program, listed in fuzz_targets.txt for tools/fuzz; in the native tree
# the test <name> replays its seeds and a burst of fixed-seed mutations of them.
function(tarnwell_fuzz_target name)
  cmake_parse_arguments(F "" "SOURCE;CORPUS;ROUNDS" "LIBS;LABELS" ${ARGN})
  if(NOT F_ROUNDS)
    set(F_ROUNDS 3000)
  endif()
  if(TARNWELL_FUZZ)
    add_executable(${name} ${F_SOURCE})
    target_link_libraries(${name} PRIVATE ${F_LIBS})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    file(RELATIVE_PATH where ${CMAKE_BINARY_DIR} ${CMAKE_CURRENT_BINARY_DIR}/${name})
    get_filename_component(corpus "${F_CORPUS}" ABSOLUTE)
    set_property(GLOBAL APPEND PROPERTY TARNWELL_FUZZ_TARGETS "${name} ${where} ${corpus}")
  elseif(NOT WIN32)
    add_executable(${name}_replay ${CMAKE_SOURCE_DIR}/tests/support/fuzz_replay.cpp ${F_SOURCE})
    target_link_libraries(${name}_replay PRIVATE ${F_LIBS})
    tarnwell_script_test(${name} TIMEOUT 120 COMMAND $<TARGET_FILE:${name}_replay> ${F_CORPUS} ${F_ROUNDS})
    if(F_LABELS)
      set_tests_properties(${name} PROPERTIES LABELS "${F_LABELS}")
    endif()
  endif()
endfunction()

# Writes fuzz_targets.txt in the fuzz tree, "name program-in-tree corpus" a line: the one
# list that tools/fuzz and the fuzzing of `tarnwell test` read. The target fuzz_targets
# builds every program on it.
function(tarnwell_write_fuzz_targets)
  if(TARNWELL_FUZZ)
    get_property(targets GLOBAL PROPERTY TARNWELL_FUZZ_TARGETS)
    string(REPLACE ";" "\n" text "${targets}")
    file(WRITE ${CMAKE_BINARY_DIR}/fuzz_targets.txt "${text}\n")
    set(names "")
    foreach(line ${targets})
      string(REGEX REPLACE " .*" "" target "${line}")
      list(APPEND names ${target})
    endforeach()
    add_custom_target(fuzz_targets)
    add_dependencies(fuzz_targets ${names})
  endif()
endfunction()
