# The counted pause: cost of one count step and the pause against the count.
add_executable(bench_pause pause_bench.cpp)
target_link_libraries(bench_pause PRIVATE velmirun_engine benchmark::benchmark)
