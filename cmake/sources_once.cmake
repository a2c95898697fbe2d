# Every source file of the build is compiled for one target: code that
# several programs share is a library they link, never a list of files
# compiled again (which builds it twice and lets the copies drift apart in
# their flags). Checked when the build is configured.
#
# A target whose property CARE_REBUILDS_SOURCES is set compiles its sources
# again on purpose (a test build of a shipped program's entry point).

# The targets of this directory and of the directories below it that belong
# to the project (not GoogleTest's, which lives elsewhere).
function(care_project_targets directory out)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${subdirectory}" NORMALIZE inside)
    if(inside)
      care_project_targets(${subdirectory} below)
      list(APPEND targets ${below})
    endif()
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(care_check_sources_once)
  care_project_targets(${PROJECT_SOURCE_DIR} targets)
  set(twice)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(rebuilds ${target} CARE_REBUILDS_SOURCES)
    if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY" OR rebuilds)
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(directory ${target} SOURCE_DIR)
    foreach(source IN LISTS sources)
      if(NOT source MATCHES "\\.(c|cc|cpp)$" OR source MATCHES "^\\$<")
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${directory} NORMALIZE OUTPUT_VARIABLE path)
      if(DEFINED "care_owner_${path}")
        list(APPEND twice "${path} (${care_owner_${path}} and ${target})")
      else()
        set("care_owner_${path}" ${target})
      endif()
    endforeach()
  endforeach()
  if(twice)
    list(JOIN twice "\n  " listed)
    message(FATAL_ERROR "Sources compiled for more than one target; make them a library that both link:\n  ${listed}")
  endif()
endfunction()
