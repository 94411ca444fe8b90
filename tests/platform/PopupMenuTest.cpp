// Popup menus: opening, placement, choosing with mouse and keyboard, closing by Escape
// or a press elsewhere, and the layer's context-menu routing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Menus.h"
#include "platform/StdCtrls.h"
#include "support/Headless.h"

namespace {

using namespace platform;
using namespace testing_support;


// Row geometry of the menu window (client coordinates): a one-pixel border and two
// pixels of padding, then 22-pixel items and 9-pixel separators.
constexpr int32_t kFirstRow = 3;
constexpr int32_t kItem = 22;
constexpr int32_t kSeparator = 9;

class PopupMenuTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    MakeForm(400, 300, 100, 50);
    Button = new TButton(Form);
    Button->SetParent(Form);
    Button->SetBounds(20, 20, 75, 25);
    Button->SetOnClick([this](TObject*) { Fired.push_back("button"); });
    Menu = new TPopupMenu(Form);
    Menu->SetOnPopup([this](TObject* Sender) {
      EXPECT_EQ(Sender, Menu);
      Fired.push_back("popup");
    });
    // Rows: Cut, Copy (disabled), separator, Paste.
    for (const char* Caption : {"Cut", "Copy", "-", "Paste"})
      Menu->Add(Caption, [this, Caption](TObject*) { Fired.push_back(Caption); });
    Menu->Items(1)->SetEnabled(false);
  }

  // The centre line of menu row I (items and separators as laid out above).
  static int32_t RowY(int I) {
    const int32_t Heights[] = {kItem, kItem, kSeparator, kItem};
    int32_t Y = kFirstRow;
    for (int J = 0; J < I; ++J) Y += Heights[J];
    return Y + Heights[I] / 2;
  }

  // The one visible popup-menu window, or kNoWindow.
  WindowId MenuWindow() const {
    WindowId Found = kNoWindow;
    for (WindowId W : Backend_->Windows()) {
      if (Backend_->Params(W)->Kind != WindowKind::PopupMenu || !Backend_->WindowVisible(W)) continue;
      EXPECT_EQ(Found, kNoWindow) << "two menus showing";
      Found = W;
    }
    return Found;
  }

  void Open(int32_t X = 500, int32_t Y = 400) {
    Menu->Popup(X, Y);
    Paint();
    ASSERT_NE(MenuWindow(), kNoWindow);
  }

  // A left click at a point of the menu window, delivered to that window.
  void ClickMenu(int32_t X, int32_t Y) {
    const WindowId W = MenuWindow();
    HB().MouseMove(W, {X, Y});
    HB().MouseDown(W, {X, Y});
    HB().MouseUp(W, {X, Y});
    Application->ProcessMessages();
  }

  TButton* Button = nullptr;
  TPopupMenu* Menu = nullptr;
  std::vector<std::string> Fired;
};

TEST_F(PopupMenuTest, PopupFiresOnPopupThenShowsAMenuWindowAtThePoint) {
  Menu->Popup(500, 400);
  EXPECT_EQ(Fired, std::vector<std::string>{"popup"});
  EXPECT_TRUE(Menu->IsOpen());
  EXPECT_EQ(Menu->PopupCount(), 1);
  EXPECT_EQ(Menu->LastPopupPoint(), Point(500, 400));
  const WindowId W = MenuWindow();
  ASSERT_NE(W, kNoWindow);
  const TRect R = HB().ClientScreenRect(W);
  EXPECT_EQ(R.TopLeft(), Point(500, 400));
  EXPECT_EQ(R.Height(), kFirstRow + 3 * kItem + kSeparator + kFirstRow);
  EXPECT_GE(R.Width(), 100);
  EXPECT_FALSE(HB().Params(W)->Resizable);
}

TEST_F(PopupMenuTest, OnPopupRunsBeforeTheLayoutSoItsChangesShow) {
  Menu->SetOnPopup([this](TObject*) { Menu->Add("Late"); });
  Open();
  EXPECT_EQ(HB().ClientScreenRect(MenuWindow()).Height(), kFirstRow + 4 * kItem + kSeparator + kFirstRow);
}

TEST_F(PopupMenuTest, StaysOnTheScreenOpeningLeftOrAboveThePointWhenNeeded) {
  Open();
  const TSize M{HB().ClientScreenRect(MenuWindow()).Width(), HB().ClientScreenRect(MenuWindow()).Height()};
  Menu->CloseMenu();
  struct Row {
    TPoint At;
    TPoint TopLeft;
  } Rows[] = {
      {{1910, 400}, {1910 - M.cx, 400}},          // flips left of the point
      {{500, 1075}, {500, 1075 - M.cy}},          // flips above it
      {{1919, 1079}, {1919 - M.cx, 1079 - M.cy}},  // both
      {{-40, -30}, {0, 0}},                        // pulled onto the screen
      {{0, 0}, {0, 0}},
  };
  for (const Row& R : Rows) {
    Menu->Popup(R.At.X, R.At.Y);
    const TRect S = HB().ClientScreenRect(MenuWindow());
    EXPECT_EQ(S.TopLeft(), R.TopLeft) << R.At.X << "," << R.At.Y;
    EXPECT_EQ(S.Width(), M.cx);
    Menu->CloseMenu();
  }
}

