# tunnel_small_in_page(TARGET [SOURCES file...])
#
# In the browser page's build (TUNNEL_WEB_PAGE), compiles TARGET, or only
# the SOURCES named (TARGET's, in the calling folder), small (-Oz) rather
# than fast: for code that runs once a flight or once an input, never in
# every frame, where the page's bytes matter more than the time. Each folder
# applies it to its own targets and files; every other build, the
# WebAssembly one the tests run under node among them, stays fast
# throughout. A file named that the page's TARGET does not compile is an
# error, so that a file renamed does not silently go back to fast.
function(tunnel_small_in_page target)
  cmake_parse_arguments(PARSE_ARGV 1 small "" "" "SOURCES")
  if(small_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "tunnel_small_in_page(${target}): unknown arguments ${small_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT TUNNEL_WEB_PAGE)
    return()
  endif()
  if(NOT small_SOURCES)
    target_compile_options(${target} PRIVATE -Oz)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  set(compiled)
  foreach(file IN LISTS sources)
    cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE OUTPUT_VARIABLE path)
    list(APPEND compiled ${path})
  endforeach()
  foreach(file IN LISTS small_SOURCES)
    cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE OUTPUT_VARIABLE path)
    if(NOT path IN_LIST compiled)
      message(FATAL_ERROR "tunnel_small_in_page(${target}): ${target} does not compile ${file}")
    endif()
  endforeach()
  set_property(SOURCE ${small_SOURCES} APPEND PROPERTY COMPILE_OPTIONS -Oz)
endfunction()
