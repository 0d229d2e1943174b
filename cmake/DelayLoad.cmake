# Windows DLLs that only some features need, loaded by the system on the first
# call of one of their functions rather than at start: the font and colour
# dialogs (comdlg32, which brings the printing stack with it), the settings
# window's controls (comctl32) and accessibility questions (oleacc,
# oleaut32). An overlay that never uses them does not carry them. (COM's
# ole32 is started at start-up, for the shell, and linked as usual.)
# The code calls them as usual; only the link differs.
set(TAPLUMO_DELAYED_DLLS comctl32 comdlg32 oleacc oleaut32)

# Links `target` (PUBLIC: every program built from it) with those DLLs delayed.
function(taplumo_link_delayed target)
  if(MSVC)
    foreach(dll ${TAPLUMO_DELAYED_DLLS})
      target_link_libraries(${target} PUBLIC ${dll})
      target_link_options(${target} INTERFACE /DELAYLOAD:${dll}.dll)
    endforeach()
    target_link_libraries(${target} PUBLIC delayimp)
  elseif(MINGW)
    # An import library of the delay-load kind per DLL, made by dlltool from
    # the export list of the toolchain's ordinary one (the helper that loads
    # the DLL on the first call comes with the MinGW runtime).
    set(dir ${CMAKE_BINARY_DIR}/delayload)
    file(MAKE_DIRECTORY ${dir})
    foreach(dll ${TAPLUMO_DELAYED_DLLS})
      set(delayed ${dir}/libdelayed_${dll}.a)
      if(NOT EXISTS ${delayed})
        find_library(TAPLUMO_IMPORT_${dll} NAMES ${dll} REQUIRED)
        execute_process(COMMAND ${CMAKE_NM} ${TAPLUMO_IMPORT_${dll}} OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
        string(REGEX MATCHALL "I __imp_[A-Za-z0-9_@?$]+" imports "${symbols}")
        list(TRANSFORM imports REPLACE "^I __imp_" "")
        list(REMOVE_DUPLICATES imports)
        list(JOIN imports "\n" exports)
        file(WRITE ${dir}/${dll}.def "LIBRARY ${dll}.dll\nEXPORTS\n${exports}\n")
        # Run in the folder with relative names: dlltool names its symbols after
        # the output path, and the programs stay the same in any build folder.
        execute_process(COMMAND ${CMAKE_DLLTOOL} --input-def ${dll}.def --dllname ${dll}.dll
                                --output-delaylib libdelayed_${dll}.a
                        WORKING_DIRECTORY ${dir} COMMAND_ERROR_IS_FATAL ANY)
      endif()
      target_link_libraries(${target} PUBLIC ${delayed})
    endforeach()
  else()
    target_link_libraries(${target} PUBLIC ${TAPLUMO_DELAYED_DLLS})
  endif()
endfunction()
