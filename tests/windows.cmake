# The Windows build's window, under Wine on a private X server of the test's
# own (the other window tests start theirs through POSIX processes, which a
# Windows test program cannot).
if(WIN32 AND TUNNEL_WINDOW_DISPLAY)
  add_test(NAME WindowUnderWine
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/windows/window.sh ${CMAKE_CROSSCOMPILING_EMULATOR}
                   $<TARGET_FILE:tunnel1> ${PROJECT_SOURCE_DIR}/assets/texmap.pcx
                   ${CMAKE_CURRENT_BINARY_DIR}/window-under-wine)
  set_tests_properties(WindowUnderWine PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 180)
endif()
