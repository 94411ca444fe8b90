// The themed push button: when it clicks, how each state looks, and the keyboard.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

#include "platform/StdCtrls.h"
#include "support/Headless.h"

namespace {

using namespace platform;
using namespace testing_support;


// One themed button on a 300 by 200 form is driven with injected mouse and key input, and its
// click count, state and painted pixels are checked. SetUp builds the form and button and hooks a
// handler that counts into Clicks, which the table tests reset before each row. Pixels are read
// from the last paint, so a test calls Paint() after a change and before it looks at a colour. The
// rows of a table share one button, so each row has to leave it released for the next.
class ButtonTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    MakeForm(300, 200);
    Button = new TButton(Form);
    Button->SetParent(Form);
    Button->SetLeft(kLeft);
    Button->SetTop(kTop);
    Button->SetCaption("OK");
    Button->SetOnClick([this](TObject* Sender) {
      EXPECT_EQ(Sender, Button);
      ++Clicks;
    });
    Paint();
  }

  static constexpr int32_t kLeft = 40, kTop = 30;
  // Form points: inside the button, and well away from it.
  static constexpr TPoint kIn{kLeft + 30, kTop + 12};
  static constexpr TPoint kOut{250, 150};

  // Sample points relative to the button's corner: (8, 6) lies past the border and the focus
  // rectangle and left of the centred caption, so it shows the bare face colour.
  uint32_t Face() const { return PixelAt(kLeft + 8, kTop + 6); }
  uint32_t Edge() const { return PixelAt(kLeft, kTop); }
  // One pixel in from the left edge: it has the face colour under a one-pixel border and the
  // border colour under a two-pixel one.
  uint32_t InnerEdge() const { return PixelAt(kLeft + 1, kTop + 6); }

  TButton* Button = nullptr;
  int Clicks = 0;
};

// One body, many mouse scripts: how many clicks each one gives.
struct Step {
  // Points are form coordinates, and Double ignores B.
  enum Kind { Press, Move, Release, Double } K;
  TPoint P;
  TMouseButton B = mbLeft;
};

TEST_F(ButtonTest, ClicksOncePerLeftReleaseInsideAfterAPressOnIt) {
  struct Row {
    const char* Name;
    std::vector<Step> Script;
    int Clicks;
  } Rows[] = {
      {"press and release inside", {{Step::Press, kIn}, {Step::Release, kIn}}, 1},
      {"released outside", {{Step::Press, kIn}, {Step::Move, kOut}, {Step::Release, kOut}}, 0},
      {"out and back in", {{Step::Press, kIn}, {Step::Move, kOut}, {Step::Move, kIn}, {Step::Release, kIn}}, 1},
      {"pressed elsewhere", {{Step::Press, kOut}, {Step::Move, kIn}, {Step::Release, kIn}}, 0},
      {"right button", {{Step::Press, kIn, mbRight}, {Step::Release, kIn, mbRight}}, 0},
      {"middle button", {{Step::Press, kIn, mbMiddle}, {Step::Release, kIn, mbMiddle}}, 0},
      {"double click", {{Step::Double, kIn}}, 2},
      {"two double clicks", {{Step::Double, kIn}, {Step::Double, kIn}}, 4},
  };
  for (const Row& R : Rows) {
    Clicks = 0;
    for (const Step& S : R.Script) {
      switch (S.K) {
        case Step::Press: Press(S.P.X, S.P.Y, S.B); break;
        case Step::Move: Move(S.P.X, S.P.Y); break;
        case Step::Release: Release(S.P.X, S.P.Y, S.B); break;
        // A double click goes straight to the backend, so the queue is pumped here before the
        // clicks are counted. It is worth two clicks, so fast clicking loses none.
        case Step::Double:
          HB().DoubleClick(Win(), S.P);
          Application->ProcessMessages();
          break;
      }
    }
    EXPECT_EQ(Clicks, R.Clicks) << R.Name;
    // A script that ended with the button still held would spoil the next row.
    EXPECT_FALSE(Button->Pressed()) << R.Name;
  }
}

