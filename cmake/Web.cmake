# The browser build (Emscripten): the C libraries built for WebAssembly under the target names the
# desktop's package finds give (CMakeLists.txt makes the same layers from them), the compiler
# settings every layer needs here, and game_web_program(), which links the program into
# onestroke.js + onestroke.wasm with the assets packed beside them. scripts/web.sh drives it and
# passes GAME_WEB_PREFIX, the folder of the C libraries built for WebAssembly.
set(GAME_WEB_PREFIX "" CACHE PATH "Prefix of the C libraries (SDL2 and its image, text and mixer libraries, FreeType, SQLite) built for WebAssembly")
if(NOT EXISTS "${GAME_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "GAME_WEB_PREFIX must name the libraries scripts/web-libs.sh builds")
endif()

# Header-only libraries from the desktop packages, copied so the compiler never sees the host's
# other headers.
set(web_headers "${CMAKE_BINARY_DIR}/header-only")
foreach(dir nlohmann CLI tweeny)
  file(COPY "/usr/include/${dir}" DESTINATION "${web_headers}")
endforeach()

# web_library(<target> <include folders> <libraries under GAME_WEB_PREFIX/lib>...)
function(web_library name includes)
  add_library(${name} INTERFACE IMPORTED)
  target_include_directories(${name} SYSTEM INTERFACE ${includes})
  foreach(lib ${ARGN})
    target_link_libraries(${name} INTERFACE "${GAME_WEB_PREFIX}/lib/lib${lib}.a")
  endforeach()
endfunction()
web_library(PkgConfig::SDL2 "${GAME_WEB_PREFIX}/include;${GAME_WEB_PREFIX}/include/SDL2"
  SDL2_ttf freetype SDL2_image SDL2_mixer SDL2)
web_library(PkgConfig::SQLITE3 "${GAME_WEB_PREFIX}/include" sqlite3)
web_library(nlohmann_json::nlohmann_json "${web_headers}")
web_library(CLI11::CLI11 "${web_headers}")
# The page has one thread: std::thread is not there, and the code that would start one checks.
add_library(Threads::Threads INTERFACE IMPORTED)

# The game's failures are exceptions caught inside it, as on the desktop. Standard headers
# Emscripten 3.1.6's libc++ lacks come from compat/; the coroutine library sits under
# std::experimental there (compat/coroutine), which clang 14 flags as deprecated.
include_directories(SYSTEM "${CMAKE_SOURCE_DIR}/src/backends/web/compat" "${web_headers}")
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine
  "SHELL:-include ${CMAKE_SOURCE_DIR}/src/backends/web/compat/float_from_chars.h")

# The first package holds what the first screens need; the music and the levels after the first
# five (their templates and pictures) go into onestroke-later.data, which the page loads after
# the first frame (web/index.html). The file packager matches the patterns against whole paths.
set(web_first_levels "*/Levels/Level_[1-5].json" "*/Levels/art/lv_[1-5]_*")
set(web_later_music "*/audio/music/*.ogg")
set(web_later_levels "*/Levels/Level_[6-9].json" "*/Levels/Level_[1-9][0-9].json"
  "*/Levels/Level_[1-9][0-9][0-9].json" "*/Levels/art/lv_[6-9]_*" "*/Levels/art/lv_[1-9][0-9]_*"
  "*/Levels/art/lv_[1-9][0-9][0-9]_*")

function(game_web_later_package target web_assets)
  foreach(pattern ${web_later_levels} ${web_later_music})
    target_link_options(${target} PRIVATE "SHELL:--exclude-file ${pattern}")
  endforeach()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND python3 "${EMSCRIPTEN_ROOT_PATH}/tools/file_packager.py" onestroke-later.data
      --preload "${web_assets}/Levels@/assets/Levels" "${web_assets}/audio/music@/assets/audio/music"
      --exclude ${web_first_levels} "*/CREDITS.md" "*/Levels/common"
      --js-output=onestroke-later.js
    # Run beside the program: the package is named (and found by the page) as given here.
    WORKING_DIRECTORY "$<TARGET_FILE_DIR:${target}>"
    COMMENT "Packing the music and the later levels into onestroke-later.data" VERBATIM)
endfunction()

function(game_web_program target)
  set(web_assets "${CMAKE_SOURCE_DIR}/assets")
  file(GLOB_RECURSE web_asset_files CONFIGURE_DEPENDS "${web_assets}/*")
  set(web_font "/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf")
  set(web_pre_js "${CMAKE_SOURCE_DIR}/src/backends/web/persistent_files.js")
  set(web_settings_js "${CMAKE_SOURCE_DIR}/src/backends/web/settings/service_settings.js")
  # SDL's audio needs these runtime helpers, which emcc adds by itself only for its own SDL port.
  # Given in a file, since the '$' of their names does not survive CMake's and Ninja's escaping.
  set(web_library_funcs "${CMAKE_BINARY_DIR}/default_library_funcs.json")
  file(WRITE "${web_library_funcs}" "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
  target_link_options(${target} PRIVATE
    -fexceptions -lidbfs.js
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sMAX_WEBGL_VERSION=2 -sENVIRONMENT=web
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${web_library_funcs}"
    "SHELL:--pre-js ${web_pre_js}" "SHELL:--pre-js ${web_settings_js}"
    "SHELL:--preload-file ${web_assets}@/assets"
    "SHELL:--preload-file ${web_font}@${web_font}")
  game_web_later_package(${target} "${web_assets}")
  # The packed assets are made at link time, so a changed asset links the program again.
  set_target_properties(${target} PROPERTIES
    LINK_DEPENDS "${web_pre_js};${web_settings_js};${web_asset_files}")
endfunction()
