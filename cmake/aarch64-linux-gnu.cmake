# Cross build for 64-bit Arm (arm64) with Debian's g++-aarch64-linux-gnu; the tests run under
# qemu-aarch64 (package qemu-user):
#   cmake --preset arm64 && cmake --build --preset arm64 && ctest --preset arm64
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(GOMOKU_CROSS_TRIPLE aarch64-linux-gnu)
set(GOMOKU_CROSS_QEMU qemu-aarch64)
set(GOMOKU_CROSS_LOADER ld-linux-aarch64.so.1)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
