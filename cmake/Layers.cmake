# The layers of the source tree as libraries that see only what they link.
#
# Every library's headers are included by their path from the source root
# ("io/text/text_file.h"). Instead of the whole source root, a library exports
# an include folder of its own in the build tree that holds one symbolic link,
# from its folder's path to its folder: a target sees the headers of the
# libraries it links and of no other, and including a header of a layer that
# is not linked fails to compile.
function(varnolix_layer_includes target folder)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT EXISTS ${root}/${folder})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${root}>)
endfunction()

# A static library of every source of FOLDER (relative to the source root),
# whose headers its users reach through varnolix_layer_includes.
function(varnolix_layer_library target folder)
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
  add_library(${target} STATIC ${sources})
  varnolix_layer_includes(${target} ${folder})
endfunction()
