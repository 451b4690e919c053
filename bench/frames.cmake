# Drawing the frame pictures: one picture, the model, and all 54 through the store (wall time).
add_executable(bench_frames frames_bench.cpp)
target_link_libraries(bench_frames PRIVATE velmirun_frames benchmark::benchmark)
