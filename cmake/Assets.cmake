# The layout pictures and the program icon are drawn by a small generator and
# committed under assets/. The generator is built with the headless backend:
#   build/headless/artgen assets/
# The unit tests draw them again in memory and compare with the committed files.
if(TAPLUMO_BACKEND STREQUAL "headless")
  set(ARTGEN_SOURCES
    ${CMAKE_SOURCE_DIR}/tools/artgen/ArtWork.cpp
    ${CMAKE_SOURCE_DIR}/tools/artgen/IconFile.cpp
    ${CMAKE_SOURCE_DIR}/tools/artgen/PixelFont.cpp)
  # The generator needs only the picture class and the geometry tables.
  add_executable(artgen ${CMAKE_SOURCE_DIR}/tools/artgen/Main.cpp ${ARTGEN_SOURCES}
    ${CMAKE_SOURCE_DIR}/ui/Bitmap.cpp ${CMAKE_SOURCE_DIR}/picture/KeyGeometry.cpp)
  target_include_directories(artgen PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_options(artgen PRIVATE ${TAPLUMO_WARNINGS})
  set_target_properties(artgen PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  if(TARGET taplumo_tests)
    target_sources(taplumo_tests PRIVATE ${ARTGEN_SOURCES})
  endif()
endif()
