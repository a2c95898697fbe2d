# cmake -P on_palette_display.cmake PROGRAM [ARGUMENTS...]
# Runs the program with DISPLAY set to CARE_PALETTE_DISPLAY (an 8-bit X
# screen, for tests under Wine) when that is set, and passes its exit code on.
if(DEFINED ENV{CARE_PALETTE_DISPLAY} AND NOT "$ENV{CARE_PALETTE_DISPLAY}" STREQUAL "")
  set(ENV{DISPLAY} "$ENV{CARE_PALETTE_DISPLAY}")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/script_command.cmake)
care_script_command(command on_palette_display.cmake)
execute_process(COMMAND ${command} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${command} ended with ${result}")
endif()
