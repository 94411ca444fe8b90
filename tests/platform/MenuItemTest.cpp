// Menu items' states and their look: Checked, radio groups, Enabled and ShortCut, and
// the shortcut helpers.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/Menus.h"
#include "support/Headless.h"

namespace {

using namespace platform;
using namespace testing_support;

// ---- shortcuts ----

constexpr uint16_t kKeyF5 = 0x74, kKeyF12 = 0x7B, kKeyLeft = 0x25, kKeyDelete = 0x2E, kKeyWin = 0x5B;

TEST(ShortCutText, NamesTheModifiersThenTheKey) {
  struct Row {
    TShortCut ShortCut;
    const char* Text;
  } Rows[] = {
      {ShortCut('Z', ssCtrl), "Ctrl+Z"},
      {ShortCut('Z', ssShift + ssCtrl), "Shift+Ctrl+Z"},
      {ShortCut('7', TShiftState(ssAlt) + TShiftState(ssCtrl) + TShiftState(ssShift)), "Shift+Ctrl+Alt+7"},
      {ShortCut(kKeyF5, ssAlt), "Alt+F5"},
      {ShortCut(kKeyF12, {}), "F12"},
      {ShortCut(kKeyLeft, ssShift), "Shift+Left"},
      {ShortCut(kKeyDelete, {}), "Del"},
      {ShortCut(VK_RETURN, ssCtrl), "Ctrl+Enter"},
      {ShortCut('A', ssLeft + ssDouble), "A"},  // only Shift, Ctrl and Alt count
      {ShortCut(kKeyWin, ssCtrl), ""},          // a key without a name
      {scNone, ""},
  };
  for (const Row& R : Rows) EXPECT_EQ(ShortCutToText(R.ShortCut), R.Text) << R.Text;
}

TEST(ShortCutText, KeyAndModifiersComeBackOut) {
  EXPECT_EQ(ShortCut('Z', ssCtrl), static_cast<TShortCut>('Z' | scCtrl));
  EXPECT_EQ(ShortCut(0x100, ssCtrl), scNone);
  uint16_t Key = 0;
  TShiftState Shift;
  ShortCutToKey(ShortCut(kKeyF5, ssShift + ssAlt), Key, Shift);
  EXPECT_EQ(Key, kKeyF5);
  EXPECT_EQ(Shift, ssShift + ssAlt);
}

// ---- radio groups ----

// One menu level: radio items A and B in group 0, C in group 1, a plain check item D in
// group 0; a radio item E of group 0 in another menu.
class RadioGroupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* Caption : {"A", "B", "C", "D"}) Items.push_back(Menu.Add(Caption));
    for (TMenuItem* Item : {Items[0], Items[1], Items[2]}) Item->SetRadioItem(true);
    Items[2]->SetGroupIndex(1);
    Items.push_back(Other.Add("E"));
    Items[4]->SetRadioItem(true);
  }
  std::string CheckedOnes() const {
    std::string S;
    for (TMenuItem* Item : Items)
      if (Item->Checked()) S += Item->Caption();
    return S;
  }
  TPopupMenu Menu{nullptr};
  TPopupMenu Other{nullptr};
  std::vector<TMenuItem*> Items;  // A B C D E
};

