# The page's compiler options: the editor core and the web host compiled with emscripten into a
# folder of static files (scripts/web.sh builds and serves it). Only the levels that need no
# library are built (CMakeLists.txt stops after them).
# The editor leaves its loops by an exception (the program's end): catching must work.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# The same warnings as the native build: clang counts sign changes as conversions, GCC does not.
add_compile_options(-Wno-sign-conversion)
