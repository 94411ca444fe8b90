// Many windowless children are looked up through a grid over their boxes: painting and
// hit testing must find exactly the children a walk over all of them finds, through
// moves, hiding, restacking, removal and children of any size and place.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Geometry.h"
#include "support/Headless.h"
#include "support/ProbeControls.h"

namespace {

using namespace testing_support;

class ChildIndex : public HeadlessTest {
 protected:
  // What a walk over every child finds: the first from From on whose box meets Area.
  static size_t Walk(const TWinControl& W, size_t From, const TWinControl::TChildBox& A) {
    const auto& B = W.GraphicBoxes();
    for (size_t I = From; I < B.size(); ++I)
      if (B[I].Right > B[I].Left && B[I].Bottom > B[I].Top && B[I].Left < A.Right && A.Left < B[I].Right &&
          B[I].Top < A.Bottom && A.Top < B[I].Bottom)
        return I;
    return B.size();
  }
  // The topmost visible, enabled child whose client rectangle holds P and whose hit
  // test says yes, by the walk.
  static TControl* WalkAt(const TWinControl& W, TPoint P) {
    const auto& C = W.GraphicControls();
    for (size_t I = C.size(); I-- > 0;) {
      TControl* X = C[I];
      const TPoint Local{WrapSub(P.X, X->Left()), WrapSub(P.Y, X->Top())};
      if (X->Visible() && X->Enabled() && PtInRect(X->GetClientRect(), Local) && static_cast<TProbe*>(X)->HitAnswer)
        return X;
    }
    return nullptr;
  }

  // Every area of a table and every point of a lattice, answered through the grid and
  // by the walk.
  void Compare(const char* Step) {
    const TWinControl::TChildBox Areas[] = {
        {0, 0, 640, 480},     {100, 100, 210, 210}, {-50, -50, 5, 5},          {300, 200, 301, 201},
        {630, 470, 700, 560}, {-3000, 0, -2000, 90}, {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX},
        {250, 0, 260, 480},   {0, 333, 640, 334},   {1000, 1000, 1300, 1200}};
    for (const auto& A : Areas) {
      std::vector<size_t> Got, Want;
      for (size_t I = Form->NextGraphicIn(0, A); I < Form->GraphicControls().size(); I = Form->NextGraphicIn(I + 1, A))
        Got.push_back(I);
      for (size_t I = Walk(*Form, 0, A); I < Form->GraphicControls().size(); I = Walk(*Form, I + 1, A))
        Want.push_back(I);
      EXPECT_EQ(Got, Want) << Step << ": area " << A.Left << ", " << A.Top << ", " << A.Right << ", " << A.Bottom;
    }
    for (int32_t Y = -40; Y < 560; Y += 37)
      for (int32_t X = -40; X < 700; X += 29)
        ASSERT_EQ(Form->ControlAtPos({X, Y}, false), WalkAt(*Form, {X, Y})) << Step << ": point " << X << ", " << Y;
  }

  // Children of many sizes, some overlapping, some outside the form, some huge, some
  // inside out, some hidden, some that refuse the hit test.
  void Build(int N) {
    MakeForm(640, 480);
    uint64_t Seed = 12345;
    auto Next = [&](int64_t Range) {
      Seed = Seed * 6364136223846793005ull + 1442695040888963407ull;
      return static_cast<int32_t>((Seed >> 33) % static_cast<uint64_t>(Range));
    };
    for (int I = 0; I < N; ++I) {
      TRect B = Bounds(Next(900) - 130, Next(700) - 110, 1 + Next(140), 1 + Next(120));
      if (I % 97 == 0) B = Bounds(-500, Next(400), 2000, 30);           // wider than any cell
      if (I % 89 == 0) B = Bounds(Next(600), Next(400), -80, -60);      // inside out
      if (I % 83 == 0) B = Bounds(Next(600), Next(400), 0, 0);          // empty, one pixel
      if (I % 79 == 0) B = Bounds(INT32_MAX - 50, INT32_MIN + 3, 40, 40);  // far away
      auto* P = new TProbe(Form, Form, "p", &L, B);
      if (I % 7 == 0) P->SetVisible(false);
      if (I % 11 == 0) P->HitAnswer = 0;
      if (I % 13 == 0) P->SetEnabled(false);
      Probes.push_back(P);
    }
  }

