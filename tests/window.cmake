# The window tests run on a private X server that each test process starts
# (tests/window_x_server.h), and skip with the reason when the build has no
# window display or the X tools are missing.

# Gives the window test `test` the window manager's close button:
# WINDOW_CLOSE_REQUEST names the program that presses it, or is empty where
# the build has none.
function(tunnel_window_close_request test)
  if(TARGET window_close_request)
    add_dependencies(${test} window_close_request)
    target_compile_definitions(${test} PRIVATE WINDOW_CLOSE_REQUEST="$<TARGET_FILE:window_close_request>")
  else()
    target_compile_definitions(${test} PRIVATE WINDOW_CLOSE_REQUEST="")
  endif()
endfunction()

if(TARGET window_program_test)
  add_library(window_test_support STATIC window_x_server.cpp)
  target_compile_definitions(window_test_support PRIVATE
    TUNNEL_WINDOW_DISPLAY=$<BOOL:${TUNNEL_WINDOW_DISPLAY}>)
  foreach(test window_present_test window_program_test)
    target_link_libraries(${test} PRIVATE window_test_support)
  endforeach()

  # A window manager's close button, for a server that has none.
  if(TUNNEL_WINDOW_DISPLAY)
    find_package(X11 QUIET)
    if(X11_FOUND)
      add_executable(window_close_request window_close_request.cpp)
      target_link_libraries(window_close_request PRIVATE X11::X11)
    endif()
  endif()
  tunnel_window_close_request(window_program_test)
endif()
