# The window under an X server: start-up times seen from outside, and passes per second.
# Run them through ui_bench.sh, which starts Xvfb and openbox.
find_package(X11 REQUIRED)
add_executable(bench_ui_startup_probe
  ui_startup_probe.cpp
  ${PROJECT_SOURCE_DIR}/tests/e2e/x11_frame_reader.cpp)
target_include_directories(bench_ui_startup_probe PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(bench_ui_startup_probe PRIVATE velmirun_frames X11::X11 Qt6::Gui)

find_package(Qt6 REQUIRED COMPONENTS Test)
add_executable(bench_ui_pass_rate ui_pass_rate.cpp)
target_link_libraries(bench_ui_pass_rate PRIVATE velmirun_ui Qt6::Test)

add_executable(bench_x11_put_limit x11_put_limit.cpp)
target_link_libraries(bench_x11_put_limit PRIVATE X11::X11 X11::Xext)
target_include_directories(bench_x11_put_limit PRIVATE ${PROJECT_SOURCE_DIR})
set_target_properties(bench_x11_put_limit PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
