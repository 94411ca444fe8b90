// The control model: ownership, parents and stacking, bounds and visibility.
#include <gtest/gtest.h>

#include <cstdint>

#include "support/ProbeControls.h"
#include "support/Headless.h"

namespace {

using namespace platform;
using namespace testing_support;

// ---- ownership ----

class TTracked : public TComponent {
 public:
  TTracked(TComponent* Owner, std::string Name, Log* L) : TComponent(Owner), FName(std::move(Name)), FLog(L) {}
  // This body runs before the base destructor, which destroys the owned components, so an owner's
  // entry comes ahead of the entries of what it owns.
  ~TTracked() override { FLog->push_back("~" + FName); }
  // Addresses, not pointers: a note may name a component that is gone by the time the
  // notes are read.
  std::vector<std::pair<TOperation, std::uintptr_t>> Notes;

 protected:
  // The insert notice comes while the new component is still being built: only its
  // address may be used.
  void Notification(TComponent* C, TOperation Op) override {
    TComponent::Notification(C, Op);
    // The address is that of the TComponent base, so a test comparing against it has to convert
    // its pointer to TComponent* first.
    Notes.emplace_back(Op, reinterpret_cast<std::uintptr_t>(C));
  }

 private:
  std::string FName;
  Log* FLog;
};

TEST(Ownership, OwnerDestroysWhatItOwnsLastCreatedFirst) {
  Log L;
  auto* Root = new TTracked(nullptr, "root", &L);
  auto* A = new TTracked(Root, "a", &L);
  new TTracked(A, "a1", &L);
  new TTracked(Root, "b", &L);
  // Only direct possessions count: a1 belongs to a.
  EXPECT_EQ(Root->ComponentCount(), 2);
  delete Root;
  // The root logs first, then its components go in reverse order of creation: b, then a, which in
  // turn takes a1 with it.
  const Log Expected{"~root", "~b", "~a", "~a1"};
  EXPECT_EQ(L, Expected);
}

TEST(Ownership, ComponentDestroyedElsewhereLeavesItsOwnerAndTellsIt) {
  Log L;
  TTracked Root(nullptr, "root", &L);
  auto* A = new TTracked(&Root, "a", &L);
  // Taken while the component is alive, since the pointer may not be used after the delete.
  const auto Was = reinterpret_cast<std::uintptr_t>(static_cast<TComponent*>(A));
  delete A;
  EXPECT_EQ(Root.ComponentCount(), 0);
  // Exactly one notice each way: a second opRemove would fail the comparison as well.
  const std::vector<std::pair<TOperation, std::uintptr_t>> Expected{{opInsert, Was}, {opRemove, Was}};
  EXPECT_EQ(Root.Notes, Expected);
}

TEST(Ownership, NamesAreCheckedAndFound) {
  Log L;
  TTracked Root(nullptr, "root", &L);
  auto* A = new TTracked(&Root, "a", &L);
  A->SetName("Panel1");
  EXPECT_EQ(Root.FindComponent("Panel1"), A);
  auto* B = new TTracked(&Root, "b", &L);
  // A name is unique among the components of one owner, and it may neither start with a digit nor
  // contain a space.
  EXPECT_THROW(B->SetName("Panel1"), EComponentError);
  EXPECT_THROW(B->SetName("1x"), EComponentError);
  EXPECT_THROW(B->SetName("a b"), EComponentError);
}

// ---- parents, stacking, bounds, visibility ----

class ControlModelTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    MakeForm(400, 300);
    // The panel is 300 by 200 with its corner at (10, 20) in the form; the coordinate and repaint
    // tests count on that offset.
    Panel = new TProbePanel(Form, Form, "panel", &L, Rect(10, 20, 310, 220));
  }
  // The children from the back of the stack to the front.
  std::vector<TControl*> Order() const {
    std::vector<TControl*> V;
    for (int I = 0; I < Panel->ControlCount(); ++I) V.push_back(Panel->Controls(I));
    return V;
  }
  Log L;
  TProbePanel* Panel = nullptr;
};

