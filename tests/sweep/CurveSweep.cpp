// The whole comparison of the curve rasterizer with Cairo (tests/support/
// CurveReference.h): every ellipse box up to 64 by 64 with every pen up to 12 pixels
// wide, inside and outside the frame, fill and ring, and then up to 200 by 200 for the
// pens the demo uses; samples up to 1000 with wide pens and origins; dashed rings;
// rounded rectangles over a range of corners; wide lines in every direction. The tables
// run side by side; each must match Cairo pixel for pixel.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "support/CurveReference.h"

namespace {

using namespace curves_test;

// Runs the jobs on at most eight threads and hands back their tallies in order.
std::vector<Tally> RunAll(const std::vector<std::function<Tally()>>& Jobs) {
  const size_t Threads = std::max<size_t>(1, std::min<size_t>(8, std::thread::hardware_concurrency()));
  std::vector<Tally> Out(Jobs.size());
  std::atomic<size_t> Next{0};
  std::vector<std::thread> Pool;
  for (size_t T = 0; T < Threads; ++T)
    Pool.emplace_back([&] {
      for (size_t I; (I = Next++) < Jobs.size();) Out[I] = Jobs[I]();
    });
  for (std::thread& T : Pool) T.join();
  return Out;
}

void Expect(const std::vector<std::pair<std::string, std::function<Tally()>>>& Named) {
  std::vector<std::function<Tally()>> Jobs;
  for (const auto& [Name, Job] : Named) Jobs.push_back(Job);
  const std::vector<Tally> Results = RunAll(Jobs);
  for (size_t I = 0; I < Named.size(); ++I) {
    EXPECT_EQ(Results[I].Differing, 0u) << Named[I].first << ": " << Results[I].Report();
    std::printf("%-48s %s\n", Named[I].first.c_str(), Results[I].Report().c_str());
  }
}

TEST(CurveSweep, Ellipses) {
  std::vector<std::pair<std::string, std::function<Tally()>>> Jobs;
  // One job a pen width, so that they share the threads evenly.
  for (int32_t W = 0; W <= 12; ++W)
    Jobs.push_back({"ellipses to 64x64, pen " + std::to_string(W), [W] {
                      std::vector<PenCase> Pens{{true, W, false}, {true, W, true}};
                      if (W == 0) Pens.push_back({false, 1, false});
                      return EllipseTable(64, Pens);
                    }});
  // DRAGRESIZE_SWEEP_FULL=1: every pen to 200 by 200 (minutes), else the demo's.
  const bool Full = std::getenv("DRAGRESIZE_SWEEP_FULL") != nullptr;
  const std::vector<int32_t> Widths = Full ? std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}
                                           : std::vector<int32_t>{0, 1, 8};
  for (int32_t W : Widths)
    Jobs.push_back({"ellipses to 200x200, pen " + std::to_string(W), [W, Full] {
                      std::vector<PenCase> Pens{{true, W, false}};
                      if (Full) Pens.push_back({true, W, true});
                      if (W == 0) Pens.push_back({false, 1, false});
                      Tally T;
                      // The boxes past 64 on a side (the smaller ones are above).
                      for (const PenCase& P : Pens)
                        for (int32_t X = 1; X <= 200; ++X)
                          for (int32_t Y = (X > 64 ? 1 : 65); Y <= 200; ++Y)
                            for (ShapePart What : {ShapePart::Fill, ShapePart::Pen})
                              if (P.Visible || What == ShapePart::Fill)
                                T.Add(std::to_string(X) + "x" + std::to_string(Y) + " " + Describe(P),
                                      CompareEllipse(X, Y, P, What));
                      return T;
                    }});
  const std::vector<PenCase> Wide = PensUpTo(12, {13, 15, 16, 20, 25, 31, 32, 50, 64, 100});
  for (uint32_t Seed = 1; Seed <= 4; ++Seed)
    Jobs.push_back({"ellipse samples to 1000, seed " + std::to_string(Seed),
                    [Seed, Wide] { return EllipseSamples(Seed, 700, 1000, Wide); }});
  Expect(Jobs);
}

TEST(CurveSweep, DashedRings) {
  Expect({{"dashed rings to 64x64", [] { return DashTable(64); }},
          {"dashed samples to 1000", [] { return DashSamples(5, 1500, 1000); }}});
}

TEST(CurveSweep, RoundRects) {
  const std::vector<PenCase> Pens = PensUpTo(12, {20, 31});
  Expect({{"rounded rectangles to 24x24", [] { return RoundRectTable(24, {1, 2, 3, 6, 13, 30, 100}, PensUpTo(4, {8})); }},
          {"rounded rectangle samples to 600", [Pens] { return RoundRectSamples(6, 6000, 600, Pens); }},
          {"rounded rectangle samples to 64", [Pens] { return RoundRectSamples(7, 20000, 64, Pens); }}});
}

TEST(CurveSweep, WideLines) {
  Expect({{"lines within 24 pixels, widths 2-12",
           [] { return WideLineTable(24, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}); }},
          {"lines within 24 pixels, wide", [] { return WideLineTable(24, {13, 16, 20, 31, 50}); }},
          {"lines with moved ends", [] { return WideLineSamples(8, 40000, 100, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 20, 31}); }},
          {"short lines with moved ends", [] { return WideLineSamples(9, 100000, 3, {2, 3, 4, 5, 8, 10, 12, 20}); }}});
}

}  // namespace
