# Tests of the Windows build run here under Wine: every test whose command
# is one of the project's executables gets windows/wine-run as its
# emulator, which starts .exe files under Wine and host tools natively.
# Host scripts that run one of the programs take its command from
# kvcalc_program_command(), the same on both systems.
find_program(KVCALC_WINE NAMES wine64 PATHS /usr/lib/wine REQUIRED)
set(KVCALC_WINDOWS_PREFIX "$ENV{KVCALC_WINDOWS_PREFIX}" CACHE PATH
    "The folder holding the Windows builds of Qt, libjpeg-turbo and GoogleTest")

set(KVCALC_WINE_DEFAULT_PREFIX ${CMAKE_BINARY_DIR}/wineprefix)
set(KVCALC_WINDOWS_SOURCE_DIR ${PROJECT_SOURCE_DIR}/windows)
set(KVCALC_QT_PLUGIN_PATH "Z:${KVCALC_WINDOWS_PREFIX}/plugins")
# The folders of Qt's DLLs and of the MinGW runtime's, on the programs' path.
include(${CMAKE_CURRENT_LIST_DIR}/MinGWRuntime.cmake)
kvcalc_mingw_runtime_dlls(runtime_dlls)
set(dll_dirs ${KVCALC_WINDOWS_PREFIX}/bin)
foreach(dll ${runtime_dlls})
    get_filename_component(dir ${dll} DIRECTORY)
    list(APPEND dll_dirs ${dir})
endforeach()
list(REMOVE_DUPLICATES dll_dirs)
set(KVCALC_WINE_PATH "")
foreach(dir ${dll_dirs})
    string(APPEND KVCALC_WINE_PATH "Z:${dir};")
endforeach()
configure_file(${KVCALC_WINDOWS_SOURCE_DIR}/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                     WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)
# Test discovery runs the test programs: at test time, where the Wine prefix
# is, not at build time.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
