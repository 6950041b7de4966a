# The desktop tests read the files the build writes into desktop/, and the
# icon drawing itself.
if(TARGET desktop_test)
  target_link_libraries(desktop_test PRIVATE tunnel_icon)
  target_compile_definitions(desktop_test PRIVATE TUNNEL_BINARY_DIR="${PROJECT_BINARY_DIR}"
    TUNNEL_VERSION="${PROJECT_VERSION}")
  add_dependencies(desktop_test icons)
endif()
