#pragma once

// Processor time of this process and of the X server, for benchmarks that say where a
// pass's time goes.

#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace velmirun::bench {

// CPU seconds this process has used, all threads.
inline double processCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// CPU seconds the X server has used, if XSERVER_PID names it (bench/ui_bench.sh does).
inline double serverCpuSeconds() {
  const char* pid = std::getenv("XSERVER_PID");
  if (!pid || !*pid) return 0;
  std::ifstream stat(std::string("/proc/") + pid + "/stat");
  std::string field;
  double ticks = 0;
  for (int i = 1; i <= 15 && stat >> field; ++i)
    if (i == 14 || i == 15) ticks += std::atof(field.c_str());  // utime, stime
  return ticks / double(sysconf(_SC_CLK_TCK));
}

}  // namespace velmirun::bench
