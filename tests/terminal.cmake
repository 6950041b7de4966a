# The terminal display's end-to-end test runs the programs on pseudo-terminals
# of its own (terminal_pty.cpp).
if(TARGET terminal_backend_test)
  target_sources(terminal_backend_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/terminal_pty.cpp)
  add_dependencies(terminal_backend_test tunnel1 tunnel2 tunnel3 tunnel4 tunnel5)
endif()
