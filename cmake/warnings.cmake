# Warnings on for product code; a clean build is a warning-free build.
# The Linux presets turn warnings into errors, so a warning stops CI; the
# option stays off elsewhere, where another compiler may warn of new things.
option(CARE_WARNINGS_AS_ERRORS "Treat the project's own compiler warnings as errors" OFF)
function(care_warnings target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4 /permissive-)
    if(CARE_WARNINGS_AS_ERRORS)
      target_compile_options(${target} PRIVATE /WX)
    endif()
  else()
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
    if(CARE_WARNINGS_AS_ERRORS)
      target_compile_options(${target} PRIVATE -Werror)
    endif()
  endif()
endfunction()
