// Reading the X resource database string (the RESOURCE_MANAGER property of the root
// window, as xrdb loads it): pure text functions, kept apart from Xlib so that they can
// be tested without a display.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform::sdl_x11 {

// The value of Xft.dpi in Resources (lines "name: value"; the last line naming it
// counts), rounded to whole pixels per inch. None when no line names it, or its value
// is not a number from 1 to 9600 (a decimal fraction allowed; nothing may follow it but
// blanks).
inline std::optional<int32_t> XftDpiFromResources(std::string_view Resources) {
  constexpr std::string_view kName = "Xft.dpi";
  auto Blank = [](char C) { return C == ' ' || C == '\t'; };
  auto Digit = [](char C) { return C >= '0' && C <= '9'; };
  std::optional<std::string_view> Value;
  while (!Resources.empty()) {
    const size_t End = Resources.find('\n');
    std::string_view Line = Resources.substr(0, End);
    Resources.remove_prefix(End == std::string_view::npos ? Resources.size() : End + 1);
    while (!Line.empty() && Blank(Line.front())) Line.remove_prefix(1);
    if (Line.substr(0, kName.size()) != kName) continue;
    Line.remove_prefix(kName.size());
    while (!Line.empty() && Blank(Line.front())) Line.remove_prefix(1);
    if (Line.empty() || Line.front() != ':') continue;  // another name that starts alike
    Line.remove_prefix(1);
    Value = Line;
  }
  if (!Value) return std::nullopt;
  std::string_view V = *Value;
  while (!V.empty() && Blank(V.front())) V.remove_prefix(1);
  while (!V.empty() && (Blank(V.back()) || V.back() == '\r')) V.remove_suffix(1);
  // Whole part, then an optional fraction of which the first digit rounds.
  int64_t Whole = 0;
  size_t I = 0;
  for (; I < V.size() && Digit(V[I]); ++I) {
    Whole = Whole * 10 + (V[I] - '0');
    if (Whole > 9600) return std::nullopt;
  }
  if (I == 0) return std::nullopt;
  if (I < V.size() && V[I] == '.') {
    ++I;
    const size_t First = I;
    for (; I < V.size() && Digit(V[I]); ++I) {
    }
    if (I == First) return std::nullopt;
    if (V[First] >= '5') ++Whole;
  }
  if (I != V.size() || Whole < 1 || Whole > 9600) return std::nullopt;
  return static_cast<int32_t>(Whole);
}

}  // namespace platform::sdl_x11
