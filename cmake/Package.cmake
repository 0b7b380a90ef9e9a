# The Debian package: `cpack -G DEB` in a build folder makes onestroke_<version>_<arch>.deb,
# installing to /usr. Its Depends come from the shared libraries the program links
# (dpkg-shlibdeps), plus the font package the game loads its text font from at run time. Built
# with the package preset (hardened, no build paths in the program), two builds of one commit
# give the same bytes: the files' times are SOURCE_DATE_EPOCH, by default the release date.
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
# A game: Debian Policy puts its program in /usr/games and the package in the section "games".
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${GAME_HOMEPAGE_URL}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-quicksand")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")

# Midnight UTC of the release date, in seconds since 1970 (days from the civil date).
string(REGEX MATCH "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$" date "${GAME_RELEASE_DATE}")
if(NOT date)
  message(FATAL_ERROR "GAME_RELEASE_DATE is not YYYY-MM-DD: ${GAME_RELEASE_DATE}")
endif()
math(EXPR year "${CMAKE_MATCH_1}")
math(EXPR month "${CMAKE_MATCH_2}")
math(EXPR day "${CMAKE_MATCH_3}")
if(month LESS_EQUAL 2)
  math(EXPR year "${year} - 1")
  math(EXPR month "${month} + 9")
else()
  math(EXPR month "${month} - 3")
endif()
math(EXPR days "${year} * 365 + ${year} / 4 - ${year} / 100 + ${year} / 400 + (153 * ${month} + 2) / 5 + ${day} - 1 - 719468")
math(EXPR GAME_RELEASE_EPOCH "${days} * 86400")
# Read by cpack before it packs: an outside SOURCE_DATE_EPOCH wins.
set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_BINARY_DIR}/CPackProjectConfig.cmake")
file(WRITE "${CPACK_PROJECT_CONFIG_FILE}" "if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} ${GAME_RELEASE_EPOCH})
endif()
")

# Only the game is packaged: no tools, tests or benchmarks (they are not installed).
include(CPack)
