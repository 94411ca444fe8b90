// The region of our own (platform/graphics/Region_p.h) keeps Cairo's rectangles: the
// same operations on a cairo_region_t and on it give the same rectangles in the same
// order, the same extents and the same answers about a rectangle.
#include <cairo.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/graphics/Region_p.h"

namespace {

using platform::TRect;
using platform::graphics::Region;

// Cairo gives a corner and a size where TRect holds two corners, so x 5 with width 4 becomes Left
// 5, Right 9. The order is kept as Cairo lists it, because the order is part of what the tests
// compare.
std::vector<TRect> RectsOf(const cairo_region_t* R) {
  std::vector<TRect> Out;
  for (int I = 0; I < cairo_region_num_rectangles(R); ++I) {
    cairo_rectangle_int_t C;
    cairo_region_get_rectangle(R, I, &C);
    Out.push_back(TRect{C.x, C.y, C.x + C.width, C.y + C.height});
  }
  return Out;
}

// Holds for rectangles that are not inverted, since Right - Left would otherwise be a negative
// width; both callers deal with empty and inverted ones before they get here.
cairo_rectangle_int_t ToCairo(const TRect& R) { return {R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top}; }

// Comparing the lists as text checks count, order and coordinates in one expectation, and a
// failure prints both lists in full.
std::string Str(const std::vector<TRect>& L) {
  std::string S;
  for (const TRect& R : L)
    S += "(" + std::to_string(R.Left) + "," + std::to_string(R.Top) + "," + std::to_string(R.Right) + "," +
         std::to_string(R.Bottom) + ") ";
  return S;
}

// Two regions kept side by side.
struct Pair {
  // Owned by the pair and released in its destructor; copying is deleted because two pairs would
  // release the same region.
  cairo_region_t* C = cairo_region_create();
  Region R;
  Pair() = default;
  Pair(const Pair&) = delete;
  ~Pair() { cairo_region_destroy(C); }
};

// The random test casts the numbers 0 to 2 to this type, so the order and the count of the values
// matter there.
enum class Op { Union, Intersect, Subtract };

// Region gets A as it is, even inverted, and has to treat it as nothing by itself: {9, 9, 2, 2}
// goes to Cairo as a 0 by 0 rectangle at (9, 9).
void Apply(Pair& P, Op O, const TRect& A) {
  // Cairo is handed no inverted rectangle (pixman reports one as a bug); an empty one
  // stands for it.
  const cairo_rectangle_int_t C = A.IsEmpty() ? cairo_rectangle_int_t{A.Left, A.Top, 0, 0} : ToCairo(A);
  switch (O) {
    case Op::Union: cairo_region_union_rectangle(P.C, &C); P.R.Union(A); break;
    case Op::Intersect: cairo_region_intersect_rectangle(P.C, &C); P.R.Intersect(A); break;
    case Op::Subtract: {
      cairo_region_t* S = cairo_region_create_rectangle(&C);
      cairo_region_subtract(P.C, S);
      cairo_region_destroy(S);
      P.R.Subtract(A);
      break;
    }
  }
}

// Q is only read. Its halves were built by the same steps, so a difference between them shows up
// in P.
void Apply(Pair& P, Op O, const Pair& Q) {
  switch (O) {
    case Op::Union: cairo_region_union(P.C, Q.C); P.R.Union(Q.R); break;
    case Op::Intersect: cairo_region_intersect(P.C, Q.C); P.R.Intersect(Q.R); break;
    case Op::Subtract: cairo_region_subtract(P.C, Q.C); P.R.Subtract(Q.R); break;
  }
}

// The assertion on the rectangles leaves only this function, so a caller that loops has to ask
// HasFatalFailure itself.
void ExpectSame(const Pair& P, const std::string& What) {
  ASSERT_EQ(Str(P.R.Rectangles()), Str(RectsOf(P.C))) << What;
  EXPECT_EQ(P.R.NumRectangles(), size_t(cairo_region_num_rectangles(P.C))) << What;
  EXPECT_EQ(P.R.Empty(), bool(cairo_region_is_empty(P.C))) << What;
  // (An empty cairo_region_t keeps where a translation moved it; ours is just empty.)
  if (P.R.Empty()) return;
  cairo_rectangle_int_t E;
  cairo_region_get_extents(P.C, &E);
  const TRect X = P.R.Extents();
  EXPECT_TRUE(X.Left == E.x && X.Top == E.y && X.Right - X.Left == E.width && X.Bottom - X.Top == E.height) << What;
}

TEST(Region, TableOfOperationsGivesCairosRectangles) {
  struct Step {
    Op O;
    TRect R;
  };
  struct Case {
    const char* Name;
    std::vector<Step> Steps;
  };
  // Only the result after the last step is compared. The hole, for one, must give four rectangles
  // in three bands: (0,0,10,3), then (0,3,3,6) and (6,3,10,6), then (0,6,10,10).
  const Case Cases[] = {
      {"one rectangle", {{Op::Union, {10, 20, 30, 40}}}},
      {"side by side, touching: one band", {{Op::Union, {0, 0, 5, 10}}, {Op::Union, {5, 0, 9, 10}}}},
      {"stacked, touching: one rectangle", {{Op::Union, {0, 0, 5, 10}}, {Op::Union, {0, 10, 5, 20}}}},
      {"an L", {{Op::Union, {0, 0, 10, 5}}, {Op::Union, {0, 5, 5, 10}}}},
      {"a hole", {{Op::Union, {0, 0, 10, 10}}, {Op::Subtract, {3, 3, 6, 6}}}},
      {"crossing bars", {{Op::Union, {4, 0, 6, 10}}, {Op::Union, {0, 4, 10, 6}}}},
      {"a hole filled again", {{Op::Union, {0, 0, 10, 10}}, {Op::Subtract, {3, 3, 6, 6}}, {Op::Union, {3, 3, 6, 6}}}},
      {"cut to a rectangle", {{Op::Union, {0, 0, 10, 10}}, {Op::Union, {20, 5, 30, 15}}, {Op::Intersect, {5, 2, 25, 12}}}},
      {"empty and inverted rectangles change nothing",
       {{Op::Union, {0, 0, 10, 10}}, {Op::Union, {5, 5, 5, 20}}, {Op::Union, {9, 9, 2, 2}}, {Op::Subtract, {3, 3, 3, 3}}}},
      {"everything taken away", {{Op::Union, {0, 0, 10, 10}}, {Op::Subtract, {-5, -5, 20, 20}}}},
      {"negative and far coordinates",
       {{Op::Union, {-100000, -7, -99990, 3}}, {Op::Union, {2000000000, 0, 2000000100, 1}}}},
  };
  for (const Case& K : Cases) {
    Pair P;
    for (const Step& S : K.Steps) Apply(P, S.O, S.R);
    ExpectSame(P, K.Name);
  }
}

TEST(Region, RandomOperationsGiveCairosRectangles) {
  // The fixed seed lets the round and step named in a failure be found again by running the test
  // once more.
  std::mt19937 Rng(17);
  // With a Span of 60 the left and top run from -10 to 49, and the width and height from 0 to 39.
  auto RandomRect = [&](int Span) {
    const int32_t L = int32_t(Rng() % uint32_t(Span)) - 10, T = int32_t(Rng() % uint32_t(Span)) - 10;
    return TRect{L, T, L + int32_t(Rng() % 40), T + int32_t(Rng() % 40)};  // empty ones too
  };
  for (int Round = 0; Round < 300; ++Round) {
    Pair P, Q;
    // The small span crowds the rectangles so that they overlap and merge often; the large one
    // leaves more of them apart.
    const int Span = Round % 2 ? 60 : 200;
    // A draw of 2 subtracts, while 0 and 1 both unite, so Q tends to grow into a region of many
    // pieces. Intersections are left out, as they could wipe it out.
    for (int I = 0; I < 12; ++I) Apply(Q, Op(Rng() % 3 == 2 ? 2 : 0), RandomRect(Span));
    for (int I = 0; I < 30; ++I) {
      const Op O = Op(Rng() % 3);
      // About one step in eight combines P with the whole of Q, which exercises the operations
      // between two regions.
      if (Rng() % 8 == 0)
        Apply(P, O, Q);
      else
        Apply(P, O, RandomRect(Span));
      ExpectSame(P, "round " + std::to_string(Round) + ", step " + std::to_string(I));
      if (HasFatalFailure()) return;
      for (int K = 0; K < 4; ++K) {
        const TRect R = RandomRect(Span);
        // Cairo's answer for an empty rectangle depends on where it lies; the painter
        // never asks, and ours is "out".
        if (R.IsEmpty()) {
          EXPECT_EQ(P.R.Contains(R), Region::Overlap::Out);
          continue;
        }
        const cairo_rectangle_int_t C = ToCairo(R);
        const cairo_region_overlap_t Want = cairo_region_contains_rectangle(P.C, &C);
        const Region::Overlap Got = P.R.Contains(R);
        // Ties the numeric order of Region::Overlap to in, out, partly: 0, 1, 2. Reordering that
        // enum breaks this line though the answers stay right.
        EXPECT_EQ(int(Got), Want == CAIRO_REGION_OVERLAP_IN ? 0 : Want == CAIRO_REGION_OVERLAP_OUT ? 1 : 2)
            << "round " << Round << " " << Str({R});
        const platform::TPoint Pt{R.Left, R.Top};
        EXPECT_EQ(P.R.Contains(Pt), bool(cairo_region_contains_point(P.C, Pt.X, Pt.Y)));
      }
    }
    P.R.Translate(7, -3);
    cairo_region_translate(P.C, 7, -3);
    ExpectSame(P, "translated");
  }
}

}  // namespace
