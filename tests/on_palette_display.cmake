# cmake -P on_palette_display.cmake PROGRAM [ARGUMENTS...]
# Runs the program with DISPLAY set to CARE_PALETTE_DISPLAY (an 8-bit X
# screen, for tests under Wine) when that is set, and passes its exit code on.
if(DEFINED ENV{CARE_PALETTE_DISPLAY} AND NOT "$ENV{CARE_PALETTE_DISPLAY}" STREQUAL "")
  set(ENV{DISPLAY} "$ENV{CARE_PALETTE_DISPLAY}")
endif()
# Everything after -P and this script's name is the command.
set(command)
set(collecting FALSE)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(n RANGE ${last})
  if(collecting)
    list(APPEND command "${CMAKE_ARGV${n}}")
  elseif(CMAKE_ARGV${n} STREQUAL CMAKE_CURRENT_LIST_FILE OR CMAKE_ARGV${n} MATCHES "on_palette_display\\.cmake$")
    set(collecting TRUE)
  endif()
endforeach()
if(NOT command)
  message(FATAL_ERROR "usage: cmake -P on_palette_display.cmake PROGRAM [ARGUMENTS...]")
endif()
execute_process(COMMAND ${command} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${command} ended with ${result}")
endif()
