# One library per layer under src/. A layer's include root holds only its own folder, so it sees
# another layer's headers only by linking that layer: an include across a forbidden boundary does
# not build. System headers stay visible through /usr/include; tests/layer_includes.cmake checks
# those. The desktop and the browser build make their layers with the same calls (CMakeLists.txt).

set(GAME_INCLUDE_ROOTS "${CMAKE_BINARY_DIR}/include_roots")

# game_layer(<target> <folder under src/> [PUBLIC <layers and libraries>...]
#            [PRIVATE <libraries>...] [EXCLUDE <regular expressions>...])
# Every .cpp below the folder is a source, but src/app/main.cpp (the program's entry) and those
# whose path matches an EXCLUDE expression (the parts one build has no use for); a folder without
# sources makes an interface library. Its PUBLIC links are what its headers and users may see.
function(game_layer name dir)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "PUBLIC;PRIVATE;EXCLUDE")
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/${dir}/*.cpp")
  foreach(pattern "/src/app/main\\.cpp$" ${arg_EXCLUDE})
    list(FILTER srcs EXCLUDE REGEX "${pattern}")
  endforeach()

  # <root>/<dir> links to src/<dir>: the layer's headers keep their full path, nothing else shows.
  set(root "${GAME_INCLUDE_ROOTS}/${name}")
  get_filename_component(parent "${root}/${dir}" DIRECTORY)
  file(MAKE_DIRECTORY "${parent}")
  file(REMOVE "${root}/${dir}")
  file(CREATE_LINK "${CMAKE_SOURCE_DIR}/src/${dir}" "${root}/${dir}" SYMBOLIC)

  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC "${root}")
    target_link_libraries(${name} PUBLIC ${arg_PUBLIC} PRIVATE ${arg_PRIVATE})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${root}")
    target_link_libraries(${name} INTERFACE ${arg_PUBLIC})
  endif()
endfunction()