TEST_F(ControlModelTest, ParentingAppendsAndStackingMovesToEitherEnd) {
  auto* A = new TProbe(Form, Panel, "a", &L, Rect(0, 0, 10, 10));
  auto* B = new TProbe(Form, Panel, "b", &L, Rect(0, 0, 10, 10));
  auto* C = new TProbe(Form, Panel, "c", &L, Rect(0, 0, 10, 10));
  auto* W = new TProbePanel(Form, Panel, "w", &L, Rect(0, 0, 10, 10));
  // Parenting puts a new child at the end of the list, which is the front.
  EXPECT_EQ(Order(), (std::vector<TControl*>{A, B, C, W}));
  A->BringToFront();
  // The front for a windowless child is the last place before the windowed ones, so A stops at
  // index 2, below W.
  EXPECT_EQ(Order(), (std::vector<TControl*>{B, C, A, W}));  // windowed stay above
  C->SendToBack();
  EXPECT_EQ(Order(), (std::vector<TControl*>{C, B, A, W}));
  B->SetParent(Panel);  // same parent: nothing
  EXPECT_EQ(Order(), (std::vector<TControl*>{C, B, A, W}));
  B->SetParent(Form);
  EXPECT_EQ(Order(), (std::vector<TControl*>{C, A, W}));
  EXPECT_EQ(B->Parent(), Form);
  B->SetParent(nullptr);
  B->BringToFront();  // no parent: nothing
  EXPECT_EQ(B->Parent(), nullptr);
}

TEST_F(ControlModelTest, AControlCannotBecomeItsOwnAncestor) {
  auto* Inner = new TProbePanel(Form, Panel, "inner", &L, Rect(0, 0, 10, 10));
  // Either call would close a loop in the parent chain, so both must throw and leave the old
  // parent in place.
  EXPECT_THROW(Panel->SetParent(Inner), EInvalidOperation);
  EXPECT_THROW(Panel->SetParent(Panel), EInvalidOperation);
  EXPECT_EQ(Panel->Parent(), Form);
}

TEST_F(ControlModelTest, DestroyedControlLeavesItsParent) {
  auto* A = new TProbe(Form, Panel, "a", &L, Rect(0, 0, 10, 10));
  delete A;
  EXPECT_EQ(Panel->ControlCount(), 0);
  // The form owned both the panel and A, so the delete has to take A off the owner's list as well
  // as the parent's.
  EXPECT_EQ(Form->ComponentCount(), 1);  // the panel
}

TEST_F(ControlModelTest, ContainerDestroysItsChildrenWhoeverOwnsThem) {
  Log Dead;
  struct TDying : TProbe {
    Log* D;
    TDying(TComponent* O, TWinControl* P, Log* L, Log* DL) : TProbe(O, P, "x", L, Rect(0, 0, 5, 5)), D(DL) {}
    ~TDying() override { D->push_back("gone"); }
  };
  // Owner and parent differ here: Keeper owns the child while the panel contains it, and the
  // panel's destruction decides.
  TComponent Keeper(nullptr);
  new TDying(&Keeper, Panel, &L, &Dead);
  delete Panel;
  Panel = nullptr;
  EXPECT_EQ(Dead, Log{"gone"});
  // The child must also leave its owner's list, or Keeper would destroy it a second time at the
  // end of the test.
  EXPECT_EQ(Keeper.ComponentCount(), 0);
}

TEST_F(ControlModelTest, SetBoundsStoresValuesUnchangedAndEqualValuesDoNothing) {
  auto* A = new TProbe(Form, Panel, "a", &L, Rect(0, 0, 10, 10));
  // Negative sizes and the ends of the integer range are kept as given, neither clamped nor
  // normalised, even where left plus width would overflow.
  struct Row {
    int32_t L, T, W, H;
  } Rows[] = {{5, 6, 7, 8}, {-5, -6, -7, -8}, {0, 0, 0, 0}, {INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN}};
  for (const Row& R : Rows) {
    A->SetBounds(R.L, R.T, R.W, R.H);
    EXPECT_EQ(A->Left(), R.L);
    EXPECT_EQ(A->Top(), R.T);
    EXPECT_EQ(A->Width(), R.W);
    EXPECT_EQ(A->Height(), R.H);
  }
  A->SetBounds(20, 30, 40, 50);
  // The paint clears what the earlier moves left dirty, so dirt found after the repeated call
  // could come only from that call.
  Paint();
  HB().TakePresented(Win());
  A->SetBounds(20, 30, 40, 50);
  EXPECT_FALSE(Form->HasDirty());
}

