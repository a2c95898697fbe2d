# cmake -P at_144_dpi.cmake WORK PROGRAM [ARGUMENTS...]
# Runs the program in a copy of the Wine prefix (WINEPREFIX) whose screen is
# set to 144 dpi, so that no other test's process sees that setting, and
# passes its exit code on. The copy lives in WORK and is removed afterwards.
# The program finds WORK in CARE_TEST_WORK; a picture it leaves there as
# picture.bmp is saved as CARE_DEMO_PICTURE (a PNG) when that is set and
# ImageMagick's convert is there.
if(NOT DEFINED ENV{WINEPREFIX} OR "$ENV{WINEPREFIX}" STREQUAL "")
  message(FATAL_ERROR "WINEPREFIX is not set: source scripts/env.sh first")
endif()
# Everything after this script's name is WORK, then the command.
set(work)
set(command)
set(collecting FALSE)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(n RANGE ${last})
  if(collecting AND NOT work)
    set(work "${CMAKE_ARGV${n}}")
  elseif(collecting)
    list(APPEND command "${CMAKE_ARGV${n}}")
  elseif(CMAKE_ARGV${n} STREQUAL CMAKE_CURRENT_LIST_FILE OR CMAKE_ARGV${n} MATCHES "at_144_dpi\\.cmake$")
    set(collecting TRUE)
  endif()
endforeach()
if(NOT work OR NOT command)
  message(FATAL_ERROR "usage: cmake -P at_144_dpi.cmake WORK PROGRAM [ARGUMENTS...]")
endif()

set(prefix "${work}/prefix")
file(REMOVE_RECURSE "${prefix}" "${work}/picture.bmp")
file(MAKE_DIRECTORY "${work}")
# cp keeps the prefix's links (dosdevices) as links.
execute_process(COMMAND cp -a "$ENV{WINEPREFIX}" "${prefix}" RESULT_VARIABLE copied)
if(NOT copied EQUAL 0)
  message(FATAL_ERROR "could not copy $ENV{WINEPREFIX} to ${prefix}")
endif()
set(ENV{WINEPREFIX} "${prefix}")
set(ENV{CARE_TEST_WORK} "${work}")
# Where Wine keeps the screen's dpi; a process reads it when it starts.
execute_process(COMMAND wine reg add "HKLM\\System\\CurrentControlSet\\Hardware Profiles\\Current\\Software\\Fonts"
                        /v LogPixels /t REG_DWORD /d 144 /f
                OUTPUT_QUIET ERROR_QUIET RESULT_VARIABLE set_dpi)
if(set_dpi EQUAL 0)
  execute_process(COMMAND ${command} RESULT_VARIABLE result)
endif()
if(DEFINED ENV{CARE_DEMO_PICTURE} AND EXISTS "${work}/picture.bmp")
  find_program(convert_program convert)
  if(convert_program)
    get_filename_component(demo "$ENV{CARE_DEMO_PICTURE}" DIRECTORY)
    file(MAKE_DIRECTORY "${demo}")
    execute_process(COMMAND ${convert_program} "${work}/picture.bmp" "$ENV{CARE_DEMO_PICTURE}" OUTPUT_QUIET ERROR_QUIET)
  endif()
endif()
# The copy's own server only, then the copy.
execute_process(COMMAND wineserver -k OUTPUT_QUIET ERROR_QUIET)
execute_process(COMMAND wineserver -w OUTPUT_QUIET ERROR_QUIET)
file(REMOVE_RECURSE "${prefix}")
if(NOT set_dpi EQUAL 0)
  message(FATAL_ERROR "could not set 144 dpi in the copy of the prefix")
endif()
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${command} ended with ${result}")
endif()
