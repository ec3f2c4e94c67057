# SPDX-License-Identifier: GPL-3.0-or-later
cmake_minimum_required(VERSION 3.25)
# Fails when a source file or script of the project does not carry the
# licence's SPDX line in its first five lines.
# Run as: cmake -DTOP=<source dir> -P every_source_has_licence.cmake
file(GLOB_RECURSE present RELATIVE "${TOP}"
  "${TOP}/*.cpp" "${TOP}/*.h" "${TOP}/*.sh" "${TOP}/*.py" "${TOP}/*.cmake"
  "${TOP}/CMakeLists.txt" "${TOP}/.ci/run")
list(FILTER present EXCLUDE REGEX "^(build[^/]*|fuzz/corpus)/|/\\.|^\\.git/")
set(missing "")
foreach(file IN LISTS present)
  file(STRINGS "${TOP}/${file}" head LIMIT_COUNT 5)
  if(NOT head MATCHES "SPDX-License-Identifier: GPL-3\\.0-or-later")
    string(APPEND missing "\n  ${file}")
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "Without the line SPDX-License-Identifier: GPL-3.0-or-later:${missing}")
endif()
