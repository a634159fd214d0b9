# zorvet_discover_suites(<target> <prefix> ENVIRONMENT <vars>): ctest runs each
# GoogleTest suite of the program as one test, named <prefix>.<suite>, in one
# process. For programs whose start-up dominates a single test (the toolkit,
# fonts, a fresh store and the sanitizers' exit check, each paid once per
# process). The suites are listed when ctest starts, and again only after the
# program was rebuilt.
set(ZORVET_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/TestSuitesAdd.cmake)

function(zorvet_discover_suites target prefix)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "ENVIRONMENT")
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake)
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  file(GENERATE OUTPUT ${include_file} CONTENT
"set(ZORVET_SUITES_PROGRAM [==[$<TARGET_FILE:${target}>]==])
set(ZORVET_SUITES_PREFIX [==[${prefix}]==])
set(ZORVET_SUITES_DIR [==[${CMAKE_CURRENT_BINARY_DIR}]==])
set(ZORVET_SUITES_LIST [==[${list_file}]==])
set(ZORVET_SUITES_ENVIRONMENT [==[${arg_ENVIRONMENT}]==])
include([==[${ZORVET_SUITES_SCRIPT}]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
