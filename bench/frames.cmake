# Drawing the frame pictures: one picture, the model, and all 54 through the store (wall time).
add_executable(bench_frames frames_bench.cpp)
target_link_libraries(bench_frames PRIVATE velmirun_frames benchmark::benchmark)

# Filling the model's tables: a setting's motion and float speed, the table command's rows
# and the lesson page's data (wall time, with the processor time of all threads).
add_executable(bench_tables tables_bench.cpp)
target_link_libraries(bench_tables PRIVATE velmirun_web velmirun_tables benchmark::benchmark)