TEST_F(RadioGroupTest, CheckingARadioItemUnchecksTheOthersOfItsGroupInItsMenu) {
  using Step = std::function<void(std::vector<TMenuItem*>&)>;
  auto Check = [](int I, bool V = true) { return Step([=](auto& It) { It[I]->SetChecked(V); }); };
  struct Row {
    const char* Name;
    std::vector<Step> Steps;
    const char* Checked;
  } Rows[] = {
      {"one radio item", {Check(0)}, "A"},
      {"a second of the group", {Check(0), Check(1)}, "B"},
      {"another group keeps its own", {Check(0), Check(2)}, "AC"},
      {"plain items are not in groups", {Check(3), Check(0), Check(1)}, "BD"},
      {"another menu is another level", {Check(4), Check(0)}, "AE"},
      {"unchecking checks nothing else", {Check(0), Check(0, false)}, ""},
      {"a checked item made a radio item",
       {Check(0), Check(3), Step([](auto& It) { It[3]->SetRadioItem(true); })},
       "D"},
      {"a checked radio item moved into a group",
       {Check(0), Check(2), Step([](auto& It) { It[2]->SetGroupIndex(0); })},
       "C"},
      {"a radio item moved out of its group", {Step([](auto& It) { It[1]->SetGroupIndex(1); }), Check(0), Check(1)},
       "AB"},
  };
  for (const Row& R : Rows) {
    for (TMenuItem* Item : Items) {
      Item->SetChecked(false);
      Item->SetGroupIndex(Item == Items[2] ? 1 : 0);
    }
    Items[3]->SetRadioItem(false);
    for (const Step& S : R.Steps) S(Items);
    EXPECT_EQ(CheckedOnes(), R.Checked) << R.Name;
  }
}

// ---- through the menu window ----

constexpr int32_t kFirstRow = 3;  // border and padding above the first row
constexpr int32_t kItem = 22;
constexpr int32_t kMarkLeft = 11, kMarkSize = 7;  // the check column's mark box
constexpr int32_t kTextLeft = 28;

class MenuItemLookTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    MakeForm(400, 300, 100, 50);
    Menu = new TPopupMenu(Form);
  }

  TMenuItem* Add(const std::string& Caption) {
    return Menu->Add(Caption, [this, Caption](TObject*) { Fired.push_back(Caption); });
  }

  WindowId MenuWindow() const {
    for (WindowId W : Backend_->Windows())
      if (Backend_->Params(W)->Kind == WindowKind::PopupMenu && Backend_->WindowVisible(W)) return W;
    return kNoWindow;
  }

  WindowId Open() {
    Menu->Popup(500, 400);
    Paint();
    const WindowId W = MenuWindow();
    EXPECT_NE(W, kNoWindow);
    return W;
  }

  static int32_t RowTop(int I) { return kFirstRow + I * kItem; }

  void ClickRow(int I) {
    const WindowId W = MenuWindow();
    const TPoint P{40, RowTop(I) + kItem / 2};
    HB().MouseMove(W, P);
    HB().MouseDown(W, P);
    HB().MouseUp(W, P);
    Application->ProcessMessages();
  }

  // The pixels of a rectangle of the menu window, row by row.
  std::vector<uint32_t> Pixels(WindowId W, const TRect& R) const {
    std::vector<uint32_t> V;
    for (int32_t Y = R.Top; Y < R.Bottom; ++Y)
      for (int32_t X = R.Left; X < R.Right; ++X) V.push_back(Backend_->Pixel(W, X, Y));
    return V;
  }
  static TRect MarkBox(int Row) {
    const int32_t Top = RowTop(Row) + (kItem - kMarkSize) / 2;
    return TRect{kMarkLeft, Top, kMarkLeft + kMarkSize, Top + kMarkSize};
  }

  // The columns of row I, from X0 on, that hold a pixel other than the background.
  std::vector<int32_t> InkColumns(WindowId W, int I, int32_t X0, uint32_t Background) const {
    std::vector<int32_t> Columns;
    const int32_t Right = Backend_->ClientScreenRect(W).Width() - 1;
    for (int32_t X = X0; X < Right; ++X)
      for (int32_t Y = RowTop(I) + 1; Y < RowTop(I) + kItem - 1; ++Y)
        if (Backend_->Pixel(W, X, Y) != Background) {
          Columns.push_back(X);
          break;
        }
    return Columns;
  }

  TPopupMenu* Menu = nullptr;
  std::vector<std::string> Fired;
};

