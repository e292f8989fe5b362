# os2_add_help(TARGET SOURCE OUTPUT): compiles the help source with os2hc at build time
# into OUTPUT (relative paths lie in the current binary directory); TARGET depends on it.
# Several targets may name the same output: it is compiled once.
function(os2_add_help target source output)
  get_filename_component(source_path "${source}" ABSOLUTE)
  get_filename_component(output_path "${output}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
  string(MAKE_C_IDENTIFIER "help_${output_path}" help_target)
  if(NOT TARGET ${help_target})
    get_filename_component(name "${output}" NAME)
    add_custom_command(
      OUTPUT "${output_path}"
      COMMAND os2hc "${source_path}" -o "${output_path}"
      DEPENDS os2hc "${source_path}"
      COMMENT "Compiling help ${name}"
      VERBATIM)
    add_custom_target(${help_target} DEPENDS "${output_path}")
  endif()
  add_dependencies(${target} ${help_target})
endfunction()