TEST_F(PopupMenuTest, ClickingAnItemClosesTheMenuThenFiresIt) {
  Open();
  const WindowId W = MenuWindow();
  Menu->Items(3)->SetOnClick([&](TObject* Sender) {
    EXPECT_EQ(Sender, Menu->Items(3));
    EXPECT_FALSE(Menu->IsOpen());
    EXPECT_FALSE(HB().WindowVisible(W));
    Fired.push_back("paste");
  });
  Fired.clear();
  ClickMenu(30, RowY(3));
  EXPECT_EQ(Fired, std::vector<std::string>{"paste"});
  EXPECT_FALSE(Menu->IsOpen());
  EXPECT_EQ(MenuWindow(), kNoWindow);
}

TEST_F(PopupMenuTest, ReleasesThatChooseNothingLeaveItOpen) {
  struct Row {
    const char* Name;
    TPoint P;
  } Rows[] = {
      {"disabled item", {30, RowY(1)}},
      {"separator", {30, RowY(2)}},
      {"top border", {30, 0}},
      {"padding", {30, 1}},
  };
  Open();
  Fired.clear();
  for (const Row& R : Rows) {
    ClickMenu(R.P.X, R.P.Y);
    EXPECT_TRUE(Menu->IsOpen()) << R.Name;
  }
  EXPECT_TRUE(Fired.empty());
}

TEST_F(PopupMenuTest, EscapeOrAPressElsewhereClosesWithoutFiring) {
  struct Row {
    const char* Name;
    bool Escape;
  } Rows[] = {{"escape", true}, {"press on the form", false}};
  for (const Row& R : Rows) {
    Open();
    Fired.clear();
    if (R.Escape) {
      // Keys go to the main window: the menu window never has the keyboard.
      HB().KeyDown(Win(), VK_ESCAPE);
      HB().KeyUp(Win(), VK_ESCAPE);
      Application->ProcessMessages();
    } else {
      Press(50, 30);  // on the button: the press only closes the menu
      Release(50, 30);
    }
    EXPECT_FALSE(Menu->IsOpen()) << R.Name;
    EXPECT_EQ(MenuWindow(), kNoWindow) << R.Name;
    EXPECT_TRUE(Fired.empty()) << R.Name;
  }
  // Once closed, input flows as before.
  Press(50, 30);
  Release(50, 30);
  EXPECT_EQ(Fired, std::vector<std::string>{"button"});
}

// The press that closed the menu eats its own release only: if that release never
// comes (its window went away), the next press and release are delivered as usual.
TEST_F(PopupMenuTest, AClosingPressWhoseReleaseNeverCameEatsNothingLater) {
  Open();
  Fired.clear();
  Press(50, 30);  // closes the menu; its release is lost
  EXPECT_FALSE(Menu->IsOpen());
  Press(50, 30);
  Release(50, 30);
  EXPECT_EQ(Fired, std::vector<std::string>{"button"});
  EXPECT_EQ(Form->CaptureControl(), nullptr);
}

// Nor does it once the form it went to is gone: a later form, under the next backend,
// gets that form's window id, and a press no menu saw (no menu was open) may be held
// there when a menu opens.
TEST_F(PopupMenuTest, AClosingPressWhoseFormIsGoneEatsNothingUnderTheNextBackend) {
  Open();
  Press(50, 30);  // closes the menu; its release never comes
  delete Form;
  Form = nullptr;
  auto B = std::make_unique<HeadlessBackend>(TSize{1920, 1080});
  Backend_ = B.get();
  Application->SetBackend(std::move(B));
  MakeForm(400, 300, 100, 50);
  auto* Again = new TButton(Form);
  Again->SetParent(Form);
  Again->SetBounds(20, 20, 75, 25);
  Again->SetOnClick([this](TObject*) { Fired.push_back("again"); });
  auto* Other = new TPopupMenu(Form);
  Other->Add("Item");
  Fired.clear();
  Press(50, 30);
  Other->Popup(500, 400);  // opened by code while the button is held
  Paint();
  Release(50, 30);
  EXPECT_EQ(Fired, std::vector<std::string>{"again"});
  EXPECT_EQ(Form->CaptureControl(), nullptr);
  EXPECT_EQ(HB().CaptureWindow(), kNoWindow);
}

TEST_F(PopupMenuTest, TheOpenMenuHasTheKeyboard) {
  Button->SetFocus();
  Open();
  Fired.clear();
  HB().KeyDown(Win(), VK_SPACE);  // would click the focused button
  Application->ProcessMessages();
  EXPECT_TRUE(Fired.empty());
  EXPECT_TRUE(Menu->IsOpen());
}