TEST_F(ButtonTest, EachStateHasItsThemedLook) {
  struct Row {
    const char* Name;
    std::vector<Step> Script;  // left held after a Press without Release
    TColor Face, Edge;
  } Rows[] = {
      {"normal", {}, TButton::kFaceNormal, TButton::kBorderNormal},
      {"hot", {{Step::Move, kIn}}, TButton::kFaceHot, TButton::kBorderHot},
      {"pressed", {{Step::Press, kIn}}, TButton::kFacePressed, TButton::kBorderPressed},
      // Held outside: the release would not click, so it shows unpressed (and focused).
      {"pressed, pointer outside", {{Step::Press, kIn}, {Step::Move, kOut}}, TButton::kFaceNormal, TButton::kBorderHot},
      {"pressed, back inside", {{Step::Press, kIn}, {Step::Move, kOut}, {Step::Move, kIn}}, TButton::kFacePressed,
       TButton::kBorderPressed},
  };
  for (const Row& R : Rows) {
    for (const Step& S : R.Script) {
      // Only Press and Move occur in these scripts, so the button is still in the row's state when
      // it is painted.
      if (S.K == Step::Press) Press(S.P.X, S.P.Y);
      if (S.K == Step::Move) Move(S.P.X, S.P.Y);
    }
    Paint();
    EXPECT_EQ(Face(), Rgb(R.Face)) << R.Name;
    EXPECT_EQ(Edge(), Rgb(R.Edge)) << R.Name;
    // Back to rest: release away from it and take the focus off it.
    Release(kOut.X, kOut.Y);
    // A press leaves the button focused, and focus alone keeps the border in the hot colour, as
    // the "pointer outside" row shows.
    Form->SetActiveControl(nullptr);
    Paint();
  }
}

TEST_F(ButtonTest, FocusedOrDefaultShowsATwoPixelBlueBorder) {
  EXPECT_EQ(InnerEdge(), Rgb(TButton::kFaceNormal));
  Button->SetFocus();
  Paint();
  EXPECT_EQ(Edge(), Rgb(TButton::kBorderHot));
  EXPECT_EQ(InnerEdge(), Rgb(TButton::kBorderHot));

  // Focus is taken away first, so the second blue border can come only from the default flag.
  Form->SetActiveControl(nullptr);
  Button->SetDefault(true);
  Paint();
  EXPECT_EQ(InnerEdge(), Rgb(TButton::kBorderHot));
}

TEST_F(ButtonTest, DisabledLooksGreyAndIgnoresMouseAndKeys) {
  Button->SetFocus();
  Button->SetEnabled(false);
  Paint();
  EXPECT_EQ(Face(), Rgb(TButton::kFaceDisabled));
  EXPECT_EQ(Edge(), Rgb(TButton::kBorderDisabled));
  Press(kIn.X, kIn.Y);
  Release(kIn.X, kIn.Y);
  // Perform hands the key directly to the button, so this checks the button's own refusal and not
  // the form's routing of keys.
  Button->Perform(WM_KEYDOWN, VK_SPACE, 0);
  EXPECT_EQ(Clicks, 0);
}

TEST_F(ButtonTest, DisablingWhilePressedCancelsThePress) {
  Press(kIn.X, kIn.Y);
  // Without a press in progress the checks below would hold trivially, so the test stops here if
  // there is none.
  ASSERT_TRUE(Button->Pressed());
  Button->SetEnabled(false);
  EXPECT_FALSE(Button->Pressed());
  // Capture has to go with the press, or the disabled button would keep drawing the mouse input to
  // itself.
  EXPECT_FALSE(Button->MouseCapture());
  Release(kIn.X, kIn.Y);
  EXPECT_EQ(Clicks, 0);
}

TEST_F(ButtonTest, HotFollowsThePointerInAndOut) {
  Move(kIn.X, kIn.Y);
  EXPECT_TRUE(Button->Hot());
  Move(kOut.X, kOut.Y);
  EXPECT_FALSE(Button->Hot());
  Paint();
  EXPECT_EQ(Face(), Rgb(TButton::kFaceNormal));
}

TEST_F(ButtonTest, PressTakesTheFocus) {
  EXPECT_FALSE(Button->Focused());
  Press(kIn.X, kIn.Y);
  EXPECT_TRUE(Button->Focused());
  EXPECT_EQ(Form->ActiveControl(), Button);
}

TEST_F(ButtonTest, SpaceAndEnterClickTheFocusedButton) {
  struct Row {
    const char* Name;
    bool Focus;
    int32_t Key;
    int Clicks;
  } Rows[] = {
      {"space", true, VK_SPACE, 1},  {"enter", true, VK_RETURN, 1},    {"escape", true, VK_ESCAPE, 0},
      {"letter", true, 'A', 0},      {"space unfocused", false, VK_SPACE, 0},
  };
  for (const Row& R : Rows) {
    Clicks = 0;
    // Keys are injected into the window and reach the form's active control, so with none set the
    // space must click nothing.
    Form->SetActiveControl(R.Focus ? Button : nullptr);
    HB().KeyDown(Win(), R.Key);
    HB().KeyUp(Win(), R.Key);
    Application->ProcessMessages();
    EXPECT_EQ(Clicks, R.Clicks) << R.Name;
  }
}

