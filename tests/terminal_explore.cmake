# (Named to come after terminal.cmake, whose support it uses.)
# tunnel-explore on a pseudo-terminal.
if(TARGET explore_terminal_test AND TARGET terminal_test_support)
  target_link_libraries(explore_terminal_test PRIVATE terminal_test_support)
  add_dependencies(explore_terminal_test tunnel-explore tunnel3)
endif()
