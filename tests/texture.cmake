# The texture tools' tests call the tools' library and run the converter.
foreach(name texture_pcx_writer_test texture_texmap_test texture_converter_test texture_jpeg_test)
  if(TARGET ${name})
    target_link_libraries(${name} PRIVATE tunnel_texture_tools)
    add_dependencies(${name} tunnel-texture)
  endif()
endforeach()
