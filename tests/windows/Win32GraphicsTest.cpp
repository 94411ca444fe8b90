// The canvas's parts that need no Cairo, on Windows: the text engine over GDI (extents,
// real Japanese glyphs, colour, clip), the curve rasterizer (the very spans the Linux
// build gives, there checked against Cairo), the region and the PNG writer. The text
// test leaves a picture, win32_text.png, in the working directory.
// The support header first: it brings <windows.h> in and undoes its CreateWindow.
#include "Win32TestSupport.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/backends/headless/PngWriter_p.h"
#include "platform/graphics/Region_p.h"
#include "platform/graphics/TextEngine_p.h"
#include "support/ShapeDigest.h"

namespace win32test {
namespace {

using namespace platform::graphics;

constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0x000000;

// A target of W by H pixels filled with Paper.
struct Pixels {
  int32_t W, H;
  std::vector<uint32_t> P;
  Pixels(int32_t AW, int32_t AH, uint32_t Paper) : W(AW), H(AH), P(size_t(AW) * size_t(AH), Paper) {}
  TextTarget Target() { return TextTarget{P.data(), W, H, W}; }
  uint32_t At(int32_t X, int32_t Y) const { return P[size_t(Y) * size_t(W) + size_t(X)]; }
  // Pixels of the rectangle darker than mid-grey.
  int Dark(const TRect& R) const {
    int N = 0;
    for (int32_t Y = R.Top; Y < R.Bottom; ++Y)
      for (int32_t X = R.Left; X < R.Right; ++X) N += ((At(X, Y) >> 8) & 0xFF) < 128;
    return N;
  }
  // The ink of a rectangle as rows of '#' and '.', for telling glyphs apart.
  std::string Ink(const TRect& R) const {
    std::string S;
    for (int32_t Y = R.Top; Y < R.Bottom; ++Y)
      for (int32_t X = R.Left; X < R.Right; ++X) S += ((At(X, Y) >> 8) & 0xFF) < 128 ? '#' : '.';
    return S;
  }
};

TTextStyle Style(const std::string& Name = "MS UI Gothic", int32_t Height = -12) {
  TTextStyle S;
  S.Name = Name;
  S.Height = Height;
  return S;
}

TSize ExtentOf(const TTextStyle& S, const std::string& Text) {
  TTextLayout L;
  L.SetStyle(S);
  L.SetText(Text);
  return L.Extent();
}

void TestTextExtents() {
  struct Row {
    const char* Name;
    TTextStyle Style;
    const char* Text;
    int32_t MinW, MaxW, MinH, MaxH;
  };
  TTextStyle Bold = Style();
  Bold.Bold = true;
  const Row Rows[] = {
      {"a button caption", Style(), "Button1", 25, 70, 12, 20},
      {"two ideographs: about two ems", Style(), "生成", 18, 30, 12, 20},
      {"Japanese in the form's font", Style("ＭＳ Ｐゴシック"), "生成", 18, 30, 12, 20},
      {"a family that is not installed falls back", Style("No Such Font"), "生成", 18, 30, 12, 20},
      {"bold", Bold, "Button1", 25, 80, 12, 20},
      {"twice the size", Style("MS UI Gothic", -24), "Button1", 50, 140, 24, 36},
      {"a cell height", Style("MS UI Gothic", 16), "Panel2", 20, 70, 15, 17},
      {"no text: no width, a line's height", Style(), "", 0, 0, 12, 20},
  };
  for (const Row& R : Rows) {
    const TSize E = ExtentOf(R.Style, R.Text);
    Check(E.cx >= R.MinW && E.cx <= R.MaxW && E.cy >= R.MinH && E.cy <= R.MaxH,
          std::string(R.Name) + ": extent " + std::to_string(E.cx) + "x" + std::to_string(E.cy));
  }
  Check(ExtentOf(Style(), "生成生成").cx > ExtentOf(Style(), "生成").cx, "longer text, wider extent");
}

void TestJapaneseGlyphs() {
  // Each ideograph on its own, and two characters no font has (the box every missing
  // glyph gets): real glyphs carry ink, and differ from each other and from the box.
  auto Draw = [](const std::string& Text) {
    Pixels Img(40, 24, kWhite);
    TTextLayout L;
    L.SetStyle(Style("MS UI Gothic", -16));
    L.SetText(Text);
    L.Draw(Img.Target(), TPoint{4, 2}, kBlack, TRect{0, 0, 40, 24});
    return Img;
  };
  const Pixels Sei = Draw("生"), Sei2 = Draw("成"), Missing1 = Draw("\xEE\x80\x80"), Missing2 = Draw("\xEE\x80\x81");
  const TRect All{0, 0, 40, 24};
  Check(Sei.Dark(All) > 25, "生 has ink: " + std::to_string(Sei.Dark(All)) + " dark pixels");
  Check(Sei2.Dark(All) > 25, "成 has ink: " + std::to_string(Sei2.Dark(All)) + " dark pixels");
  Check(Sei.Ink(All) != Sei2.Ink(All), "生 and 成 are different glyphs");
  Check(Missing1.Ink(All) == Missing2.Ink(All), "two missing characters draw the same box");
  Check(Sei.Ink(All) != Missing1.Ink(All) && Sei2.Ink(All) != Missing1.Ink(All), "the ideographs are not that box");
}

// Glyphs are antialiased where the font allows it (the Japanese fonts ask for plain
// bitmaps at small sizes, in GDI as on Windows): a large Latin caption has grey edges.
void TestAntialiased() {
  Pixels Img(200, 50, kWhite);
  TTextLayout L;
  L.SetStyle(Style("sans", -32));
  L.SetText("Button1");
  L.Draw(Img.Target(), TPoint{4, 4}, kBlack, TRect{0, 0, Img.W, Img.H});
  int Grey = 0, Ink = 0;
  for (uint32_t P : Img.P) {
    Grey += (P & 0xFF) > 0x20 && (P & 0xFF) < 0xE0;
    Ink += P != kWhite;
  }
  Check(Ink > 100, "ink: " + std::to_string(Ink) + " pixels");
  Check(Grey > Ink / 10, "edges blended: " + std::to_string(Grey) + " grey pixels");
}

void TestColourAndClip() {
  Pixels Img(80, 30, kWhite);
  TTextLayout L;
  L.SetStyle(Style("MS UI Gothic", -20));
  L.SetText("生成 Button1");
  const TRect Clip{10, 4, 50, 20};
  L.Draw(Img.Target(), TPoint{2, 2}, 0xFF0000, Clip);
  int Inked = 0;
  bool Outside = false, Colour = true;
  for (int32_t Y = 0; Y < Img.H; ++Y)
    for (int32_t X = 0; X < Img.W; ++X) {
      const uint32_t P = Img.At(X, Y);
      if (P == kWhite) continue;
      if (!PtInRect(Clip, TPoint{X, Y})) Outside = true;
      ++Inked;
      // Red over white: red stays full, green and blue fall together.
      Colour &= ((P >> 16) & 0xFF) == 0xFF && ((P >> 8) & 0xFF) == (P & 0xFF);
    }
  Check(Inked > 30, "text drawn inside the clip: " + std::to_string(Inked) + " pixels");
  Check(!Outside, "nothing drawn outside the clip");
  Check(Colour, "the text is red blended over white");
  // Off the target and under an empty clip: nothing, and no crash.
  Pixels Small(4, 4, kWhite);
  L.Draw(Small.Target(), TPoint{-500, 900}, kBlack, TRect{0, 0, 4, 4});
  L.Draw(Small.Target(), TPoint{0, 0}, kBlack, TRect{2, 2, 2, 9});
  Check(std::all_of(Small.P.begin(), Small.P.end(), [](uint32_t P) { return P == kWhite; }), "nothing drawn");
}

// A sample of the demo's text, saved for a person to look at.
void TestPicture() {
  Pixels Img(360, 200, 0xF0F0F0);
  struct Line {
    TTextStyle Style;
    const char* Text;
  };
  TTextStyle Bold = Style(), Italic = Style(), Under = Style();
  Bold.Bold = true;
  Italic.Italic = true;
  Under.Underline = true;
  TTextStyle Jp = Style("ＭＳ Ｐゴシック", -16);
  Jp.Japanese = true;
  const Line Lines[] = {
      {Style(), "Form1 — 生成 Button1 Panel2 (MS UI Gothic 12)"},
      {Jp, "ドラッグ・リサイズ 生成 楕円 (ＭＳ Ｐゴシック 16)"},
      {Style("sans", -13), "sans: the UI font, 0123456789"},
      {Bold, "Bold 生成"},
      {Italic, "Italic 生成"},
      {Under, "Underline 生成"},
      {Style("sans", -32), "Button1 (sans 32)"},
  };
  int32_t Y = 4;
  for (const Line& L : Lines) {
    TTextLayout T;
    T.SetStyle(L.Style);
    T.SetText(L.Text);
    T.Draw(Img.Target(), TPoint{6, Y}, kBlack, TRect{0, 0, Img.W, Img.H});
    Y += T.Extent().cy + 4;
  }
  TTextLayout Blue;
  Blue.SetStyle(Style("MS UI Gothic", -24));
  Blue.SetText("生成");
  Blue.Draw(Img.Target(), TPoint{290, 104}, 0x0000FF, TRect{0, 0, Img.W, Img.H});
  Check(png::Write("win32_text.png", Img.P.data(), Img.W, Img.H, size_t(Img.W)), "win32_text.png written");
}

void TestShapesDigest() {
  const shape_digest::Digest D = shape_digest::ShapesDigest();
  char Got[32];
  std::snprintf(Got, sizeof Got, "%016llx", static_cast<unsigned long long>(D.H));
  Check(D.Spans == shape_digest::kRecordedSpans && D.H == shape_digest::kRecorded,
        "the spans of Linux: " + std::string(Got) + " over " + std::to_string(D.Spans) + " spans");
}

void TestRegion() {
  Region R(TRect{0, 0, 10, 10});
  R.Subtract(TRect{3, 3, 6, 6});
  R.Union(TRect{20, 0, 25, 3});
  const std::vector<TRect> Want{{0, 0, 10, 3}, {20, 0, 25, 3}, {0, 3, 3, 6}, {6, 3, 10, 6}, {0, 6, 10, 10}};
  Check(R.Rectangles() == Want, "banded rectangles");
  Check(R.Contains(TRect{4, 4, 5, 5}) == Region::Overlap::Out && R.Contains(TRect{0, 0, 2, 2}) == Region::Overlap::In &&
            R.Contains(TRect{2, 2, 8, 8}) == Region::Overlap::Part,
        "overlaps");
}

void TestPng() {
  std::vector<uint32_t> P{0x112233, 0x445566, 0x778899, 0xAABBCC, 0xDDEEFF, 0x000000};
  Check(png::Write("win32_png.png", P.data(), 3, 2, 3), "written");
  FILE* F = _wfopen(L"win32_png.png", L"rb");
  std::vector<uint8_t> Bytes;
  if (F) {
    for (int C; (C = std::fgetc(F)) != EOF;) Bytes.push_back(uint8_t(C));
    std::fclose(F);
  }
  Check(Bytes == png::Encode(P.data(), 3, 2, 3), "the file holds what was encoded");
  // The raw rows sit in the one stored block: filter byte 0, then R, G, B.
  const std::vector<uint8_t> Row0{0, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99};
  Check(std::search(Bytes.begin(), Bytes.end(), Row0.begin(), Row0.end()) != Bytes.end(), "rows stored as they are");
  DeleteFileW(L"win32_png.png");
}

const RegisterTest RegExtents("text_extents", TestTextExtents);
const RegisterTest RegGlyphs("text_japanese_glyphs", TestJapaneseGlyphs);
const RegisterTest RegAntialiased("text_antialiased", TestAntialiased);
const RegisterTest RegColour("text_colour_and_clip", TestColourAndClip);
const RegisterTest RegPicture("text_picture", TestPicture);
const RegisterTest RegDigest("shapes_digest", TestShapesDigest);
const RegisterTest RegRegion("region", TestRegion);
const RegisterTest RegPng("png_writer", TestPng);

}  // namespace
}  // namespace win32test
