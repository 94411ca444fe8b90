// The process's peak resident memory, as the kernel counts it (VmHWM).
#pragma once

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/resource.h>

namespace benchscene {

// Kilobytes; from /proc/self/status, or getrusage where /proc is not mounted. -1 when
// neither answers.
inline int64_t PeakRssKb() {
  std::ifstream Status("/proc/self/status");
  std::string Line;
  while (std::getline(Status, Line)) {
    if (Line.rfind("VmHWM:", 0) == 0) {
      std::istringstream In(Line.substr(6));
      int64_t Kb = -1;
      if (In >> Kb) return Kb;
    }
  }
  rusage U{};
  if (getrusage(RUSAGE_SELF, &U) == 0) return static_cast<int64_t>(U.ru_maxrss);
  return -1;
}

}  // namespace benchscene
