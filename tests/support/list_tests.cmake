# Writes the CTest registrations of one GoogleTest program (see testprogram.cmake):
# cmake -DPROGRAM= -DPREFIX= -DMODE=test|suite -DLABELS= -DTIMEOUT= -DWORKDIR= -DOUT= -P list_tests.cmake
cmake_minimum_required(VERSION 3.24)

execute_process(COMMAND ${PROGRAM} --gtest_list_tests
  WORKING_DIRECTORY ${WORKDIR} OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE ${OUT})
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${status}):\n${listing}${errors}")
endif()

string(REPLACE "," ";" LABELS "${LABELS}")
set(properties "WORKING_DIRECTORY [==[${WORKDIR}]==] TIMEOUT ${TIMEOUT} LABELS [==[${LABELS}]==]")
set(script "")
set(suite "")
string(REPLACE ";" "," listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  string(REGEX REPLACE " *#.*" "" line "${line}")  # type and value parameters
  if(line STREQUAL "")
    continue()
  endif()
  if(line MATCHES "^([^ ]+)\\.$")
    set(suite ${CMAKE_MATCH_1})
    if(MODE STREQUAL "suite")
      string(APPEND script "add_test([==[${PREFIX}${suite}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n"
        "set_tests_properties([==[${PREFIX}${suite}]==] PROPERTIES ${properties})\n")
    endif()
  elseif(MODE STREQUAL "test" AND line MATCHES "^  ([^ ]+)$")
    set(name ${suite}.${CMAKE_MATCH_1})
    string(APPEND script "add_test([==[${PREFIX}${name}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${name}]==])\n"
      "set_tests_properties([==[${PREFIX}${name}]==] PROPERTIES ${properties})\n")
  endif()
endforeach()
file(WRITE ${OUT} "${script}")
