# Writes the version header: the project version, and the git revision when the
# sources are a git checkout (with "-dirty" when they differ from it). Run at
# every build; the header is rewritten only when its text changes, so nothing
# is recompiled unless the revision moved.
#
# Expects -DSOURCE_DIR=... -DOUTPUT=... -DVERSION=...
set(revision "")
find_program(GIT_EXECUTABLE git)
if(GIT_EXECUTABLE AND EXISTS "${SOURCE_DIR}/.git")
  execute_process(
    COMMAND "${GIT_EXECUTABLE}" -C "${SOURCE_DIR}" describe --always --dirty --abbrev=10 --exclude=*
    OUTPUT_VARIABLE revision
    OUTPUT_STRIP_TRAILING_WHITESPACE
    ERROR_QUIET
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    set(revision "")
  endif()
endif()

set(text "// Generated at build time; do not edit.
#pragma once

namespace varnolix {

// The version of both programs, as set in the top-level CMakeLists.txt.
inline constexpr const char* kVersion = \"${VERSION}\";
// The git revision the programs were built from; empty outside a checkout.
inline constexpr const char* kRevision = \"${revision}\";

}  // namespace varnolix
")

set(old "")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUTPUT}" "${text}")
endif()
