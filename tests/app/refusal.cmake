# Runs BIN with ARGS and checks it is refused: status 2 and exactly one line on stderr
# matching EXPECTED; with ABSENT set, that the
# file ABSENT, written first, is not there afterwards.
if(ABSENT)
  file(WRITE "${ABSENT}" "left from an earlier run")
endif()
execute_process(COMMAND ${BIN} ${ARGS} INPUT_FILE /dev/null RESULT_VARIABLE status
                OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 2)
  message(FATAL_ERROR "exit status ${status}, expected 2; stderr: ${err}")
endif()
string(REGEX MATCHALL "\n" newlines "${err}")
list(LENGTH newlines lines)
if(NOT lines EQUAL 1)
  message(FATAL_ERROR "expected one line on stderr, got ${lines}: ${err}")
endif()
if(NOT err MATCHES "${EXPECTED}")
  message(FATAL_ERROR "stderr does not match '${EXPECTED}': ${err}")
endif()
if(ABSENT AND EXISTS "${ABSENT}")
  message(FATAL_ERROR "${ABSENT} is still there")
endif()
