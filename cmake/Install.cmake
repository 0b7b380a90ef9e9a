# Installs the game as a desktop application: the program, its assets, the desktop entry, the
# icons (an SVG and PNGs rasterised from it at build time), the AppStream metadata, the manual
# page and the licence and credits. Assets are found at run time relative to the program
# (../share/onestroke), so the installed tree can be moved or extracted anywhere.
set(CMAKE_INSTALL_DOCDIR "share/doc/onestroke" CACHE PATH "Documentation of the game (DOCDIR)")
include(GNUInstallDirs)

set(GAME_APP_ID "com.studio.onestroke")
set(GAME_RELEASE_DATE "2026-12-24" CACHE STRING "Date of this version's release (AppStream, manual page)")
set(GAME_SCREENSHOT_URL "${GAME_STUDIO_URL}/onestroke/screens" CACHE STRING
  "Where the metadata's screenshots (docs/screens) are published")
set(GAME_PACKAGING_DIR "${CMAKE_SOURCE_DIR}/packaging")
set(GAME_PACKAGING_OUT "${CMAKE_BINARY_DIR}/packaging")

install(TARGETS onestroke RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The credits go with the documentation, below.
install(DIRECTORY "${GAME_ASSET_DIR}/" DESTINATION ${CMAKE_INSTALL_DATADIR}/onestroke
  PATTERN "CREDITS.md" EXCLUDE)
install(FILES "${GAME_PACKAGING_DIR}/${GAME_APP_ID}.desktop" DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

configure_file("${GAME_PACKAGING_DIR}/${GAME_APP_ID}.metainfo.xml.in"
  "${GAME_PACKAGING_OUT}/${GAME_APP_ID}.metainfo.xml" @ONLY)
install(FILES "${GAME_PACKAGING_OUT}/${GAME_APP_ID}.metainfo.xml" DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The icon: the SVG, and PNGs made from it by icon_png with the game's own SVG loader.
add_executable(icon_png "${CMAKE_SOURCE_DIR}/tools/icon/src/main.cpp")
target_link_libraries(icon_png PRIVATE PkgConfig::SDL2)
set(icon_svg "${GAME_PACKAGING_DIR}/${GAME_APP_ID}.svg")
install(FILES "${icon_svg}" DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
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

# The manual page and the Debian changelog, compressed as packages ship them.
find_program(GZIP_PROGRAM gzip REQUIRED)
configure_file("${GAME_PACKAGING_DIR}/onestroke.6.in" "${GAME_PACKAGING_OUT}/onestroke.6" @ONLY)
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
add_custom_target(install_files ALL DEPENDS ${icon_pngs} ${compressed})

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
