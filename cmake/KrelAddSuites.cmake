# Run after a test program is built: registers one CTest test for each of its GoogleTest suites.
# A process per suite instead of per case spares the start of Qt and the fixtures for every case,
# which is most of a case's cost.
# Every suite but the slow ones (SLOW, comma-separated "<test> <seconds>") also gets the label
# `fast`. A slow suite's seconds are its cost, so that a run without times of its own (a clean
# build) starts the longest first instead of ending on them.
#   cmake -D PROGRAM=<exe> -D OUTPUT=<file> -D LABELS=<labels> -D SLOW=<tests> -D TIMEOUT=<s> -P KrelAddSuites.cmake
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests
                OUTPUT_VARIABLE listing RESULT_VARIABLE status TIMEOUT 60)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed: ${status}\n${listing}")
endif()

string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
string(REPLACE "," ";" slow_entries "${SLOW}")
set(slow "")
set(slow_costs "")
foreach(entry IN LISTS slow_entries)
  if(entry MATCHES "^([^ ]+) +([0-9]+)$")
    list(APPEND slow "${CMAKE_MATCH_1}")
    list(APPEND slow_costs "${CMAKE_MATCH_2}")
  else()
    list(APPEND slow "${entry}")
    list(APPEND slow_costs 0)
  endif()
endforeach()
set(content "")
foreach(line IN LISTS lines)
  # Suites stand at the start of a line ("Suite." or "Prefix/Suite/0.  # TypeParam = …");
  # cases are indented below them.
  if(line MATCHES "^([^ #][^ ]*)\\.")
    set(suite "${CMAKE_MATCH_1}")
    # Programs may share a suite's name; the label keeps the tests apart.
    set(test "${LABELS}:${suite}")
    set(labels "${LABELS}")
    set(cost 0)
    list(FIND slow "${test}" slow_index)
    if(slow_index GREATER -1)
      list(GET slow_costs ${slow_index} cost)
    else()
      string(APPEND labels ";fast")
    endif()
    string(APPEND content
      "add_test([==[${test}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${test}]==] PROPERTIES LABELS [==[${labels}]==] TIMEOUT ${TIMEOUT} COST ${cost})\n")
  endif()
endforeach()
file(WRITE "${OUTPUT}" "${content}")
