# The runtime DLLs of the mingw-w64 compiler that the Windows programs (and
# the Windows Qt) are linked against, for the program folder, and the folders
# Wine searches for them when the build's programs run (wine-run.sh reads
# BUILD/wine-dll-path: the runtime's folders and, in a station build, Qt's).
set(TAVRILO_WINDOWS_RUNTIME_DLLS "")
foreach(dll IN ITEMS libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll} OUTPUT_VARIABLE path
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
    message(FATAL_ERROR "${dll} of ${CMAKE_CXX_COMPILER} not found")
  endif()
  get_filename_component(path ${path} REALPATH)
  list(APPEND TAVRILO_WINDOWS_RUNTIME_DLLS ${path})
endforeach()

set(dll_folders "")
foreach(path IN LISTS TAVRILO_WINDOWS_RUNTIME_DLLS)
  get_filename_component(folder ${path} DIRECTORY)
  list(APPEND dll_folders ${folder})
endforeach()
if(TARGET Qt6::Core)
  get_target_property(qt_core_dll Qt6::Core IMPORTED_LOCATION_RELEASE)
  if(NOT qt_core_dll)
    get_target_property(qt_core_dll Qt6::Core IMPORTED_LOCATION)
  endif()
  get_filename_component(qt_bin ${qt_core_dll} DIRECTORY)
  list(APPEND dll_folders ${qt_bin})
endif()
list(REMOVE_DUPLICATES dll_folders)
list(TRANSFORM dll_folders PREPEND "Z:")
list(JOIN dll_folders ";" wine_dll_path)
string(REPLACE "/" "\\" wine_dll_path "${wine_dll_path}")
file(WRITE ${CMAKE_BINARY_DIR}/wine-dll-path "${wine_dll_path}\n")
