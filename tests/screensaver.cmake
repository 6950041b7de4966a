# The screensaver tests make the windows it draws into with screensaver_host
# on their own X server (tests/window_x_server.h).
if(TARGET screensaver_test AND TARGET window_program_test)
  target_link_libraries(screensaver_test PRIVATE window_test_support tunnel_screensaver)
  set(host "")
  if(TARGET tunnel-screensaver)
    find_package(X11 REQUIRED)
    add_executable(screensaver_host screensaver_host.cpp)
    target_link_libraries(screensaver_host PRIVATE X11::X11)
    add_dependencies(screensaver_test screensaver_host tunnel-screensaver)
    set(host $<TARGET_FILE:screensaver_host>)
  endif()
  target_compile_definitions(screensaver_test PRIVATE SCREENSAVER_HOST="${host}")
endif()
