# GoogleTest for the tests: Debian's installed library on the build machine;
# in a cross-build, compiled for the target from Debian's googletest sources.
if(CMAKE_CROSSCOMPILING)
  set(TAVRILO_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources for the cross-build")
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  if(NOT TARGET gtest)
    add_subdirectory(${TAVRILO_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  endif()
else()
  find_package(GTest REQUIRED)
endif()

include(GoogleTest)

# The tests of one GoogleTest program. Each case is a test of its own, except
# in the cross-build: under Wine every program start costs about a second of
# processor time, so there each program runs once and its own output names
# a failing case.
#   tavrilo_gtest(TARGET [PROPERTIES name value ...])
function(tavrilo_gtest target)
  cmake_parse_arguments(ARG "" "" "PROPERTIES" ${ARGN})
  if(CMAKE_CROSSCOMPILING)
    add_test(NAME ${target} COMMAND ${target})
    set_tests_properties(${target} PROPERTIES TIMEOUT 900 ${ARG_PROPERTIES})
  else()
    if(ARG_PROPERTIES)
      gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES ${ARG_PROPERTIES})
    else()
      gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60)
    endif()
  endif()
endfunction()
