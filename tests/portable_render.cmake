# The renderer's portable path (render/CMakeLists.txt) checked against the
# same golden frames, worked cells and reference rays (those of long flights
# at the explorer's frame times).
foreach(name golden_frames_test recipe_test render_fast_trace_test tracer_test)
  add_executable(portable_${name} ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp
                 ${PROJECT_SOURCE_DIR}/timing/extended.cpp
                 ${PROJECT_SOURCE_DIR}/timing/rate.cpp ${PROJECT_SOURCE_DIR}/explore/timeline.cpp)
  target_link_libraries(portable_${name} PRIVATE tunnel_render_portable tunnel_platform
                        GTest::gtest GTest::gtest_main)
  gtest_discover_tests(portable_${name} TEST_PREFIX "Portable." DISCOVERY_TIMEOUT 60)
endforeach()
