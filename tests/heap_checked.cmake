# cmake -P heap_checked.cmake PROGRAM [ARGUMENTS...]
# Runs the program under Wine's heap checker (WINEDEBUG=warn+heap; the
# programs it starts inherit it and share its error output) and fails when
# the program fails or when any heap error or warning is printed: a block
# freed twice, written after its end or after it was freed.
set(ENV{WINEDEBUG} "-all,err+heap,warn+heap")
include(${CMAKE_CURRENT_LIST_DIR}/script_command.cmake)
care_script_command(command heap_checked.cmake)
execute_process(COMMAND ${command} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
message("${output}")
string(REGEX MATCHALL "[^\n]*(err|warn):heap[^\n]*" heapLines "${errors}")
if(heapLines)
  list(JOIN heapLines "\n" shown)
  message(FATAL_ERROR "the heap checker reported:\n${shown}")
endif()
if(NOT result EQUAL 0)
  message("${errors}")
  message(FATAL_ERROR "${command} ended with ${result}")
endif()
