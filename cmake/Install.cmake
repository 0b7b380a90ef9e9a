# Installs the game as a desktop application: the program, its assets, the desktop entry, the
# icons (an SVG and PNGs rasterised from it at build time), the AppStream metadata, the manual
# page and the licence and credits. The program goes to GAME_INSTALL_BINDIR (games); its assets are
# found at run time relative to it (../share/onestroke), so the installed tree can be moved or
# extracted anywhere.
set(CMAKE_INSTALL_DOCDIR "share/doc/onestroke" CACHE PATH "Documentation of the game (DOCDIR)")
include(GNUInstallDirs)

set(GAME_APP_ID "com.studio.onestroke")
set(GAME_RELEASE_DATE "2026-12-24" CACHE STRING "Date of this version's release (AppStream, manual page)")
# The pages the AppStream metadata points to (README.md, "Build settings of the package").
set(GAME_HOMEPAGE_URL "${GAME_STUDIO_URL}/onestroke" CACHE STRING "The game's home page")
set(GAME_BUGTRACKER_URL "${GAME_STUDIO_URL}/onestroke/issues" CACHE STRING "Where players report bugs")
set(GAME_SCREENSHOT_URL "${GAME_STUDIO_URL}/onestroke/screens" CACHE STRING
  "Where the metadata's screenshots (docs/screens) are published")
# GNUInstallDirs has no folder for games; Debian puts them in /usr/games.
set(GAME_INSTALL_BINDIR "games" CACHE PATH "Folder of the program under the prefix (games, or bin)")
set(GAME_PACKAGING_DIR "${CMAKE_SOURCE_DIR}/packaging")
set(GAME_PACKAGING_OUT "${CMAKE_BINARY_DIR}/packaging")

install(TARGETS onestroke RUNTIME DESTINATION ${GAME_INSTALL_BINDIR})
# The credits go with the documentation, below.
install(DIRECTORY "${GAME_ASSET_DIR}/" DESTINATION ${CMAKE_INSTALL_DATADIR}/onestroke
  PATTERN "CREDITS.md" EXCLUDE)

# The desktop entry and the AppStream metadata, in every language of the string catalogue.
file(GLOB catalogues CONFIGURE_DEPENDS "${GAME_ASSET_DIR}/strings/*.json")
configure_file("${GAME_PACKAGING_DIR}/${GAME_APP_ID}.metainfo.xml.in"
  "${GAME_PACKAGING_OUT}/${GAME_APP_ID}.metainfo.xml.in" @ONLY)
# translated(<file name> <template> <folder under share>): written at build time, installed.
set(translated)
function(translated name template folder)
  set(file "${GAME_PACKAGING_OUT}/${name}")
  add_custom_command(OUTPUT "${file}"
    COMMAND ${CMAKE_COMMAND} "-DTEMPLATE=${template}" "-DOUTPUT=${file}"
      "-DSTRINGS=${GAME_ASSET_DIR}/strings" -P "${CMAKE_SOURCE_DIR}/cmake/Translate.cmake"
    DEPENDS "${template}" "${CMAKE_SOURCE_DIR}/cmake/Translate.cmake" ${catalogues}
    COMMENT "Translating ${name}")
  install(FILES "${file}" DESTINATION ${CMAKE_INSTALL_DATADIR}/${folder})
  set(translated ${translated} "${file}" PARENT_SCOPE)
endfunction()
translated(${GAME_APP_ID}.desktop "${GAME_PACKAGING_DIR}/${GAME_APP_ID}.desktop.in" applications)
translated(${GAME_APP_ID}.metainfo.xml "${GAME_PACKAGING_OUT}/${GAME_APP_ID}.metainfo.xml.in" metainfo)

# The icon: the SVG, and PNGs made from it by icon_png with the game's own SVG loader.
add_executable(icon_png "${CMAKE_SOURCE_DIR}/tools/icon/src/main.cpp")
target_link_libraries(icon_png PRIVATE PkgConfig::SDL2)
set(icon_svg "${GAME_PACKAGING_DIR}/${GAME_APP_ID}.svg")
install(FILES "${icon_svg}" DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES "${GAME_PACKAGING_DIR}/${GAME_APP_ID}-symbolic.svg"
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/symbolic/apps)
set(icon_pngs)
foreach(size 32 48 64 128 256 512)
  set(png "${GAME_PACKAGING_OUT}/icons/${size}x${size}/${GAME_APP_ID}.png")
  add_custom_command(OUTPUT "${png}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${GAME_PACKAGING_OUT}/icons/${size}x${size}"
    COMMAND icon_png "${icon_svg}" ${size} "${png}"
    DEPENDS icon_png "${icon_svg}"
    COMMENT "Rasterising the ${size} px icon")
  list(APPEND icon_pngs "${png}")
  install(FILES "${png}" DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# The manual page, its options to exit status written by onestroke_manual from the definitions
# --help prints, and the Debian changelog, compressed as packages ship them.
add_executable(onestroke_manual "${CMAKE_SOURCE_DIR}/tools/manual/src/main.cpp")
target_link_libraries(onestroke_manual PRIVATE game_app)
configure_file("${GAME_PACKAGING_DIR}/onestroke.6.in" "${GAME_PACKAGING_OUT}/onestroke.6.in" @ONLY)
add_custom_command(OUTPUT "${GAME_PACKAGING_OUT}/onestroke.6"
  COMMAND onestroke_manual "${GAME_PACKAGING_OUT}/onestroke.6.in" "${GAME_PACKAGING_OUT}/onestroke.6"
  DEPENDS onestroke_manual "${GAME_PACKAGING_OUT}/onestroke.6.in"
  COMMENT "Writing the manual page")
find_program(GZIP_PROGRAM gzip REQUIRED)
set(compressed)
foreach(pair "onestroke.6" "changelog")
  if(pair STREQUAL "changelog")
    set(plain "${GAME_PACKAGING_DIR}/changelog")
  else()
    set(plain "${GAME_PACKAGING_OUT}/${pair}")
  endif()
  add_custom_command(OUTPUT "${GAME_PACKAGING_OUT}/${pair}.gz"
    COMMAND "${GZIP_PROGRAM}" -9nc "${plain}" > "${GAME_PACKAGING_OUT}/${pair}.gz"
    DEPENDS "${plain}"
    COMMENT "Compressing ${pair}")
  list(APPEND compressed "${GAME_PACKAGING_OUT}/${pair}.gz")
endforeach()
add_custom_target(install_files ALL DEPENDS ${icon_pngs} ${compressed} ${translated})

install(FILES "${GAME_PACKAGING_OUT}/onestroke.6.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES "${CMAKE_SOURCE_DIR}/LICENSE" "${GAME_PACKAGING_DIR}/copyright"
  "${GAME_PACKAGING_DIR}/CREDITS.md" "${GAME_PACKAGING_OUT}/changelog.gz"
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
# Each asset folder's credits, by folder.
file(GLOB_RECURSE credits RELATIVE "${GAME_ASSET_DIR}" CONFIGURE_DEPENDS "${GAME_ASSET_DIR}/*CREDITS.md")
foreach(file ${credits})
  get_filename_component(dir "${file}" DIRECTORY)
  install(FILES "${GAME_ASSET_DIR}/${file}" DESTINATION ${CMAKE_INSTALL_DOCDIR}/credits/${dir})
endforeach()
