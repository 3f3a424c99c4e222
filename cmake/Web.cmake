# The page: the editor core and the web host compiled with emscripten into a folder of static
# files (scripts/web.sh builds and serves it). Only the levels that need no library are built.
# The editor leaves its loops by an exception (the program's end): catching must work.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# The same warnings as the native build: clang counts sign changes as conversions, GCC does not.
add_compile_options(-Wno-sign-conversion)
include(cmake/Font.cmake)

add_subdirectory(src/platform)
add_subdirectory(src/core)
add_subdirectory(src/screen)
add_subdirectory(src/editing)
add_subdirectory(src/keys)
add_subdirectory(src/animation)
add_subdirectory(src/files)
add_subdirectory(src/session)
add_subdirectory(src/web)
