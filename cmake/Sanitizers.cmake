# The test build runs under AddressSanitizer and UndefinedBehaviorSanitizer;
# the fuzz build adds libFuzzer's coverage instrumentation to every library.
if(QUILLARN_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  # The instrumented test programs carry a third of their size in relative relocations;
  # packed, the several hundred programs of the build take gigabytes less disk.
  include(CheckLinkerFlag)
  check_linker_flag(CXX "-Wl,-z,pack-relative-relocs" QUILLARN_PACKED_RELOCATIONS)
  if(QUILLARN_PACKED_RELOCATIONS)
    add_link_options(-Wl,-z,pack-relative-relocs)
  endif()
endif()
if(QUILLARN_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "QUILLARN_FUZZ needs clang")
  endif()
  # An undefined-behaviour report aborts the fuzzer like a crash, so a fuzz run fails on it.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
