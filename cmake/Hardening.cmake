# GAME_HARDENED: Debian's hardening flags (what dpkg-buildflags gives with hardening=+all) and
# build paths kept out of the objects, so that two builds of one commit in different folders
# make the same bytes. The release, play and package presets turn it on.
option(GAME_HARDENED "Build with Debian's hardening flags and without build paths in the objects" OFF)
if(NOT GAME_HARDENED)
  return()
endif()

include(CheckCXXCompilerFlag)
include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

# _FORTIFY_SOURCE needs optimisation: a build type without it would only get a warning.
add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security -Wdate-time)
# Not every target has these (-fcf-protection is x86 only).
foreach(flag -fstack-clash-protection -fcf-protection)
  string(MAKE_C_IDENTIFIER "GAME_HAS${flag}" known)
  check_cxx_compiler_flag(${flag} ${known})
  if(${known})
    add_compile_options(${flag})
  endif()
endforeach()
add_link_options(-Wl,-z,relro -Wl,-z,now)

# The source and build folders become relative in debug information, __FILE__ and the build id.
# The more specific build folder comes last, as the last matching map wins.
add_compile_options("-ffile-prefix-map=${CMAKE_SOURCE_DIR}/=" "-ffile-prefix-map=${CMAKE_BINARY_DIR}/=")
