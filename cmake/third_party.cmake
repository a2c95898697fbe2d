# Header-only libraries: nlohmann-json and CLI11. An installed CMake package
# is used where there is one for this toolchain (MSYS2 ships both). A cross
# build finds none and must never see the host's whole include folder, so the
# two libraries' own folders under CARE_HEADER_ROOT are copied into a
# build-local include directory instead.
add_library(care_third_party INTERFACE)
find_package(nlohmann_json 3 CONFIG QUIET)
find_package(CLI11 2 CONFIG QUIET)
if(nlohmann_json_FOUND AND CLI11_FOUND)
  target_link_libraries(care_third_party INTERFACE nlohmann_json::nlohmann_json CLI11::CLI11)
  return()
endif()

set(CARE_HEADER_ROOT "" CACHE PATH "The folder that holds nlohmann/ and CLI/, when no package is found")
set(CARE_THIRD_PARTY_INCLUDE ${CMAKE_BINARY_DIR}/header_libraries)
foreach(lib nlohmann CLI)
  if(NOT IS_DIRECTORY "${CARE_HEADER_ROOT}/${lib}")
    message(FATAL_ERROR "No ${lib} package found and CARE_HEADER_ROOT (\"${CARE_HEADER_ROOT}\") holds no ${lib}/: "
                        "use a preset (cmake --list-presets) or set CARE_HEADER_ROOT")
  endif()
  file(COPY ${CARE_HEADER_ROOT}/${lib} DESTINATION ${CARE_THIRD_PARTY_INCLUDE})
endforeach()
target_include_directories(care_third_party SYSTEM INTERFACE ${CARE_THIRD_PARTY_INCLUDE})
