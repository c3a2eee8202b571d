# Fails when a Qt file of a src/ folder includes a header of a folder that the
# folder's CMakeLists.txt does not name among its uses (USES, PUBLIC_USES).
# The Qt files build into the one station library, which sees all of src/, so
# the compiler does not hold them to their folder's rule as it holds the
# folder's Qt-free library; this does. Qt files are those named Form* or Qt*
# and those the folder lists after QT or NOT_ON_WINDOWS, with their headers.
# Form1's own files (Form1*) span every folder, being the station's one main
# window; any other Qt file may include core/Form1.h, the window it serves.
#   cmake -DSOURCE_DIR=<src> -P CheckQtIncludes.cmake
cmake_minimum_required(VERSION 3.25)
file(GLOB folders LIST_DIRECTORIES true RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*)
set(faults "")
foreach(folder IN LISTS folders)
  set(lists_file ${SOURCE_DIR}/${folder}/CMakeLists.txt)
  if(NOT EXISTS ${lists_file})
    continue()
  endif()
  file(READ ${lists_file} lists)
  if(NOT lists MATCHES "tavrilo_folder\\(([^)]*)\\)")
    continue()
  endif()
  string(REGEX REPLACE "[ \t\r\n]+" ";" arguments "${CMAKE_MATCH_1}")
  set(allowed ${folder})
  set(named_qt "")
  set(keyword "")
  foreach(argument IN LISTS arguments)
    if(argument MATCHES "^(SOURCES|USES|PUBLIC_USES|QT|NOT_ON_WINDOWS)$")
      set(keyword ${argument})
    elseif(keyword MATCHES "USES$")
      list(APPEND allowed ${argument})
    elseif(keyword MATCHES "^(QT|NOT_ON_WINDOWS)$")
      get_filename_component(stem ${argument} NAME_WE)
      list(APPEND named_qt ${stem})
    endif()
  endforeach()

  file(GLOB files RELATIVE ${SOURCE_DIR}/${folder} ${SOURCE_DIR}/${folder}/*.cpp ${SOURCE_DIR}/${folder}/*.h)
  foreach(name IN LISTS files)
    get_filename_component(stem ${name} NAME_WE)
    if(stem MATCHES "^Form1" OR NOT (stem MATCHES "^(Form|Qt)" OR stem IN_LIST named_qt))
      continue()
    endif()
    file(STRINGS ${SOURCE_DIR}/${folder}/${name} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[a-z]+/")
    foreach(line IN LISTS includes)
      string(REGEX MATCH "\"([a-z]+)/([^\"]*)\"" quoted "${line}")
      if(CMAKE_MATCH_1 IN_LIST allowed OR quoted STREQUAL "\"core/Form1.h\"")
        continue()
      endif()
      list(JOIN allowed ", " uses)
      list(APPEND faults "  ${folder}/${name}: ${quoted} (${folder} uses ${uses})")
    endforeach()
  endforeach()
endforeach()
if(faults)
  list(JOIN faults "\n" report)
  message(FATAL_ERROR "Qt files that include from a folder their folder does not use; name the folder in "
                      "the folder's CMakeLists.txt (USES) or move the code:\n${report}")
endif()
