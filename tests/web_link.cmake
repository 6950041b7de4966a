# The page's links are read by the explorer's start options (explore/): the
# test builds the link from its source (the page's own build is WebAssembly).
if(TARGET web_link_test)
  target_sources(web_link_test PRIVATE ${PROJECT_SOURCE_DIR}/web/link.cpp)
  target_link_libraries(web_link_test PRIVATE tunnel_explore)
endif()
