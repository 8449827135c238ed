# The MinGW-w64 runtime DLLs that the programs load (GCC's and winpthreads'),
# where the compiler that builds them finds them: GCC's own folder is named
# for its version, so it is asked, not written down.
include_guard(GLOBAL)

function(kvcalc_mingw_runtime_dlls out)
    set(dlls)
    foreach(dll libgcc_s_seh-1.dll libstdc++-6.dll libwinpthread-1.dll)
        execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
            OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
        # A file the compiler does not find comes back as its bare name.
        if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
            message(FATAL_ERROR "${CMAKE_CXX_COMPILER} finds no ${dll}: is it MinGW-w64's g++?")
        endif()
        get_filename_component(path "${path}" REALPATH)
        list(APPEND dlls ${path})
    endforeach()
    set(${out} ${dlls} PARENT_SCOPE)
endfunction()
