# Compiles a file holding only `#include "HEADER"` with the include roots
# ROOTS; EXPECTED is "found" (it must compile) or "missing" (the compiler
# must not find the header).
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/probe.cpp "#include \"${HEADER}\"\n")
set(flags -std=c++20 -fsyntax-only)
foreach(root ${ROOTS})
  list(APPEND flags -I${root})
endforeach()
execute_process(COMMAND ${CXX} ${flags} ${WORK}/probe.cpp RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
string(FIND "${err}" "${HEADER}: No such file or directory" not_found)
if(EXPECTED STREQUAL "found")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${HEADER} does not compile with its own layers:\n${err}")
  endif()
elseif(NOT not_found EQUAL -1 AND NOT rc EQUAL 0)
  # The include failed exactly because the header is out of reach.
else()
  message(FATAL_ERROR "${HEADER} is reachable from a layer that must not see it (exit ${rc}):\n${err}")
endif()
