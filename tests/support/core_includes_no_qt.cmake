# SPDX-License-Identifier: GPL-3.0-or-later
cmake_minimum_required(VERSION 3.25)
# Fails when a file of the Qt-free core includes a Qt header or a header of
# the window layer (which would bring Qt in behind it).
# Run as: cmake -P core_includes_no_qt.cmake <core files...>
set(forbidden "^[ \t]*#[ \t]*include[ \t]*[<\"](Q[A-Za-z0-9_]*[>/\"]|Qt[A-Za-z]*/|ui/)")
set(offences "")
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE 3 ${last})
  set(file "${CMAKE_ARGV${i}}")
  file(STRINGS "${file}" lines REGEX "${forbidden}")
  foreach(line IN LISTS lines)
    string(APPEND offences "\n  ${file}: ${line}")
  endforeach()
endforeach()
if(offences)
  message(FATAL_ERROR "The core includes Qt or a window header:${offences}")
endif()
math(EXPR count "${CMAKE_ARGC} - 3")
message(STATUS "${count} core files include no Qt header")
