# The idle-CPU benchmark plays games in a window: the test support's game
# folders and X server (and openbox over a second one, through Xlib), the
# demo's files, and the program itself built first.
find_package(X11 REQUIRED)
target_link_libraries(bench_wait_cpu PRIVATE orva_testsupport X11::X11 X11::Xtst)
target_compile_definitions(bench_wait_cpu PRIVATE DEMO_DIR="${CMAKE_SOURCE_DIR}/demo")
add_dependencies(bench_wait_cpu orva)
