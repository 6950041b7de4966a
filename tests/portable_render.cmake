# The renderer once more without its SIMD lanes and clones, as it is built
# for a processor without them, checked against the same golden frames and
# worked cells.
get_target_property(render_sources tunnel_render SOURCES)
list(TRANSFORM render_sources PREPEND ${PROJECT_SOURCE_DIR}/render/)
add_library(tunnel_render_portable STATIC ${render_sources})
target_compile_definitions(tunnel_render_portable PUBLIC TUNNEL_PORTABLE_RENDER=1)
target_link_libraries(tunnel_render_portable PUBLIC m)

foreach(name golden_frames_test tracer_test)
  add_executable(portable_${name} ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp
                 ${PROJECT_SOURCE_DIR}/apps/deliverable.cpp ${PROJECT_SOURCE_DIR}/apps/extended.cpp
                 ${PROJECT_SOURCE_DIR}/apps/rate.cpp)
  target_link_libraries(portable_${name} PRIVATE tunnel_render_portable tunnel_platform
                        GTest::gtest GTest::gtest_main)
  gtest_discover_tests(portable_${name} TEST_PREFIX "Portable." DISCOVERY_TIMEOUT 60)
endforeach()
