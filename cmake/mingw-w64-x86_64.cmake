# Cross-build for 64-bit Windows with Debian's mingw-w64, posix threads
# variant (std::thread, std::mutex). Programs link against the compiler's
# runtime DLLs (libstdc++-6, libgcc_s_seh-1, libwinpthread-1), the same ones
# the Windows Qt uses: one C++ runtime in the process. They travel in the
# program folder; under Wine the build's programs find them on WINEPATH (see
# WindowsRuntime.cmake and wine-run.sh). Tests and tools run under Wine.
#   QT/bin/qt-cmake -S . -B build-win -G Ninja -DQT_CHAINLOAD_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TAVRILO_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TAVRILO_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TAVRILO_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TAVRILO_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TAVRILO_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# ctest and the test discovery start the Windows programs through Wine, in
# this build's own prefix.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh ${CMAKE_BINARY_DIR})

# Eigen is header-only: the build machine's headers serve the Windows build.
set(Eigen3_DIR /usr/share/eigen3/cmake CACHE PATH "Eigen's CMake package (header-only, from the build machine)")
