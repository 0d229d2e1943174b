# libFuzzer targets (fuzz/*_fuzzer.cpp), in a build folder of their own made by
# fuzz/run.sh with clang and -DTAPLUMO_FUZZ=ON. The whole core is compiled
# with the sanitizers (CMAKE_CXX_FLAGS from fuzz/run.sh); each target links
# libFuzzer's main.
if(TAPLUMO_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "TAPLUMO_FUZZ needs clang (libFuzzer)")
  endif()
  # The core once more with the system's INI functions kept in memory
  # (fuzz/MapProfile.cpp instead of the headless backend's file reader), for
  # the fuzzers of the settings code that the program runs.
  set(_map_sources ${TAPLUMO_SOURCES})
  list(FILTER _map_sources EXCLUDE REGEX "/Profile_headless\\.cpp$")
  add_library(taplumo_core_mapprofile STATIC ${_map_sources} ${CMAKE_SOURCE_DIR}/fuzz/MapProfile.cpp)
  target_include_directories(taplumo_core_mapprofile PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
  target_compile_definitions(taplumo_core_mapprofile PUBLIC TAPLUMO_CLASSIC=0
                             PRIVATE TAPLUMO_ASSETS_DIR="${CMAKE_SOURCE_DIR}/assets")
  target_compile_options(taplumo_core_mapprofile PRIVATE ${TAPLUMO_WARNINGS})
  set(MAP_PROFILE_FUZZERS settings_values_fuzzer)

  file(GLOB FUZZERS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*_fuzzer.cpp)
  foreach(src ${FUZZERS})
    get_filename_component(name ${src} NAME_WE)
    add_executable(${name} ${src})
    if(name IN_LIST MAP_PROFILE_FUZZERS)
      target_link_libraries(${name} PRIVATE taplumo_core_mapprofile)
    else()
      target_link_libraries(${name} PRIVATE taplumo_core)
    endif()
    target_compile_options(${name} PRIVATE ${TAPLUMO_WARNINGS})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  endforeach()
endif()
