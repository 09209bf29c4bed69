# The Debian package: `cpack -G DEB` in the build folder makes kestrova-gomoku_<version>_<arch>.deb.
# Its dependencies are the shared libraries the installed programs link (dpkg-shlibdeps) and the
# font the texts need; the rest is for the packager to set.
set(GOMOKU_PACKAGE_MAINTAINER "Kestrova Gomoku maintainers <maintainers@kestrova.example>" CACHE STRING
    "The Debian package's maintainer, \"Name <address>\"")
if(NOT GOMOKU_PACKAGE_MAINTAINER MATCHES "^[^<>\n]+ <[^<>@ \n]+@[^<> \n]+>$")
  message(FATAL_ERROR "GOMOKU_PACKAGE_MAINTAINER must read \"Name <address>\": "
                      "'${GOMOKU_PACKAGE_MAINTAINER}'")
endif()

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "kestrova-gomoku")
set(CPACK_PACKAGE_VENDOR "Kestrova")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "five in a row (Gomoku) against the computer")
# Lines of the package's long description, as apt shows it.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "A desktop game of five in a row on a 20 x 20 board: you play black, the"
  "computer answers at once with white. The first side with five stones in an"
  "unbroken row, column or diagonal wins."
  "It comes with pbrain-kestrova, the computer player as a Gomocup protocol engine.")
set(CPACK_PACKAGE_CONTACT "${GOMOKU_PACKAGE_MAINTAINER}")
set(CPACK_STRIP_FILES ON)
# Everything is in the default component. Naming it keeps cpack from overwriting the build's
# install_manifest.txt, the list by which a user removes a `cmake --install`.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};Unspecified;/")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${GOMOKU_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${GOMOKU_HOME_PAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window's Chinese texts; xdg-open starts the browser for the home page.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
