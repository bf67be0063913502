# vorms_add_test_program(<target> PREFIX <prefix> LABELS <label>... SOURCES <file>...
#                        [LIBRARIES <lib>...] [INCLUDES <dir>...] [TIMEOUT <seconds>] [PER_SUITE])
#
# Builds one GoogleTest program into bin/ (tests run from there, so that
# ../Resources/ is the built resource folder), linked with the game (or the
# LIBRARIES given), the test support library, the leak checker's suppressions
# and GoogleTest's main, and registers its tests with CTest as
# <prefix><Suite>.<Test>, carrying the labels:
#   fast    no display needed, a few seconds in all
#   window  needs a display (run under xvfb-run)
#   e2e     the whole game for minutes: full matches, the real binary, the install
# With PER_SUITE a CTest test is one whole suite (<prefix><Suite>), so a program
# whose tests share a window or loaded pictures opens it once per suite instead
# of once per test (run one test with bin/<target> --gtest_filter=Suite.Test). The tests are listed from the built program after each build.
set(VORMS_TEST_SUPPORT_DIR ${CMAKE_CURRENT_LIST_DIR})

function(vorms_add_test_program target)
  cmake_parse_arguments(arg "PER_SUITE" "PREFIX;TIMEOUT" "LABELS;SOURCES;LIBRARIES;INCLUDES" ${ARGN})
  if(NOT arg_SOURCES OR NOT arg_PREFIX OR NOT arg_LABELS)
    message(FATAL_ERROR "vorms_add_test_program(${target}): PREFIX, LABELS and SOURCES are required")
  endif()
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 300)
  endif()
  if(NOT arg_LIBRARIES)
    set(arg_LIBRARIES vormsgame)
  endif()
  add_executable(${target} ${arg_SOURCES})
  target_include_directories(${target} PRIVATE ${arg_INCLUDES})
  target_link_libraries(${target} PRIVATE ${arg_LIBRARIES} vormstestsupport vormslsan GTest::gtest GTest::gtest_main)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VORMS_BIN_DIR})

  set(mode test)
  if(arg_PER_SUITE)
    set(mode suite)
  endif()
  string(REPLACE ";" "," labels "${arg_LABELS}")
  set(listed ${CMAKE_CURRENT_BINARY_DIR}/${target}_tests.cmake)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${target}> -DPREFIX=${arg_PREFIX} -DMODE=${mode}
            -DLABELS=${labels} -DTIMEOUT=${arg_TIMEOUT} -DWORKDIR=${VORMS_BIN_DIR} -DOUT=${listed}
            -P ${VORMS_TEST_SUPPORT_DIR}/list_tests.cmake
    VERBATIM)
  set(loader ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake)
  file(WRITE ${loader}
    "if(EXISTS \"${listed}\")\n  include(\"${listed}\")\nelse()\n  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${loader})
endfunction()
