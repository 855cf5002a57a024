# Compiles one snippet of the kit's must-not-compile file with the command
# line the build itself uses for that file (taken from compile_commands.json),
# checking syntax only, and judges the outcome:
#   cmake -DCOMMANDS=<compile_commands.json> -DSOURCE=<file> -DCASE=<name>
#         -DEXPECT=<text> -P check_reject.cmake
# With CASE set, KIT_REJECT_<CASE> is defined and the compiler must fail with
# EXPECT somewhere in its messages (so it fails for the reason the snippet is
# about); with CASE empty the file must compile.
foreach(var COMMANDS SOURCE)
  if(NOT ${var})
    message(FATAL_ERROR "check_reject.cmake needs -D${var}=...")
  endif()
endforeach()

file(STRINGS "${COMMANDS}" lines REGEX "^ *\"command\": ")
set(command "")
foreach(line IN LISTS lines)
  string(FIND "${line}" " -c ${SOURCE}\"" at)
  if(NOT at EQUAL -1)
    string(REGEX REPLACE ",[ \t]*$" "" line "${line}")
    string(JSON command GET "{${line}}" command)
    break()
  endif()
endforeach()
if(command STREQUAL "")
  message(FATAL_ERROR "no compile command for ${SOURCE} in ${COMMANDS}")
endif()

# The build's arguments without its output, input and dependency-file ones.
separate_arguments(args UNIX_COMMAND "${command}")
set(compile "")
set(skip 0)
foreach(arg IN LISTS args)
  if(skip)
    set(skip 0)
  elseif(arg STREQUAL "-o" OR arg STREQUAL "-c" OR arg STREQUAL "-MT" OR arg STREQUAL "-MF")
    set(skip 1)
  elseif(NOT arg STREQUAL "-MD")
    list(APPEND compile "${arg}")
  endif()
endforeach()
list(APPEND compile -fsyntax-only)
if(CASE)
  list(APPEND compile "-DKIT_REJECT_${CASE}")
endif()
list(APPEND compile "${SOURCE}")

execute_process(COMMAND ${compile} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT CASE)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the forms at the edge of the rules do not compile:\n${out}")
  endif()
  message(STATUS "compiles, as it must")
  return()
endif()
if(status EQUAL 0)
  message(FATAL_ERROR "KIT_REJECT_${CASE} compiled, but no 68000 can do it")
endif()
string(FIND "${out}" "${EXPECT}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "KIT_REJECT_${CASE} failed without \"${EXPECT}\":\n${out}")
endif()
message(STATUS "rejected: ${EXPECT}")
