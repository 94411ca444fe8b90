// Raising and lowering an element together with its adornments and one extra control.
#include <vector>

#include "support/ElementFixture.h"

namespace components_test {
namespace {

// Checks the bottom-to-top order of a panel's controls after an element is raised or lowered,
// alone or with one extra control. The fixture puts the plain shapes Below, X and Above around the
// element, and the tests compare the panel's list after BringToFront or SendToBack with an
// expected one. Some post a message beforehand, whose handler runs in the middle of the restacking
// and records the order or deletes a control.
class Stacking : public ElementTest {
 protected:
  void SetUp() override {
    ElementTest::SetUp();
    Below = new TShape(Form);
    Below->SetParent(Panel);
    E = Add(100, 100, 80, 60);
    X = new TShape(Form);
    X->SetParent(Panel);
    Above = new TShape(Form);
    Above->SetParent(Panel);
  }
  // The element's group, bottom first, with X where given.
  std::vector<TControl*> Group(bool WithX) const {
    // With X, the band lies under it, which is the order SendToBack(X) leaves. BringToFront(X)
    // puts X under the band, so that test spells its order out.
    std::vector<TControl*> G{E};
    G.push_back(E->RubberBand());
    if (WithX) G.push_back(X);
    for (int I = 0; I < 8; ++I) G.push_back(Probe::Handle(*E, I));
    return G;
  }
  std::vector<TControl*> List() const { return Panel->GraphicControls(); }

  TShape *Below = nullptr, *X = nullptr, *Above = nullptr;
  TkxBaseDragResize* E = nullptr;
};

TEST_F(Stacking, BringToFrontPutsHandlesOnTopThenBandThenElement) {
  E->BringToFront();
  // X is not passed here, so it keeps its place between Below and Above.
  std::vector<TControl*> Expected{Below, X, Above};
  for (TControl* C : Group(false)) Expected.push_back(C);
  EXPECT_EQ(List(), Expected);
}

TEST_F(Stacking, BringToFrontWithAControlKeepsTheBandAboveIt) {
  // From the top down: handles 7 to 0, the band, X, the element.
  E->BringToFront(X);
  std::vector<TControl*> Expected{Below, Above, E, X, E->RubberBand()};
  for (int I = 0; I < 8; ++I) Expected.push_back(Probe::Handle(*E, I));
  EXPECT_EQ(List(), Expected);
}

TEST_F(Stacking, SendToBackWithAControlPutsTheBandBelowIt) {
  E->SendToBack(X);
  std::vector<TControl*> Expected = Group(true);
  for (TControl* C : {Below, Above}) Expected.push_back(C);
  EXPECT_EQ(List(), Expected);
}

TEST_F(Stacking, SendToBackAlone) {
  E->SendToBack();
  std::vector<TControl*> Expected = Group(false);
  for (TControl* C : {Below, X, Above}) Expected.push_back(C);
  EXPECT_EQ(List(), Expected);
}

TEST_F(Stacking, QueueRunsAfterTheFirstHandle) {
  std::vector<TControl*> ListAtTurn;
  Panel->OnAppMessage = [&](const TMessage&) { ListAtTurn = List(); };
  // Posted, not sent: it waits until BringToFront itself runs the queue. The handler goes right
  // after the call, so a later turn would leave ListAtTurn empty.
  PostMessageW(Panel->Handle(), WM_APP + 100, 0, 0);
  E->BringToFront();
  Panel->OnAppMessage = nullptr;
  // Handle 0 was on top and handle 1 not yet moved when the message ran.
  ASSERT_FALSE(ListAtTurn.empty());
  EXPECT_EQ(ListAtTurn.back(), Probe::Handle(*E, 0));
  EXPECT_EQ(ListAtTurn[ListAtTurn.size() - 2], E->RubberBand());
}

TEST_F(Stacking, ElementDestroyedByTheQueueEndsTheOperation) {
  // E is read when the handler runs, so the second post deletes the element added in between.
  Panel->OnAppMessage = [&](const TMessage&) { delete E; };
  PostMessageW(Panel->Handle(), WM_APP + 100, 0, 0);
  E->BringToFront(X);
  E = Add(0, 0, 10, 10);
  PostMessageW(Panel->Handle(), WM_APP + 100, 0, 0);
  E->SendToBack(X);
  Panel->OnAppMessage = nullptr;
  // The band and handles went with each element.
  EXPECT_EQ(List().size(), 3u);  // Below, X, Above
}

TEST_F(Stacking, ExtraControlDestroyedByTheQueueIsSkipped) {
  Panel->OnAppMessage = [&](const TMessage&) { delete X; X = nullptr; };
  PostMessageW(Panel->Handle(), WM_APP + 100, 0, 0);
  E->SendToBack(X);
  Panel->OnAppMessage = nullptr;
  // X is gone by now, so the expected group leaves it out.
  std::vector<TControl*> Expected = Group(false);
  for (TControl* C : {Below, Above}) Expected.push_back(C);
  EXPECT_EQ(List(), Expected);
}

TEST_F(Stacking, ElementThatNeverHadAParentMovesOnlyWhatExists) {
  auto* Loose = new TkxBaseDragResize(Form);
  // Loose has no band or handles, so X alone changes place.
  Loose->BringToFront(X);
  EXPECT_EQ(List().back(), X);
  Loose->SendToBack(X);
  EXPECT_EQ(List().front(), X);
  EXPECT_EQ(Loose->Parent(), nullptr);
  EXPECT_EQ(Loose->RubberBand(), nullptr);
}

TEST_F(Stacking, RestackingRepaintsTheGroup) {
  E->SetSelected(true);
  Settle();
  E->SendToBack();
  // The handles and the band are presented again at their places.
  bool HandleCovered = false;
  // The element's bottom-right corner, 100 + 80 and 100 + 60, where a handle sits; one presented
  // rectangle holding it is enough.
  for (const TRect& R : HB().TakePresented(Win())) HandleCovered |= PtInRect(R, InForm({180, 160}));
  EXPECT_TRUE(HandleCovered);
}

}  // namespace
}  // namespace components_test
