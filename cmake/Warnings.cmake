# Warnings for every target of the project.
add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Wno-unused-parameter)
# GCC 12 reports impossible overlaps in std::string concatenation at -O2 (a known false
# positive of its -Wrestrict); the check is off for GCC.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-Wno-restrict)
endif()
# The test build (scripts/build.sh test, and so CI) turns every warning into an error.
option(QUILLARN_WERROR "Treat compiler warnings as errors" OFF)
if(QUILLARN_WERROR)
  add_compile_options(-Werror)
endif()
