# Debian's hardening flags, as dpkg-buildflags gives them with every hardening feature on:
# _FORTIFY_SOURCE, -fstack-protector-strong, format-string checks, -z relro and -z now. PIE
# needs no flag: Debian's compilers make position-independent executables by default.
# Optimisation and debug information stay the build type's, and file names stay as they are:
# of dpkg-buildflags' compiler flags only those that harden are taken.
#
# Sanitizer and fuzzer builds go without: glibc's fortified calls get in the way of
# AddressSanitizer's own checks. A cross build for another system has no use for Debian's.
option(GOMOKU_DEBIAN_BUILD_FLAGS "Harden the build with Debian's flags (dpkg-buildflags)" ON)

if(NOT GOMOKU_DEBIAN_BUILD_FLAGS)
  return()
endif()
if(GOMOKU_SANITIZE OR GOMOKU_BUILD_FUZZERS OR CMAKE_CROSSCOMPILING)
  message(STATUS "Debian's hardening flags: not used in a sanitizer, fuzzer or cross build")
  return()
endif()
# Under dpkg-buildpackage and debhelper the flags come from the packager (debian/rules, with
# their DEB_BUILD_MAINT_OPTIONS) through CXXFLAGS and LDFLAGS: they are taken as given, neither
# added twice nor overridden by ours.
if("${CMAKE_CXX_FLAGS} ${CMAKE_EXE_LINKER_FLAGS}" MATCHES
   "-fstack-protector|-D_FORTIFY_SOURCE|-z,relro|-z relro")
  message(STATUS "Debian's hardening flags: as CXXFLAGS and LDFLAGS give them")
  return()
endif()
find_program(GOMOKU_DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT GOMOKU_DPKG_BUILDFLAGS)
  message(NOTICE "dpkg-buildflags (package dpkg-dev) not found: the programs are not hardened")
  return()
endif()

function(gomoku_dpkg_buildflags variable out)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
            ${GOMOKU_DPKG_BUILDFLAGS} --get ${variable}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  set(${out} ${flags} PARENT_SCOPE)
endfunction()

gomoku_dpkg_buildflags(CPPFLAGS cppflags)
gomoku_dpkg_buildflags(CXXFLAGS cxxflags)
gomoku_dpkg_buildflags(LDFLAGS ldflags)
list(FILTER cxxflags EXCLUDE REGEX "^-(g[0-9a-z]*|O[0-9a-z]*|ffile-prefix-map=.*|fdebug-prefix-map=.*)$")

# _FORTIFY_SOURCE works only in optimised code and warns without it.
foreach(flag IN LISTS cppflags)
  if(flag MATCHES "^-D_FORTIFY_SOURCE")
    add_compile_options($<$<NOT:$<CONFIG:Debug>>:${flag}>)
  else()
    add_compile_options(${flag})
  endif()
endforeach()
add_compile_options(${cxxflags})
add_link_options(${ldflags})
list(JOIN cppflags " " cppflags)
list(JOIN cxxflags " " cxxflags)
list(JOIN ldflags " " ldflags)
message(STATUS "Debian's hardening flags: ${cppflags} ${cxxflags} ${ldflags}")
