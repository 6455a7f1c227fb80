# Cross build for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64-posix).
#   cmake --preset windows
# The -posix compilers use winpthreads, which std::thread, std::mutex and GoogleTest need;
# the -win32 ones have no std::thread.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CONVDIAG_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${CONVDIAG_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${CONVDIAG_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${CONVDIAG_MINGW_TRIPLE}-windres)

# Headers and libraries come from the MinGW sysroot only, never from the host's /usr.
set(CMAKE_FIND_ROOT_PATH /usr/${CONVDIAG_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Static libgcc, libstdc++ and winpthread: the .exe then runs under Wine, or on a Windows
# machine, without MinGW's DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# add_test() runs the Windows programs through Wine, in a prefix of their own that is
# thrown away afterwards.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run)
