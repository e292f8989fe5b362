# The include check of layered libraries (layer_check.cmake) run over small trees written
# here, with the rows of the application's libraries and of the platform layer's: each case
# is a tree, the check's outcome and the text its report must hold.
# Run as: cmake -DCHECK=<layer_check.cmake> -DWORK=<a scratch folder> -P layer_check_test.cmake
set(failures "")

# tree_case(NAME ROWS SEARCH EXPECT REPORT FILE=INCLUDES...): writes each file with its
# includes ("a.h,b.h", or "-" for none) into a fresh tree, runs the check over it with the
# rows and search folders, and compares: EXPECT "fails" wants a failure whose report holds
# REPORT, "passes" a clean run.
function(tree_case name rows search expect report)
  set(tree "${WORK}/${name}")
  file(REMOVE_RECURSE "${tree}")
  foreach(entry IN LISTS ARGN)
    string(REGEX REPLACE "=.*" "" path "${entry}")
    string(REGEX REPLACE "^[^=]*=" "" includes "${entry}")
    set(text "")
    if(NOT includes STREQUAL "-")
      string(REPLACE "," ";" includes "${includes}")
      foreach(header IN LISTS includes)
        string(APPEND text "#include \"${header}\"\n")
      endforeach()
    endif()
    file(WRITE "${tree}/${path}" "${text}")
  endforeach()
  execute_process(COMMAND ${CMAKE_COMMAND} -DGROUP=Layers -DROOT=${tree} -DROWS=${rows}
                          -DSEARCH=${search} -P ${CHECK}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REGEX REPLACE "[ \t\r\n]+" " " said "${out}${err}")
  if(expect STREQUAL "passes" AND NOT rc EQUAL 0)
    set(failures "${failures}\n  ${name}: failed on a clean tree: ${said}" PARENT_SCOPE)
  elseif(expect STREQUAL "fails")
    string(FIND "${said}" "${report}" at)
    if(rc EQUAL 0)
      set(failures "${failures}\n  ${name}: passed" PARENT_SCOPE)
    elseif(at EQUAL -1)
      set(failures "${failures}\n  ${name}: the report lacks \"${report}\": ${said}" PARENT_SCOPE)
    endif()
  endif()
endfunction()

# The application's libraries.
set(app core|archiver|extract,update,examine,settings|mainwindow
    core/include,archiver/include,extract/include,update/include,mainwindow/include)
set(app_headers core/include/app/base.h=- archiver/include/archiver/run.h=app/base.h
    mainwindow/include/mainwindow/window.h=- update/include/update/add.h=archiver/run.h
    extract/include/extract/unzip.h=-)
tree_case(app_upward ${app} fails
          "update/feature.cpp includes mainwindow/include/mainwindow/window.h (mainwindow is above update)"
          ${app_headers} update/feature.cpp=update/add.h,mainwindow/window.h)
tree_case(app_upward_from_a_header ${app} fails
          "archiver/include/archiver/run.h includes extract/include/extract/unzip.h (extract is above archiver)"
          core/include/app/base.h=- extract/include/extract/unzip.h=-
          archiver/include/archiver/run.h=app/base.h,extract/unzip.h)
tree_case(app_sideways ${app} fails
          "extract/run.cpp includes update/include/update/add.h (update is beside extract)"
          ${app_headers} extract/run.cpp=extract/unzip.h,update/add.h)
tree_case(app_downward ${app} passes ""
          ${app_headers} mainwindow/compose.cpp=update/add.h,extract/unzip.h,local.h
          mainwindow/local.h=app/base.h update/tests/add_test.cpp=mainwindow/window.h
          extract/unzip.cpp=extract/unzip.h,archiver/run.h,gui/string.h)

# The platform layer's parts.
set(os2 dos|prf|shell|gpi|screen|pm .,shell,pm)
set(os2_headers dos/files.h=- prf/view.h=- shell/spooler.h=- shell/common/arguments.h=-
    gpi/canvas.h=- screen/backend.h=- pm/window.h=-)
tree_case(os2_upward ${os2} fails
          "gpi/draw.cpp includes screen/backend.h (screen is above gpi)"
          ${os2_headers} gpi/draw.cpp=gpi/canvas.h,screen/backend.h)
tree_case(os2_upward_by_the_window_managers_path ${os2} fails
          "gpi/draw.cpp includes pm/window.h (pm is above gpi)"
          ${os2_headers} gpi/draw.cpp=window.h)
tree_case(os2_downward ${os2} passes ""
          ${os2_headers} pm/frame.cpp=screen/backend.h,gpi/canvas.h,dos/files.h
          shell/cmd/main.cpp=common/arguments.h,prf/view.h,dos/files.h
          gpi/tests/draw_test.cpp=pm/window.h)

file(REMOVE_RECURSE "${WORK}")
if(failures)
  message(FATAL_ERROR "The layer checks went wrong:${failures}")
endif()
message(STATUS "The layer checks fail on upward and sideways includes and pass the rest")
