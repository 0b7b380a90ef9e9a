# The browser build (Emscripten): the engine, the game, the SDL backend's browser-usable parts,
# the desktop SDK services that need no network, and the web backend, linked into
# onestroke.js + onestroke.wasm with the assets packed beside them. scripts/web.sh drives it and
# passes GAME_WEB_PREFIX, the folder of the C libraries built for WebAssembly.
set(GAME_WEB_PREFIX "" CACHE PATH "Prefix of the C libraries (SDL2 and its image, text and mixer libraries, FreeType, SQLite, curl) built for WebAssembly")
if(NOT EXISTS "${GAME_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "GAME_WEB_PREFIX must name the libraries scripts/web-libs.sh builds")
endif()

# Header-only libraries from the desktop packages, copied so the compiler never sees the host's
# other headers.
set(web_headers "${CMAKE_BINARY_DIR}/header-only")
foreach(dir nlohmann CLI tweeny)
  file(COPY "/usr/include/${dir}" DESTINATION "${web_headers}")
endforeach()

add_library(web_libraries INTERFACE)
target_include_directories(web_libraries SYSTEM INTERFACE
  "${GAME_WEB_PREFIX}/include" "${GAME_WEB_PREFIX}/include/SDL2" "${web_headers}")
foreach(lib SDL2_ttf freetype SDL2_image SDL2_mixer SDL2 sqlite3 curl)
  target_link_libraries(web_libraries INTERFACE "${GAME_WEB_PREFIX}/lib/lib${lib}.a")
endforeach()

# Every source of these folders but the ones that need a desktop facility (curl's HTTP client,
# FFmpeg, child processes, network interfaces) or that the browser build replaces (the program and its window
# loop and asset folder lookup: app/browser_main.cpp; the SDK worker thread:
# backends/web/worker_thread.cpp).
set(web_source_dirs src/platform src/engine src/game src/backends/headless src/backends/sdl
  src/backends/desktop src/backends/web src/app)
set(web_excluded
  "/src/backends/sdl/video/"
  "/src/backends/desktop/http/curl_http_client\\.cpp$"
  "/src/backends/desktop/url/"
  "/src/backends/desktop/share/"
  "/src/backends/desktop/reachability/"
  "/src/backends/desktop/worker_thread\\.cpp$"
  "/src/app/window_loop\\.cpp$"
  "/src/app/desktop_main\\.cpp$"
  "/src/app/asset_folder\\.cpp$")
set(web_sources "")
foreach(dir ${web_source_dirs})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${dir}/*.cpp")
  foreach(pattern ${web_excluded})
    list(FILTER srcs EXCLUDE REGEX "${pattern}")
  endforeach()
  list(APPEND web_sources ${srcs})
endforeach()

set(web_assets "${CMAKE_SOURCE_DIR}/assets")
file(GLOB_RECURSE web_asset_files CONFIGURE_DEPENDS "${web_assets}/*")
set(web_font "/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf")

add_executable(onestroke ${web_sources})
target_include_directories(onestroke PRIVATE "${CMAKE_SOURCE_DIR}/src")
# Standard headers Emscripten 3.1.6's libc++ lacks.
target_include_directories(onestroke SYSTEM PRIVATE "${CMAKE_SOURCE_DIR}/src/backends/web/compat")
target_link_libraries(onestroke PRIVATE web_libraries)
# The game's failures are exceptions caught inside it, as on the desktop. The coroutine library
# sits under std::experimental here (compat/coroutine), which clang 14 flags as deprecated.
target_compile_options(onestroke PRIVATE -fexceptions -Wno-deprecated-experimental-coroutine
  -include "${CMAKE_SOURCE_DIR}/src/backends/web/compat/float_from_chars.h")
target_compile_definitions(onestroke PRIVATE
  GAME_VERSION="${PROJECT_VERSION}" GAME_DEFAULT_ASSET_DIR="/assets"
  GAME_PACKAGE_ID="${GAME_PACKAGE_ID}" GAME_STORE_URL="${GAME_STORE_URL}"
  GAME_STUDIO_URL="${GAME_STUDIO_URL}" GAME_PRIVACY_URL="${GAME_PRIVACY_URL}"
  GAME_ATTRIBUTION_TOKEN="${GAME_ATTRIBUTION_TOKEN}" GAME_AD_PLATFORM="${GAME_AD_PLATFORM}"
  GAME_FACEBOOK_URL="${GAME_FACEBOOK_URL}" GAME_INSTAGRAM_URL="${GAME_INSTAGRAM_URL}"
  GAME_YOUTUBE_URL="${GAME_YOUTUBE_URL}" GAME_TWITTER_URL="${GAME_TWITTER_URL}")
set(web_pre_js "${CMAKE_SOURCE_DIR}/src/backends/web/persistent_files.js")
set(web_settings_js "${CMAKE_SOURCE_DIR}/src/backends/web/settings/service_settings.js")
# SDL's audio needs these runtime helpers, which emcc adds by itself only for its own SDL port.
# Given in a file, since the '$' of their names does not survive CMake's and Ninja's escaping.
set(web_library_funcs "${CMAKE_BINARY_DIR}/default_library_funcs.json")
file(WRITE "${web_library_funcs}" "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
target_link_options(onestroke PRIVATE
  -fexceptions -lidbfs.js
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sMAX_WEBGL_VERSION=2 -sENVIRONMENT=web
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${web_library_funcs}"
  "SHELL:--pre-js ${web_pre_js}" "SHELL:--pre-js ${web_settings_js}"
  "SHELL:--preload-file ${web_assets}@/assets"
  "SHELL:--preload-file ${web_font}@${web_font}")
# The packed assets are made at link time, so a changed asset links the program again.
set_target_properties(onestroke PROPERTIES LINK_DEPENDS "${web_pre_js};${web_settings_js};${web_asset_files}")
