# The libFuzzer targets, built only in a fuzzing build (clang with -DQT_FUZZ=ON,
# which instruments the whole program) and never run by ctest; the README shows
# how to build and run them. Every input a target ever broke on is kept under
# tests/fuzz/ and loaded by the regression tests of the normal suite.
if(QT_FUZZ)
  add_custom_target(fuzz)
  foreach(name songfile sound text play)
    add_executable(${name}_fuzz EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/${name}_fuzz.cpp)
    target_include_directories(${name}_fuzz PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name}_fuzz PRIVATE qt_tracker qt_host)
    target_link_options(${name}_fuzz PRIVATE -fsanitize=fuzzer)
    target_compile_definitions(${name}_fuzz PRIVATE QT_BINARY_DIR="${CMAKE_BINARY_DIR}")
    set_target_properties(${name}_fuzz PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    add_dependencies(fuzz ${name}_fuzz)
  endforeach()
  add_dependencies(play_fuzz data)

  # The decoder in this process, for coverage, built from its own source. stb_vorbis
  # shifts negative values in its packet reader on almost any cut stream (a known
  # fault, kept as tests/fuzz/sounds/stb-vendor-length-1.5GB.ogg); that check is
  # left out here so that the search gets past it to the faults behind it.
  add_executable(vorbis_fuzz EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/vorbis_fuzz.cpp
                 ${PROJECT_SOURCE_DIR}/framework/audio/ogg_reader.cpp)
  target_include_directories(vorbis_fuzz PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(vorbis_fuzz PRIVATE stb qt_runtime)
  target_compile_options(vorbis_fuzz PRIVATE -fno-sanitize=shift-base)
  target_link_options(vorbis_fuzz PRIVATE -fsanitize=fuzzer)
  set_target_properties(vorbis_fuzz PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  add_dependencies(fuzz vorbis_fuzz)
endif()
