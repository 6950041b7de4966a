# The completion tests run the completion scripts the build writes, and the
# programs whose --help they are checked against.
if(TARGET completion_test)
  target_compile_definitions(completion_test PRIVATE
    TUNNEL_COMPLETION_DIR="${PROJECT_BINARY_DIR}/completions")
  add_dependencies(completion_test completions)
endif()
