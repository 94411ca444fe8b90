// The canvas through a paint surface, as the painter paints, on either build: each shape
// drawing of CanvasCases.h over every binding gives the same pixels with the shape cache
// on, from the cache, with it off and with 16-byte stores, and those pixels' digest is
// the one recorded from the Linux build, where Cairo draws what the cache does not hold.
// The same digest on Windows means its canvas, which has no Cairo, paints exactly what
// the Linux one paints.
//
// Dashed ellipses are held to it on the bindings of one clip rectangle (or none) only:
// through a clip of several rectangles Cairo's dashed stroke can leave out a pixel at the
// edge of a rectangle (one pixel of "dotted ellipse" on "origin and canvas clip inside
// the bands" that it paints with no clip, or with that rectangle alone), which the
// curve rasterizer, cutting the unclipped dashes to the clip, does not.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/Graphics.h"
#include "platform/PaintSurface.h"
#include "platform/graphics/Stores_p.h"
#include "support/CanvasCases.h"

namespace {

using namespace platform;
using namespace canvas_cases;

// As the Linux build gives them, in the order of ShapeDrawings().
constexpr uint64_t kRecorded[] = {
    0xe4128238427d90c3ull,  // ring 8
    0xe4128238427d90c3ull,  // mirrored ring 8
    0xc1fc5f276547c79bull,  // filled ellipse
    0x6e75c0926efd0313ull,  // even pen ellipse
    0xc7995b405cbb74a4ull,  // odd pen ellipse
    0x3b58f795954eb3e3ull,  // inside frame ellipse
    0x8bbbf87e8a6ddbfcull,  // penless ellipse
    0x306d86248ee133c3ull,  // thin ellipse
    0xd2562ad17a318dc3ull,  // tiny ellipse
    0xac3a03a310046afcull,  // dotted ellipse
    0x1230391b33c87283ull,  // ellipse too large for the cache
    0xd5c10a02fe1ca883ull,  // handle
    0xd2590e6255ecb554ull,  // rectangle 3
    0x7c859bd0788f45fcull,  // inside frame rectangle
    0xaab46d5488228e03ull,  // rubber band
    0xa74d9f441a47d254ull,  // dash dot
    0x3bc5916956d82cbcull,  // rounded rectangle
    0xb9e7f4080212ea4bull,  // fill and frame
    0xc5a37f02246fe994ull,  // lines
    0xf2196c3b8a420303ull,  // wide line
};

class CanvasDigest : public ::testing::Test {
 protected:
  void TearDown() override {
    SetShapeCache(true);
    graphics::AllowWideStores(true);
  }
};

// The pixels (0x00RRGGBB) of one paint of Fn on a surface bound as B says, Times times.
std::vector<uint32_t> Render(const Binding& B, const Draw& Fn, int Times = 1) {
  std::vector<uint32_t> Image(static_cast<size_t>(kW) * kH, kBackground);
  for (int I = 0; I < Times; ++I) {
    TPaintSurface S;
    S.Reset(reinterpret_cast<uint8_t*>(Image.data()), kW, kH, kW * 4);
    S.SetClip(B.Clip.data(), B.Clip.size());
    TCanvas C;
    C.BeginPaint(S.Context(), B.Origin, B.CanvasClip);
    Fn(C);
    C.EndPaint();
    S.Flush();
  }
  for (uint32_t& P : Image) P &= 0xFFFFFF;
  return Image;
}

struct Fnv {
  uint64_t H = 1469598103934665603ull;
  void Add(uint32_t V) {
    for (int I = 0; I < 4; ++I) {
      H ^= (V >> (8 * I)) & 0xFF;
      H *= 1099511628211ull;
    }
  }
};

TEST_F(CanvasDigest, EveryPathGivesTheRecordedPixels) {
  const std::vector<Drawing>& Drawings = ShapeDrawings();
  std::string Table;
  bool AllRecorded = true;
  for (size_t K = 0; K < Drawings.size(); ++K) {
    const Drawing& D = Drawings[K];
    Fnv Digest;
    const bool Dashed = std::string(D.Name) == "dotted ellipse";
    for (const Binding& B : Bindings()) {
      if (Dashed && B.Clip.size() > 1) continue;
      const std::string Case = std::string(D.Name) + " on " + B.Name;
      SetShapeCache(true);
      const std::vector<uint32_t> Fast = Render(B, D.Fn);
      EXPECT_EQ(Render(B, D.Fn, 2), Fast) << Case << ", from the cache";
      graphics::AllowWideStores(false);
      EXPECT_EQ(Render(B, D.Fn), Fast) << Case << ", 16-byte stores";
      graphics::AllowWideStores(true);
      SetShapeCache(false);
      EXPECT_EQ(Render(B, D.Fn), Fast) << Case << ", the shape cache off";
      for (uint32_t P : Fast) Digest.Add(P);
    }
    char Line[128];
    std::snprintf(Line, sizeof Line, "    0x%016llxull,  // %s\n", static_cast<unsigned long long>(Digest.H), D.Name);
    Table += Line;
    const bool Recorded = K < std::size(kRecorded) && kRecorded[K] == Digest.H;
    EXPECT_TRUE(Recorded) << D.Name;
    AllRecorded = AllRecorded && Recorded;
  }
  if (!AllRecorded) ADD_FAILURE() << "the digests, in order:\n" << Table;
}

}  // namespace
