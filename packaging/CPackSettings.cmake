# The Debian package: `cpack -G DEB` in the build folder makes kestrova-gomoku_<version>_<arch>.deb,
# a native package (its changelog is the package's own). Its dependencies are the shared libraries
# the installed programs link (dpkg-shlibdeps) and the font the texts need; the rest is for the
# packager to set. lintian checks it (tests/desktop/deb_package_test.sh).
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "kestrova-gomoku")
set(CPACK_PACKAGE_VENDOR "Kestrova")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "five in a row (Gomoku) against the computer")
# Lines of the package's long description, as apt shows it: at most 80 characters each.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "A desktop game of five in a row on a 20 x 20 board: you play black, the"
  "computer answers at once with white. The first side with five stones in an"
  "unbroken row, column or diagonal wins."
  "It comes with pbrain-kestrova, the computer player as an engine for the"
  "Gomocup protocol of tournament managers.")
set(CPACK_PACKAGE_CONTACT "${GOMOKU_PACKAGE_MAINTAINER}")
set(CPACK_STRIP_FILES ON)
# The desktop files and manual pages, and the package's own files: the programs in /usr/games,
# the copyright file and the changelog. Not the default component, which has the programs in
# /usr/bin. Naming the components also keeps cpack from overwriting the build's
# install_manifest.txt, the list by which a user removes a `cmake --install`.
set(CPACK_INSTALL_CMAKE_PROJECTS
    "${CMAKE_BINARY_DIR};${PROJECT_NAME};desktop;/"
    "${CMAKE_BINARY_DIR};${PROJECT_NAME};debian;/")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${GOMOKU_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${GOMOKU_HOME_PAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window's Chinese texts. Qt's Wayland plugin makes the window a Wayland client on a Wayland
# desktop (without it the window comes through XWayland); xdg-open starts the browser for the
# home page.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
