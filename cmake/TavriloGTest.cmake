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
