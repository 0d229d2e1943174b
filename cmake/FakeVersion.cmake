# Test-only VERSION.dll for the end-to-end tests, built only for Windows
# (tools/fakeversion): beside a program and with WINEDLLOVERRIDES=version=n,b
# it names the system language as the environment says and passes every other
# call on to the system's VERSION.dll. Output: fakeversion/version.dll.
if(WIN32)
  add_library(fakeversion SHARED ${CMAKE_SOURCE_DIR}/tools/fakeversion/fakeversion.cpp
                                 ${CMAKE_SOURCE_DIR}/tools/fakeversion/version.def)
  target_compile_definitions(fakeversion PRIVATE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
  target_compile_options(fakeversion PRIVATE ${TAPLUMO_WARNINGS})
  if(MINGW)
    target_link_options(fakeversion PRIVATE -static -static-libgcc -static-libstdc++ -s)
  endif()
  # Named version.dll, with no "lib" prefix; its import library stays in the
  # same folder, away from the programs' own link of the system's -lversion.
  set_target_properties(fakeversion PROPERTIES
    OUTPUT_NAME version
    PREFIX ""
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fakeversion
    ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fakeversion
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fakeversion)
endif()
