# What the toolchain files for other Linux machines share: Debian's cross compilers for
# GOMOKU_CROSS_TRIPLE (package g++-<triple>) and its libraries in /usr/<triple>, and qemu-user's
# emulator GOMOKU_CROSS_QEMU (package qemu-user), which runs the tests and the programs they
# start with the dynamic loader GOMOKU_CROSS_LOADER and the libraries of the same folder.
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${GOMOKU_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${GOMOKU_CROSS_TRIPLE}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${GOMOKU_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(GOMOKU_CROSS_EMULATOR ${GOMOKU_CROSS_QEMU})
if(NOT GOMOKU_CROSS_EMULATOR)
  message(FATAL_ERROR "${GOMOKU_CROSS_QEMU} (package qemu-user) not found: the tests cannot run")
endif()
# The loader is named, with its library folder, as the host's /etc/ld.so.cache may list other
# libraries of the same machine (amd64's libc6-i386 for i386), of another glibc than the loader.
set(GOMOKU_CROSS_LIBRARIES /usr/${GOMOKU_CROSS_TRIPLE}/lib)
set(CMAKE_CROSSCOMPILING_EMULATOR
    ${GOMOKU_CROSS_EMULATOR} -L /usr/${GOMOKU_CROSS_TRIPLE}
    ${GOMOKU_CROSS_LIBRARIES}/${GOMOKU_CROSS_LOADER} --library-path ${GOMOKU_CROSS_LIBRARIES})
