# Cross build for 32-bit x86 (i386), which Debian builds without SSE2, with Debian's
# g++-i686-linux-gnu; the tests run under qemu-i386 (package qemu-user):
#   cmake --preset i386 && cmake --build --preset i386 && ctest --preset i386
set(CMAKE_SYSTEM_PROCESSOR i686)
set(GOMOKU_CROSS_TRIPLE i686-linux-gnu)
set(GOMOKU_CROSS_QEMU qemu-i386)
set(GOMOKU_CROSS_LOADER ld-linux.so.2)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
