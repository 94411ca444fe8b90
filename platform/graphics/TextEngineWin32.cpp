// The text engine on Windows, over GDI: each character in the first family of the list
// (the form's font, MS PGothic, IPAPGothic, Noto Sans CJK JP, then the system's UI font
// for "sans") that is installed and has a glyph for it, as Pango picks one per
// character; the runs measured by GDI and drawn, antialiased, white on black into a
// scratch DIB whose coverage then blends the colour into the target.
#include "platform/graphics/TextEngine_p.h"

#include <windows.h>

#include <algorithm>
#include <set>
#include <vector>

namespace platform::graphics {

namespace {

std::wstring Wide(const std::string& S) {
  if (S.empty()) return std::wstring();
  const int N = MultiByteToWideChar(CP_UTF8, 0, S.data(), static_cast<int>(S.size()), nullptr, 0);
  std::wstring W(static_cast<size_t>(std::max(0, N)), L'\0');
  if (N > 0) MultiByteToWideChar(CP_UTF8, 0, S.data(), static_cast<int>(S.size()), W.data(), N);
  return W;
}

// One memory DC for measuring and drawing: the engine runs on the UI thread alone.
HDC ScratchDC() {
  static HDC DC = CreateCompatibleDC(nullptr);
  return DC;
}

int CALLBACK AddFamily(const LOGFONTW* F, const TEXTMETRICW*, DWORD, LPARAM Out) {
  reinterpret_cast<std::set<std::wstring>*>(Out)->insert(F->lfFaceName);
  return 1;
}

// The families installed, with the names the system maps to others (Wine's and
// Windows' font substitutes among them); read once.
const std::set<std::wstring>& Installed() {
  static const std::set<std::wstring> S = [] {
    std::set<std::wstring> Out;
    LOGFONTW Q{};
    Q.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExW(ScratchDC(), &Q, AddFamily, reinterpret_cast<LPARAM>(&Out), 0);
    return Out;
  }();
  return S;
}

// "sans": the UI font of Windows, else of older Windows, else a plain sans-serif one
// (Wine's prefixes have Liberation Sans), else whatever the system's GUI font is made
// of.
std::wstring UiFamily() {
  for (const wchar_t* F : {L"Segoe UI", L"Tahoma", L"Microsoft Sans Serif", L"Arial", L"Liberation Sans"})
    if (Installed().count(F)) return F;
  HDC DC = ScratchDC();
  const HGDIOBJ Old = SelectObject(DC, GetStockObject(DEFAULT_GUI_FONT));
  wchar_t Face[LF_FACESIZE] = {};
  GetTextFaceW(DC, LF_FACESIZE, Face);
  SelectObject(DC, Old);
  return Face;
}

}  // namespace

struct TTextLayout::Fonts {
  struct Face {
    HFONT Font;
    int32_t Ascent, Descent;
  };
  struct Run {
    size_t Face;
    std::wstring Text;
    int32_t X, Width;
  };
  std::vector<Face> Faces;  // in the order of the family list
  std::vector<Run> Runs;
  int32_t Ascent = 0;

