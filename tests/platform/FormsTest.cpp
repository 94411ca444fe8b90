// Forms, scroll boxes, posted messages and the application loop.
#include <gtest/gtest.h>

#include "platform/Windows.h"
#include "support/ProbeControls.h"
#include "support/Headless.h"

namespace {

using namespace platform;
using namespace testing_support;

class FormsTest : public HeadlessTest {
 protected:
  // The base class must be set up first, since MakeForm builds on it. Form then points to a form
  // of 400 by 300.
  void SetUp() override {
    HeadlessTest::SetUp();
    MakeForm(400, 300);
  }
  // The probes receive the address of this log and add their entries through it.
  Log L;
};

TEST_F(FormsTest, ActiveControlRefusesTheFormAndControlsThatCannotTakeFocus) {
  auto* Panel = new TProbePanel(Form, Form, "p", &L, Rect(0, 0, 50, 50));
  Form->SetActiveControl(Panel);
  EXPECT_EQ(Form->ActiveControl(), Panel);
  // Every refusal below throws, and the check after the last one shows that the earlier active
  // control is still in place.
  EXPECT_THROW(Form->SetActiveControl(Form), EInvalidOperation);

  auto* Hidden = new TProbePanel(Form, Form, "h", &L, Rect(0, 0, 50, 50));
  Hidden->SetVisible(false);
  EXPECT_THROW(Form->SetActiveControl(Hidden), EInvalidOperation);

  // InHidden is not hidden itself. It cannot take the focus because its parent is hidden, so the
  // check has to look up the chain of parents.
  auto* InHidden = new TProbePanel(Form, Hidden, "ih", &L, Rect(0, 0, 5, 5));
  EXPECT_FALSE(InHidden->CanFocus());
  EXPECT_THROW(Form->SetActiveControl(InHidden), EInvalidOperation);

  TForm Other(nullptr);
  auto* Foreign = new TProbePanel(&Other, &Other, "f", &L, Rect(0, 0, 5, 5));
  EXPECT_THROW(Form->SetActiveControl(Foreign), EInvalidOperation);
  EXPECT_EQ(Form->ActiveControl(), Panel);

  // Deleting the active control must clear the form's pointer to it, or ActiveControl would return
  // freed memory.
  delete Panel;
  EXPECT_EQ(Form->ActiveControl(), nullptr);
}

TEST_F(FormsTest, GetParentFormFindsTheTopForm) {
  auto* Panel = new TProbePanel(Form, Form, "p", &L, Rect(0, 0, 50, 50));
  auto* Probe = new TProbe(Form, Panel, "a", &L, Rect(0, 0, 5, 5));
  EXPECT_EQ(GetParentForm(Probe), Form);
  // Without a parent the search upwards has no form to reach, and the answer is null instead of an
  // error.
  TProbe Loose(nullptr, nullptr, "loose", &L, Rect(0, 0, 5, 5));
  EXPECT_EQ(GetParentForm(&Loose), nullptr);
}

TEST_F(FormsTest, PostedMessagesWaitAndArriveInOrder) {
  auto* A = new TProbePanel(Form, Form, "a", &L, Rect(0, 0, 50, 50));
  auto* B = new TProbePanel(Form, Form, "b", &L, Rect(0, 0, 50, 50));
  // The posts alternate between two windows, so the expected order 1, 2, 3 proves a single queue.
  // Delivery grouped by window would give 1, 3, 2. The log shows the message number less WM_APP.
  EXPECT_TRUE(PostMessageW(A->Handle(), WM_APP + 1, 11, 0));
  EXPECT_TRUE(PostMessageW(B->Handle(), WM_APP + 2, 22, 0));
  EXPECT_TRUE(PostMessageW(A->Handle(), WM_APP + 3, 33, 0));
  EXPECT_TRUE(L.empty()) << "posting must not deliver";
  Application->ProcessMessages();
  const Log Expected{"a.msg(1,11)", "b.msg(2,22)", "a.msg(3,33)"};
  EXPECT_EQ(L, Expected);
}

TEST_F(FormsTest, PostToAMissingWindowFailsAndAGoneOneIsDropped) {
  EXPECT_FALSE(PostMessageW(0xDEAD, WM_APP, 0, 0));
  auto* A = new TProbePanel(Form, Form, "a", &L, Rect(0, 0, 50, 50));
  // The post succeeds because the window exists at that moment. It is gone before the queue is
  // processed, so the message must be discarded without touching the deleted control.
  EXPECT_TRUE(PostMessageW(A->Handle(), WM_APP, 0, 0));
  delete A;
  Application->ProcessMessages();
  EXPECT_TRUE(L.empty());
}

TEST_F(FormsTest, HandleIsMadeOnFirstReadParentsFirst) {
  TForm Loose(nullptr);
  auto* Outer = new TProbePanel(&Loose, &Loose, "o", &L, Rect(0, 0, 50, 50));
  auto* Inner = new TProbePanel(&Loose, Outer, "i", &L, Rect(0, 0, 5, 5));
  // Constructing controls and giving them parents makes no window yet.
  EXPECT_FALSE(Loose.HandleAllocated());
  const HWND H = Inner->Handle();
  EXPECT_TRUE(Outer->HandleAllocated());
  EXPECT_TRUE(Loose.HandleAllocated());
  // Handles from this backend grow as windows are made, so a smaller one means an earlier window.
  // Asking for the innermost handle made the form first, then Outer, then Inner.
  EXPECT_LT(Loose.Handle(), Outer->Handle());
  EXPECT_LT(Outer->Handle(), H);
  EXPECT_EQ(TWinControl::FindControl(H), Inner);
}

TEST_F(FormsTest, CloseRequestEndsRunAndTheFormIsDestroyedAfterTheLoop) {
  struct TOwnedForm : TForm {
    using TForm::TForm;
    Log* Dead = nullptr;
    // Dead has to be set before the form is destroyed, because the destructor writes through it
    // without a check.
    ~TOwnedForm() override { Dead->push_back("destroyed"); }
  };
  TOwnedForm* Main = nullptr;
  Log Dead;
  // CreateForm constructs the form itself, so the resource loader is the place where the test can
  // reach it and set Dead. The cast holds because no other form is created while this loader is
  // installed. It captures a local by reference and is removed right after.
  Application->SetFormResourceLoader([&](TCustomForm* F) { static_cast<TOwnedForm*>(F)->Dead = &Dead; });
  Application->CreateForm(Main);
  Application->SetFormResourceLoader({});
  ASSERT_EQ(Application->MainForm(), Main);
  Main->Show();
  // The close is requested before Run, so the loop finds the request waiting and can return.
  HB().Close(Main->Window());
  Application->Run();
  EXPECT_EQ(Dead, Log{"destroyed"});
  EXPECT_EQ(Application->MainForm(), nullptr);
}

TEST_F(FormsTest, MainFormCenteredOnTheScreen) {
  TForm* Main = nullptr;
  Application->CreateForm(Main);
  Main->SetPosition(poMainFormCenter);
  // The position given here must be replaced when the form is shown, while the size stays. On a
  // 1920 by 1080 screen the halves round down: 1297 / 2 is 648 and 669 / 2 is 334.
  Main->SetBounds(469, 190, 623, 411);
  Main->Show();
  EXPECT_EQ(Main->Left(), (1920 - 623) / 2);
  EXPECT_EQ(Main->Top(), (1080 - 411) / 2);
  EXPECT_EQ(HB().ClientScreenRect(Main->Window()), Bounds((1920 - 623) / 2, (1080 - 411) / 2, 623, 411));
}

TEST_F(FormsTest, CaptionIsTheWindowTitle) {
  Form->SetCaption("生成");
  EXPECT_EQ(HB().WindowTitle(Win()), "生成");
}

// ---- scroll boxes ----

class ScrollBoxTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    MakeForm(400, 300);
    Box = new TScrollBox(Form);
    Box->SetParent(Form);
    Box->SetBounds(0, 0, 200, 100);
    A = new TProbe(Form, Box, "a", &L, Rect(10, 20, 60, 70));
    // B reaches to 350 across and 300 down, well past the box of 200 by 100. The furthest scroll
    // positions are therefore 350 - 200 = 150 and 300 - 100 = 200.
    B = new TProbe(Form, Box, "b", &L, Rect(300, 250, 350, 300));
  }
  Log L;
  TScrollBox* Box = nullptr;
  TProbe *A = nullptr, *B = nullptr;
};

