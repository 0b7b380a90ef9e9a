# The Debian package: `cpack -G DEB` in a build folder makes onestroke_<version>_<arch>.deb,
# installing to /usr. Its Depends come from the shared libraries the program links
# (dpkg-shlibdeps), plus the font package the game loads its text font from at run time.
set(CPACK_PACKAGE_NAME "onestroke")
set(CPACK_PACKAGE_VENDOR "the studio")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "puzzle game: complete each picture with a single stroke")
set(CPACK_PACKAGE_DESCRIPTION
  "One Stroke is a casual puzzle game of 140 levels. Each level shows a picture\n\
with a part missing, completed by drawing the missing part in one stroke.\n\
It has music and sound effects, hints and a level grid that keeps the\n\
progress.")
set(CPACK_PACKAGE_CONTACT "the studio <games@studio.example.com>")
set(CPACK_RESOURCE_FILE_LICENSE "${CMAKE_SOURCE_DIR}/LICENSE")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR "DEB")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Debian keeps the section "games" for programs in /usr/games; this one installs to /usr/bin.
set(CPACK_DEBIAN_PACKAGE_SECTION "misc")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${GAME_STUDIO_URL}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-quicksand")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")

# Only the game is packaged: no tools, tests or benchmarks (they are not installed).
include(CPack)
