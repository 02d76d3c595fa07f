# The first-sound benchmark plays games in a window (the test support's game
# folders and X server, the program built first) with music files it
# encodes with libvorbisenc.
if(NOT TARGET PkgConfig::VORBISENC)
  pkg_check_modules(VORBISENC REQUIRED IMPORTED_TARGET vorbisenc vorbis ogg)
endif()
target_link_libraries(bench_first_sound PRIVATE orva_testsupport PkgConfig::VORBISENC)
add_dependencies(bench_first_sound orva)
