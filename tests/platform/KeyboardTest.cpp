// Keys through the backend's input entry: the form's preview, windowless children that
// want keys, and Tab moving the focus through a form in tab order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ExtCtrls.h"
#include "platform/StdCtrls.h"
#include "support/Headless.h"
#include "support/ProbeControls.h"

namespace {

using namespace platform;
using namespace testing_support;

// The demo's layout: a tool strip with a button, and a work area.
class TabOrder : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    MakeForm(623, 411);
    // The form owns the controls, while SetParent decides where each one sits and whose tab order
    // it joins.
    Strip = new TPanel(Form);
    Strip->SetParent(Form);
    Strip->SetAlign(alTop);
    Strip->SetHeight(45);
    Strip->SetTabOrder(0);
    Button = new TButton(Form);
    Button->SetParent(Strip);
    // Strip is aligned to the top, so its origin is the form's and these bounds are form
    // coordinates too. The focus rectangle check at (11, 10) depends on that.
    Button->SetBounds(8, 7, 75, 25);
    Button->SetTabOrder(0);
    Work = new TPanel(Form);
    Work->SetParent(Form);
    Work->SetAlign(alClient);
    Work->SetTabOrder(1);
    Paint();
  }
  TPanel* Strip = nullptr;
  TButton* Button = nullptr;
  TPanel* Work = nullptr;
};

TEST_F(TabOrder, TabLeavesThePanelAnElementPressMadeActiveForTheButton) {
  // Work comes last in tab order and has no stop inside, so Tab has to wrap round to Strip and its
  // button.
  Form->SetActiveControl(Work);  // what a press on an element of the work area does
  Key(VK_TAB);
  EXPECT_EQ(Form->ActiveControl(), Button);
  Key(VK_TAB);  // the button is the only stop: it stays
  EXPECT_EQ(Form->ActiveControl(), Button);
}

TEST_F(TabOrder, TabAndShiftTabCycleThroughTheStopsInTabOrder) {
  auto* Second = new TButton(Form);
  Second->SetParent(Strip);
  Second->SetBounds(100, 7, 75, 25);
  Second->SetTabOrder(1);
  // Inner needs no tab order of its own: it is alone in Work, and Work (1) follows Strip (0), so
  // Inner comes after both of Strip's buttons.
  auto* Inner = new TButton(Form);
  Inner->SetParent(Work);
  Inner->SetBounds(10, 10, 75, 25);
  // An invisible button must be skipped, so it never appears in Seen.
  auto* Hidden = new TButton(Form);
  Hidden->SetParent(Strip);
  Hidden->SetBounds(200, 7, 75, 25);
  Hidden->SetVisible(false);
  Paint();
  std::vector<TWinControl*> Seen;
  // Four presses for three stops: the last one shows the wrap from Inner back to Button.
  for (int I = 0; I < 4; ++I) {
    Key(VK_TAB);
    Seen.push_back(Form->ActiveControl());
  }
  EXPECT_EQ(Seen, (std::vector<TWinControl*>{Button, Second, Inner, Button}));
  // The loop ended on Button, the first stop, so going backwards wraps to Inner and then reaches
  // Second.
  Key(VK_TAB, ssShift);
  EXPECT_EQ(Form->ActiveControl(), Inner);
  Key(VK_TAB, ssShift);
  EXPECT_EQ(Form->ActiveControl(), Second);
}

TEST_F(TabOrder, AButtonReachedByTabShowsItsFocusAndSpaceOrEnterPressIt) {
  int Clicks = 0;
  Button->SetOnClick([&](TObject*) { ++Clicks; });
  Key(VK_TAB);
  // An assertion that stops the test, since the pixel and the two key presses below mean nothing
  // unless Button has the focus.
  ASSERT_EQ(Form->ActiveControl(), Button);
  // The dotted focus rectangle, three pixels in.
  EXPECT_EQ(PixelAt(8 + 3, 7 + 3), Rgb(Form->EffectiveFont().Color()));
  Key(VK_SPACE);
  Key(VK_RETURN);
  EXPECT_EQ(Clicks, 2);
}

