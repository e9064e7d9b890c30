# Cross build for 64-bit Windows with Debian's MinGW-w64 (POSIX threads, so std::thread works).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(SERVO_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${SERVO_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${SERVO_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${SERVO_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${SERVO_MINGW_TRIPLE}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${SERVO_MINGW_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "")
set(CMAKE_STRIP ${SERVO_MINGW_TRIPLE}-strip CACHE FILEPATH "")
set(CMAKE_OBJDUMP ${SERVO_MINGW_TRIPLE}-objdump CACHE FILEPATH "")

# Libraries and headers come from the sysroot and the cross-built dependencies
# (SERVO_WINDOWS_PREFIXES, kept for try_compile too); programs (moc, makensis) from this machine.
set(CMAKE_FIND_ROOT_PATH /usr/${SERVO_MINGW_TRIPLE} ${SERVO_WINDOWS_PREFIXES})
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES SERVO_WINDOWS_PREFIXES)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# A cross-built Qt takes moc, rcc and uic from the build machine's Qt of the same version.
set(QT_HOST_PATH /usr CACHE PATH "")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "")

# CTest runs the Windows programs under Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
