# Scripted peers and real servers for protocol tests (tests/harness; see tests/README.md).

# The system's python3 (the harness needs only its standard library), else the first on PATH.
find_program(TARNWELL_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
find_program(TARNWELL_PYTHON NAMES python3 REQUIRED)

# tarnwell_server_fixture(<fixture> KIND <kind> [CONFIG file] [ROOT dir] [ARGS ...])
# Tests <fixture>_start and <fixture>_stop around every test that requires <fixture>;
# the server's state, log and server.env are in ${CMAKE_BINARY_DIR}/servers/<fixture>.
function(tarnwell_server_fixture fixture)
  cmake_parse_arguments(S "" "KIND;CONFIG;ROOT" "ARGS" ${ARGN})
  if(NOT S_KIND)
    message(FATAL_ERROR "tarnwell_server_fixture(${fixture}): KIND is required")
  endif()
  set(state "${CMAKE_BINARY_DIR}/servers/${fixture}")
  set(start ${TARNWELL_PYTHON} ${TARNWELL_HARNESS}/server.py start
      --name ${fixture} --state ${state} --kind ${S_KIND})
  if(S_CONFIG)
    get_filename_component(config "${S_CONFIG}" ABSOLUTE)
    list(APPEND start --config ${config})
  endif()
  if(S_ROOT)
    get_filename_component(root "${S_ROOT}" ABSOLUTE)
    list(APPEND start --root ${root})
  endif()
  if(S_ARGS)
    list(APPEND start -- ${S_ARGS})
  endif()
  add_test(NAME ${fixture}_start COMMAND ${start})
  set_tests_properties(${fixture}_start PROPERTIES FIXTURES_SETUP ${fixture} TIMEOUT 60)
  add_test(NAME ${fixture}_stop COMMAND ${TARNWELL_PYTHON} ${TARNWELL_HARNESS}/server.py stop --state ${state})
  set_tests_properties(${fixture}_stop PROPERTIES FIXTURES_CLEANUP ${fixture} TIMEOUT 30)
endfunction()

# tarnwell_use_server(<test> <fixture>...)
# Makes <test> require each fixture and gives it TARNWELL_SERVER_<FIXTURE> (upper case,
# non-alphanumerics as _), the state directory holding server.env; a Wine path (Z:...)
# in the win32 build, where the tests are Windows programs.
function(tarnwell_use_server test)
  foreach(fixture ${ARGN})
    string(MAKE_C_IDENTIFIER "${fixture}" var)
    string(TOUPPER "${var}" var)
    set(state "${CMAKE_BINARY_DIR}/servers/${fixture}")
    if(WIN32)
      set(state "Z:${state}")
    endif()
    set_property(TEST ${test} APPEND PROPERTY FIXTURES_REQUIRED ${fixture})
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "TARNWELL_SERVER_${var}=${state}")
  endforeach()
endfunction()

# tarnwell_peer_test(<name> SCRIPT <file> [UDP] [ALLOW_INCOMPLETE] [LOG <file>] [TIMEOUT s]
#                    COMMAND <target-or-program> [args...])
# Runs peer.py around COMMAND: {port} in the arguments and PEER_PORT in the environment
# give it the peer's port. A target runs from its build location, under Wine in the
# cross build. The log defaults to <name>.log, the raw input to <name>.raw, in the
# current binary dir.
function(tarnwell_peer_test name)
  cmake_parse_arguments(P "UDP;ALLOW_INCOMPLETE" "SCRIPT;LOG;TIMEOUT" "COMMAND" ${ARGN})
  if(NOT P_SCRIPT OR NOT P_COMMAND)
    message(FATAL_ERROR "tarnwell_peer_test(${name}): SCRIPT and COMMAND are required")
  endif()
  if(NOT P_TIMEOUT)
    set(P_TIMEOUT 60)
  endif()
  if(NOT P_LOG)
    set(P_LOG "${CMAKE_CURRENT_BINARY_DIR}/${name}.log")
  endif()
  get_filename_component(script "${P_SCRIPT}" ABSOLUTE)
  list(POP_FRONT P_COMMAND program)
  if(TARGET ${program})
    set(program $<TARGET_FILE:${program}>)
    if(CMAKE_CROSSCOMPILING_EMULATOR)
      set(program ${CMAKE_CROSSCOMPILING_EMULATOR} ${program})
    endif()
  endif()
  set(peer ${TARNWELL_PYTHON} ${TARNWELL_HARNESS}/peer.py --script ${script} --log ${P_LOG}
      --raw ${CMAKE_CURRENT_BINARY_DIR}/${name}.raw --timeout ${P_TIMEOUT})
  if(P_UDP)
    list(APPEND peer --udp)
  endif()
  if(P_ALLOW_INCOMPLETE)
    list(APPEND peer --allow-incomplete)
  endif()
  add_test(NAME ${name} COMMAND ${peer} -- ${program} ${P_COMMAND}
           WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  # CTest's limit comes after the peer's own, so a slow run still leaves a log saying where.
  math(EXPR limit "${P_TIMEOUT} + 30")
  set_tests_properties(${name} PROPERTIES TIMEOUT ${limit})
  if(TARNWELL_DESKTOP_TESTS)
    tarnwell_uses_desktop(${name})
  endif()
endfunction()
