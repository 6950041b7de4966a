# The explorer's tests call its room and run tunnel-explore beside the
# programs and tunnel-compare; the grid pass's test takes the frame times of
# long flights from its timeline.
foreach(name explore_compose_test explore_help_test explore_state_test explore_program_test
             explore_views_test explore_trace_cache_test explore_terminal_test explore_window_test
             render_fast_trace_test)
  if(TARGET ${name})
    target_link_libraries(${name} PRIVATE tunnel_explore)
  endif()
endforeach()
if(TARGET explore_program_test)
  target_link_libraries(explore_program_test PRIVATE tunnel_texture_tools)
  target_compile_definitions(explore_program_test PRIVATE
    TUNNEL_INSTALLED_TEXTURE="${TUNNEL_INSTALLED_TEXTURE}")
  add_dependencies(explore_program_test tunnel-explore tunnel-compare programs)
endif()
