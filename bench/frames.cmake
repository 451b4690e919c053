# main() with a GUI application on the offscreen platform, for the benchmarks that draw.
add_library(bench_gui_main OBJECT gui_bench_main.cpp)
target_link_libraries(bench_gui_main PUBLIC Qt6::Gui benchmark::benchmark)

# Drawing the frame pictures: one picture, the model, and all 54 through the store (wall time).
add_executable(bench_frames frames_bench.cpp)
target_link_libraries(bench_frames PRIVATE velmirun_frames bench_gui_main)

# Filling the model's tables: a setting's motion and float speed, the table command's rows
# and the lesson page's data (wall time, with the processor time of all threads).
add_executable(bench_tables tables_bench.cpp)
target_link_libraries(bench_tables PRIVATE velmirun_web velmirun_tables bench_gui_main)