  ~Fonts() { Clear(); }
  void Clear() {
    for (Face& F : Faces) DeleteObject(F.Font);
    Faces.clear();
    Runs.clear();
  }
};

bool LoadAliases(std::string*) { return true; }

const char* AliasesConf() { return ""; }

TTextLayout::TTextLayout() : FFonts(std::make_unique<Fonts>()) {}
TTextLayout::~TTextLayout() = default;

void TTextLayout::SetStyle(const TTextStyle& S) {
  FStyle = S;
  FBuilt = true;
  FFonts->Clear();
  std::vector<std::wstring> Families;
  auto Add = [&](const std::string& Name) {
    std::wstring W = Name == "sans" ? UiFamily() : Wide(Name);
    if (W.empty() || W.size() >= LF_FACESIZE || !Installed().count(W)) return;
    if (std::find(Families.begin(), Families.end(), W) == Families.end()) Families.push_back(W);
  };
  Add(S.Name);
  for (const char* F : kFallbackFamilies) Add(F);
  if (Families.empty()) Families.push_back(UiFamily());
  for (const std::wstring& Name : Families) {
    LOGFONTW L{};
    // GDI's own convention: negative is the character height, positive the cell's.
    L.lfHeight = S.Height == 0 ? -12 : S.Height;
    L.lfWeight = S.Bold ? FW_BOLD : FW_NORMAL;
    L.lfItalic = S.Italic;
    L.lfUnderline = S.Underline;
    L.lfStrikeOut = S.StrikeOut;
    L.lfCharSet = S.Japanese ? SHIFTJIS_CHARSET : DEFAULT_CHARSET;
    L.lfOutPrecision = OUT_TT_PRECIS;
    L.lfQuality = ANTIALIASED_QUALITY;
    std::copy(Name.begin(), Name.end(), L.lfFaceName);
    const HFONT F = CreateFontIndirectW(&L);
    if (!F) continue;
    const HGDIOBJ Old = SelectObject(ScratchDC(), F);
    TEXTMETRICW M{};
    GetTextMetricsW(ScratchDC(), &M);
    SelectObject(ScratchDC(), Old);
    FFonts->Faces.push_back(Fonts::Face{F, M.tmAscent, M.tmDescent});
  }
  Measure();
}

void TTextLayout::SetText(const std::string& T) {
  FText = T;
  Measure();
}

void TTextLayout::Measure() {
  Fonts& F = *FFonts;
  F.Runs.clear();
  FExtent = TSize{};
  if (F.Faces.empty()) return;
  HDC DC = ScratchDC();
  const std::wstring W = Wide(FText);
  // Which face each character takes: the first with a glyph for it, else the first.
  std::vector<size_t> FaceOf(W.size(), 0);
  std::vector<bool> Settled(W.size(), W.empty());
  for (size_t K = 0; K < F.Faces.size(); ++K) {
    const HGDIOBJ Old = SelectObject(DC, F.Faces[K].Font);
    std::vector<WORD> Glyphs(W.size());
    if (!W.empty() && GetGlyphIndicesW(DC, W.data(), static_cast<int>(W.size()), Glyphs.data(),
                                       GGI_MARK_NONEXISTING_GLYPHS) != GDI_ERROR)
      for (size_t I = 0; I < W.size(); ++I)
        if (!Settled[I] && Glyphs[I] != 0xFFFF) {
          FaceOf[I] = K;
          Settled[I] = true;
        }
    SelectObject(DC, Old);
  }
  // A surrogate pair stays with its first half.
  for (size_t I = 1; I < W.size(); ++I)
    if (IS_LOW_SURROGATE(W[I])) FaceOf[I] = FaceOf[I - 1];
  int32_t X = 0, Ascent = F.Faces[0].Ascent, Descent = F.Faces[0].Descent;
  for (size_t I = 0; I < W.size();) {
    size_t J = I + 1;
    while (J < W.size() && FaceOf[J] == FaceOf[I]) ++J;
    const Fonts::Face& Face = F.Faces[FaceOf[I]];
    const HGDIOBJ Old = SelectObject(DC, Face.Font);
    SIZE Size{};
    GetTextExtentPoint32W(DC, W.data() + I, static_cast<int>(J - I), &Size);
    SelectObject(DC, Old);
    F.Runs.push_back(Fonts::Run{FaceOf[I], W.substr(I, J - I), X, Size.cx});
    X += Size.cx;
    Ascent = std::max(Ascent, Face.Ascent);
    Descent = std::max(Descent, Face.Descent);
    I = J;
  }
  F.Ascent = Ascent;
  FExtent = TSize{X, Ascent + Descent};
}

void TTextLayout::Draw(const TextTarget& Target, TPoint At, uint32_t Colour, const TRect& Clip) const {
  const Fonts& F = *FFonts;
  if (F.Runs.empty()) return;
  // The ink may leave the logical box (italics, accents): half an em of room around it.
  const int32_t Room = std::max<int32_t>(F.Ascent / 2, 2);
  TRect Area{At.X - Room, At.Y - Room, At.X + FExtent.cx + Room, At.Y + FExtent.cy + Room};
  Area = IntersectRect(IntersectRect(Area, Clip), TRect{0, 0, Target.Width, Target.Height});
  if (Area.IsEmpty()) return;
  const int32_t W = Area.Width(), H = Area.Height();

  BITMAPINFO BI{};
  BI.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  BI.bmiHeader.biWidth = W;
  BI.bmiHeader.biHeight = -H;  // top-down
  BI.bmiHeader.biPlanes = 1;
  BI.bmiHeader.biBitCount = 32;
  BI.bmiHeader.biCompression = BI_RGB;
  void* Bits = nullptr;
  const HBITMAP Scratch = CreateDIBSection(nullptr, &BI, DIB_RGB_COLORS, &Bits, nullptr, 0);
  if (!Scratch || !Bits) return;
  HDC DC = ScratchDC();
  const HGDIOBJ OldBitmap = SelectObject(DC, Scratch);
  std::fill_n(static_cast<uint32_t*>(Bits), size_t(W) * size_t(H), 0u);
  SetBkMode(DC, TRANSPARENT);
  SetTextColor(DC, RGB(255, 255, 255));
  SetTextAlign(DC, TA_BASELINE | TA_LEFT | TA_NOUPDATECP);
  const HGDIOBJ OldFont = SelectObject(DC, F.Faces[0].Font);
  for (const Fonts::Run& R : F.Runs) {
    SelectObject(DC, F.Faces[R.Face].Font);
    ExtTextOutW(DC, At.X + R.X - Area.Left, At.Y + F.Ascent - Area.Top, 0, nullptr, R.Text.data(),
                static_cast<UINT>(R.Text.size()), nullptr);
  }
  GdiFlush();
  SelectObject(DC, OldFont);
  SelectObject(DC, OldBitmap);

  // Coverage is the brightest channel (they differ only where the system draws with
  // subpixel order); Colour over the target by it.
  const uint32_t CR = (Colour >> 16) & 0xFF, CG = (Colour >> 8) & 0xFF, CB = Colour & 0xFF;
  const uint32_t* Src = static_cast<const uint32_t*>(Bits);
  for (int32_t Y = 0; Y < H; ++Y) {
    uint32_t* Row = Target.Pixels + (Area.Top + Y) * Target.Stride + Area.Left;
    for (int32_t X = 0; X < W; ++X) {
      const uint32_t S = Src[size_t(Y) * size_t(W) + size_t(X)];
      const uint32_t A = std::max({(S >> 16) & 0xFF, (S >> 8) & 0xFF, S & 0xFF});
      if (!A) continue;
      const uint32_t D = Row[X];
      auto Mix = [A](uint32_t Dst, uint32_t Src8) { return (Dst * (255 - A) + Src8 * A + 127) / 255; };
      Row[X] = (D & 0xFF000000u) | Mix((D >> 16) & 0xFF, CR) << 16 | Mix((D >> 8) & 0xFF, CG) << 8 | Mix(D & 0xFF, CB);
    }
  }
  DeleteObject(Scratch);
}

}  // namespace platform::graphics
