# The include order of a group of layered libraries (the window system's, the
# application's): fails when a source or header of a library includes a header of a
# library above its own row, or of another library of its row; the tests and fuzzers of
# each library may include anything, and headers outside the group's libraries are none of
# theirs.
# Run as: cmake -DGROUP=<what the report names> -DROOT=<the folder holding the libraries>
#   -DROWS=<the rows lowest first, "|" between rows, "," between the libraries of one row>
#   -DSEARCH=<the folders below ROOT the compiler looks in after the file's own, ","
#   between them> -P layer_check.cmake
string(REPLACE "|" ";" rows "${ROWS}")
string(REPLACE "," ";" search "${SEARCH}")
# Each library with the number of its row.
set(libraries "")
set(rank 0)
foreach(row IN LISTS rows)
  string(REPLACE "," ";" members "${row}")
  foreach(library IN LISTS members)
    list(APPEND libraries ${library})
    set(row_of_${library} ${rank})
  endforeach()
  math(EXPR rank "${rank} + 1")
endforeach()

set(failures "")
foreach(library IN LISTS libraries)
  file(GLOB_RECURSE files "${ROOT}/${library}/*.cpp" "${ROOT}/${library}/*.h")
  foreach(file IN LISTS files)
    file(RELATIVE_PATH relative "${ROOT}/${library}" "${file}")
    if(relative MATCHES "^(tests|fuzz)/")
      continue()
    endif()
    get_filename_component(dir "${file}" DIRECTORY)
    file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" name "${line}")
      # As the compiler finds it: beside the file, then along the search folders (a lower
      # file naming a header found only on a higher library's own path is caught too).
      set(candidates "${dir}/${name}")
      foreach(folder IN LISTS search)
        list(APPEND candidates "${ROOT}/${folder}/${name}")
      endforeach()
      set(found "")
      foreach(candidate IN LISTS candidates)
        if(EXISTS "${candidate}")
          get_filename_component(found "${candidate}" ABSOLUTE)
          break()
        endif()
      endforeach()
      if(found STREQUAL "")
        continue()  # a header outside the group
      endif()
      file(RELATIVE_PATH target "${ROOT}" "${found}")
      string(REGEX MATCH "^[^/]+" target_library "${target}")
      if(NOT DEFINED row_of_${target_library} OR target_library STREQUAL library)
        continue()
      endif()
      if(row_of_${target_library} GREATER row_of_${library})
        set(where "above")
      elseif(row_of_${target_library} EQUAL row_of_${library})
        set(where "beside")
      else()
        continue()
      endif()
      string(APPEND failures
             "\n  ${library}/${relative} includes ${target} (${target_library} is ${where} ${library})")
    endforeach()
  endforeach()
endforeach()
if(failures)
  message(FATAL_ERROR "${GROUP} include upwards or sideways:${failures}")
endif()
