# (Named to come after window.cmake, whose support it uses.)
# tunnel-explore in a window on the window tests' private X server.
if(TARGET explore_window_test AND TARGET window_test_support)
  target_link_libraries(explore_window_test PRIVATE window_test_support tunnel_texture_tools tunnel_draw)
  add_dependencies(explore_window_test tunnel-explore tunnel2)
  if(TARGET window_close_request)
    add_dependencies(explore_window_test window_close_request)
    target_compile_definitions(explore_window_test PRIVATE
      WINDOW_CLOSE_REQUEST="$<TARGET_FILE:window_close_request>")
  else()
    target_compile_definitions(explore_window_test PRIVATE WINDOW_CLOSE_REQUEST="")
  endif()
endif()
