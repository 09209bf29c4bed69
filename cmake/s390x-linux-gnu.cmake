# Cross build for 64-bit IBM Z (s390x), a big-endian machine, with Debian's g++-s390x-linux-gnu;
# the tests run under qemu-s390x (package qemu-user):
#   cmake --preset s390x && cmake --build --preset s390x && ctest --preset s390x
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(GOMOKU_CROSS_TRIPLE s390x-linux-gnu)
set(GOMOKU_CROSS_QEMU qemu-s390x)
set(GOMOKU_CROSS_LOADER ld64.so.1)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
