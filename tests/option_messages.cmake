# The command lines of the programs, the screensaver, tunnel-compare and,
# when it is built, the explorer.
if(TARGET option_messages_test)
  target_link_libraries(option_messages_test PRIVATE tunnel_screensaver tunnel_tool_options)
  if(TARGET tunnel_explore_options)
    target_link_libraries(option_messages_test PRIVATE tunnel_explore_options)
    target_compile_definitions(option_messages_test PRIVATE TUNNEL_EXPLORER=1)
  endif()
endif()
