# Read by ctest (see TestSuites.cmake): writes the list of the program's suites
# as ctest tests when the program is newer than the list, then reads it.
if(NOT EXISTS "${ZORVET_SUITES_LIST}" OR "${ZORVET_SUITES_PROGRAM}" IS_NEWER_THAN "${ZORVET_SUITES_LIST}")
  set(tests "")
  if(EXISTS "${ZORVET_SUITES_PROGRAM}")
    execute_process(COMMAND "${ZORVET_SUITES_PROGRAM}" --gtest_list_tests
                    WORKING_DIRECTORY "${ZORVET_SUITES_DIR}" TIMEOUT 60
                    RESULT_VARIABLE rc OUTPUT_VARIABLE listing ERROR_VARIABLE errors)
  else()
    set(rc "missing")
  endif()
  if(NOT rc EQUAL 0)
    # One test that fails with the reason, rather than no tests at all; the
    # next ctest run lists again.
    file(REMOVE "${ZORVET_SUITES_LIST}")
    add_test("${ZORVET_SUITES_PREFIX}.listing" "${ZORVET_SUITES_PROGRAM}" --gtest_list_tests)
    return()
  else()
    # A parameter printed after a test name may hold ";", which is CMake's list separator.
    string(REPLACE ";" "<semicolon>" listing "${listing}")
    string(REPLACE "\n" ";" lines "${listing}")
    foreach(line IN LISTS lines)
      # "Suite." or "Prefix/Suite." on a line of its own (typed suites add "  # TypeParam = ...").
      if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.(  #.*)?$")
        set(suite "${CMAKE_MATCH_1}")
        set(name "${ZORVET_SUITES_PREFIX}.${suite}")
        string(APPEND tests
          "add_test([==[${name}]==] \"${ZORVET_SUITES_PROGRAM}\" [==[--gtest_filter=${suite}.*]==])\n"
          "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${ZORVET_SUITES_DIR}]==]"
          " ENVIRONMENT [==[${ZORVET_SUITES_ENVIRONMENT}]==])\n")
      endif()
    endforeach()
  endif()
  file(WRITE "${ZORVET_SUITES_LIST}" "${tests}")
endif()
include("${ZORVET_SUITES_LIST}")
