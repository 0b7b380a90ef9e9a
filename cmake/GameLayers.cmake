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

# game_layer_probes(<list variable> "<layer> <header>"...)
# For each pair, an object library (built only when asked for) whose one source includes the
# header, compiled against the layer that must not see it. Sets <list variable> to the probes in
# the <probe>=<header> form tests/layer_boundaries.cmake takes: it expects every one to fail.
function(game_layer_probes out)
  set(probes "")
  foreach(entry ${ARGN})
    separate_arguments(entry)
    list(GET entry 0 layer)
    list(GET entry 1 header)
    string(MAKE_C_IDENTIFIER "probe_${layer}_${header}" probe)
    file(CONFIGURE OUTPUT "${CMAKE_BINARY_DIR}/layer_probes/${probe}.cpp"
      CONTENT "#include \"${header}\"\n")
    add_library(${probe} OBJECT EXCLUDE_FROM_ALL "${CMAKE_BINARY_DIR}/layer_probes/${probe}.cpp")
    target_link_libraries(${probe} PRIVATE ${layer})
    list(APPEND probes "${probe}=${header}")
  endforeach()
  set(${out} "${probes}" PARENT_SCOPE)
endfunction()
