# The application's libraries, lowest first: the core (app/core), the archiver, the
# features side by side (extract, update, examine, settings), the main window that composes
# them and the program. Fails when a source or header of a library includes a header of a
# library above it, or of another feature of its row; the tests and fuzzers of each library
# may include anything, and headers outside the libraries (the resources' ids and texts,
# the GUI runtime, the platform layer) are no library's.
# Run as: cmake -DAPP_DIR=<the app folder> -P layer_check.cmake
set(rows "core" "archiver" "extract update examine settings" "mainwindow" "program")
# Each library with the number of its row.
set(libraries "")
set(rank 0)
foreach(row IN LISTS rows)
  string(REPLACE " " ";" members "${row}")
  foreach(library IN LISTS members)
    list(APPEND libraries ${library})
    set(row_of_${library} ${rank})
  endforeach()
  math(EXPR rank "${rank} + 1")
endforeach()

set(failures "")
foreach(library IN LISTS libraries)
  if(NOT IS_DIRECTORY "${APP_DIR}/${library}")
    continue()
  endif()
  file(GLOB_RECURSE files "${APP_DIR}/${library}/*.cpp" "${APP_DIR}/${library}/*.h")
  foreach(file IN LISTS files)
    file(RELATIVE_PATH relative "${APP_DIR}/${library}" "${file}")
    if(relative MATCHES "^(tests|fuzz)/")
      continue()
    endif()
    get_filename_component(dir "${file}" DIRECTORY)
    file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" name "${line}")
      # As the compiler finds it: beside the file, then in each library's public headers.
      set(candidates "${dir}/${name}")
      foreach(other IN LISTS libraries)
        list(APPEND candidates "${APP_DIR}/${other}/include/${name}")
      endforeach()
      set(found "")
      foreach(candidate IN LISTS candidates)
        if(EXISTS "${candidate}")
          get_filename_component(found "${candidate}" ABSOLUTE)
          break()
        endif()
      endforeach()
      if(found STREQUAL "")
        continue()  # a header outside the libraries
      endif()
      file(RELATIVE_PATH target "${APP_DIR}" "${found}")
      string(REGEX MATCH "^[^/]+" target_library "${target}")
      if(NOT DEFINED row_of_${target_library} OR target_library STREQUAL library)
        continue()
      endif()
      if(row_of_${target_library} GREATER row_of_${library})
        string(APPEND failures
               "\n  ${library}/${relative} includes ${target} (${target_library} is above ${library})")
      elseif(row_of_${target_library} EQUAL row_of_${library})
        string(APPEND failures
               "\n  ${library}/${relative} includes ${target} (${target_library} is beside ${library})")
      endif()
    endforeach()
  endforeach()
endforeach()
if(failures)
  message(FATAL_ERROR "The application's libraries include upwards or sideways:${failures}")
endif()
