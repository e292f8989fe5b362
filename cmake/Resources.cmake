# os2_add_resources(TARGET SCRIPT [LIBRARY] [INCLUDE_DIRS DIR...]): compiles the resource
# script with os2rc at build time and adds the generated source to TARGET. A program's
# source registers its resources as module 0; with LIBRARY the source exports them for a
# resource library (a MODULE target named NAME.dll, loaded with DosLoadModule). Scripts
# may include "os2/pmstyles.h" and "os2/pmkeys.h"; the files they read are dependencies.
function(os2_add_resources target script)
  cmake_parse_arguments(PARSE_ARGV 2 RES "LIBRARY" "" "INCLUDE_DIRS")
  get_filename_component(script_path "${script}" ABSOLUTE)
  get_filename_component(stem "${script}" NAME_WE)
  set(out "${CMAKE_CURRENT_BINARY_DIR}/${target}_${stem}_res.cpp")
  set(flags -I "${PROJECT_SOURCE_DIR}/os2/include")
  foreach(dir IN LISTS RES_INCLUDE_DIRS)
    get_filename_component(dir "${dir}" ABSOLUTE)
    list(APPEND flags -I "${dir}")
  endforeach()
  if(RES_LIBRARY)
    list(APPEND flags --library)
  endif()
  add_custom_command(
    OUTPUT "${out}"
    COMMAND os2rc "${script_path}" -o "${out}" --depfile "${out}.d" ${flags}
    DEPENDS os2rc "${script_path}"
    DEPFILE "${out}.d"
    COMMENT "Compiling resources ${stem}"
    VERBATIM)
  target_sources(${target} PRIVATE "${out}")
  target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}/os2/include")
endfunction()

# quillarn_program_resources(TARGET): every dialog template of the program and its help
# table, for the test programs that load its windows.
function(quillarn_program_resources target)
  file(GLOB scripts CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/app/resources/dialogs/*.rc)
  foreach(script IN LISTS scripts)
    os2_add_resources(${target} ${script})
  endforeach()
  os2_add_resources(${target} ${PROJECT_SOURCE_DIR}/app/resources/quillarn_help.rc)
endfunction()
