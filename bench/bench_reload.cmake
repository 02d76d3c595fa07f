# The reload benchmark plays a game headless in a child process: the test
# support's runner, the program built first.
target_link_libraries(bench_reload PRIVATE orva_testsupport)
add_dependencies(bench_reload orva)
