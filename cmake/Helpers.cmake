# quillarn_tests(PREFIX DIR LIBS...): one GoogleTest program for each *.cpp in DIR,
# named PREFIX_<file>, so that every test file builds and runs on its own, each with the
# test support library.
function(quillarn_tests prefix dir)
  if(NOT QUILLARN_TESTS)
    return()
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  foreach(src ${sources})
    get_filename_component(stem ${src} NAME_WE)
    set(name ${prefix}_${stem})
    add_executable(${name} ${src})
    target_link_libraries(${name} PRIVATE ${ARGN} testsupport GTest::gtest GTest::gtest_main)
    target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
    # A list does not pass through the discovery's properties whole (its second item
    # would become a property's name), so each sanitizer's options go in a property of
    # their own.
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "ASAN_OPTIONS=allow_user_segv_handler=1:detect_leaks=1"
                 ENVIRONMENT_MODIFICATION "UBSAN_OPTIONS=set:print_stacktrace=1")
  endforeach()
endfunction()

# quillarn_fuzzers(DIR LIBS...): one libFuzzer program fuzz_<file> from each *.cpp in DIR.
function(quillarn_fuzzers dir)
  if(NOT QUILLARN_FUZZ)
    return()
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  foreach(src ${sources})
    get_filename_component(stem ${src} NAME_WE)
    add_executable(fuzz_${stem} ${src})
    target_link_options(fuzz_${stem} PRIVATE -fsanitize=fuzzer)
    target_include_directories(fuzz_${stem} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(fuzz_${stem} PRIVATE ${ARGN})
  endforeach()
endfunction()