  Log L;
  std::vector<TProbe*> Probes;
};

TEST_F(ChildIndex, FindsWhatAWalkOverEveryChildFinds) {
  Build(700);
  Compare("built");
  for (size_t I = 0; I < Probes.size(); I += 5) {
    TProbe* P = Probes[I];
    P->SetBounds(WrapAdd(P->Left(), 70), WrapSub(P->Top(), 45), P->Width(), P->Height());
  }
  Compare("moved");
  for (size_t I = 0; I < Probes.size(); I += 3) Probes[I]->SetVisible(!Probes[I]->Visible());
  Compare("shown and hidden");
  for (size_t I = 1; I < Probes.size(); I += 50) Probes[I]->SetBounds(-2000, -1000, 5000, 3000);
  Compare("grown past every cell");
  Probes[17]->BringToFront();
  Probes[400]->SendToBack();
  Compare("restacked");
  delete Probes.back();
  Probes.pop_back();
  Compare("the last one removed");
  delete Probes[123];
  Probes.erase(Probes.begin() + 123);
  Compare("one in the middle removed");
  for (int I = 0; I < 20; ++I) Probes.push_back(new TProbe(Form, Form, "q", &L, Bounds(10 * I, 7 * I, 30, 30)));
  Compare("more added");
}

TEST_F(ChildIndex, PaintingMeetsEveryChildInTheDirtyArea) {
  Build(500);
  Paint();
  for (TProbe* P : Probes) P->PaintCount = 0;
  const TRect Dirty = Bounds(200, 150, 60, 40);
  Form->InvalidateClientRect(Dirty);
  Paint();
  for (size_t I = 0; I < Probes.size(); ++I) {
    const TProbe* P = Probes[I];
    const TRect R = NormalisedArea(P->Left(), P->Top(), P->Width(), P->Height());
    const bool Meets = P->Visible() && !IntersectRect(R, Dirty).IsEmpty();
    EXPECT_EQ(P->PaintCount, Meets ? 1 : 0) << "child " << I;
  }
}

// Refuses the hit test and, while asked, runs OnHit.
class THook : public TProbe {
 public:
  using TProbe::TProbe;
  std::function<void()> OnHit;
  void WndProc(TMessage& M) override {
    if (M.Msg == CM_HITTEST && OnHit) OnHit();
    TProbe::WndProc(M);
  }
};

TEST_F(ChildIndex, AHitTestThatMovesChildrenIsFollowedByTheBoxesAfterIt) {
  Build(400);
  const TPoint At{320, 240};
  auto* Below = static_cast<TProbe*>(WalkAt(*Form, At));
  ASSERT_NE(Below, nullptr);
  TProbe* Arrives = Probes[5];
  // Topmost at the point: it refuses, moves the child that was found below it away and
  // brings a lower one under the point.
  auto* Hook = new THook(Form, Form, "h", &L, Bounds(310, 230, 20, 20));
  Hook->HitAnswer = 0;
  Hook->OnHit = [&] {
    Below->SetBounds(-500, -500, 10, 10);
    Arrives->SetVisible(true);
    Arrives->SetEnabled(true);
    Arrives->HitAnswer = 1;
    Arrives->SetBounds(315, 235, 10, 10);
  };
  TControl* Got = Form->ControlAtPos(At, false);
  EXPECT_EQ(Got, WalkAt(*Form, At));
  EXPECT_NE(Got, Below);
  EXPECT_NE(Got, nullptr);
}

}  // namespace
