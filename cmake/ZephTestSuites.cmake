# Run after a GoogleTest program is built (cmake -P): asks the program for its tests and writes
# one CTest test per suite into OUTPUT, which the program's include file (zeph_add_test_suites)
# reads with the label, environment and folder every suite's test shares.
#   PROGRAM: the test program; OUTPUT: the file written; LABEL: the prefix of the tests' names.
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests
                OUTPUT_VARIABLE _listing
                RESULT_VARIABLE _result
                TIMEOUT 60)
if(NOT _result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${_result}):\n${_listing}")
endif()
string(REPLACE ";" "\\;" _listing "${_listing}")
string(REPLACE "\n" ";" _lines "${_listing}")
set(_content "")
set(_count 0)
foreach(_line IN LISTS _lines)
  # A suite's line starts at the margin and ends its name with a dot; a typed or
  # parameterised suite's comment follows it.
  if(_line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.( |$)")
    set(_suite "${CMAKE_MATCH_1}")
    if(_suite MATCHES "^DISABLED_")
      continue()
    endif()
    set(_name "${LABEL}:${_suite}")
    string(APPEND _content
      "add_test([==[${_name}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${_suite}.*]==])\n"
      "set_tests_properties([==[${_name}]==] PROPERTIES LABELS \"\${ZEPH_TEST_LABEL}\" "
      "ENVIRONMENT \"\${ZEPH_TEST_ENVIRONMENT}\" WORKING_DIRECTORY \"\${ZEPH_TEST_DIRECTORY}\")\n")
    math(EXPR _count "${_count} + 1")
  endif()
endforeach()
if(_count EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} lists no test suite")
endif()
file(WRITE "${OUTPUT}" "${_content}")
