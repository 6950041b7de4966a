# 64-bit Windows through Debian's mingw-w64, with the "posix" thread model
# (the "win32" one has no std::mutex). Installing the win32 compilers
# switches the unsuffixed x86_64-w64-mingw32-g++, so the -posix ones are
# named. zlib, libpng, giflib and SDL2 come from
# build/windows-libraries/prefix (scripts/windows-libraries builds them);
# everything is linked statically, so the programs need only the system's
# DLLs. The tests run the programs under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
get_filename_component(tunnel_windows_libraries
                       "${CMAKE_CURRENT_LIST_DIR}/../build/windows-libraries/prefix" ABSOLUTE)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${tunnel_windows_libraries})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# wine64 is not on PATH in Debian's packages.
find_program(TUNNEL_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${TUNNEL_WINE})
# pkg-config reads only the Windows libraries' own .pc files.
set(ENV{PKG_CONFIG_LIBDIR} ${tunnel_windows_libraries}/lib/pkgconfig)
