# SPDX-License-Identifier: GPL-3.0-or-later
cmake_minimum_required(VERSION 3.25)
# Fails when a file outside platform/ includes a POSIX-only header or calls a
# POSIX-only function: everything the program asks of the operating system
# goes through platform/, which has one implementation per system, so the
# rest builds for Windows unchanged.
# Run as: cmake -P no_system_calls_outside_platform.cmake <files...>
set(headers "^[ \t]*#[ \t]*include[ \t]*<(unistd|fcntl|dirent|pwd|grp|poll|spawn|termios|dlfcn|pthread|signal|sys/[a-z_]+)\\.h>")
set(calls "(^|[^A-Za-z0-9_.>])(::)?(fork|vfork|execl|execlp|execle|execv|execve|execvp|execvpe|posix_spawnp?|waitpid|flock|fsync|fdatasync|mmap|munmap|madvise|setenv|unsetenv|lstat|readlink|pipe2?|getuid|geteuid|setsid|SIGPIPE)[ \t]*\\(")
set(scoped "::(open|openat|close|read|write|pread|pwrite|stat|fstat|unlink|rename|chdir|mkdir|access|chmod|chown)[ \t]*\\(")
set(offences "")
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE 3 ${last})
  set(file "${CMAKE_ARGV${i}}")
  if(file MATCHES "/platform/[^/]+$")
    continue()
  endif()
  file(STRINGS "${file}" lines)
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*//")
      continue()
    endif()
    if(line MATCHES "${headers}" OR line MATCHES "${calls}" OR line MATCHES "${scoped}")
      string(APPEND offences "\n  ${file}: ${line}")
    endif()
  endforeach()
endforeach()
if(offences)
  message(FATAL_ERROR "A system call outside platform/ (add it to platform/system.h):${offences}")
endif()
