# Fails when a source under SOURCE_DIR includes a file by a path that climbs
# out of its folder ("../"). The compiler looks for a quoted include beside
# the including file first, so such a path reaches any folder past the
# include roots that hold each folder to what it may use.
#   cmake -DSOURCE_DIR=<src> -P CheckIncludes.cmake
file(GLOB_RECURSE sources ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
set(climbing "")
foreach(source IN LISTS sources)
  file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]*\\.\\./")
  foreach(line IN LISTS lines)
    file(RELATIVE_PATH name ${SOURCE_DIR} ${source})
    string(STRIP "${line}" line)
    list(APPEND climbing "  ${name}: ${line}")
  endforeach()
endforeach()
if(climbing)
  list(JOIN climbing "\n" report)
  message(FATAL_ERROR "Includes that climb out of their folder; include through the folder's root instead "
                      "(\"files/TextLines.h\"), from a folder its CMakeLists.txt names:\n${report}")
endif()
