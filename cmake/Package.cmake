# `cpack -G DEB` in a build folder makes a Debian package of what `cmake --install` installs:
# the programs, the design package, the platform libraries, the desktop entry, icon and form
# file types, the man page and the bash completion. Configure with
# -DCMAKE_INSTALL_PREFIX=/usr for it (scripts/check-deb.sh does).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qevplan)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Form designer with the editors of a web planner component family")
set(CPACK_PACKAGE_DESCRIPTION
  "qevplan-designer, a Qt form designer for .dfm and .lfm files, and the qevplan command line,\n"
  "with the design package of a web planner component family and the platform layers it runs on.")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "qevplan developers <qevplan@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries it links, found by dpkg-shlibdeps; then what it loads or draws with at run
# time: Qt's platform plugins (a display, and offscreen pictures) and a font for the canvas.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR}/lib)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-dejavu-core, fontconfig")
include(CPack)
