# The Windows station's program folder, BUILD/windows/Tavrilo, packed as
# BUILD/windows/Tavrilo-win64.zip (windows-folder.sh), and the check that
# nothing it imports is missing. Needs the Windows Qt's targets, the runtime
# DLLs (WindowsRuntime.cmake) and the Linux build's demo settings
# (TAVRILO_HOST_BUILD) for the sample Tavrilo.ini.
get_target_property(qt_core_dll Qt6::Core IMPORTED_LOCATION_RELEASE)
if(NOT qt_core_dll)
  get_target_property(qt_core_dll Qt6::Core IMPORTED_LOCATION)
endif()
get_filename_component(qt_prefix ${qt_core_dll} DIRECTORY)
get_filename_component(qt_prefix ${qt_prefix} DIRECTORY)

set(TAVRILO_WINDOWS_FOLDER ${CMAKE_BINARY_DIR}/windows)
set(demo_settings ${TAVRILO_HOST_BUILD}/demo/Tavrilo.ini)
add_custom_command(
  OUTPUT ${TAVRILO_WINDOWS_FOLDER}/Tavrilo-win64.zip
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/windows-folder.sh ${TAVRILO_WINDOWS_FOLDER} $<TARGET_FILE:Tavrilo>
          ${qt_prefix} ${demo_settings} ${CMAKE_CURRENT_LIST_DIR}/windows-sample/Language.ini
          ${TAVRILO_WINDOWS_RUNTIME_DLLS}
  DEPENDS Tavrilo ${demo_settings} ${CMAKE_CURRENT_LIST_DIR}/windows-folder.sh
          ${CMAKE_CURRENT_LIST_DIR}/windows-sample/Language.ini
  COMMENT "Assembling the Windows program folder and Tavrilo-win64.zip"
  VERBATIM)
add_custom_target(windows_folder ALL DEPENDS ${TAVRILO_WINDOWS_FOLDER}/Tavrilo-win64.zip)

if(TAVRILO_TESTS)
  add_test(NAME WindowsFolder.EveryImportIsInTheFolderOrWindows
           COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/check-dll-imports.sh ${TAVRILO_WINDOWS_FOLDER}/Tavrilo)
endif()
