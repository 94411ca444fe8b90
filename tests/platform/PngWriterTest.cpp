// The PNG writer of our own (platform/backends/headless/PngWriter_p.h): what it writes
// reads back through Cairo's PNG reader as the very pixels it was given, and its
// checksums are the standard ones.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/backends/headless/PngWriter_p.h"

namespace {

using namespace platform;

TEST(PngWriter, ChecksumsAreTheStandardOnes) {
  const std::string Nine = "123456789";
  EXPECT_EQ(png::Crc32(reinterpret_cast<const uint8_t*>(Nine.data()), Nine.size()), 0xCBF43926u);
  const std::string Wiki = "Wikipedia";
  EXPECT_EQ(png::Adler32(reinterpret_cast<const uint8_t*>(Wiki.data()), Wiki.size()), 0x11E60398u);
  // Continuing a sum over a split gives the sum of the whole.
  const uint32_t A = png::Adler32(reinterpret_cast<const uint8_t*>(Nine.data()), 4);
  EXPECT_EQ(png::Adler32(reinterpret_cast<const uint8_t*>(Nine.data()) + 4, 5, A),
            png::Adler32(reinterpret_cast<const uint8_t*>(Nine.data()), 9));
  std::vector<uint8_t> Big(100000, 0xFF);  // long enough to need the reductions
  uint32_t S = 1;
  for (int I = 0; I < 10; ++I) S = png::Adler32(Big.data() + I * 10000, 10000, S);
  EXPECT_EQ(S, png::Adler32(Big.data(), Big.size()));
}

TEST(PngWriter, ReadsBackAsTheSamePixels) {
  struct Case {
    int32_t W, H;
    size_t Stride;
  };
  // One pixel; rows with padding; over 64 KiB (several stored blocks); over 1 MiB
  // (several data chunks).
  const Case Cases[] = {{1, 1, 1}, {3, 2, 5}, {300, 250, 300}, {700, 600, 711}};
  std::mt19937 Rng(4);
  const std::filesystem::path Dir = std::filesystem::temp_directory_path();
  for (const Case& C : Cases) {
    std::vector<uint32_t> Pixels(C.Stride * size_t(C.H));
    for (uint32_t& P : Pixels) P = Rng();  // the high byte must be ignored
    const std::string Path = (Dir / ("dragresize-png-" + std::to_string(C.W) + ".png")).string();
    ASSERT_TRUE(png::Write(Path, Pixels.data(), C.W, C.H, C.Stride));
    cairo_surface_t* S = cairo_image_surface_create_from_png(Path.c_str());
    ASSERT_EQ(cairo_surface_status(S), CAIRO_STATUS_SUCCESS) << C.W << "x" << C.H;
    EXPECT_EQ(cairo_image_surface_get_format(S), CAIRO_FORMAT_RGB24);
    ASSERT_EQ(cairo_image_surface_get_width(S), C.W);
    ASSERT_EQ(cairo_image_surface_get_height(S), C.H);
    const uint8_t* Data = cairo_image_surface_get_data(S);
    size_t Wrong = 0;
    for (int32_t Y = 0; Y < C.H; ++Y)
      for (int32_t X = 0; X < C.W; ++X)
        Wrong += (reinterpret_cast<const uint32_t*>(Data + Y * cairo_image_surface_get_stride(S))[X] & 0xFFFFFF) !=
                 (Pixels[size_t(Y) * C.Stride + size_t(X)] & 0xFFFFFF);
    EXPECT_EQ(Wrong, 0u) << C.W << "x" << C.H;
    cairo_surface_destroy(S);
    std::filesystem::remove(Path);
  }
}

TEST(PngWriter, NothingToWriteAndUnwritablePathsFail) {
  const uint32_t P = 0;
  EXPECT_TRUE(png::Encode(&P, 0, 1, 1).empty());
  EXPECT_FALSE(png::Write("/nonexistent-dir/x.png", &P, 1, 1, 1));
  const std::vector<uint8_t> F = png::Encode(&P, 1, 1, 1);
  ASSERT_GE(F.size(), 8u);
  EXPECT_EQ(std::string(F.begin() + 1, F.begin() + 4), "PNG");
}

}  // namespace
