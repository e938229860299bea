# How every folder registers its gtest files with ctest, so that the glob, the links and the
# properties are written once.
#
#   starhop_gtests(<prefix> LINK <library>...
#                  [EACH_FILE [ENVIRONMENT <name=value>...] [TIMEOUT <seconds>]])
#
# Without EACH_FILE, every tests/*.cpp goes into one program <prefix>_tests, and ctest lists
# its cases one by one. With EACH_FILE, each tests/test_*.cpp is a program and a test of its
# own, both named <prefix>_<file>: for tests that own a process-wide resource (a display, a
# server) or that need an environment and a time-out. Every program links gtest_main besides
# the LINK libraries; a folder adds what else its own programs need to the targets by name.
function(starhop_gtests prefix)
  cmake_parse_arguments(PARSE_ARGV 1 arg "EACH_FILE" "TIMEOUT" "LINK;ENVIRONMENT")
  if(arg_UNPARSED_ARGUMENTS OR NOT arg_LINK)
    message(FATAL_ERROR "starhop_gtests(${prefix}): give LINK, and no other words")
  endif()

  if(NOT arg_EACH_FILE)
    if(arg_ENVIRONMENT OR arg_TIMEOUT)
      message(FATAL_ERROR "starhop_gtests(${prefix}): ENVIRONMENT and TIMEOUT go with EACH_FILE")
    endif()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
    add_executable(${prefix}_tests ${sources})
    target_link_libraries(${prefix}_tests PRIVATE ${arg_LINK} GTest::gtest_main)
    gtest_discover_tests(${prefix}_tests)
    return()
  endif()

  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/test_*.cpp)
  foreach(source ${sources})
    get_filename_component(name ${source} NAME_WE)
    set(test ${prefix}_${name})
    add_executable(${test} ${source})
    target_link_libraries(${test} PRIVATE ${arg_LINK} GTest::gtest_main)
    add_test(NAME ${test} COMMAND ${test})
    if(arg_ENVIRONMENT)
      set_tests_properties(${test} PROPERTIES ENVIRONMENT "${arg_ENVIRONMENT}")
    endif()
    if(arg_TIMEOUT)
      set_tests_properties(${test} PROPERTIES TIMEOUT ${arg_TIMEOUT})
    endif()
  endforeach()
endfunction()
