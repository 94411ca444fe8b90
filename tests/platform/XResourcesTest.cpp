// The SDL backend's reading of Xft.dpi from the X resource string: the part of its
// display resolution that needs no display.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/backends/sdl/XResources.h"

namespace {

using platform::sdl_x11::XftDpiFromResources;

TEST(XResourcesTest, XftDpiIsReadRoundedOrNotAtAll) {
  const struct {
    const char* Resources;
    std::optional<int32_t> Dpi;
  } Cases[] = {
      {"Xft.dpi:\t144\n", 144},
      {"Xft.antialias:\t1\nXft.dpi:\t192\nXft.hinting:\t1\n", 192},
      {"Xft.dpi: 96", 96},                   // no newline at the end
      {"  Xft.dpi  :  120  \r\n", 120},      // blanks around the name and value
      {"Xft.dpi:\t120.4\n", 120},            // rounded to whole pixels an inch
      {"Xft.dpi:\t143.5\n", 144},
      {"Xft.dpi:\t96\nXft.dpi:\t144\n", 144},  // the last one counts, as with xrdb
      {"", std::nullopt},
      {"Xft.antialias:\t1\n*background:\tgrey\n", std::nullopt},
      {"Xft.dpiScale:\t2\n", std::nullopt},  // another resource, not Xft.dpi
      {"XXft.dpi:\t144\n", std::nullopt},
      {"Xft.dpi:\n", std::nullopt},
      {"Xft.dpi:\tlarge\n", std::nullopt},
      {"Xft.dpi:\t144dpi\n", std::nullopt},
      {"Xft.dpi:\t-96\n", std::nullopt},
      {"Xft.dpi:\t0\n", std::nullopt},
      {"Xft.dpi:\t1.\n", std::nullopt},
      {"Xft.dpi:\t99999999999999999999\n", std::nullopt},
      {"Xft.dpi:\t144\nXft.dpi:\tnonsense\n", std::nullopt},
  };
  for (const auto& C : Cases) EXPECT_EQ(XftDpiFromResources(C.Resources), C.Dpi) << '"' << C.Resources << '"';
}

}  // namespace
