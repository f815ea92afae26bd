# Runs a benchmark that is made to stop with an error and passes only when the program exits 1
# and says why it stopped: the exit status a stopped benchmark leaves is what fails the tests.
#   cmake -DBENCH=<program> -DFILTER=<benchmark> -DMESSAGE=<text of the error> -P ExpectStopped.cmake
execute_process(COMMAND "${BENCH}" "--benchmark_filter=${FILTER}" RESULT_VARIABLE status OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
string(FIND "${out}${err}" "${MESSAGE}" said)
if(NOT status STREQUAL "1" OR said EQUAL -1)
  message(FATAL_ERROR "${BENCH} exited with \"${status}\" (1 expected) after a benchmark stopped with "
                      "\"${MESSAGE}\"; what it wrote:\n${out}\n${err}")
endif()
