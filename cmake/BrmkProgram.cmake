# Building 68000 programs into translated C++ with our own recompiler
# (engine/recompiler, the host program brmk_recomp).
#
# brmk_program(NAME n TARGET t [INTERFACE] [EVERY_CONTRACT] SOURCES a.s ... [LAYOUT a.def ...]
#              [HOOK_SITES header] [PARTS k] [IMAGE_SIZE bytes] [IMAGE path] [INCLUDES dirs]
#              [DEPENDS files])
#   Assembles each source for a plain 68000 after qualifying its
#   routine-local labels (brmk_recomp assemble, with the layout's equates and
#   the recompiler's macros on the include path), links the objects with a
#   script that places every CODE/DATA block at its address (brmk_recomp
#   link), and translates the result into ${CMAKE_BINARY_DIR}/generated/<n>/:
#   <n>_part00.cpp ... (k parts), <n>_routines.h, <n>_dispatch.cpp, and the
#   program image (IMAGE, by default <n>_program.bin there; unused space
#   holds ILLEGAL words). With LAYOUT it also writes <n>_layout.h and
#   <n>_layout.inc. The parts are compiled into t. The table is compiled into
#   t too, or, with INTERFACE (t is a library that programs link), once into
#   the object library t_table whose object goes into every program that
#   links t, so that it is always an object of the final program and never an
#   archive member a link could skip. The folder is added to t's include
#   path. With EVERY_CONTRACT, a routine without a register contract
#   (CHANGES or KEEPS) fails the translation. Sets <n>_PROGRAM_IMAGE in the
#   caller's scope.
#
# brmk_routine_table(TARGET t NAME n [HOOK_SITES header] SOURCES ...)
#   The dispatch table of routines written by hand with the kit (tests): every
#   `void func_XXXXXX() {` in SOURCES, compiled into t.
#
# The assembler and linker, and the one command line each runs with, belong
# to brmk_recomp (engine/recompiler/src/m68k_toolchain.cpp); the tools are
# found here and named to it when it is built.
find_program(BRMK_M68K_AS m68k-linux-gnu-as REQUIRED)
find_program(BRMK_M68K_LD m68k-linux-gnu-ld REQUIRED)
set(BRMK_RECOMP_MACROS_DIR ${CMAKE_SOURCE_DIR}/engine/recompiler/asm)

function(brmk_attach_table target interface dir table gen_target)
  if(interface)
    add_library(${target}_table OBJECT ${table})
    target_include_directories(${target}_table PRIVATE ${dir})
    target_link_libraries(${target}_table PRIVATE brmk_runtime)
    add_dependencies(${target}_table ${gen_target})
    target_sources(${target} INTERFACE $<TARGET_OBJECTS:${target}_table>)
    target_include_directories(${target} PUBLIC ${dir})
  else()
    target_sources(${target} PRIVATE ${table})
    target_include_directories(${target} PRIVATE ${dir})
  endif()
endfunction()

