# Cross build for 64-bit Windows with Debian's mingw-w64 (package g++-mingw-w64-x86-64-posix):
#   cmake -S . -B build/windows --toolchain cmake/mingw-w64-x86_64.cmake \
#     -DGOMOKU_BUILD_UI=OFF -DGOMOKU_BUILD_TESTS=OFF -DGOMOKU_BUILD_BENCHMARKS=OFF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(GOMOKU_MINGW_TRIPLE x86_64-w64-mingw32)
# The posix flavour: std::thread and std::mutex come from winpthreads.
set(CMAKE_CXX_COMPILER ${GOMOKU_MINGW_TRIPLE}-g++-posix)

set(CMAKE_FIND_ROOT_PATH /usr/${GOMOKU_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# libstdc++, libgcc and winpthreads go into the program, so that it runs on a bare Windows.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
