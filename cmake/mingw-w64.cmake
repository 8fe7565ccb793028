# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (posix threads).
# ORL_WIN_DEPS names the prefix holding the cross-built SDL2, libepoxy, stb, tinygltf and GoogleTest
# (tools/windows.sh fills it); only it and the MinGW sysroot are searched for libraries and headers.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ORL_WIN_HOST x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${ORL_WIN_HOST}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ORL_WIN_HOST}-g++-posix)
set(CMAKE_RC_COMPILER ${ORL_WIN_HOST}-windres)
set(CMAKE_AR ${ORL_WIN_HOST}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${ORL_WIN_HOST}-ranlib CACHE FILEPATH "")

# The prefix reaches try_compile projects too.
set(ORL_WIN_DEPS "$ENV{ORL_WIN_DEPS}" CACHE PATH "Prefix of the cross-built libraries")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ORL_WIN_DEPS)

set(CMAKE_FIND_ROOT_PATH ${ORL_WIN_DEPS} /usr/${ORL_WIN_HOST})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR} "${ORL_WIN_DEPS}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# One self-contained executable: without a static runtime Wine and Windows need libstdc++,
# libgcc and libwinpthread DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