function(brmk_program)
  cmake_parse_arguments(ARG "INTERFACE;EVERY_CONTRACT" "NAME;TARGET;HOOK_SITES;PARTS;IMAGE_SIZE;IMAGE"
                        "SOURCES;LAYOUT;INCLUDES;DEPENDS" ${ARGN})
  if(NOT ARG_PARTS)
    set(ARG_PARTS 1)
  endif()
  if(NOT ARG_IMAGE_SIZE)
    set(ARG_IMAGE_SIZE 0x200000)
  endif()
  set(n ${ARG_NAME})
  set(dir ${CMAKE_BINARY_DIR}/generated/${n})
  if(NOT ARG_IMAGE)
    set(ARG_IMAGE ${dir}/${n}_program.bin)
  endif()
  set(objdir ${dir}/obj)
  file(MAKE_DIRECTORY ${objdir})

  set(asm_includes --include ${BRMK_RECOMP_MACROS_DIR})
  set(asm_deps ${BRMK_RECOMP_MACROS_DIR}/recomp_macros.inc ${ARG_DEPENDS})
  set(layout_args)
  if(ARG_LAYOUT)
    foreach(def ${ARG_LAYOUT})
      list(APPEND layout_args --def ${def})
    endforeach()
    add_custom_command(
      OUTPUT ${dir}/${n}_layout.h ${dir}/${n}_layout.inc
      COMMAND brmk_recomp layout ${layout_args} --name ${n} --out-dir ${dir}
      DEPENDS brmk_recomp ${ARG_LAYOUT}
      COMMENT "Generating the ${n} layout"
      VERBATIM)
    list(APPEND asm_includes --include ${dir})
    list(APPEND asm_deps ${dir}/${n}_layout.inc)
  endif()
  foreach(inc ${ARG_INCLUDES})
    list(APPEND asm_includes --include ${inc})
  endforeach()

  set(objects)
  foreach(src ${ARG_SOURCES})
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${src})
    string(REGEX REPLACE "[/.]" "_" stem ${rel})
    set(obj ${objdir}/${stem}.o)
    # The source with its routine-local labels qualified goes beside the
    # object (${stem}.scoped.s); a line marker keeps the source's own name
    # and lines for messages and the line table.
    add_custom_command(
      OUTPUT ${obj}
      BYPRODUCTS ${objdir}/${stem}.scoped.s
      COMMAND brmk_recomp assemble --in ${src} --out ${obj} ${asm_includes}
      DEPENDS brmk_recomp ${src} ${asm_deps}
      COMMENT "Assembling ${rel}"
      VERBATIM)
    list(APPEND objects ${obj})
  endforeach()

  add_custom_command(
    OUTPUT ${dir}/${n}.elf
    BYPRODUCTS ${dir}/${n}.ld
    COMMAND brmk_recomp link --script ${dir}/${n}.ld --out ${dir}/${n}.elf ${layout_args} ${objects}
    DEPENDS brmk_recomp ${objects} ${ARG_LAYOUT}
    COMMENT "Linking the ${n} program"
    VERBATIM)

  set(parts)
  math(EXPR last "${ARG_PARTS} - 1")
  foreach(i RANGE ${last})
    if(i LESS 10)
      set(i "0${i}")
    endif()
    list(APPEND parts ${dir}/${n}_part${i}.cpp)
  endforeach()
  set(hooks)
  set(hook_deps)
  if(ARG_HOOK_SITES)
    set(hooks --hook-sites ${ARG_HOOK_SITES})
    set(hook_deps ${ARG_HOOK_SITES})
  endif()
  set(contracts optional)
  if(ARG_EVERY_CONTRACT)
    set(contracts every-routine)
  endif()
  set(stamp ${dir}/${n}_translate.stamp)
  # The recompiler rewrites a file only when its text changes, and a
  # routine's part does not move when others come or go, so a change in one
  # routine recompiles its part alone.
  add_custom_command(
    OUTPUT ${stamp}
    BYPRODUCTS ${parts} ${dir}/${n}_routines.h ${dir}/${n}_dispatch.cpp ${ARG_IMAGE}
    COMMAND brmk_recomp translate --elf ${dir}/${n}.elf --name ${n} --parts ${ARG_PARTS}
            --image-size ${ARG_IMAGE_SIZE} --out-dir ${dir} --image ${ARG_IMAGE} ${hooks}
            --contracts ${contracts}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS brmk_recomp ${dir}/${n}.elf ${hook_deps}
    COMMENT "Translating the ${n} program"
    VERBATIM)
  set(gen_target ${n}_program_gen)
  if(ARG_LAYOUT)
    add_custom_target(${gen_target} DEPENDS ${stamp} ${dir}/${n}_layout.h)
  else()
    add_custom_target(${gen_target} DEPENDS ${stamp})
  endif()
  add_dependencies(${ARG_TARGET} ${gen_target})
  target_sources(${ARG_TARGET} PRIVATE ${parts})
  brmk_attach_table(${ARG_TARGET} "${ARG_INTERFACE}" ${dir} ${dir}/${n}_dispatch.cpp ${gen_target})
  set(${n}_PROGRAM_IMAGE ${ARG_IMAGE} PARENT_SCOPE)
endfunction()

function(brmk_routine_table)
  cmake_parse_arguments(ARG "" "TARGET;NAME;HOOK_SITES" "SOURCES" ${ARGN})
  set(dir ${CMAKE_BINARY_DIR}/generated/${ARG_NAME})
  file(MAKE_DIRECTORY ${dir})
  set(stamp ${dir}/${ARG_NAME}_dispatch.stamp)
  set(hooks)
  set(hook_deps)
  if(ARG_HOOK_SITES)
    set(hooks --hook-sites ${ARG_HOOK_SITES})
    set(hook_deps ${ARG_HOOK_SITES})
  endif()
  add_custom_command(
    OUTPUT ${stamp}
    BYPRODUCTS ${dir}/${ARG_NAME}_routines.h ${dir}/${ARG_NAME}_dispatch.cpp
    COMMAND brmk_recomp table --name ${ARG_NAME} --out-dir ${dir} ${hooks} ${ARG_SOURCES}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS brmk_recomp ${ARG_SOURCES} ${hook_deps}
    COMMENT "Generating the ${ARG_NAME} dispatch table"
    VERBATIM)
  add_custom_target(${ARG_NAME}_dispatch_gen DEPENDS ${stamp})
  brmk_attach_table(${ARG_TARGET} "" ${dir} ${dir}/${ARG_NAME}_dispatch.cpp ${ARG_NAME}_dispatch_gen)
  add_dependencies(${ARG_TARGET} ${ARG_NAME}_dispatch_gen)
endfunction()
