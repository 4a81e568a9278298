# The Debian package, made by CPack from the install rules (scripts/package).
set(UMBRASCOPE_MAINTAINER "The Umbrascope developers <developers@umbrascope.org>" CACHE STRING
  "Maintainer named by the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME umbrascope)
set(CPACK_PACKAGE_VENDOR "The Umbrascope developers")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "ghost-detection toy for the camera")
set(CPACK_PACKAGE_DESCRIPTION "\
Hold the device up like a camera: the live picture turns grey and glowing,
and simulated ghosts appear in it, anchored at fixed places around you by
compass heading and gravity. Ghosts speak words, a spiritism screen answers
a spoken question, and pictures can be taken and shared. Without a display
it plays a headless demo on virtual time.")
set(CPACK_PACKAGE_HOMEPAGE_URL "${UMBRASCOPE_HOMEPAGE}")
set(CPACK_RESOURCE_FILE_LICENSE "${CMAKE_SOURCE_DIR}/LICENSE")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Debugging information names the build folder; the package carries none of it.
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${UMBRASCOPE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${UMBRASCOPE_HOMEPAGE}")
# The shared libraries are found by dpkg-shlibdeps; what is loaded at run time without being
# linked (Qt's platform plugins, the font the snapshots are drawn with) is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, qt6-qpa-plugins")

include(CPack)
