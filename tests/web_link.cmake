# The page's links are read by tunnel-explore's option parser: the test
# builds both from their sources (the page's own build is WebAssembly).
if(TARGET web_link_test)
  target_sources(web_link_test PRIVATE ${PROJECT_SOURCE_DIR}/web/link.cpp
                 ${PROJECT_SOURCE_DIR}/tools/explore/options.cpp)
  target_link_libraries(web_link_test PRIVATE tunnel_explore)
endif()