TEST_F(ControlModelTest, SetBoundsRepaintsTheAreaLeftAndTheAreaEntered) {
  auto* A = new TProbe(Form, Panel, "a", &L, Rect(0, 0, 10, 10));
  Paint();
  // Drops the rectangles of the first paint, so the next take holds just what the move repainted.
  HB().TakePresented(Win());
  A->SetBounds(100, 50, 20, 20);
  Paint();
  const auto P = HB().TakePresented(Win());
  // Panel origin (10, 20): the old area (10, 20, 20, 30), the new (110, 70, 130, 90).
  auto Covers = [&](TRect R) {
    return std::any_of(P.begin(), P.end(), [&](const TRect& Q) {
      return Q.Left <= R.Left && Q.Top <= R.Top && Q.Right >= R.Right && Q.Bottom >= R.Bottom;
    });
  };
  EXPECT_TRUE(Covers(Rect(10, 20, 20, 30)));
  EXPECT_TRUE(Covers(Rect(110, 70, 130, 90)));
  // The point (60, 50) lies between the two areas but inside their bounding box (10, 20, 130, 90),
  // so repainting that one big box would fail here.
  for (const TRect& Q : P) EXPECT_FALSE(Q.Left <= 60 && Q.Right > 60 && Q.Top <= 50 && Q.Bottom > 50) << "repainted more than needed";
}

TEST_F(ControlModelTest, WritersOfLeftTopWidthHeightGoThroughSetBounds) {
  struct TCounting : TProbe {
    using TProbe::TProbe;
    int Calls = 0;
    // Counts virtual calls: a setter that stored its field directly would bypass an override like
    // this one and leave the count short of 4.
    void SetBounds(int32_t A, int32_t B, int32_t C, int32_t D) override {
      ++Calls;
      TProbe::SetBounds(A, B, C, D);
    }
  };
  auto* A = new TCounting(Form, Panel, "a", &L, Rect(0, 0, 10, 10));
  A->Calls = 0;
  A->SetLeft(1);
  A->SetTop(2);
  A->SetWidth(3);
  A->SetHeight(4);
  EXPECT_EQ(A->Calls, 4);
  // Left 1 plus width 3 gives right 4, and top 2 plus height 4 gives bottom 6.
  EXPECT_EQ(A->BoundsRect(), Rect(1, 2, 4, 6));
}

TEST_F(ControlModelTest, VisibleChangedArrivesAfterTheStore) {
  auto* A = new TProbe(Form, Panel, "a", &L, Rect(0, 0, 10, 10));
  // Drops whatever creation logged.
  L.clear();
  A->SetVisible(false);
  A->SetVisible(false);
  A->SetVisible(true);
  // Each entry carries the value in force when the notice arrives, which is already the new one.
  // The repeated SetVisible(false) changes nothing and gives no entry.
  const Log Expected{"a.visiblechanged(0)", "a.visiblechanged(1)"};
  EXPECT_EQ(L, Expected);
}

TEST_F(ControlModelTest, ClientToParentAndToScreen) {
  auto* A = new TProbe(Form, Panel, "a", &L, Rect(30, 40, 50, 60));
  EXPECT_EQ(A->ClientToParent({3, 2}), (TPoint{33, 42}));
  // Each level adds its origin: (3, 2) plus A's (30, 40) is (33, 42) in the panel, and the panel's
  // (10, 20) makes it (43, 62) in the form.
  EXPECT_EQ(A->ClientToParent({3, 2}, Form), (TPoint{43, 62}));
  // The form's client area is at (100, 50) on the screen.
  EXPECT_EQ(A->ClientToScreen({3, 2}), (TPoint{143, 112}));
  EXPECT_EQ(A->ScreenToClient({143, 112}), (TPoint{3, 2}));
  EXPECT_EQ(Panel->ClientToScreen({0, 0}), (TPoint{110, 70}));
}

TEST_F(ControlModelTest, AlignedChildrenFollowTheirParent) {
  auto* Top = new TProbePanel(Form, Form, "top", &L, Rect(0, 0, 50, 45));
  Top->SetAlign(alTop);
  Panel->SetAlign(alClient);
  // The top-aligned panel keeps its height of 45 and gets the full width, and the client-aligned
  // one fills the rest.
  EXPECT_EQ(Top->BoundsRect(), Rect(0, 0, 400, 45));
  EXPECT_EQ(Panel->BoundsRect(), Rect(0, 45, 400, 300));
  HB().Resize(Win(), {500, 400});
  // The backend only reports the new size; the form realigns its children when the message is
  // processed.
  Application->ProcessMessages();
  EXPECT_EQ(Form->ClientWidth(), 500);
  EXPECT_EQ(Top->BoundsRect(), Rect(0, 0, 500, 45));
  EXPECT_EQ(Panel->BoundsRect(), Rect(0, 45, 500, 400));
}

}  // namespace