TEST_F(ButtonTest, FocusRectangleAppearsOnceTheKeyboardIsUsed) {
  const uint32_t Dot = Rgb(Form->EffectiveFont().Color());
  Button->SetFocus();
  Paint();
  EXPECT_EQ(PixelAt(kLeft + 3, kTop + 3), Rgb(TButton::kFaceNormal)) << "no cue after a mouse focus";
  // Any key turns the cue on; a letter does so without clicking.
  HB().KeyDown(Win(), 'A');
  Paint();
  EXPECT_EQ(PixelAt(kLeft + 3, kTop + 3), Dot);
  EXPECT_EQ(PixelAt(kLeft + 4, kTop + 3), Rgb(TButton::kFaceNormal)) << "dotted, every other pixel";
  // The far corner of the dotted rectangle, inset 3 pixels in a 75 by 25 button. From (3, 3) it is
  // 68 + 18 = 86 steps along the edges, an even number, so it falls on a dot again.
  EXPECT_EQ(PixelAt(kLeft + 71, kTop + 21), Dot);
}

TEST_F(ButtonTest, CaptionIsCentredInTheFontColour) {
  // The colour is set on the form only, so the button has to take it from its parent.
  Form->Font().SetColor(clRed);
  Button->SetCaption("生成");
  Paint();
  // The extremes start inverted, so MinX stays above MaxX when no pixel differs from the face.
  int32_t MinX = INT32_MAX, MaxX = INT32_MIN, MinY = INT32_MAX, MaxY = INT32_MIN;
  bool Red = false;
  // The scan stays inside the border and the focus rectangle, leaving the caption as the only
  // thing that can differ from the face.
  for (int32_t Y = 4; Y < 21; ++Y) {
    for (int32_t X = 4; X < 71; ++X) {
      const uint32_t P = PixelAt(kLeft + X, kTop + Y);
      if (P == Rgb(TButton::kFaceNormal)) continue;
      MinX = std::min(MinX, X), MaxX = std::max(MaxX, X), MinY = std::min(MinY, Y), MaxY = std::max(MaxY, Y);
      // Smoothed glyph edges blend with the face, so one nearly pure red pixel is enough to prove
      // the colour.
      Red = Red || ((P >> 16) > 0xC0 && ((P >> 8) & 0xFF) < 0x60 && (P & 0xFF) < 0x60);
    }
  }
  ASSERT_LE(MinX, MaxX) << "no caption drawn";
  EXPECT_TRUE(Red);
  // Columns 0 to 74 have their middle at 37 and rows 0 to 24 at 12; the 2 pixels of slack allow
  // for glyph shapes that do not fill their cells evenly.
  EXPECT_NEAR((MinX + MaxX) / 2.0, 37.0, 2.0);
  EXPECT_NEAR((MinY + MaxY) / 2.0, 12.0, 2.0);
}

TEST_F(ButtonTest, ClickHandlerMayDestroyTheButton) {
  struct Row {
    const char* Name;
    bool ByKey;
  } Rows[] = {{"mouse", false}, {"key", true}};
  for (const Row& R : Rows) {
    // The fixture's first button stays on the form, which owns it; the new one is placed over it.
    Button = new TButton(Form);
    Button->SetParent(Form);
    Button->SetBounds(kLeft, kTop, 75, 25);
    // The handler lives in the button, so deleting it is the handler's last act.
    Button->SetOnClick([this](TObject*) {
      ++Clicks;
      // The member is cleared before the delete runs, so nothing is read through the captured
      // pointer once the handler itself is gone.
      delete std::exchange(Button, nullptr);
    });
    Clicks = 0;
    if (R.ByKey) {
      Button->SetFocus();
      // The key down alone must click: no key up follows, and the count below is still 1.
      HB().KeyDown(Win(), VK_SPACE);
      Application->ProcessMessages();
    } else {
      Press(kIn.X, kIn.Y);
      Release(kIn.X, kIn.Y);
    }
    EXPECT_EQ(Clicks, 1) << R.Name;
    EXPECT_EQ(Button, nullptr) << R.Name;
    // The form must forget the destroyed button, which was its active control, or later keys would
    // go to freed memory.
    EXPECT_EQ(Form->ActiveControl(), nullptr) << R.Name;
  }
  EXPECT_TRUE(Exceptions.empty());
}

}  // namespace