TEST_F(ScrollBoxTest, AutoScrollRangesComeFromTheChildren) {
  EXPECT_TRUE(Box->AutoScroll());
  EXPECT_EQ(Box->HorzScrollBar().Range(), 350);
  EXPECT_EQ(Box->VertScrollBar().Range(), 300);
  Box->SetAutoScroll(false);
  EXPECT_EQ(Box->HorzScrollBar().Range(), 0);
  EXPECT_EQ(Box->VertScrollBar().Range(), 0);
  // Switching it on again must work the ranges out from the children anew, since they were zero in
  // between.
  Box->SetAutoScroll(true);
  EXPECT_EQ(Box->HorzScrollBar().Range(), 350);
}

TEST_F(ScrollBoxTest, PositionClampsAndMovesEveryChildByTheDifference) {
  // 1000 is cut to 150, the range less the width of the box, and 149 lies just inside that limit.
  // The offsets are checked against the original places, so an error that adds up over several
  // moves would show.
  struct Row {
    int32_t Asked, Got;
  } Rows[] = {{50, 50}, {-5, 0}, {1000, 150}, {149, 149}};
  int32_t Was = 0;
  for (const Row& R : Rows) {
    Box->HorzScrollBar().SetPosition(R.Asked);
    EXPECT_EQ(Box->HorzScrollBar().Position(), R.Got) << R.Asked;
    EXPECT_EQ(A->Left(), 10 - R.Got);
    EXPECT_EQ(B->Left(), 300 - R.Got);
    Was = R.Got;
  }
  (void)Was;
  Box->VertScrollBar().SetPosition(500);
  EXPECT_EQ(Box->VertScrollBar().Position(), 200);
  EXPECT_EQ(A->Top(), 20 - 200);
}