TEST_F(PopupMenuTest, ArrowsSkipWhatCannotBeChosenAndEnterChooses) {
  Open();
  Fired.clear();
  for (int32_t Key : {VK_DOWN, VK_DOWN}) HB().KeyDown(Win(), Key);  // Cut, then Paste
  HB().KeyDown(Win(), VK_RETURN);
  Application->ProcessMessages();
  EXPECT_EQ(Fired, std::vector<std::string>{"Paste"});
  EXPECT_FALSE(Menu->IsOpen());

  Open();
  Fired.clear();
  for (int32_t Key : {VK_UP, VK_UP, VK_DOWN, VK_DOWN}) HB().KeyDown(Win(), Key);  // Paste Cut Paste Cut
  HB().KeyDown(Win(), VK_RETURN);
  Application->ProcessMessages();
  EXPECT_EQ(Fired, std::vector<std::string>{"Cut"});
}

TEST_F(PopupMenuTest, HoverHighlightsChoosableRowsOnly) {
  Open();
  const WindowId W = MenuWindow();
  struct Row {
    const char* Name;
    int Row;
    bool Highlight;
  } Rows[] = {{"item", 0, true}, {"disabled", 1, false}, {"last", 3, true}};
  for (const Row& R : Rows) {
    HB().MouseMove(W, {30, RowY(R.Row)});
    Paint();
    EXPECT_EQ(HB().Pixel(W, 4, RowY(R.Row)), Rgb(R.Highlight ? clHighlight : clMenu)) << R.Name;
  }
  EXPECT_EQ(HB().Pixel(W, 4, RowY(0)), Rgb(clMenu)) << "the highlight moved on";
}

TEST_F(PopupMenuTest, AutoPopupDecidesWhetherARightClickOpensIt) {
  Button->SetPopupMenu(Menu);
  struct Row {
    bool AutoPopup;
    bool Opens;
  } Rows[] = {{false, false}, {true, true}};
  for (const Row& R : Rows) {
    Menu->SetAutoPopup(R.AutoPopup);
    const int Before = Menu->PopupCount();
    Press(60, 30, mbRight);
    Release(60, 30, mbRight);
    EXPECT_EQ(Menu->IsOpen(), R.Opens);
    EXPECT_EQ(Menu->PopupCount() - Before, R.Opens ? 1 : 0);
    if (R.Opens) {
      EXPECT_EQ(HB().ClientScreenRect(MenuWindow()).TopLeft(), Form->ClientToScreen({60, 30}));
      EXPECT_EQ(Menu->PopupComponent(), Button);
    }
  }
}

TEST_F(PopupMenuTest, OpeningAnotherMenuClosesTheFirst) {
  auto* Other = new TPopupMenu(Form);
  Other->Add("Other");
  Open();
  Other->Popup(200, 200);
  EXPECT_FALSE(Menu->IsOpen());
  EXPECT_TRUE(Other->IsOpen());
  EXPECT_NE(MenuWindow(), kNoWindow);  // exactly one showing
}

TEST_F(PopupMenuTest, NothingToShowMeansNoWindow) {
  for (int I = 0; I < Menu->Count(); ++I) Menu->Items(I)->SetVisible(false);
  Menu->Popup(500, 400);
  EXPECT_EQ(Fired, std::vector<std::string>{"popup"});
  EXPECT_FALSE(Menu->IsOpen());
  EXPECT_EQ(MenuWindow(), kNoWindow);
}

TEST_F(PopupMenuTest, AnItemDestroyedWhileOpenLeavesTheMenu) {
  Open();
  const WindowId W = MenuWindow();
  delete Menu->Items(0);
  EXPECT_EQ(Menu->Count(), 3);
  EXPECT_EQ(HB().ClientScreenRect(W).Height(), kFirstRow + 2 * kItem + kSeparator + kFirstRow);
  Fired.clear();
  ClickMenu(30, kFirstRow + kItem + kSeparator + kItem / 2);  // Paste, now the third row
  EXPECT_EQ(Fired, std::vector<std::string>{"Paste"});
}

TEST_F(PopupMenuTest, DestroyingTheOpenMenuRestoresNormalInput) {
  Open();
  delete Menu;
  Menu = nullptr;
  EXPECT_EQ(MenuWindow(), kNoWindow);
  Fired.clear();
  Press(50, 30);
  Release(50, 30);
  EXPECT_EQ(Fired, std::vector<std::string>{"button"});
}

TEST_F(PopupMenuTest, AnItemsHandlerMayDestroyTheMenu) {
  Open();
  // The handler lives in an item of the menu, so deleting it is the handler's last act.
  Menu->Items(0)->SetOnClick([this](TObject*) { delete std::exchange(Menu, nullptr); });
  ClickMenu(30, RowY(0));
  EXPECT_EQ(Menu, nullptr);
  EXPECT_TRUE(Exceptions.empty());
  for (WindowId W : HB().Windows()) EXPECT_NE(HB().Params(W)->Kind, WindowKind::PopupMenu);
}

TEST_F(PopupMenuTest, DisabledItemsDoNotClick) {
  Menu->Items(1)->Click();
  Menu->Items(0)->Click();
  EXPECT_EQ(Fired, std::vector<std::string>{"Cut"});
}

}  // namespace