namespace {

// The watches run in opposite directions between the same two components. Ending one must leave
// the other, so A still hears of B's end, and exactly once.
TEST(FreeNotification, TwoWatchesBetweenTheSamePairDoNotCancelEachOther) {
  struct TWatcher : platform::TComponent {
    using TComponent::TComponent;
    int Told = 0;
    void Notification(TComponent* C, platform::TOperation Op) override {
      TComponent::Notification(C, Op);
      // Only removals are counted.
      if (Op == platform::opRemove) ++Told;
    }
  };
  TWatcher A(nullptr);
  auto* B = new TWatcher(nullptr);
  A.FreeNotification(B);
  B->FreeNotification(&A);
  A.RemoveFreeNotification(B);  // one of the two watches ends
  delete B;
  EXPECT_EQ(A.Told, 1);
}

}  // namespace

namespace {

using namespace platform;
using namespace testing_support;

class DegenerateSizeTest : public HeadlessTest {};

// A control of zero or negative size is still painted, so that it can repair itself
// in its paint.
TEST_F(DegenerateSizeTest, ControlsOfZeroOrNegativeSizeArePainted) {
  MakeForm(200, 200);
  Log L;
  struct Row {
    int32_t W, H;
  } Rows[] = {{0, 50}, {50, 0}, {0, 0}, {-30, 20}, {20, -30}};
  for (const Row& R : Rows) {
    // Bounds takes left, top, width and height, so the last rows describe boxes that reach left of
    // or above (50, 50).
    auto* P = new TProbe(Form, Form, "p", &L, Bounds(50, 50, R.W, R.H));
    Paint();
    EXPECT_EQ(P->PaintCount, 1) << R.W << "x" << R.H;
    // Removed before the next row, so each paint meets a single probe.
    delete P;
  }
}

}  // namespace

namespace {

using namespace platform;
using namespace testing_support;

class ChildBoxesTest : public HeadlessTest {};

// The compact boxes that painting and hit testing read must follow every change of a
// child's bounds, visibility and place in the list.
TEST_F(ChildBoxesTest, BoxesFollowBoundsVisibilityAndStacking) {
  MakeForm(300, 300);
  Log L;
  std::vector<TProbe*> P;
  // Neighbours are offset by (10, 5) and 20 pixels in size, so they overlap and stacking matters.
  for (int I = 0; I < 6; ++I) P.push_back(new TProbe(Form, Form, "p", &L, Bounds(I * 10, I * 5, 20, 20)));
  auto Check = [&](const char* Step) {
    const auto& C = Form->GraphicControls();
    const auto& B = Form->GraphicBoxes();
    // The two lists are matched by index, so a length mismatch would make the comparison below
    // meaningless.
    ASSERT_EQ(C.size(), B.size()) << Step;
    for (size_t I = 0; I < C.size(); ++I) {
      const TControl* X = C[I];
      // A box is the normalised area, at least one pixel each way, and empty for a hidden child.
      // For P[2] below, left 50 with width -30 and top 60 with height 0 give (20, 60, 50, 61).
      TRect Want = X->Visible() ? Bounds(std::min(X->Left(), X->Left() + X->Width()), std::min(X->Top(), X->Top() + X->Height()),
                                         std::max(1, std::abs(X->Width())), std::max(1, std::abs(X->Height())))
                                : TRect{};
      EXPECT_EQ((TRect{B[I].Left, B[I].Top, B[I].Right, B[I].Bottom}), Want) << Step << " at " << I;
    }
  };
  Check("created");
  P[2]->SetBounds(50, 60, -30, 0);
  P[4]->SetVisible(false);
  Check("bounds and visibility");
  P[1]->BringToFront();
  // The order is now 5, 0, 2, 3, 4, 1 from back to front, so nearly every box has changed its
  // index.
  P[5]->SendToBack();
  Check("stacking");
  // P[3] dangles from here on and is not used again; the later checks go by the form's own list.
  delete P[3];
  Check("removal");
  P[0]->SetParent(nullptr);
  Check("reparenting");
  // Parenting again appends, so P[0] comes back at the front and not in its old place.
  P[0]->SetParent(Form);
  P[4]->SetVisible(true);
  Check("back");
  // A press finds the topmost child through the boxes.
  EXPECT_EQ(Form->ControlAtPos({5, 5}, false), P[0]);
  // The point lies in both P[4], which spans (40, 20) to (60, 40), and P[5], which spans (50, 25)
  // to (70, 45), so the stacking decides.
  EXPECT_EQ(Form->ControlAtPos({55, 30}, false), P[4]);  // above P[5], sent to the back
  delete P[0];
}

}  // namespace
