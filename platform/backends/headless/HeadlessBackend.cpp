/*
 * Simulates a window system in memory, so that windows can be driven and inspected without a
 * display. Driver calls such as MouseDown or Resize update the simulated state and append an event
 * to one queue, which WaitEvent hands out in order. Drawing goes the other way: the layer writes
 * into the pixels that Buffer exposes, Present records which rectangles were shown, and Pixel and
 * SavePng read the result back. Pointer position, confinement, held buttons and capture are shared
 * by all windows.
 */
#include "platform/backends/headless/HeadlessBackend.h"

#ifdef _WIN32
#include "platform/backends/headless/PngWriter_p.h"
#else
#include <cairo.h>
#endif

#include <algorithm>
#include <string>
#include <utility>

namespace platform {

namespace {
constexpr uint32_t kBlankPixel = 0x000000;
constexpr size_t kMaxPresented = 4096;

// Gives the button as its shift-state bit, so that FButtons can be turned straight back into a
// TShiftState by Shift. Any other button value gives 0, which leaves FButtons unchanged on press
// and release alike.
uint16_t ButtonBit(TMouseButton B) {
  switch (B) {
    case mbLeft: return TShiftState(ssLeft).Bits();
    case mbRight: return TShiftState(ssRight).Bits();
    case mbMiddle: return TShiftState(ssMiddle).Bits();
  }
  return 0;
}
}  // namespace

HeadlessBackend::HeadlessBackend(TSize Screen) : FScreen(Screen) {}
HeadlessBackend::~HeadlessBackend() = default;

HeadlessBackend::Window* HeadlessBackend::Find(WindowId W) {
  auto It = FWindows.find(W);
  return It == FWindows.end() ? nullptr : &It->second;
}

const HeadlessBackend::Window* HeadlessBackend::Find(WindowId W) const {
  auto It = FWindows.find(W);
  return It == FWindows.end() ? nullptr : &It->second;
}

WindowId HeadlessBackend::CreateWindow(const WindowParams& Params) {
  // Ids only count up and are not reused, so an event still queued for a destroyed window cannot
  // reach a newer one.
  const WindowId Id = FNextWindow++;
  Window& W = FWindows[Id];
  W.Params = Params;
  W.Rect = Params.ClientScreenRect;
  // An empty or inverted rectangle still gets one pixel per side. Buffer, Pixel and SavePng apply
  // the same minimum to the same rectangle, which keeps their sizes in step with the length of
  // Pixels.
  const int32_t Wd = std::max(1, W.Rect.Width()), Ht = std::max(1, W.Rect.Height());
  W.Pixels.assign(static_cast<size_t>(Wd) * static_cast<size_t>(Ht), kBlankPixel);
  return Id;
}

void HeadlessBackend::DestroyWindow(WindowId Window) {
  FWindows.erase(Window);
  if (FCapture == Window) FCapture = kNoWindow;
}

void HeadlessBackend::ShowWindow(WindowId Window, bool Show) {
  if (auto* W = Find(Window)) W->Visible = Show;
}

void HeadlessBackend::SetWindowTitle(WindowId Window, const std::string& Title) {
  if (auto* W = Find(Window)) W->Params.Title = Title;
}

void HeadlessBackend::SetClientScreenRect(WindowId Window, const TRect& R) {
  auto* W = Find(Window);
  if (!W) return;
  const bool Resized = R.Width() != W->Rect.Width() || R.Height() != W->Rect.Height();
  W->Rect = R;
  // A mere move keeps the image. A new size starts again from blank pixels, and may reallocate
  // them, so a PixelBuffer obtained earlier must not be used afterwards.
  if (Resized) {
    const int32_t Wd = std::max(1, R.Width()), Ht = std::max(1, R.Height());
    W->Pixels.assign(static_cast<size_t>(Wd) * static_cast<size_t>(Ht), kBlankPixel);
  }
}

TRect HeadlessBackend::ClientScreenRect(WindowId Window) const {
  const auto* W = Find(Window);
  return W ? W->Rect : TRect{};
}

PixelBuffer HeadlessBackend::Buffer(WindowId Window) {
  auto* W = Find(Window);
  if (!W) return {};
  const int32_t Wd = std::max(1, W->Rect.Width()), Ht = std::max(1, W->Rect.Height());
  // The buffer points into the window's own pixels without copying them: it is good until the
  // window is resized or destroyed. The stride is in bytes, four per pixel.
  return PixelBuffer{reinterpret_cast<uint8_t*>(W->Pixels.data()), Wd, Ht, Wd * 4};
}

void HeadlessBackend::Present(WindowId Window, const TRect* Rects, int Count) {
  auto* W = Find(Window);
  if (!W) return;
  ++FPresentCount;
  W->Presented.insert(W->Presented.end(), Rects, Rects + Count);
  // Nobody may be taking them (a benchmark, a long run): past a bound they fold into
  // the one rectangle that covers them, so memory stays flat.
  if (W->Presented.size() > kMaxPresented) {
    // Grows a rectangle from the first entry until it covers them all: 0,0,10,10 and 20,5,30,40
    // give 0,0,30,40. The result may include areas that were not presented.
    TRect All = W->Presented.front();
    for (const TRect& R : W->Presented)
      All = TRect{std::min(All.Left, R.Left), std::min(All.Top, R.Top), std::max(All.Right, R.Right),
                  std::max(All.Bottom, R.Bottom)};
    W->Presented.assign(1, All);
  }
}

void HeadlessBackend::LogPointerCall(std::string Call) {
  // Dropping the oldest entry before adding the new one keeps the log at 4096 entries or fewer.
  if (FPointerCalls.size() >= 4096) FPointerCalls.pop_front();
  FPointerCalls.push_back(std::move(Call));
}

std::vector<std::string> HeadlessBackend::TakePointerCalls() {
  std::vector<std::string> Out(FPointerCalls.begin(), FPointerCalls.end());
  FPointerCalls.clear();
  return Out;
}

void HeadlessBackend::SetCursor(TCursor Cursor) {
  FCursor = Cursor;
  LogPointerCall("cursor " + std::to_string(Cursor));
}

void HeadlessBackend::ClipCursor(const TRect* Rect) {
  if (Rect) {
    FClip = *Rect;
    // A pointer outside the new confinement jumps to its nearest edge at once. No MouseMove is
    // queued for that jump.
    FPointer = ClampToClip(FPointer);
    LogPointerCall("clip " + std::to_string(Rect->Left) + " " + std::to_string(Rect->Top) + " " +
                   std::to_string(Rect->Right) + " " + std::to_string(Rect->Bottom));
  } else {
    FClip.reset();
    LogPointerCall("clip none");
  }
}

void HeadlessBackend::CaptureMouse(WindowId Window, bool Capture) {
  LogPointerCall("capture " + std::to_string(Window) + (Capture ? " on" : " off"));
  if (Capture)
    FCapture = Window;
  else if (FCapture == Window)
    FCapture = kNoWindow;
}

// Never blocks, as the timeout is ignored: with nothing queued and no wake pending it returns
// false at once. Queued input goes first, and several Wake calls before the queue runs dry yield a
// single Wake event.
bool HeadlessBackend::WaitEvent(InputEvent& Event, int32_t) {
  if (!FQueue.empty()) {
    Event = FQueue.front();
    FQueue.pop_front();
    return true;
  }
  if (FWoken) {
    FWoken = false;
    Event = InputEvent{};
    Event.Kind = InputKind::Wake;
    return true;
  }
  return false;
}

void HeadlessBackend::Wake() { FWoken = true; }

TPoint HeadlessBackend::ToScreen(WindowId W, TPoint P) const {
  const auto* Win = Find(W);
  // For an unknown window the point is taken as a screen position already.
  if (!Win) return P;
  return TPoint{WrapAdd(P.X, Win->Rect.Left), WrapAdd(P.Y, Win->Rect.Top)};
}

TPoint HeadlessBackend::ClampToClip(TPoint S) const {
  if (!FClip) return S;
  const TRect& C = *FClip;
  // An empty confinement pins the pointer to its top left corner. It has to be handled first,
  // because std::clamp requires a lower bound no greater than the upper one.
  if (C.Right <= C.Left || C.Bottom <= C.Top) return TPoint{C.Left, C.Top};
  // Right and bottom are exclusive: with a confinement from 10 to 20, an X of 25 becomes 19.
  return TPoint{std::clamp(S.X, C.Left, C.Right - 1), std::clamp(S.Y, C.Top, C.Bottom - 1)};
}

TShiftState HeadlessBackend::Shift() const { return FModifiers + TShiftState::FromBits(FButtons); }

void HeadlessBackend::MouseMove(WindowId Window, TPoint P) {
  FPointer = ClampToClip(ToScreen(Window, P));
  const auto* Win = Find(Window);
  InputEvent E;
  E.Kind = InputKind::MouseMove;
  E.Window = Window;
  // The event carries the position after clamping, turned back into client coordinates. With the
  // window's left edge at 100 and a confinement ending at 150, a move to client X 80 goes to
  // screen 180, is clamped to 149 and is reported as 49.
  E.Pos = Win ? TPoint{WrapSub(FPointer.X, Win->Rect.Left), WrapSub(FPointer.Y, Win->Rect.Top)} : P;
  E.Shift = Shift();
  FQueue.push_back(E);
}

void HeadlessBackend::MouseDown(WindowId Window, TPoint P, TMouseButton Button, int32_t Clicks) {
  FPointer = ClampToClip(ToScreen(Window, P));
  const auto* Win = Find(Window);
  // The button is recorded before Shift is read, so a press event already includes its own button.
  FButtons |= ButtonBit(Button);
  InputEvent E;
  E.Kind = InputKind::MouseDown;
  E.Window = Window;
  E.Pos = Win ? TPoint{WrapSub(FPointer.X, Win->Rect.Left), WrapSub(FPointer.Y, Win->Rect.Top)} : P;
  E.Button = Button;
  E.Clicks = Clicks;
  E.Shift = Shift();
  FQueue.push_back(E);
}

void HeadlessBackend::MouseUp(WindowId Window, TPoint P, TMouseButton Button) {
  FPointer = ClampToClip(ToScreen(Window, P));
  const auto* Win = Find(Window);
  // Cleared before Shift is read, so a release event no longer lists the button being released,
  // only those still held.
  FButtons &= static_cast<uint16_t>(~ButtonBit(Button));
  InputEvent E;
  E.Kind = InputKind::MouseUp;
  E.Window = Window;
  E.Pos = Win ? TPoint{WrapSub(FPointer.X, Win->Rect.Left), WrapSub(FPointer.Y, Win->Rect.Top)} : P;
  E.Button = Button;
  E.Shift = Shift();
  FQueue.push_back(E);
}

void HeadlessBackend::DoubleClick(WindowId Window, TPoint P, TMouseButton Button) {
  MouseDown(Window, P, Button, 1);
  MouseUp(Window, P, Button);
  MouseDown(Window, P, Button, 2);
  MouseUp(Window, P, Button);
}

void HeadlessBackend::QueueKey(InputKind Kind, WindowId Window, int32_t Key) {
  InputEvent E;
  E.Kind = Kind;
  E.Window = Window;
  E.Key = Key;
  E.Shift = Shift();
  FQueue.push_back(E);
}

void HeadlessBackend::KeyDown(WindowId Window, int32_t Key) { QueueKey(InputKind::KeyDown, Window, Key); }
void HeadlessBackend::KeyUp(WindowId Window, int32_t Key) { QueueKey(InputKind::KeyUp, Window, Key); }

void HeadlessBackend::Resize(WindowId Window, TSize NewSize) {
  auto* W = Find(Window);
  if (!W) return;
  // The rectangle and the blank image are in place before the event is queued, so its handler
  // finds a buffer of the new size. The top left corner stays put.
  SetClientScreenRect(Window, Bounds(W->Rect.Left, W->Rect.Top, NewSize.cx, NewSize.cy));
  InputEvent E;
  E.Kind = InputKind::Resized;
  E.Window = Window;
  E.Size = NewSize;
  FQueue.push_back(E);
}

void HeadlessBackend::Close(WindowId Window) {
  InputEvent E;
  E.Kind = InputKind::CloseRequest;
  E.Window = Window;
  FQueue.push_back(E);
}

void HeadlessBackend::LoseFocus(WindowId Window) {
  InputEvent E;
  E.Kind = InputKind::FocusLost;
  E.Window = Window;
  E.Shift = Shift();
  FQueue.push_back(E);
}

void HeadlessBackend::LoseCapture(WindowId Window) {
  // The capture ends right away, before the event is delivered. The event is queued even when this
  // window did not hold it.
  if (FCapture == Window) FCapture = kNoWindow;
  InputEvent E;
  E.Kind = InputKind::CaptureLost;
  E.Window = Window;
  E.Shift = Shift();
  FQueue.push_back(E);
}

void HeadlessBackend::MoveWindow(WindowId Window, TPoint ScreenOrigin) {
  auto* W = Find(Window);
  if (!W) return;
  // Keeping the width and height means the pixels still fit and the image survives the move.
  W->Rect = Bounds(ScreenOrigin.X, ScreenOrigin.Y, W->Rect.Width(), W->Rect.Height());
  InputEvent E;
  E.Kind = InputKind::Moved;
  E.Window = Window;
  E.Pos = ScreenOrigin;
  FQueue.push_back(E);
}

void HeadlessBackend::Inject(const InputEvent& Event) { FQueue.push_back(Event); }

bool HeadlessBackend::WindowVisible(WindowId Window) const {
  const auto* W = Find(Window);
  return W && W->Visible;
}

std::string HeadlessBackend::WindowTitle(WindowId Window) const {
  const auto* W = Find(Window);
  return W ? W->Params.Title : std::string();
}

const WindowParams* HeadlessBackend::Params(WindowId Window) const {
  const auto* W = Find(Window);
  return W ? &W->Params : nullptr;
}

std::vector<WindowId> HeadlessBackend::Windows() const {
  std::vector<WindowId> Ids;
  // The map is ordered by id, so the windows come out in creation order.
  for (const auto& [Id, W] : FWindows) Ids.push_back(Id);
  return Ids;
}

std::vector<TRect> HeadlessBackend::TakePresented(WindowId Window) {
  auto* W = Find(Window);
  if (!W) return {};
  std::vector<TRect> Out;
  // Swapping with an empty list hands over the rectangles and clears the record in one step.
  Out.swap(W->Presented);
  return Out;
}

uint32_t HeadlessBackend::Pixel(WindowId Window, int32_t X, int32_t Y) const {
  const auto* W = Find(Window);
  if (!W) return 0;
  const int32_t Wd = std::max(1, W->Rect.Width()), Ht = std::max(1, W->Rect.Height());
  // Outside the image the answer is 0, which cannot be told from a black or blank pixel.
  if (X < 0 || Y < 0 || X >= Wd || Y >= Ht) return 0;
  return W->Pixels[static_cast<size_t>(Y) * static_cast<size_t>(Wd) + static_cast<size_t>(X)] & 0xFFFFFF;
}

bool HeadlessBackend::SavePng(WindowId Window, const std::string& Path) const {
  const auto* W = Find(Window);
  if (!W) return false;
  const int32_t Wd = std::max(1, W->Rect.Width()), Ht = std::max(1, W->Rect.Height());
#ifdef _WIN32
  // No Cairo on Windows: our own writer, the same pixels in a larger file.
  return png::Write(Path, W->Pixels.data(), Wd, Ht, size_t(Wd));
#else
  // Cairo wraps the window's pixels without copying or owning them, so they must outlive the
  // surface. Its parameter is not const, hence the cast, though writing the PNG only reads them.
  cairo_surface_t* S = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(W->Pixels.data())), CAIRO_FORMAT_RGB24, Wd, Ht, Wd * 4);
  const bool Ok = cairo_surface_write_to_png(S, Path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(S);
  return Ok;
#endif
}

}  // namespace platform
