# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (the POSIX
# thread model, which std::thread and Qt need). Used for Qt, libjpeg-turbo and
# the calculator alike. KVCALC_WINDOWS_PREFIX, when set, is the folder holding
# the Windows builds of Qt, libjpeg-turbo, GoogleTest and CLI11.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(KVCALC_MINGW x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${KVCALC_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KVCALC_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${KVCALC_MINGW}-windres)
set(CMAKE_ASM_NASM_COMPILER nasm)

set(CMAKE_FIND_ROOT_PATH /usr/${KVCALC_MINGW})
if(DEFINED ENV{KVCALC_WINDOWS_PREFIX})
    list(PREPEND CMAKE_FIND_ROOT_PATH $ENV{KVCALC_WINDOWS_PREFIX})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
