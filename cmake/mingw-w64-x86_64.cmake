# Cross-compiling the game for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(AURA_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${AURA_MINGW_PREFIX}-gcc)
set(CMAKE_CXX_COMPILER ${AURA_MINGW_PREFIX}-g++)
set(CMAKE_RC_COMPILER ${AURA_MINGW_PREFIX}-windres)
set(CMAKE_AR ${AURA_MINGW_PREFIX}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${AURA_MINGW_PREFIX}-ranlib CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH /usr/${AURA_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One executable: the C and C++ runtimes linked in, only the system's own DLLs imported.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# The C library's printf and scanf in their C99 form, the same as glibc's for the trace.
add_compile_definitions(__USE_MINGW_ANSI_STDIO=1)
