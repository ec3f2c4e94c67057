# SPDX-License-Identifier: GPL-3.0-or-later
cmake_minimum_required(VERSION 3.25)
# Fails when a file's folder does not tell its layer: every window source
# lives under ui/ (resources/ holds the window's pictures), and no core or
# command-line source does.
# Run as: cmake -DUI="<ui files>" -DCORE="<core and cli files>" -P folder_is_the_layer.cmake
set(offences "")
foreach(file IN LISTS UI)
  if(NOT file MATCHES "^(ui|resources)/")
    string(APPEND offences "\n  window code outside ui/: ${file}")
  endif()
endforeach()
foreach(file IN LISTS CORE)
  if(file MATCHES "^ui/")
    string(APPEND offences "\n  core code under ui/: ${file}")
  endif()
endforeach()
if(offences)
  message(FATAL_ERROR "A folder that does not tell the layer:${offences}")
endif()
