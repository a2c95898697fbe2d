# Header-only libraries from the host (nlohmann-json, CLI11). A cross build
# must never see the host's whole /usr/include, so only their own folders are
# linked into a build-local include directory.
set(CARE_THIRD_PARTY_INCLUDE ${CMAKE_BINARY_DIR}/third_party_include)
set(CARE_HEADER_ROOT /usr/include CACHE PATH "The folder that holds nlohmann/ and CLI/")
file(MAKE_DIRECTORY ${CARE_THIRD_PARTY_INCLUDE})
foreach(lib nlohmann CLI)
  set(source ${CARE_HEADER_ROOT}/${lib})
  if(NOT EXISTS ${source})
    message(FATAL_ERROR "${source} is missing: run scripts/setup.sh")
  endif()
  if(NOT EXISTS ${CARE_THIRD_PARTY_INCLUDE}/${lib})
    file(CREATE_LINK ${source} ${CARE_THIRD_PARTY_INCLUDE}/${lib} SYMBOLIC)
  endif()
endforeach()
add_library(care_third_party INTERFACE)
target_include_directories(care_third_party SYSTEM INTERFACE ${CARE_THIRD_PARTY_INCLUDE})
