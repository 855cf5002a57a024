# Lists the symbols the runtime's libraries define, each with the member it
# comes from (nm's -A form), for the reset test to find every global of the
# runtime in its own executable:
#   cmake -DNM=<nm> -DLIBS="<archive> <archive>" -DOUT=<file> -P runtime_symbols.cmake
separate_arguments(libs UNIX_COMMAND "${LIBS}")
execute_process(COMMAND ${NM} --defined-only -A ${libs} OUTPUT_FILE ${OUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} could not list ${LIBS}")
endif()
