# The terminal display's end-to-end tests run the programs on pseudo-terminals
# of their own (terminal_pty.cpp) and decode what they drew
# (terminal_pictures.cpp): sixel through libsixel, kitty's payload through zlib.
if(TARGET terminal_backend_test)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(LIBSIXEL REQUIRED IMPORTED_TARGET libsixel)
  add_library(terminal_test_support STATIC terminal_pty.cpp terminal_pictures.cpp)
  target_link_libraries(terminal_test_support PUBLIC test_support GTest::gtest PkgConfig::LIBSIXEL ZLIB::ZLIB)
  foreach(test terminal_backend_test terminal_background_test terminal_graphics_test terminal_kinds_test)
    target_link_libraries(${test} PRIVATE terminal_test_support)
    add_dependencies(${test} programs)
  endforeach()
  add_dependencies(terminal_kinds_test tunnel-explore)
endif()

# Real terminals (xterm, kitty) on the window tests' private X server.
if(TARGET terminal_emulator_test)
  target_link_libraries(terminal_emulator_test PRIVATE terminal_test_support window_test_support)
  add_dependencies(terminal_emulator_test tunnel1 tunnel3 tunnel-explore)
endif()

# The terminal cases again with standard input a terminal (a pseudo-terminal
# made by script), as a person runs the suite; CI's runner gives /dev/null.
# What a test starts must behave the same either way. script itself reads
# /dev/null, so that a suite run as a background job is not stopped for
# reading the person's terminal.
find_program(SCRIPT_COMMAND script)
if(SCRIPT_COMMAND AND NOT CMAKE_CROSSCOMPILING)
  foreach(test terminal_backend_test terminal_background_test terminal_emulator_test
               terminal_graphics_test terminal_probe_test)
    if(TARGET ${test})
      add_test(NAME ${test}_on_a_terminal
               COMMAND sh -c "exec \"$0\" --quiet --return --command \"$1\" /dev/null </dev/null"
                       ${SCRIPT_COMMAND} $<TARGET_FILE:${test}>)
      set_tests_properties(${test}_on_a_terminal PROPERTIES TIMEOUT 600)
    endif()
  endforeach()
endif()
