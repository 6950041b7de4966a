# The install tests run `cmake --install` and know where an install puts the
# texture (and, in a build whose programs run through an emulator, start the
# installed ones through its script); the texture option tests run the converter.
foreach(name installed_test texture_option_test pcx_program_test manual_pages_test)
  if(TARGET ${name})
    target_compile_definitions(${name} PRIVATE
      TUNNEL_CMAKE_COMMAND="${CMAKE_COMMAND}"
      TUNNEL_BINARY_DIR="${PROJECT_BINARY_DIR}"
      TUNNEL_EMULATOR="${emulator_script}"
      TUNNEL_INSTALL_PREFIX="${CMAKE_INSTALL_PREFIX}"
      TUNNEL_INSTALLED_TEXTURE="${TUNNEL_INSTALLED_TEXTURE}")
    add_dependencies(${name} manual_pages changelog)
    foreach(tool tunnel-texture tunnel-explore)
      if(TARGET ${tool})
        add_dependencies(${name} ${tool})
      endif()
    endforeach()
  endif()
endforeach()
