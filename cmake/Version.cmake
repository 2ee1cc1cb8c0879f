# The target varnolix_version: a generated header varnolix_version.h with the
# project version and the git revision, refreshed at every build.
set(VARNOLIX_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
set(VARNOLIX_VERSION_HEADER ${VARNOLIX_GENERATED_DIR}/varnolix_version.h)
add_custom_target(varnolix_version_header
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DOUTPUT=${VARNOLIX_VERSION_HEADER}
          -DVERSION=${PROJECT_VERSION} -P ${CMAKE_CURRENT_LIST_DIR}/WriteVersion.cmake
  BYPRODUCTS ${VARNOLIX_VERSION_HEADER}
  COMMENT "Version header"
  VERBATIM)
add_library(varnolix_version INTERFACE)
target_include_directories(varnolix_version INTERFACE ${VARNOLIX_GENERATED_DIR})
add_dependencies(varnolix_version varnolix_version_header)