TEST_F(MenuItemLookTest, ACheckedItemShowsItsMarkInTheRowsTextColour) {
  struct Row {
    const char* Name;
    bool Checked, Radio, Enabled, Hot;
    TColor Ink;  // clNone: no mark
  } Rows[] = {
      {"unchecked", false, false, true, false, clNone},
      {"unchecked radio item", false, true, true, false, clNone},
      {"checked", true, false, true, false, clMenuText},
      {"checked radio item", true, true, true, false, clMenuText},
      {"checked and highlighted", true, false, true, true, clHighlightText},
      {"checked and disabled", true, false, false, false, clGrayText},
      {"checked radio item, disabled", true, true, false, false, clGrayText},
  };
  for (const Row& R : Rows) {
    Menu->CloseMenu();
    delete Menu;
    Menu = new TPopupMenu(Form);
    Add("Above");
    TMenuItem* Item = Add("Item");
    Item->SetRadioItem(R.Radio);
    Item->SetChecked(R.Checked);
    Item->SetEnabled(R.Enabled);
    const WindowId W = Open();
    if (R.Hot) {
      HB().MouseMove(W, {40, RowTop(1) + kItem / 2});
      Paint();
    }
    const uint32_t Background = Rgb(R.Hot ? clHighlight : clMenu);
    const std::vector<uint32_t> Box = Pixels(W, MarkBox(1));
    const auto Ink = std::count(Box.begin(), Box.end(), R.Ink == clNone ? 0xFFFFFFFFu : Rgb(R.Ink));
    const auto Plain = std::count(Box.begin(), Box.end(), Background);
    if (R.Ink == clNone) {
      EXPECT_EQ(Plain, static_cast<long>(Box.size())) << R.Name;
    } else {
      EXPECT_GE(Ink, 15) << R.Name;
      EXPECT_EQ(Ink + Plain, static_cast<long>(Box.size())) << R.Name << ": mark and background only";
    }
    // The row above is never marked.
    const std::vector<uint32_t> Above = Pixels(W, MarkBox(0));
    EXPECT_EQ(std::count(Above.begin(), Above.end(), Rgb(clMenu)), static_cast<long>(Above.size())) << R.Name;
  }
}

TEST_F(MenuItemLookTest, ARadioItemShowsADotWhereAPlainOneShowsATick) {
  Add("Tick")->SetChecked(true);
  TMenuItem* Dot = Add("Dot");
  Dot->SetRadioItem(true);
  Dot->SetChecked(true);
  const WindowId W = Open();
  const TRect T = MarkBox(0), D = MarkBox(1);
  const uint32_t Ink = Rgb(clMenuText);
  // The tick rises to the box's top-right corner and leaves its bottom middle free; the
  // dot is round: no corner, but its bottom middle.
  EXPECT_EQ(HB().Pixel(W, T.Right - 1, T.Top), Ink);
  EXPECT_NE(HB().Pixel(W, T.Left + 3, T.Bottom - 1), Ink);
  EXPECT_NE(HB().Pixel(W, D.Right - 1, D.Top), Ink);
  EXPECT_EQ(HB().Pixel(W, D.Left + 3, D.Bottom - 1), Ink);
}

TEST_F(MenuItemLookTest, ADisabledItemIsGreyed) {
  Add("Enabled");
  Add("Disabled")->SetEnabled(false);
  const WindowId W = Open();
  // Text is grey-antialiased on the menu's grey: the darkest pixel of a caption lies
  // between the background and the text colour, within a tenth of the way of the latter.
  auto Coverage = [&](int I, TColor Text) {
    const std::vector<uint32_t> Caption = Pixels(W, TRect{kTextLeft, RowTop(I), kTextLeft + 60, RowTop(I) + kItem});
    uint32_t Darkest = 0xFF;
    for (uint32_t P : Caption) Darkest = std::min(Darkest, P & 0xFF);
    const double Back = Rgb(clMenu) & 0xFF, Ink = Rgb(Text) & 0xFF;
    return (Back - Darkest) / (Back - Ink);
  };
  struct Row {
    const char* Name;
    int Row;
    TColor Text;
  } Rows[] = {{"enabled", 0, clMenuText}, {"disabled", 1, clGrayText}};
  for (const Row& R : Rows) {
    EXPECT_GE(Coverage(R.Row, R.Text), 0.9) << R.Name;
    EXPECT_LE(Coverage(R.Row, R.Text), 1.0) << R.Name;
  }
}

