cmake_minimum_required(VERSION 3.25)
# Fails when a source file in one of the program's folders is in none of the
# hand-written source lists, and so would be compiled into nothing.
# Run as: cmake -DTOP=<source dir> -P every_source_listed.cmake <listed files...>
set(listed "")
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE 3 ${last})
  list(APPEND listed "${CMAKE_ARGV${i}}")
endforeach()
file(GLOB_RECURSE present RELATIVE "${TOP}"
  "${TOP}/app/*.cpp" "${TOP}/app/*.h" "${TOP}/editor/*.cpp" "${TOP}/editor/*.h"
  "${TOP}/options/*.cpp" "${TOP}/options/*.h" "${TOP}/platform/*.cpp" "${TOP}/platform/*.h"
  "${TOP}/mask/*.cpp" "${TOP}/mask/*.h" "${TOP}/picture/*.cpp" "${TOP}/picture/*.h"
  "${TOP}/launch/*.cpp" "${TOP}/launch/*.h" "${TOP}/cli/*.cpp" "${TOP}/cli/*.h"
  "${TOP}/demo/*.cpp" "${TOP}/demo/*.h")
set(unlisted "")
foreach(file IN LISTS present)
  if(NOT file IN_LIST listed)
    string(APPEND unlisted "\n  ${file}")
  endif()
endforeach()
if(unlisted)
  message(FATAL_ERROR "Not in any source list of CMakeLists.txt:${unlisted}")
endif()
