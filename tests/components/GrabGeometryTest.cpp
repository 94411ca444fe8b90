// The element's pure geometry, by tables: grab points, grab rectangles, what each
// handle does to the bounds, the release rounding, the grid and the mirror tables.
#include <gtest/gtest.h>

#include <climits>

#include "components/kxGrabGeometry.h"

namespace {

using namespace platform;
using namespace components;

struct PointsCase {
  TRect R;
  int32_t Size;
  TGrabPoints Expected;
};

class GrabPointsOf : public ::testing::TestWithParam<PointsCase> {};

TEST_P(GrabPointsOf, SitOnTheCornersAndMidpoints) {
  EXPECT_EQ(GrabPoints(GetParam().R, GetParam().Size), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GrabPointsOf,
    ::testing::Values(
        // Bounds (10, 20, 110, 70), size 8: h 4, MX 60, MY 45.
        PointsCase{{10, 20, 110, 70}, 8, {{{6, 16}, {56, 16}, {106, 16}, {106, 41}, {106, 66}, {56, 66}, {6, 66}, {6, 41}}}},
        // A size of 7 halves to 3; a width of 101 at Left 10 puts MX at 60.
        PointsCase{{10, 20, 111, 70}, 7, {{{7, 17}, {57, 17}, {108, 17}, {108, 42}, {108, 67}, {57, 67}, {7, 67}, {7, 42}}}},
        // A width of -5 at Left 100: MX 98 (the halving truncates toward zero), the
        // right-hand handles left of the left-hand ones.
        PointsCase{{100, 0, 95, 10}, 8, {{{96, -4}, {94, -4}, {91, -4}, {91, 1}, {91, 6}, {94, 6}, {96, 6}, {96, 1}}}},
        // Extremes wrap instead of overflowing.
        PointsCase{{INT32_MIN, 0, INT32_MAX, 2}, 8,
                   {{{INT32_MAX - 3, -4}, {INT32_MAX - 3, -4}, {INT32_MAX - 4, -4}, {INT32_MAX - 4, -3},
                     {INT32_MAX - 4, -2}, {INT32_MAX - 3, -2}, {INT32_MAX - 3, -2}, {INT32_MAX - 3, -3}}}}));

TEST(GrabRect, ReachesOnePixelBeforeAndSizePlusOneAfterTheHandle) {
  EXPECT_EQ(GrabRect({106, 66}, 8), (TRect{105, 65, 123, 83}));
  EXPECT_EQ(GrabRect({0, 0}, 0), (TRect{-1, -1, 1, 1}));
}

struct ResizeCase {
  int32_t Handle;
  TExtent Expected;  // from (100, 100, 80, 60) dragged by (+10, +6)
};

class Resize : public ::testing::TestWithParam<ResizeCase> {};

TEST_P(Resize, MovesTheEdgesOfThatHandleOnly) {
  EXPECT_EQ(ResizeByHandle(GetParam().Handle, {100, 100, 80, 60}, 10, 6, 1), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(EveryHandle, Resize,
                         ::testing::Values(ResizeCase{hiTopLeft, {110, 106, 70, 54}}, ResizeCase{hiTop, {100, 106, 80, 54}},
                                           ResizeCase{hiTopRight, {100, 106, 90, 54}}, ResizeCase{hiRight, {100, 100, 90, 60}},
                                           ResizeCase{hiBottomRight, {100, 100, 90, 66}},
                                           ResizeCase{hiBottom, {100, 100, 80, 66}},
                                           ResizeCase{hiBottomLeft, {110, 100, 70, 66}},
                                           ResizeCase{hiLeft, {110, 100, 70, 60}}, ResizeCase{hiNone, {100, 100, 80, 60}}));

TEST(Resize, PastTheOppositeEdgeGoesNegativeAndTheGridSnapsTheMovingEdges) {
  EXPECT_EQ(ResizeByHandle(hiRight, {100, 100, 80, 60}, -120, 0, 1), (TExtent{100, 100, -40, 60}));
  // Grid 10: the moving left edge snaps, the right edge (180) stays.
  EXPECT_EQ(ResizeByHandle(hiLeft, {100, 100, 80, 60}, 17, 0, 10), (TExtent{110, 100, 70, 60}));
}

TEST(Move, SnapsTheFarEdgesAndKeepsTheSize) {
  EXPECT_EQ(MoveBy({100, 100, 80, 60}, 7, -3, 1), (TExtent{107, 97, 80, 60}));
  EXPECT_EQ(MoveBy({100, 100, 85, 60}, 7, 0, 10), (TExtent{105, 100, 85, 60}));
}

TEST(Settle, GivesAtLeastOneGridStepEachWay) {
  EXPECT_EQ(SettleResize({100, 100, 0, -3}, 1), (TExtent{100, 100, 1, 1}));
  EXPECT_EQ(SettleResize({105, 100, 40, 5}, 10), (TExtent{100, 100, 40, 10}));
}

TEST(Grid, IsTheZoomInHundredthsAndNeverBelowOne) {
  EXPECT_EQ(GridStep(100), 1);
  EXPECT_EQ(GridStep(250), 2);
  EXPECT_EQ(GridStep(50), 1);
  EXPECT_EQ(GridStep(-300), 1);
  EXPECT_EQ(Snap(-7, 5), -5);  // toward zero
}

TEST(Mirror, TablesSwapTheHandlesAcrossTheTurnedAxis) {
  const int32_t Horz[] = {2, 1, 0, 7, 6, 5, 4, 3};
  const int32_t Vert[] = {6, 5, 4, 3, 2, 1, 0, 7};
  for (int32_t I = 0; I < kHandleCount; ++I) {
    EXPECT_EQ(MirrorHorz(I), Horz[I]);
    EXPECT_EQ(MirrorVert(I), Vert[I]);
    EXPECT_EQ(MirrorHorz(MirrorHorz(I)), I);
  }
  EXPECT_EQ(MirrorHorz(hiNone), hiNone);
  EXPECT_EQ(MirrorVert(9), 9);
}

TEST(Cursors, FollowTheHandlesDirection) {
  const TCursor Expected[] = {crSizeNWSE, crSizeNS, crSizeNESW, crSizeWE, crSizeNWSE, crSizeNS, crSizeNESW, crSizeWE};
  for (int32_t I = 0; I < kHandleCount; ++I) EXPECT_EQ(HandleCursor(I), Expected[I]);
  EXPECT_EQ(HandleCursor(hiNone), crDefault);
}

}  // namespace
