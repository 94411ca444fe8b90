// Options of our own on the benchmark programs' command lines, taken out before Google
// Benchmark reads the rest.
#pragma once

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

namespace benchscene {

struct TBenchOptions {
  // A gesture stops early, after the step that passes this many seconds, so that the
  // slowest scenes finish in minutes; the step count is reported with the figures.
  double GestureBudgetSeconds = 20.0;
};

// Removes the options it knows from argv; throws std::invalid_argument on a bad value.
inline TBenchOptions TakeBenchOptions(int& Argc, char** Argv) {
  TBenchOptions O;
  int Out = 1;
  for (int I = 1; I < Argc; ++I) {
    const char* A = Argv[I];
    static constexpr const char kBudget[] = "--gesture_budget_s=";
    if (std::strncmp(A, kBudget, sizeof kBudget - 1) == 0) {
      char* End = nullptr;
      const double V = std::strtod(A + sizeof kBudget - 1, &End);
      if (End == A + sizeof kBudget - 1 || *End != '\0' || !(V > 0))
        throw std::invalid_argument(std::string("bad value in ") + A + " (a positive number of seconds)");
      O.GestureBudgetSeconds = V;
    } else {
      Argv[Out++] = Argv[I];
    }
  }
  Argc = Out;
  Argv[Argc] = nullptr;
  return O;
}

}  // namespace benchscene
