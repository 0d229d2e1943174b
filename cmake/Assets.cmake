# The program icon and the 96-DPI layout pictures are drawn by a small
# generator and committed under assets/ (the program draws its pictures
# itself with picture/ArtWork.cpp; the committed ones are the reference the
# tests hold it to). The generator is built with the headless backend:
#   build/headless/artgen assets/
if(TAPLUMO_BACKEND STREQUAL "headless")
  set(ARTGEN_SOURCES ${CMAKE_SOURCE_DIR}/tools/artgen/ArtWork.cpp ${CMAKE_SOURCE_DIR}/tools/artgen/IconFile.cpp)
  # The generator needs only the picture class, the geometry tables and the
  # drawing code of the pictures.
  add_executable(artgen ${CMAKE_SOURCE_DIR}/tools/artgen/Main.cpp ${ARTGEN_SOURCES}
    ${CMAKE_SOURCE_DIR}/ui/Bitmap.cpp ${CMAKE_SOURCE_DIR}/picture/KeyGeometry.cpp
    ${CMAKE_SOURCE_DIR}/picture/ArtWork.cpp ${CMAKE_SOURCE_DIR}/picture/PixelFont.cpp)
  target_include_directories(artgen PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_options(artgen PRIVATE ${TAPLUMO_WARNINGS})
  set_target_properties(artgen PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  if(TARGET taplumo_tests)
    target_sources(taplumo_tests PRIVATE ${ARTGEN_SOURCES})
  endif()
endif()
