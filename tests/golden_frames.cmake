# The golden-frame test can write its frames as PNG screenshots for a look.
target_link_libraries(golden_frames_test PRIVATE PNG::PNG)
