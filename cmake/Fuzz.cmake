# libFuzzer targets (fuzz/*_fuzzer.cpp), in a build folder of their own made by
# fuzz/run.sh with clang and -DTAPLUMO_FUZZ=ON. The whole core is compiled
# with the sanitizers (CMAKE_CXX_FLAGS from fuzz/run.sh); each target links
# libFuzzer's main.
if(TAPLUMO_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "TAPLUMO_FUZZ needs clang (libFuzzer)")
  endif()
  file(GLOB FUZZERS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*_fuzzer.cpp)
  foreach(src ${FUZZERS})
    get_filename_component(name ${src} NAME_WE)
    add_executable(${name} ${src})
    target_link_libraries(${name} PRIVATE taplumo_core)
    target_compile_options(${name} PRIVATE ${TAPLUMO_WARNINGS})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  endforeach()
endif()
