# The icons in the sources are what render_icon makes of the program's picture and the SVG today.
#   cmake -DRENDER_ICON=… -DICONS=packaging/icons -DPROGRAM_ICON=….xpm -DSIZES="32;48;…" -DWORK=…
#         -P icons_rendered.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(stale)
foreach(size IN LISTS SIZES)
  set(png ${WORK}/kestrova-${size}.png)
  if(size EQUAL 32)
    set(args ${PROGRAM_ICON} ${png})
  else()
    set(args ${ICONS}/kestrova.svg ${size} ${png})
  endif()
  execute_process(COMMAND ${RENDER_ICON} ${args} COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${png} ${ICONS}/kestrova-${size}.png
                  RESULT_VARIABLE differs)
  if(differs)
    list(APPEND stale kestrova-${size}.png)
  endif()
endforeach()
if(stale)
  message(FATAL_ERROR "Not what render_icon makes now, in ${ICONS}: ${stale}. "
                      "`cmake --build <build> --target update_icons` renders them again.")
endif()
file(REMOVE_RECURSE ${WORK})
message(STATUS "The ${SIZES} pixel icons are as rendered")