TEST_F(ScrollBoxTest, WritingRangeSwitchesAutoScrollOffAndKeepsTheRange) {
  Box->VertScrollBar().SetRange(1000);
  EXPECT_FALSE(Box->AutoScroll());
  EXPECT_EQ(Box->VertScrollBar().Range(), 1000);
  // 800 is allowed because the range of 1000 less the height of 100 leaves 900. With a range of
  // 150 just 50 is left, and the children must move back along with the position.
  Box->VertScrollBar().SetPosition(800);
  EXPECT_EQ(Box->VertScrollBar().Position(), 800);
  Box->VertScrollBar().SetRange(150);  // position clamps to the new extent
  EXPECT_EQ(Box->VertScrollBar().Position(), 50);
  EXPECT_EQ(A->Top(), 20 - 50);
}

}  // namespace

namespace {

using namespace platform;
using namespace testing_support;

class FormRepaintTest : public HeadlessTest {};

TEST_F(FormRepaintTest, ChangingTheFormsColourOrFontRepaintsIt) {
  MakeForm(100, 80);
  Form->SetColor(clWhite);
  Paint();
  EXPECT_EQ(PixelAt(50, 40), 0xFFFFFFu);
  Form->SetColor(clBlue);
  EXPECT_TRUE(Form->HasDirty());
  Paint();
  // PixelAt puts red in the highest byte, whereas a TColor has blue there, so clBlue reads back as
  // 0x0000FF.
  EXPECT_EQ(PixelAt(50, 40), 0x0000FFu);
  // The height is changed on the font object and not through the form, so the font has to tell the
  // form that it must repaint.
  Form->Font().SetHeight(-20);
  EXPECT_TRUE(Form->HasDirty());
}

}  // namespace

namespace {

using namespace platform;
using namespace testing_support;

class FormDestroyTest : public HeadlessTest {};

struct TMyForm : TForm {
  using TForm::TForm;
  const char* ClassName() const override { return "TMyForm"; }
};

TEST_F(FormDestroyTest, DestroyEventRunsWhileTheFormIsStillWhole) {
  TMyForm* F = nullptr;
  Application->CreateForm(F);
  bool Whole = false;
  int Fired = 0;
  F->SetOnDestroy([&](TObject* Sender) {
    ++Fired;
    // The cast succeeds only while the TMyForm part still exists. Once its destructor has
    // finished, the object counts as its base class and the cast gives null, so an event fired
    // from a base destructor would fail here.
    Whole = dynamic_cast<TMyForm*>(Sender) != nullptr;
  });
  Application->SetBackend(std::make_unique<HeadlessBackend>());  // destroys the forms it owns
  // The old backend is gone, so the fixture's pointer must be set to the new one before anything
  // else uses it. F is no longer valid either.
  Backend_ = static_cast<HeadlessBackend*>(&Application->GetBackend());
  EXPECT_EQ(Fired, 1);
  EXPECT_TRUE(Whole);

  // The second way out is a form without an owner, released with Free. Whole is reset before that,
  // so the result of the first part cannot pass for this one.
  auto* G = new TMyForm(nullptr);
  G->SetOnDestroy([&](TObject* Sender) { Whole = dynamic_cast<TMyForm*>(Sender) != nullptr; });
  Whole = false;
  Free(G);
  EXPECT_TRUE(Whole);
}

}  // namespace

namespace {

using namespace platform;
using namespace testing_support;

class FormExtremesTest : public HeadlessTest {};

TEST_F(FormExtremesTest, ExtremeSizesAreLimitedAndAlignedChildrenStayDefined) {
  MakeForm(200, 100);
  auto* Bottom = new TPanel(Form);
  Bottom->SetParent(Form);
  Bottom->SetAlign(alBottom);
  // Negative sizes become 0 and huge ones stop at kMaxWindowExtent. The ordinary last row shows
  // that the form takes normal sizes again after both extremes.
  struct Row {
    int32_t W, H, WantW, WantH;
  } Rows[] = {{INT32_MIN, INT32_MIN, 0, 0}, {INT32_MAX, INT32_MAX, TCustomForm::kMaxWindowExtent, TCustomForm::kMaxWindowExtent}, {300, 200, 300, 200}};
  for (const Row& R : Rows) {
    Form->SetBounds(10, 10, R.W, R.H);
    EXPECT_EQ(Form->Width(), R.WantW);
    EXPECT_EQ(Form->Height(), R.WantH);
    // The top of a bottom-aligned panel depends on its own height as well as the form's, so the
    // largest possible height is tried against each form size, including 0.
    Bottom->SetHeight(INT32_MAX);  // realigned without overflow
    Paint();
  }
}

}  // namespace
