# One static library per src/ folder, tavrilo_lib_<folder>, for the folder's
# Qt-free sources. Its include path is a root of its own in the build folder
# that shows its own folder and nothing else; the folders it may use come
# only through their libraries, so an #include against the folder's rule
# fails to compile.
#   tavrilo_folder([SOURCES files...] [USES folders...] [PUBLIC_USES folders...] [QT files...]
#                  [NOT_ON_WINDOWS files...])
# USES: folders that only the folder's .cpp files include (private links).
# PUBLIC_USES: folders that the folder's own headers include (their users need them too).
# SOURCES: the Qt-free sources when not every other .cpp of the folder is one.
# Files named Form*.cpp or Qt*.cpp, and those listed after QT, go to the Qt
# station, which sees all of src/ (Form1 spans every folder); a test
# (CheckQtIncludes.cmake) holds them to the folders their folder uses.
# NOT_ON_WINDOWS: files a Windows build leaves out (they need Qt modules that
# the Windows Qt lacks; a Windows backend takes their place).
function(tavrilo_folder)
  cmake_parse_arguments(ARG "" "" "SOURCES;USES;PUBLIC_USES;QT;NOT_ON_WINDOWS" ${ARGN})
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  file(GLOB here CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(REMOVE_ITEM here ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
  if(WIN32)
    foreach(f IN LISTS ARG_NOT_ON_WINDOWS)
      list(REMOVE_ITEM here ${CMAKE_CURRENT_SOURCE_DIR}/${f})
    endforeach()
  endif()
  set(qt_files "")
  foreach(f IN LISTS ARG_QT)
    list(APPEND qt_files ${CMAKE_CURRENT_SOURCE_DIR}/${f})
  endforeach()
  set(core_files "")
  foreach(f IN LISTS here)
    get_filename_component(name ${f} NAME)
    if(name MATCHES "^(Form|Qt)")
      list(APPEND qt_files ${f})
    elseif(NOT f IN_LIST qt_files AND (NOT ARG_SOURCES OR name IN_LIST ARG_SOURCES))
      list(APPEND core_files ${f})
    endif()
  endforeach()

  set(library tavrilo_lib_${folder})
  set(root ${PROJECT_BINARY_DIR}/folders/${folder})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)
  add_library(${library} STATIC ${core_files})
  target_include_directories(${library} PUBLIC ${root})
  foreach(used IN LISTS ARG_USES)
    target_link_libraries(${library} PRIVATE tavrilo_lib_${used})
  endforeach()
  foreach(used IN LISTS ARG_PUBLIC_USES)
    target_link_libraries(${library} PUBLIC tavrilo_lib_${used})
  endforeach()
  target_link_libraries(tavrilo_core INTERFACE ${library})

  if(TARGET tavrilo_station AND qt_files)
    file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    target_sources(tavrilo_station PRIVATE ${qt_files} ${headers})
  endif()
endfunction()
