// Per-step timings of a gesture, and the figures the benchmarks report from them.
#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <vector>

namespace benchscene {

using TClock = std::chrono::steady_clock;

inline double MicrosBetween(TClock::time_point A, TClock::time_point B) {
  return std::chrono::duration<double, std::micro>(B - A).count();
}

// Collects samples in microseconds. Reserve before timing so that adding one never
// allocates inside a measured step.
class TStepStats {
 public:
  void Reserve(size_t N) { FSamples.reserve(N); }
  void Add(double Micros) { FSamples.push_back(Micros); }
  size_t Count() const { return FSamples.size(); }
  double Total() const {
    double S = 0;
    for (double V : FSamples) S += V;
    return S;
  }
  // Nearest-rank percentile, P in 0..100; 0 with no samples.
  double Percentile(double P) const {
    if (FSamples.empty()) return 0;
    std::vector<double> S = FSamples;
    std::sort(S.begin(), S.end());
    const double Rank = std::ceil(P / 100.0 * static_cast<double>(S.size()));
    const size_t I = Rank < 1 ? 0 : static_cast<size_t>(Rank) - 1;
    return S[std::min(I, S.size() - 1)];
  }
  double Median() const { return Percentile(50); }
  double Min() const { return FSamples.empty() ? 0 : *std::min_element(FSamples.begin(), FSamples.end()); }

 private:
  std::vector<double> FSamples;
};

}  // namespace benchscene
