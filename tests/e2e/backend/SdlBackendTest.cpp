// The SDL backend on SDL's display-less drivers (dummy, offscreen), and on X11 when run
// with DRAGRESIZE_TEST_X11=1 on a display (CTest runs it so under a private Xvfb):
// window surfaces, event translation, waking, and the calls a driver cannot serve.
#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/ExtCtrls.h"
#include "platform/Forms.h"
#include "platform/backends/sdl/SdlBackend.h"

namespace {

using namespace platform;

// Picks the SDL video driver for the backends made while it lives.
class DriverScope {
 public:
  // The old value is copied into a string before setenv runs, because setenv may invalidate the
  // pointer that getenv gave. SDL reads the variable as its video starts, so the scope has to
  // exist before the backend is built.
  explicit DriverScope(const char* Driver) {
    if (const char* Old = std::getenv("SDL_VIDEODRIVER")) FOld = Old;
    setenv("SDL_VIDEODRIVER", Driver, 1);
  }
  ~DriverScope() {
    if (FOld)
      setenv("SDL_VIDEODRIVER", FOld->c_str(), 1);
    else
      unsetenv("SDL_VIDEODRIVER");
  }

 private:
  // Empty means the variable was not set at all, which the destructor restores with unsetenv; a
  // variable set to an empty string is kept as such.
  std::optional<std::string> FOld;
};

TEST(SdlBackendStart, NoDisplayIsAClearError) {
  DriverScope Driver("no-such-driver");
  try {
    SdlBackend B;
    FAIL() << "a backend without a display was made";
  } catch (const std::runtime_error& E) {
    // rfind with position 0 can match only at the very start, so the result is 0 for the right
    // prefix and npos otherwise. The text after the prefix is left open.
    EXPECT_EQ(std::string(E.what()).rfind("cannot open the display: ", 0), 0u) << E.what();
  }
}

class SdlBackendTest : public ::testing::TestWithParam<const char*> {
 protected:
  // The driver scope comes first so that the backend starts under the driver named by the test's
  // parameter. The closing Drain throws away what showing the window queued, so a test begins with
  // no old events.
  void SetUp() override {
    FDriver = std::make_unique<DriverScope>(GetParam());
    B = std::make_unique<SdlBackend>();
    // A fatal failure here keeps the test body from running, so no result is credited to a driver
    // that SDL did not start.
    ASSERT_EQ(B->DriverName(), GetParam());
    WindowParams P;
    P.Title = "テスト";
    P.ClientScreenRect = Bounds(30, 40, 200, 120);
    W = B->CreateWindow(P);
    B->ShowWindow(W, true);
    Drain();
  }
  // Reverse order of SetUp: the backend closes while its driver is still named in the environment.
  // B may already be null when a test has reset it, and resetting it again does nothing.
  void TearDown() override {
    B.reset();
    FDriver.reset();
  }

  // Every event waiting now.
  std::vector<InputEvent> Drain() {
    std::vector<InputEvent> Events;
    // The loop's timeout of 0 asks without waiting, so it ends at the first moment nothing is
    // queued.
    InputEvent E;
    while (B->WaitEvent(E, 0)) Events.push_back(E);
    return Events;
  }

  // Pushes a raw SDL event and returns what the backend made of it (nothing when it
  // dropped it).
  std::optional<InputEvent> Translate(SDL_Event E) {
    // Emptying the queue first keeps an earlier event from being taken for the translation of E.
    Drain();
    EXPECT_EQ(SDL_PushEvent(&E), 1) << SDL_GetError();
    std::vector<InputEvent> Got = Drain();
    if (Got.empty()) return std::nullopt;
    // More than one result fails the test but does not stop it, and the first is still returned.
    EXPECT_EQ(Got.size(), 1u);
    return Got.front();
  }

