# One static library per layer of src/, and include directories that let
# a layer see only the layers it links.
#
# Code includes "layer/file.h", so the one include directory src/ would show
# every layer to every file. Instead each layer gets an include root of its
# own in the build tree, holding one entry named for the layer that stands
# for src/<layer> (panels' root holds resources too, its dialog ids). A
# target sees the roots of the layers it links (PUBLIC links pass theirs
# on), so an include of a layer it does not link fails to compile.
#
# The entry is a symbolic link to the folder where the system lets us make
# one (Linux, and Windows with developer mode); elsewhere (Windows without
# the right to make links, as in a plain MSYS2 shell) it is a folder of
# forwarding headers, one per header, each including the real file by its
# absolute path. Both are made at configure time; a header added later is
# picked up by the next configure, which the glob below asks for.

set(CARE_LAYER_ROOTS ${CMAKE_BINARY_DIR}/layers)

# The include root of a layer, into out.
function(care_layer_root layer out)
  set(${out} ${CARE_LAYER_ROOTS}/${layer} PARENT_SCOPE)
endfunction()

option(CARE_LAYER_FORWARDERS "Forwarding headers even where links can be made (tries the Windows fallback)" OFF)

# Makes root/<folder> stand for src/<folder>.
function(care_layer_entry root folder)
  set(target ${PROJECT_SOURCE_DIR}/src/${folder})
  set(entry ${root}/${folder})
  if(IS_SYMLINK ${entry})
    file(READ_SYMLINK ${entry} current)
    if(current STREQUAL target AND NOT CARE_LAYER_FORWARDERS)
      return()
    endif()
    file(REMOVE ${entry})  # the link only, never what it points to
  endif()
  if(NOT EXISTS ${entry} AND NOT CARE_LAYER_FORWARDERS)
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${target} ${entry} RESULT linked SYMBOLIC)
    if(linked EQUAL 0)
      return()
    endif()
  endif()
  # Forwarding headers, each written only when it changes (so a configure
  # rebuilds nothing), and those of headers since removed deleted.
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${target} ${target}/*.h)
  file(GLOB_RECURSE made RELATIVE ${entry} ${entry}/*.h)
  foreach(header IN LISTS headers)
    file(CONFIGURE OUTPUT ${entry}/${header} CONTENT "#include \"${target}/${header}\"\n" @ONLY)
  endforeach()
  if(made AND headers)
    list(REMOVE_ITEM made ${headers})
  endif()
  foreach(gone IN LISTS made)
    file(REMOVE ${entry}/${gone})
  endforeach()
endfunction()

# care_layer(NAME SOURCES... [PUBLIC layers or libraries...] [PRIVATE ...]
#            [FOLDERS extra folders of src/ its root shows])
# Makes the library care_<NAME> from src/<NAME>/ sources.
function(care_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 layer "" "" "SOURCES;PUBLIC;PRIVATE;FOLDERS")
  care_layer_root(${name} root)
  foreach(folder IN ITEMS ${name} ${layer_FOLDERS})
    care_layer_entry(${root} ${folder})
  endforeach()
  list(TRANSFORM layer_SOURCES PREPEND ${PROJECT_SOURCE_DIR}/src/${name}/)
  add_library(care_${name} STATIC ${layer_SOURCES})
  target_include_directories(care_${name} PUBLIC ${root})
  target_link_libraries(care_${name} PUBLIC ${layer_PUBLIC} PRIVATE ${layer_PRIVATE})
  # What its own sources see, for care_layer_refuses.
  set_property(TARGET care_${name} PROPERTY CARE_LAYER_LINKS care_${name} ${layer_PUBLIC} ${layer_PRIVATE})
  care_warnings(care_${name})
endfunction()

# A test that a layer cannot include a header of a layer it does not link:
# it compiles one include with what the layer's own sources see (its root
# and those of everything it links, PRIVATE links too), and passes only when
# the compiler says that very header is not found (any other failure fails).
function(care_layer_refuses layer header)
  string(MAKE_C_IDENTIFIER "${layer}_${header}" id)
  set(source ${CMAKE_BINARY_DIR}/layer_checks/${id}.cpp)
  file(GENERATE OUTPUT ${source} CONTENT "#include \"${header}\"\n")
  add_library(layer_check_${id} OBJECT EXCLUDE_FROM_ALL ${source})
  get_target_property(links care_${layer} CARE_LAYER_LINKS)
  target_link_libraries(layer_check_${id} PRIVATE ${links})
  add_test(NAME layer_${id} COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target layer_check_${id})
  string(REPLACE "." "\\." pattern "${header}")
  set_tests_properties(layer_${id} PROPERTIES PASS_REGULAR_EXPRESSION "${pattern}(: No such file|' file not found)")
endfunction()
