# The window tests run on a private X server that each test process starts
# (tests/window_x_server.h), and skip with the reason when the build has no
# window display or the X tools are missing.
if(TARGET window_program_test)
  add_library(window_test_support STATIC window_x_server.cpp)
  target_compile_definitions(window_test_support PRIVATE
    TUNNEL_WINDOW_DISPLAY=$<BOOL:${TUNNEL_WINDOW_DISPLAY}>)
  foreach(test window_present_test window_program_test)
    target_link_libraries(${test} PRIVATE window_test_support)
  endforeach()

  # A window manager's close button, for a server that has none.
  set(close_request "")
  if(TUNNEL_WINDOW_DISPLAY)
    find_package(X11 QUIET)
    if(X11_FOUND)
      add_executable(window_close_request window_close_request.cpp)
      target_link_libraries(window_close_request PRIVATE X11::X11)
      add_dependencies(window_program_test window_close_request)
      set(close_request $<TARGET_FILE:window_close_request>)
    endif()
  endif()
  target_compile_definitions(window_program_test PRIVATE WINDOW_CLOSE_REQUEST="${close_request}")
endif()