  std::unique_ptr<DriverScope> FDriver;
  std::unique_ptr<SdlBackend> B;
  WindowId W = kNoWindow;
};

TEST_P(SdlBackendTest, BufferIsTheClientSizeAndFollowsResizes) {
  // The sizes grow in width, shrink in height, then drop to a single pixel, so a buffer kept from
  // the size before would show up as a wrong width or height.
  for (TSize Size : {TSize{200, 120}, TSize{333, 77}, TSize{1, 1}}) {
    B->SetClientScreenRect(W, Bounds(30, 40, Size.cx, Size.cy));
    const PixelBuffer Buf = B->Buffer(W);
    ASSERT_NE(Buf.Data, nullptr);
    EXPECT_EQ(Buf.Width, Size.cx);
    EXPECT_EQ(Buf.Height, Size.cy);
    // A pixel takes 4 bytes and a row may be padded: at width 333 the stride is 1332 or more. Rows
    // therefore have to be reached through Stride, not through the width.
    EXPECT_GE(Buf.Stride, Size.cx * 4);
    EXPECT_EQ(B->ClientScreenRect(W), Bounds(30, 40, Size.cx, Size.cy));
    // Every pixel is writable, and presenting more than the buffer is clipped.
    for (int32_t Y = 0; Y < Buf.Height; ++Y)
      for (int32_t X = 0; X < Buf.Width; ++X)
        reinterpret_cast<uint32_t*>(Buf.Data + Y * Buf.Stride)[X] = 0x00336699;
    // The three cases are the exact client area, a rectangle past every edge, and an inverted one
    // whose right and bottom (5) lie before its left and top (10).
    const TRect Rects[] = {TRect{0, 0, Size.cx, Size.cy}, TRect{-50, -50, 5000, 5000}, TRect{10, 10, 5, 5}};
    B->Present(W, Rects, 3);
  }
}

TEST_P(SdlBackendTest, StartingLeavesTheEnvironmentAsItWas) {
  // The backend names an empty compose table while SDL starts; the user's own choice,
  // or its absence, is what remains.
  EXPECT_EQ(std::getenv("XCOMPOSEFILE"), nullptr);
  setenv("XCOMPOSEFILE", "/nonexistent/Compose", 1);
  { SdlBackend Second; }
  // Fatal, because the next line builds a std::string from the pointer, which must not be null.
  ASSERT_NE(std::getenv("XCOMPOSEFILE"), nullptr);
  EXPECT_EQ(std::string(std::getenv("XCOMPOSEFILE")), "/nonexistent/Compose");
  // The environment is shared by the whole process, and this test's first check needs the variable
  // absent when it runs again for the next driver.
  unsetenv("XCOMPOSEFILE");
}

TEST_P(SdlBackendTest, WakeGivesOneEventForManyCalls) {
  for (int I = 0; I < 5; ++I) B->Wake();
  int Wakes = 0;
  for (const InputEvent& E : Drain()) Wakes += E.Kind == InputKind::Wake;
  EXPECT_EQ(Wakes, 1);
  // Once the merged wake has been read, a new call must produce a new event; the last wait of 20
  // ms then shows that nothing was left over.
  B->Wake();
  InputEvent E;
  ASSERT_TRUE(B->WaitEvent(E, 1000));
  EXPECT_EQ(E.Kind, InputKind::Wake);
  EXPECT_FALSE(B->WaitEvent(E, 20));
}

TEST_P(SdlBackendTest, WakesFromAnotherThreadAreNeverLost) {
  std::atomic<bool> Done{false};
  std::thread Waker([&] {
    for (int I = 0; I < 300; ++I) {
      B->Wake();
      // A pause after every sixteenth call lets the reader catch up and go back to waiting, so
      // wakes arrive both while it is busy and while it is idle.
      if (I % 16 == 0) SDL_Delay(1);
    }
    // Done is set before the last Wake. The other way round, the reader could take that wake while
    // Done was still false and then wait with nothing more to come.
    Done = true;
    B->Wake();
  });
  // A lost wake leaves the last wait without end (and CTest's timeout fails the test).
  InputEvent E;
  bool Ended = false;
  while (!Ended && B->WaitEvent(E, -1)) Ended = E.Kind == InputKind::Wake && Done;
  // Joined before the check, since destroying a thread that is still joinable ends the program.
  Waker.join();
  EXPECT_TRUE(Ended);
}

TEST_P(SdlBackendTest, WakeFromAnotherThreadEndsAWaitWithoutLimit) {
  std::thread Waker([this] {
    // The delay gives the main thread time to be inside its wait before the wake is sent.
    SDL_Delay(30);
    B->Wake();
  });
  InputEvent E;
  bool Woken = false;
  // Window-system events may come first; the wake has to come at all.
  while (!Woken && B->WaitEvent(E, -1)) Woken = E.Kind == InputKind::Wake;
  Waker.join();
  EXPECT_TRUE(Woken);
}

// Builds a press or release as SDL would queue it. The fields not set here stay zero, and the
// pressed state follows from Type. W serves directly as SDL's window id.
SDL_Event ButtonEvent(Uint32 Type, WindowId W, Uint8 Button, int X, int Y, Uint8 Clicks) {
  SDL_Event E;
  SDL_zero(E);
  E.type = Type;
  E.button.windowID = W;
  E.button.button = Button;
  E.button.state = Type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  E.button.x = X;
  E.button.y = Y;
  E.button.clicks = Clicks;
  return E;
}

TEST_P(SdlBackendTest, MouseEventsCarryClicksButtonsAndModifiers) {
  // SDL keeps the modifiers in global state, not in the mouse event, so they are set before the
  // push.
  SDL_SetModState(KMOD_LCTRL);
  auto Down = Translate(ButtonEvent(SDL_MOUSEBUTTONDOWN, W, SDL_BUTTON_LEFT, 12, 34, 2));
  ASSERT_TRUE(Down);
  EXPECT_EQ(Down->Kind, InputKind::MouseDown);
  EXPECT_EQ(Down->Window, W);
  EXPECT_EQ(Down->Pos, (TPoint{12, 34}));
  EXPECT_EQ(Down->Button, mbLeft);
  EXPECT_EQ(Down->Clicks, 2);
  // The button being pressed already counts as held in its own press event.
  EXPECT_EQ(Down->Shift, ssCtrl + ssLeft);

  SDL_Event Motion;
  SDL_zero(Motion);
  Motion.type = SDL_MOUSEMOTION;
  Motion.motion.windowID = W;
  Motion.motion.x = -40;  // outside the window, as a captured drag reports it
  Motion.motion.y = 500;
  Motion.motion.state = SDL_BUTTON_LMASK | SDL_BUTTON_RMASK;
  SDL_SetModState(KMOD_NONE);
  auto Move = Translate(Motion);
  ASSERT_TRUE(Move);
  EXPECT_EQ(Move->Kind, InputKind::MouseMove);
  EXPECT_EQ(Move->Pos, (TPoint{-40, 500}));
  EXPECT_EQ(Move->Shift, ssLeft + ssRight);

  // Left Shift and right Alt are used so that a modifier from either side of the keyboard is
  // covered.
  SDL_SetModState(static_cast<SDL_Keymod>(KMOD_LSHIFT | KMOD_RALT));
  auto Up = Translate(ButtonEvent(SDL_MOUSEBUTTONUP, W, SDL_BUTTON_RIGHT, 1, 2, 1));
  ASSERT_TRUE(Up);
  EXPECT_EQ(Up->Kind, InputKind::MouseUp);
  EXPECT_EQ(Up->Button, mbRight);
  // The release carries no mask of held buttons. The motion before it reported left and right
  // down, so taking away the right one leaves the left.
  EXPECT_EQ(Up->Shift, ssShift + ssAlt + ssLeft) << "the right button is up after its release";
  SDL_SetModState(KMOD_NONE);
}

SDL_Event MotionEvent(WindowId W, int X, int Y, Uint32 State) {
  SDL_Event E;
  SDL_zero(E);
  E.type = SDL_MOUSEMOTION;
  E.motion.windowID = W;
  E.motion.x = X;
  E.motion.y = Y;
  E.motion.state = State;
  return E;
}

TEST_P(SdlBackendTest, ARunOfQueuedMovesIsDeliveredAsItsLatestOne) {
  // Moves in a row with the same window and buttons collapse into the last of them;
  // a press, a change of buttons or another window ends the run.
  Drain();
  // Ten events give six. Moves 1 to 3 become (3,3), the press ends that run, and 4 and 5 become
  // (5,5). Move 6 adds the right button and so stands alone. Move 7 names an unknown window: it is
  // dropped, yet it still separates 6 from 8, which would otherwise merge.
  const SDL_Event Queue[] = {
      MotionEvent(W, 1, 1, 0),
      MotionEvent(W, 2, 2, 0),
      MotionEvent(W, 3, 3, 0),
      ButtonEvent(SDL_MOUSEBUTTONDOWN, W, SDL_BUTTON_LEFT, 3, 3, 1),
      MotionEvent(W, 4, 4, SDL_BUTTON_LMASK),
      MotionEvent(W, 5, 5, SDL_BUTTON_LMASK),
      MotionEvent(W, 6, 6, SDL_BUTTON_LMASK | SDL_BUTTON_RMASK),
      MotionEvent(W + 1000, 7, 7, SDL_BUTTON_LMASK | SDL_BUTTON_RMASK),
      MotionEvent(W, 8, 8, SDL_BUTTON_LMASK | SDL_BUTTON_RMASK),
      ButtonEvent(SDL_MOUSEBUTTONUP, W, SDL_BUTTON_LEFT, 8, 8, 1),
  };
  // The loop copies each event because SDL_PushEvent takes a pointer to a non-const one.
  for (SDL_Event E : Queue) ASSERT_EQ(SDL_PushEvent(&E), 1) << SDL_GetError();
  std::vector<std::pair<InputKind, TPoint>> Got;
  // Other kinds are passed over, since the window system may add events of its own between the
  // pushed ones.
  for (const InputEvent& E : Drain())
    if (E.Kind == InputKind::MouseMove || E.Kind == InputKind::MouseDown || E.Kind == InputKind::MouseUp)
      Got.push_back({E.Kind, E.Pos});
  const std::vector<std::pair<InputKind, TPoint>> Want = {
      {InputKind::MouseMove, {3, 3}}, {InputKind::MouseDown, {3, 3}}, {InputKind::MouseMove, {5, 5}},
      {InputKind::MouseMove, {6, 6}}, {InputKind::MouseMove, {8, 8}}, {InputKind::MouseUp, {8, 8}}};
  EXPECT_EQ(Got, Want);
}

TEST_P(SdlBackendTest, EventsOfUnknownWindowsAndButtonsAreDropped) {
  EXPECT_FALSE(Translate(ButtonEvent(SDL_MOUSEBUTTONDOWN, W + 1000, SDL_BUTTON_LEFT, 1, 1, 1)));
  // The window is known here; the event is dropped for its button, which is none of left, right
  // and middle.
  EXPECT_FALSE(Translate(ButtonEvent(SDL_MOUSEBUTTONDOWN, W, SDL_BUTTON_X1, 1, 1, 1)));
}

TEST_P(SdlBackendTest, KeysBecomeVirtualKeys) {
  const struct {
    SDL_Keycode Sym;
    int32_t Key;  // 0: dropped
  } Cases[] = {{SDLK_RETURN, VK_RETURN}, {SDLK_KP_ENTER, VK_RETURN}, {SDLK_ESCAPE, VK_ESCAPE},
               {SDLK_SPACE, VK_SPACE},   {SDLK_UP, VK_UP},          {SDLK_DOWN, VK_DOWN},
               {SDLK_a, 'A'},            {SDLK_7, '7'},             {SDLK_F5, 0x74},
               {SDLK_LCTRL, 0x11},       {SDLK_CAPSLOCK, 0}};
  // Both Enter keys give one virtual key, and letters change case: SDLK_a is the lowercase code
  // 97, while the virtual key is 'A', 65.
  for (const auto& C : Cases) {
    SDL_Event E;
    SDL_zero(E);
    E.type = SDL_KEYDOWN;
    E.key.windowID = W;
    E.key.keysym.sym = C.Sym;
    auto Got = Translate(E);
    if (C.Key == 0) {
      EXPECT_FALSE(Got) << SDL_GetKeyName(C.Sym);
      continue;
    }
    ASSERT_TRUE(Got) << SDL_GetKeyName(C.Sym);
    EXPECT_EQ(Got->Kind, InputKind::KeyDown);
    EXPECT_EQ(Got->Key, C.Key) << SDL_GetKeyName(C.Sym);
  }
}

TEST_P(SdlBackendTest, WindowEventsBecomeWindowInput) {
  // Read back from the backend rather than taken from SetUp, so the cases hold wherever the window
  // really is.
  const TRect R = B->ClientScreenRect(W);
  const struct {
    Uint8 Event;
    // Width and height for a size change, left and top for a move, unused for the other events.
    int Data1, Data2;
    std::optional<InputKind> Kind;  // none: dropped
  } Cases[] = {
      {SDL_WINDOWEVENT_CLOSE, 0, 0, InputKind::CloseRequest},
      {SDL_WINDOWEVENT_EXPOSED, 0, 0, InputKind::Expose},
      {SDL_WINDOWEVENT_FOCUS_LOST, 0, 0, InputKind::FocusLost},
      {SDL_WINDOWEVENT_SIZE_CHANGED, R.Width(), R.Height(), InputKind::Resized},
      // A size or place already replaced by a later one is skipped.
      {SDL_WINDOWEVENT_SIZE_CHANGED, R.Width() + 5, R.Height(), std::nullopt},
      {SDL_WINDOWEVENT_MOVED, R.Left, R.Top, InputKind::Moved},
      {SDL_WINDOWEVENT_MOVED, R.Left + 9, R.Top, std::nullopt},
      {SDL_WINDOWEVENT_MINIMIZED, 0, 0, std::nullopt},
  };
  for (const auto& C : Cases) {
    SDL_Event E;
    SDL_zero(E);
    E.type = SDL_WINDOWEVENT;
    E.window.windowID = W;
    E.window.event = C.Event;
    E.window.data1 = C.Data1;
    E.window.data2 = C.Data2;
    auto Got = Translate(E);
    SCOPED_TRACE(static_cast<int>(C.Event));
    // Fatal on a mismatch, so past the check for an empty Got both optionals hold a value and can
    // be dereferenced.
    ASSERT_EQ(Got.has_value(), C.Kind.has_value());
    if (!Got) continue;
    EXPECT_EQ(Got->Kind, *C.Kind);
    EXPECT_EQ(Got->Window, W);
    if (Got->Kind == InputKind::Resized) {
      EXPECT_EQ(Got->Size, (TSize{R.Width(), R.Height()}));
    }
    if (Got->Kind == InputKind::Moved) {
      EXPECT_EQ(Got->Pos, R.TopLeft());
    }
  }
}

TEST_P(SdlBackendTest, PointerCallsTheDriverCannotServeAreHarmless) {
  // The list includes a cursor number with no named constant, then returns to a shape already set
  // once.
  for (TCursor C : {crDefault, crArrow, crSizeNWSE, crSizeNESW, crSizeNS, crSizeWE, crSizeAll, crHandPoint,
                    static_cast<TCursor>(-99), crSizeNWSE})
    B->SetCursor(C);
  const TRect Clip = Bounds(40, 50, 20, 20);
  B->ClipCursor(&Clip);
  // This rectangle does not meet the window at all, unlike the one before it, which lies inside.
  const TRect Outside = Bounds(5000, 5000, 10, 10);
  B->ClipCursor(&Outside);
  B->ClipCursor(nullptr);
  B->CaptureMouse(W, true);
  B->CaptureMouse(W, false);
  B->CaptureMouse(W + 1000, true);
  EXPECT_GT(B->ScreenSize().cx, 0);
  const TRect Work = B->WorkArea();
  EXPECT_FALSE(Work.IsEmpty());
}

// The display's resolution: what SDL or the X resources say, else 96, which is all the
// display-less drivers can give.
TEST_P(SdlBackendTest, PixelsPerInchIsWholeAndFallsBackTo96) {
  const int32_t Ppi = B->PixelsPerInch();
  if (std::string(GetParam()) != "x11") {
    EXPECT_EQ(Ppi, 96);
  }
  // On X11 the value depends on the display, so only a range can be checked; the second call must
  // agree with the first.
  EXPECT_GE(Ppi, 1);
  EXPECT_LE(Ppi, 9600);
  EXPECT_EQ(B->PixelsPerInch(), Ppi);
}

TEST_P(SdlBackendTest, DestroyedWindowIsForgotten) {
  // The pointer is still confined when the window goes, so destroying it is tried with a clip in
  // force.
  const TRect Clip = Bounds(40, 50, 20, 20);
  B->ClipCursor(&Clip);
  B->DestroyWindow(W);
  EXPECT_EQ(B->Buffer(W).Data, nullptr);
  EXPECT_EQ(B->ClientScreenRect(W), TRect{});
  const TRect R{0, 0, 10, 10};
  // From here each call names a window that is gone and has to pass without effect, a second
  // DestroyWindow included.
  B->Present(W, &R, 1);
  B->ShowWindow(W, false);
  B->SetWindowTitle(W, "x");
  B->SetClientScreenRect(W, R);
  B->DestroyWindow(W);
  B->ClipCursor(nullptr);
  EXPECT_FALSE(Translate(ButtonEvent(SDL_MOUSEBUTTONDOWN, W, SDL_BUTTON_LEFT, 1, 1, 1)));
}

// With no window manager, X leaves the keys with no window once a popup that took them
// goes: the backend gives them back to the window that had them.
TEST_P(SdlBackendTest, APopupMenuGivesTheKeysBackAsItCloses) {
  if (std::string(GetParam()) != "x11") GTEST_SKIP() << "X11's focus only";
  // Focus changes arrive as events, so this polls: up to 50 rounds of draining and a 20 ms pause,
  // about one second, before giving up.
  auto FocusIs = [&](WindowId Id) {
    for (int I = 0; I < 50; ++I) {
      Drain();
      SDL_Window* F = SDL_GetKeyboardFocus();
      if (F && SDL_GetWindowID(F) == Id) return true;
      SDL_Delay(20);
    }
    return false;
  };
  ASSERT_TRUE(FocusIs(W));
  for (bool Destroy : {false, true}) {
    WindowParams P;
    P.Kind = WindowKind::PopupMenu;
    P.ClientScreenRect = Bounds(60, 60, 80, 60);
    const WindowId Popup = B->CreateWindow(P);
    B->ShowWindow(Popup, true);
    Drain();
    // Gives the X server time to hand the keys to the popup; closing it sooner might leave nothing
    // to give back.
    SDL_Delay(50);
    if (Destroy)
      B->DestroyWindow(Popup);
    else
      B->ShowWindow(Popup, false);
    EXPECT_TRUE(FocusIs(W)) << (Destroy ? "destroyed" : "hidden");
    // A hidden popup still exists. It is destroyed only after the check, so that the check sees
    // the effect of hiding alone.
    if (!Destroy) B->DestroyWindow(Popup);
  }
}

// A form painted through the layer lands in the window surface as Cairo's RGB24.
TEST_P(SdlBackendTest, FormPaintsIntoTheWindowSurface) {
  // The application gets a backend of its own, so the fixture's is closed first. FDriver still
  // lives, and the new one starts on the same driver.
  B.reset();
  Application->SetBackend(std::make_unique<SdlBackend>());
  auto* Form = new TForm(nullptr);
  Form->SetPosition(poDesigned);
  Form->SetBounds(10, 10, 160, 100);
  Form->SetColor(clRed);
  auto* Shape = new TShape(Form);
  Shape->SetParent(Form);
  Shape->SetBounds(20, 20, 40, 30);
  Shape->Brush().SetColor(clBlue);
  Form->Show();
  // Runs the pending paint, without which the buffer would not yet hold the form.
  Application->ProcessMessages();
  Backend& AB = Application->GetBackend();
  const PixelBuffer Buf = AB.Buffer(Form->Window());
  ASSERT_NE(Buf.Data, nullptr);
  // The top byte of an RGB24 pixel is unused and may hold anything, so it is masked off.
  auto Pixel = [&](int X, int Y) { return reinterpret_cast<const uint32_t*>(Buf.Data + Y * Buf.Stride)[X] & 0xFFFFFF; };
  // (5,5) is form background outside the shape; (40,35) is the shape's centre, 20 + 40/2 and 20 +
  // 30/2.
  EXPECT_EQ(Pixel(5, 5), 0xFF0000u);    // 0xRRGGBB
  EXPECT_EQ(Pixel(40, 35), 0x0000FFu);
  // The form has no owner, so the test deletes it, and does so while the backend that holds its
  // window still exists.
  delete Form;
  Application->SetBackend(nullptr);
}

// The parameters are string literals, so the pointers stay valid after the vector is gone. X11
// joins only when the variable is exactly "1", and it must be set before the tests are registered.
std::vector<const char*> Drivers() {
  std::vector<const char*> D{"dummy", "offscreen"};
  if (const char* X = std::getenv("DRAGRESIZE_TEST_X11"); X && std::string(X) == "1") D.push_back("x11");
  return D;
}

INSTANTIATE_TEST_SUITE_P(Drivers, SdlBackendTest, ::testing::ValuesIn(Drivers()),
                         [](const auto& Info) { return std::string(Info.param); });

}  // namespace
