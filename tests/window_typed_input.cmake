# (Named to come after window.cmake and terminal.cmake, whose support it uses.)
# The typed-input driver (typed_input_driver.cpp): a program that reads typed
# input and shows a known scene, which the window and terminal tests of
# typed input start.
if(NOT EMSCRIPTEN)
  add_executable(typed_input_driver typed_input_driver.cpp)
  target_link_libraries(typed_input_driver PRIVATE tunnel_platform)
  # Started through the emulator, as the programs are, where the build has one.
  set(driver "$<TARGET_FILE:typed_input_driver>")
  if(emulator_script)
    set(driver ${programs_dir}/tests/typed_input_driver)
    file(GENERATE OUTPUT ${driver}
         CONTENT "#!/bin/sh\nexec \"${emulator}\" \"$<TARGET_FILE:typed_input_driver>\" \"$@\"\n"
         FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                          WORLD_READ WORLD_EXECUTE)
  endif()
  foreach(test typed_input_window_test typed_input_terminal_test)
    if(TARGET ${test})
      add_dependencies(${test} typed_input_driver)
      target_compile_definitions(${test} PRIVATE TYPED_INPUT_DRIVER="${driver}")
    endif()
  endforeach()
  if(TARGET typed_input_window_test AND TARGET window_test_support)
    target_link_libraries(typed_input_window_test PRIVATE window_test_support)
    tunnel_window_close_request(typed_input_window_test)
  endif()
  if(TARGET typed_input_terminal_test AND TARGET terminal_test_support)
    target_link_libraries(typed_input_terminal_test PRIVATE terminal_test_support)
  endif()
endif()
