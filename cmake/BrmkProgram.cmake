# Building 68000 programs into translated C++ with our own recompiler
# (engine/recompiler, the host program brmk_recomp).
#
# brmk_program(NAME n TARGET t [INTERFACE] SOURCES a.s ... [LAYOUT a.def ...]
#              [HOOK_SITES header] [PARTS k] [IMAGE_SIZE bytes] [IMAGE path] [INCLUDES dirs]
#              [DEPENDS files])
#   Assembles each source with GNU as for a plain 68000, after qualifying its
#   routine-local labels (brmk_recomp scope), (with the layout's
#   equates and the recompiler's macros on the include path), links the
#   objects with a script that places every CODE/DATA block at its address,
#   and translates the result into ${CMAKE_BINARY_DIR}/generated/<n>/:
#   <n>_part00.cpp ... (k parts), <n>_routines.h, <n>_dispatch.cpp, and the
#   program image (IMAGE, by default <n>_program.bin there; unused space
#   holds ILLEGAL words). With
#   LAYOUT it also writes <n>_layout.h and <n>_layout.inc. The parts are
#   compiled into t; the table too, or with INTERFACE into every program that
#   links t, so that it is always an object of the final program and never an
#   archive member a link could skip. The folder is added to t's include
#   path. Sets <n>_PROGRAM_IMAGE in the caller's scope.
#
# brmk_routine_table(TARGET t NAME n [HOOK_SITES header] [INTERFACE] SOURCES ...)
#   The dispatch table of routines written by hand with the kit (tests): every
#   `void func_XXXXXX() {` in SOURCES.
find_program(BRMK_M68K_AS m68k-linux-gnu-as REQUIRED)
find_program(BRMK_M68K_LD m68k-linux-gnu-ld REQUIRED)
set(BRMK_RECOMP_MACROS_DIR ${CMAKE_SOURCE_DIR}/engine/recompiler/asm)

function(brmk_attach_generated target interface dir)
  if(interface)
    target_sources(${target} INTERFACE ${ARGN})
    target_include_directories(${target} PUBLIC ${dir})
  else()
    target_sources(${target} PRIVATE ${ARGN})
    target_include_directories(${target} PRIVATE ${dir})
  endif()
endfunction()

function(brmk_program)
  cmake_parse_arguments(ARG "INTERFACE" "NAME;TARGET;HOOK_SITES;PARTS;IMAGE_SIZE;IMAGE"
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

  set(asm_includes -I ${BRMK_RECOMP_MACROS_DIR})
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
    list(APPEND asm_includes -I ${dir})
    list(APPEND asm_deps ${dir}/${n}_layout.inc)
  endif()
  foreach(inc ${ARG_INCLUDES})
    list(APPEND asm_includes -I ${inc})
  endforeach()

  set(objects)
  foreach(src ${ARG_SOURCES})
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${src})
    string(REGEX REPLACE "[/.]" "_" stem ${rel})
    set(obj ${objdir}/${stem}.o)
    set(scoped ${objdir}/${stem}.scoped.s)
    # Routine-local labels (.wait) are qualified first; a line marker keeps
    # the source's own name and lines for messages and the line table.
    add_custom_command(
      OUTPUT ${obj}
      COMMAND brmk_recomp scope --in ${src} --out ${scoped}
      COMMAND ${BRMK_M68K_AS} -m68000 --register-prefix-optional -L --gdwarf-3 --fatal-warnings ${asm_includes} -o ${obj} ${scoped}
      DEPENDS brmk_recomp ${src} ${asm_deps}
      COMMENT "Assembling ${rel}"
      VERBATIM)
    list(APPEND objects ${obj})
  endforeach()

  add_custom_command(
    OUTPUT ${dir}/${n}.ld
    COMMAND brmk_recomp link-script ${layout_args} --out ${dir}/${n}.ld ${objects}
    DEPENDS brmk_recomp ${objects} ${ARG_LAYOUT}
    COMMENT "Placing the ${n} blocks"
    VERBATIM)
  add_custom_command(
    OUTPUT ${dir}/${n}.elf
    COMMAND ${BRMK_M68K_LD} --no-check-sections -T ${dir}/${n}.ld -o ${dir}/${n}.elf ${objects}
    DEPENDS ${dir}/${n}.ld ${objects}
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
  set(stamp ${dir}/${n}_translate.stamp)
  # The recompiler rewrites a file only when its text changes, so a change in
  # one routine recompiles its part alone.
  add_custom_command(
    OUTPUT ${stamp}
    BYPRODUCTS ${parts} ${dir}/${n}_routines.h ${dir}/${n}_dispatch.cpp ${ARG_IMAGE}
    COMMAND brmk_recomp translate --elf ${dir}/${n}.elf --name ${n} --parts ${ARG_PARTS}
            --image-size ${ARG_IMAGE_SIZE} --out-dir ${dir} --image ${ARG_IMAGE} ${hooks}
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
  brmk_attach_generated(${ARG_TARGET} "${ARG_INTERFACE}" ${dir} ${dir}/${n}_dispatch.cpp)
  set(${n}_PROGRAM_IMAGE ${ARG_IMAGE} PARENT_SCOPE)
endfunction()

function(brmk_routine_table)
  cmake_parse_arguments(ARG "INTERFACE" "TARGET;NAME;HOOK_SITES" "SOURCES" ${ARGN})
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
  add_dependencies(${ARG_TARGET} ${ARG_NAME}_dispatch_gen)
  brmk_attach_generated(${ARG_TARGET} "${ARG_INTERFACE}" ${dir} ${dir}/${ARG_NAME}_dispatch.cpp)
endfunction()