TEST_F(MenuItemLookTest, ShortCutsAreShownRightAligned) {
  Add("Undo")->SetShortCut(ShortCut('Z', ssCtrl));
  Add("Find next")->SetShortCut(ShortCut(kKeyF12, ssShift + ssCtrl));
  Add("Plain");
  const WindowId W = Open();
  const int32_t Width = HB().ClientScreenRect(W).Width();
  // Past the captions, each row's ink is its shortcut's text.
  const int32_t Past = kTextLeft + 70;
  const std::vector<int32_t> Short = InkColumns(W, 0, Past, Rgb(clMenu));
  const std::vector<int32_t> Long = InkColumns(W, 1, Past, Rgb(clMenu));
  ASSERT_FALSE(Short.empty());
  ASSERT_FALSE(Long.empty());
  EXPECT_TRUE(InkColumns(W, 2, Past, Rgb(clMenu)).empty());
  // Both end at the same column, 16 pixels inside the border; the longer starts further left.
  EXPECT_NEAR(Short.back(), Width - 1 - 16, 2);
  EXPECT_NEAR(Long.back(), Short.back(), 1);
  EXPECT_LT(Long.front() + 20, Short.front());
}

TEST_F(MenuItemLookTest, OnlyAShortCutWithTextWidensTheMenu) {
  TMenuItem* Item = Add("Item");
  struct Row {
    const char* Name;
    TShortCut ShortCut;
    bool Wider;
  } Rows[] = {{"none", scNone, false}, {"a key without a name", ShortCut(kKeyWin, ssCtrl), false},
              {"Ctrl+Z", ShortCut('Z', ssCtrl), true}};
  int32_t Plain = 0;
  for (const Row& R : Rows) {
    Item->SetShortCut(R.ShortCut);
    const int32_t Width = HB().ClientScreenRect(Open()).Width();
    Menu->CloseMenu();
    if (!Plain) Plain = Width;
    EXPECT_EQ(Width > Plain, R.Wider) << R.Name;
  }
}

// The items' states as a program uses them: a radio group whose items check themselves
// when chosen, and a disabled item that stays unchosen whatever it shows.
TEST_F(MenuItemLookTest, ChoosingRadioItemsMovesTheCheckAndADisabledItemNeverClicks) {
  for (const char* Caption : {"Small", "Large"}) {
    TMenuItem* Item = Add(Caption);
    Item->SetRadioItem(true);
    Item->SetOnClick([this, Item](TObject*) {
      Item->SetChecked(true);
      Fired.push_back(Item->Caption());
    });
  }
  TMenuItem* Off = Add("Off");
  Off->SetEnabled(false);
  Off->SetChecked(true);
  Off->SetShortCut(ShortCut('O', ssCtrl));
  Menu->Items(0)->SetChecked(true);

  Open();
  ClickRow(1);
  EXPECT_TRUE(Menu->Items(1)->Checked());
  EXPECT_FALSE(Menu->Items(0)->Checked());
  EXPECT_EQ(Fired, std::vector<std::string>{"Large"});

  // The next opening shows the new state.
  const WindowId W = Open();
  const std::vector<uint32_t> First = Pixels(W, MarkBox(0)), Second = Pixels(W, MarkBox(1));
  EXPECT_EQ(std::count(First.begin(), First.end(), Rgb(clMenu)), static_cast<long>(First.size()));
  EXPECT_GT(std::count(Second.begin(), Second.end(), Rgb(clMenuText)), 0);

  ClickRow(2);
  EXPECT_TRUE(Menu->IsOpen());
  EXPECT_EQ(Fired, std::vector<std::string>{"Large"});
  Off->Click();
  EXPECT_EQ(Fired, std::vector<std::string>{"Large"});
}

}  // namespace