TEST_F(TabOrder, ATabAControlTakesStaysWithIt) {
  Form->SetActiveControl(Work);
  // Key is passed by reference, and setting it to 0 takes the key. Without this handler the same
  // Tab would move the focus to Button.
  Work->SetOnKeyDown([](TObject*, int32_t& Key, TShiftState) {
    if (Key == VK_TAB) Key = 0;
  });
  Key(VK_TAB);
  EXPECT_EQ(Form->ActiveControl(), Work);
}

TEST_F(TabOrder, KeyPreviewLetsTheFormSeeAndTakeKeysFirst) {
  std::vector<std::string> Seen;
  Form->SetOnKeyDown([&](TObject*, int32_t& Key, TShiftState Shift) {
    // Logged before the key is zeroed, so the form's entry shows the code it received: 90 for 'Z',
    // 65 for 'A'.
    Seen.push_back("form " + std::to_string(Key) + (Shift.Contains(ssCtrl) ? " ctrl" : ""));
    if (Key == 'Z') Key = 0;
  });
  Work->SetOnKeyDown([&](TObject*, int32_t& Key, TShiftState) { Seen.push_back("work " + std::to_string(Key)); });
  Form->SetActiveControl(Work);
  Key('Z', ssCtrl);
  EXPECT_EQ(Seen, (std::vector<std::string>{"work 90"}));  // no preview: the focused control only
  Seen.clear();
  Form->SetKeyPreview(true);
  Key('Z', ssCtrl);
  Key('A');
  EXPECT_EQ(Seen, (std::vector<std::string>{"form 90 ctrl", "form 65", "work 65"}));
}

// A windowless child that takes the keys while Wants is set, and logs them.
class TKeyProbe : public TGraphicControl {
 public:
  // The log is borrowed, not owned, and must outlive the last key sent to the probe.
  TKeyProbe(TComponent* Owner, TWinControl* Parent, std::string Name, Log* L)
      : TGraphicControl(Owner), FName(std::move(Name)), FLog(L) {
    SetParent(Parent);
  }
  bool Wants = true;
  // Wants decides whether the probe is offered a key, Takes whether an offered key ends there. A
  // probe that wants but does not take still logs it.
  bool Takes = true;
  bool WantsKeys() const override { return Wants; }
  void WndProc(TMessage& M) override {
    // WParam carries the key code and LParam the bits of the shift state. The base class sees no
    // key-down message, taken or not; a Result left unset lets the key go on to the next
    // candidate.
    if (M.Msg == WM_KEYDOWN) {
      FLog->push_back(FName + " " + std::to_string(M.WParam) +
                      (TShiftState::FromBits(static_cast<uint16_t>(M.LParam)).Contains(ssShift) ? " shift" : ""));
      if (Takes) M.Result = 1;
      return;
    }
    TGraphicControl::WndProc(M);
  }

 private:
  std::string FName;
  Log* FLog;
};

TEST_F(TabOrder, WindowlessChildrenThatWantKeysGetThemFirstTopmostFirst) {
  Log L;
  auto* Low = new TKeyProbe(Form, Work, "low", &L);
  // Created after Low in the same parent, so it lies above it and is asked first.
  auto* High = new TKeyProbe(Form, Work, "high", &L);
  Work->SetOnKeyDown([&](TObject*, int32_t& Key, TShiftState) { L.push_back("work " + std::to_string(Key)); });
  Form->SetActiveControl(Work);
  Key(VK_LEFT, ssShift);
  EXPECT_EQ(L, (Log{"high 37 shift"}));
  L.clear();
  // High now logs the key but lets it pass. Low takes it, so Work's handler still sees nothing.
  High->Takes = false;
  Key(VK_LEFT);
  EXPECT_EQ(L, (Log{"high 37", "low 37"}));
  L.clear();
  Low->Wants = High->Wants = false;
  Key(VK_LEFT);
  EXPECT_EQ(L, (Log{"work 37"}));
  L.clear();
  High->Wants = true;
  // Low still wants no keys and High is hidden, so wanting keys is not enough: the key goes to
  // Work.
  High->SetVisible(false);
  Key(VK_LEFT);
  EXPECT_EQ(L, (Log{"work 37"}));
}

}  // namespace
