# (Named to come after window.cmake, whose support it uses.)
# tunnel-explore in a window on the window tests' private X server.
if(TARGET explore_window_test AND TARGET window_test_support)
  target_link_libraries(explore_window_test PRIVATE window_test_support tunnel_texture_tools tunnel_draw)
  add_dependencies(explore_window_test tunnel-explore tunnel2)
  tunnel_window_close_request(explore_window_test)
endif()
