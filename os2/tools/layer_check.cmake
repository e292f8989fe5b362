# The window system's layers, lowest first: gpi (drawing), screen (the screens' drivers),
# pm (the window manager). Fails when a source or header of a layer includes a header of
# a layer above it; the tests and fuzzers of each layer may include anything.
# Run as: cmake -DOS2_DIR=<the os2 folder> -P layer_check.cmake
set(layers gpi screen pm)
set(failures "")
foreach(layer IN LISTS layers)
  list(FIND layers ${layer} rank)
  file(GLOB_RECURSE files "${OS2_DIR}/${layer}/*.cpp" "${OS2_DIR}/${layer}/*.h")
  foreach(file IN LISTS files)
    file(RELATIVE_PATH relative "${OS2_DIR}/${layer}" "${file}")
    if(relative MATCHES "^(tests|fuzz)/")
      continue()
    endif()
    get_filename_component(dir "${file}" DIRECTORY)
    file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" name "${line}")
      # As the compiler finds it: beside the file, then from the os2 folder, then the
      # window manager's own folder (on the path of its files only: a lower file naming
      # one of its headers so is caught here too).
      set(candidates "${dir}/${name}" "${OS2_DIR}/${name}" "${OS2_DIR}/pm/${name}")
      set(found "")
      foreach(candidate IN LISTS candidates)
        if(EXISTS "${candidate}")
          get_filename_component(found "${candidate}" ABSOLUTE)
          break()
        endif()
      endforeach()
      if(found STREQUAL "")
        continue()  # a public header of os2/include, or one outside the window system
      endif()
      file(RELATIVE_PATH target "${OS2_DIR}" "${found}")
      string(REGEX MATCH "^[^/]+" target_layer "${target}")
      list(FIND layers "${target_layer}" target_rank)
      if(target_rank GREATER rank)
        string(APPEND failures "\n  ${layer}/${relative} includes ${target} (${target_layer} is above ${layer})")
      endif()
    endforeach()
  endforeach()
endforeach()
if(failures)
  message(FATAL_ERROR "The window system's layers include upwards:${failures}")
endif()
