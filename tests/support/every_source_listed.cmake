# SPDX-License-Identifier: GPL-3.0-or-later
cmake_minimum_required(VERSION 3.25)
# Fails when a source file in one of the program's folders is in none of the
# hand-written source lists, and so would be compiled into nothing.
# Run as: cmake -DTOP=<source dir> -P every_source_listed.cmake <listed files...>
set(listed "")
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE 3 ${last})
  list(APPEND listed "${CMAKE_ARGV${i}}")
endforeach()
# Every C++ file of the program, wherever it is: tests, benchmarks, fuzz
# targets and build folders have lists of their own.
file(GLOB_RECURSE present RELATIVE "${TOP}" "${TOP}/*.cpp" "${TOP}/*.h")
list(FILTER present EXCLUDE REGEX "^(tests|bench|fuzz|build[^/]*|\\.[^/]*)/")
set(unlisted "")
foreach(file IN LISTS present)
  if(NOT file IN_LIST listed)
    string(APPEND unlisted "\n  ${file}")
  endif()
endforeach()
if(unlisted)
  message(FATAL_ERROR "Not in any source list of CMakeLists.txt:${unlisted}")
endif()
