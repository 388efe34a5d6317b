# Checks that the application's areas stand in their order: a file of one area includes only headers of its own
# area or of an area below it. Headers are included by bare file name (every area folder is on the include path),
# so an include is mapped to its area by the folder that holds a file of that name; a name held by two areas
# would make such an include ambiguous and is refused too.
#
#   cmake -DROOT=<folder of the areas> -DAREAS=<areas, lowest first, ;-separated> -P AreaOrder.cmake
cmake_minimum_required(VERSION 3.25)

if(NOT ROOT OR NOT AREAS)
  message(FATAL_ERROR "AreaOrder.cmake needs ROOT and AREAS")
endif()

set(level 0)
set(files "")
foreach(area IN LISTS AREAS)
  if(NOT IS_DIRECTORY "${ROOT}/${area}")
    message(FATAL_ERROR "no area folder ${ROOT}/${area}")
  endif()
  file(GLOB area_files RELATIVE "${ROOT}" "${ROOT}/${area}/*.h" "${ROOT}/${area}/*.cpp")
  foreach(file IN LISTS area_files)
    get_filename_component(name "${file}" NAME)
    if(DEFINED "area_of_${name}")
      message(SEND_ERROR "${name} is in both ${area_of_${name}}/ and ${area}/")
    endif()
    set("area_of_${name}" "${area}")
    set("level_of_${name}" ${level})
  endforeach()
  list(APPEND files ${area_files})
  math(EXPR level "${level} + 1")
endforeach()

file(GLOB folders LIST_DIRECTORIES true RELATIVE "${ROOT}" "${ROOT}/*")
foreach(folder IN LISTS folders)
  if(IS_DIRECTORY "${ROOT}/${folder}" AND NOT folder IN_LIST AREAS)
    message(SEND_ERROR "${folder}/ is not among the ordered areas")
  endif()
endforeach()

set(upward 0)
foreach(file IN LISTS files)
  get_filename_component(own "${file}" NAME)
  file(STRINGS "${ROOT}/${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"/]+\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"/]+)\".*$" "\\1" header "${line}")
    if(DEFINED "level_of_${header}" AND level_of_${header} GREATER level_of_${own})
      message(SEND_ERROR "${file} includes ${header} of ${area_of_${header}}/, an area above its own")
      math(EXPR upward "${upward} + 1")
    endif()
  endforeach()
endforeach()

list(LENGTH files count)
message(STATUS "${count} files in ${ROOT}, ${upward} upward includes")
