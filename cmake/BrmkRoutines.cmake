# brmk_routine_table(TARGET t NAME n [HOOK_SITES header] [INTERFACE] SOURCES ...)
#
# Generates the dispatch table of the translated routines defined in SOURCES
# (every `void func_XXXXXX() {`) into ${CMAKE_BINARY_DIR}/generated/<n>/:
# <n>_routines.h with one declaration per routine, and <n>_dispatch.cpp with
# the sorted constant table. The header's folder is added to the target's
# include path. The table is compiled into the target itself, or with
# INTERFACE into every target that links it, so that the table is always an
# object of the final program and never an archive member a link could skip.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(BRMK_GEN_DISPATCH ${CMAKE_SOURCE_DIR}/game/tools/gen_dispatch.py)

function(brmk_routine_table)
  cmake_parse_arguments(ARG "INTERFACE" "TARGET;NAME;HOOK_SITES" "SOURCES" ${ARGN})
  set(dir ${CMAKE_BINARY_DIR}/generated/${ARG_NAME})
  set(stamp ${dir}/${ARG_NAME}_dispatch.stamp)
  set(outputs ${dir}/${ARG_NAME}_routines.h ${dir}/${ARG_NAME}_dispatch.cpp)
  set(hooks)
  set(hook_deps)
  if(ARG_HOOK_SITES)
    set(hooks --hook-sites ${ARG_HOOK_SITES})
    set(hook_deps ${ARG_HOOK_SITES})
  endif()
  # The generator rewrites a file only when its text changes, so editing one
  # routine recompiles the table but not every routine that includes the
  # declarations.
  add_custom_command(
    OUTPUT ${stamp}
    BYPRODUCTS ${outputs}
    COMMAND ${Python3_EXECUTABLE} ${BRMK_GEN_DISPATCH} --name ${ARG_NAME} --out-dir ${dir}
            ${hooks} ${ARG_SOURCES}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${BRMK_GEN_DISPATCH} ${ARG_SOURCES} ${hook_deps}
    COMMENT "Generating the ${ARG_NAME} dispatch table"
    VERBATIM)
  add_custom_target(${ARG_NAME}_dispatch_gen DEPENDS ${stamp})
  add_dependencies(${ARG_TARGET} ${ARG_NAME}_dispatch_gen)
  if(ARG_INTERFACE)
    target_sources(${ARG_TARGET} INTERFACE ${dir}/${ARG_NAME}_dispatch.cpp)
    target_include_directories(${ARG_TARGET} PUBLIC ${dir})
  else()
    target_sources(${ARG_TARGET} PRIVATE ${dir}/${ARG_NAME}_dispatch.cpp)
    target_include_directories(${ARG_TARGET} PRIVATE ${dir})
  endif()
endfunction()
