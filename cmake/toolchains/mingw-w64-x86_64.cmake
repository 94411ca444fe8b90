# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (the POSIX-threads variant,
# for std::thread and std::mutex), linked statically so that a program needs only the
# system's own DLLs. Programs built here run under Wine (scripts/wine-run), which is how
# ctest runs the tests.
#   cmake -S . -B build-windows --toolchain cmake/toolchains/mingw-w64-x86_64.cmake
# scripts/bootstrap --windows installs the compiler and Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLE}-windres)
set(CMAKE_AR ${MINGW_TRIPLE}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${MINGW_TRIPLE}-ranlib CACHE FILEPATH "")

# Headers, libraries and packages come from the mingw-w64 tree alone, and from the
# prefixes named in CMAKE_PREFIX_PATH (a DragResize installed from this build, say),
# which are taken to hold Windows builds: a Linux library found by mistake would link
# into nothing that runs. Programs (tools run at build time) are the host's.
set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLE} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config likewise sees only the cross tree's .pc files (there are none in Debian
# today, so a pkg_check_modules of a Linux library fails instead of picking it up).
set(ENV{PKG_CONFIG_LIBDIR} /usr/${MINGW_TRIPLE}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# libgcc, libstdc++ and winpthread inside the program.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# ctest and add_custom_command run Windows programs through Wine, in a prefix of the
# build tree's own.
get_filename_component(DRAGRESIZE_WINE_RUN "${CMAKE_CURRENT_LIST_DIR}/../../scripts/wine-run" ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR "${DRAGRESIZE_WINE_RUN};--prefix=${CMAKE_BINARY_DIR}/wine-prefix")
