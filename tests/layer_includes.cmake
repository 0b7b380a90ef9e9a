# Fails when a layer's sources include a library header the layer must not use. Run as
#   cmake -DGAME_SOURCE_DIR=<checkout> -P tests/layer_includes.cmake
# The SDL, FFmpeg, curl, SQLite and Emscripten (the browser's) headers, and the folders allowed to
# include each.
set(libraries SDL FFmpeg curl SQLite browser)
set(pattern_SDL "SDL2?/|SDL[_.a-z]*\\.h")
set(pattern_FFmpeg "lib(avformat|avcodec|avutil|swscale|swresample)/")
set(pattern_curl "curl/")
set(pattern_SQLite "sqlite3\\.h")
set(pattern_browser "emscripten[/.]")
set(allowed_SDL "src/backends/sdl/")
set(allowed_FFmpeg "src/backends/sdl/")
# The services use curl's URL and date parsers alone, in these two files; transfers are the
# desktop backend's.
set(allowed_curl src/backends/desktop/ src/services/http/service_url.cpp
  src/services/remote_config/retry_after.cpp)
set(allowed_SQLite "src/engine/")
set(allowed_browser "src/backends/web/")

file(GLOB_RECURSE sources RELATIVE "${GAME_SOURCE_DIR}" "${GAME_SOURCE_DIR}/src/*.h"
  "${GAME_SOURCE_DIR}/src/*.cpp")
set(faults "")
foreach(source ${sources})
  file(STRINGS "${GAME_SOURCE_DIR}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*<")
  foreach(library ${libraries})
    set(allowed FALSE)
    foreach(place ${allowed_${library}})
      string(FIND "${source}" "${place}" at)
      if(at EQUAL 0)
        set(allowed TRUE)
      endif()
    endforeach()
    if(allowed)
      continue()
    endif()
    foreach(line ${includes})
      if(line MATCHES "<(${pattern_${library}})")
        string(APPEND faults "  ${source}: ${line} (${library} belongs to ${allowed_${library}})\n")
      endif()
    endforeach()
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "Library headers outside their layer:\n${faults}")
endif()
list(LENGTH sources count)
message(STATUS "${count} sources include only the libraries of their layer")
