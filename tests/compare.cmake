# tunnel-compare's tests call its library and run the tool.
foreach(name compare_figures_test compare_tool_test)
  if(TARGET ${name})
    target_link_libraries(${name} PRIVATE tunnel_compare tunnel_texture_tools)
    add_dependencies(${name} tunnel-compare programs)
  endif()
endforeach()
