// The element's construction state and what each property write does.
#include <functional>
#include <string>

#include "support/ElementFixture.h"

namespace components_test {
namespace {

// Pins down what a fresh element holds and whether each later property write runs a layout pass,
// asks for a repaint, or does neither. Elements come either from Add, already parented in Panel,
// or from new followed by SetParent, because the eight handles exist only after parenting. Settle
// clears pending repaints, so HasDirty afterwards speaks for the write under test alone. Paint
// lets a pending layout pass run, which is why some tests check the band and handles both before
// and after it.
TEST(ElementDefaults, NewElementReadsItsConstructionValues) {
  TkxBaseDragResize E(nullptr);
  EXPECT_EQ(E.BoundsRect(), Rect(0, 0, 100, 100));
  EXPECT_EQ(E.Cursor(), crSizeAll);
  EXPECT_FALSE(E.ParentColor());
  EXPECT_TRUE(E.Visible());
  EXPECT_EQ(E.GrabHandleSize(), 8);
  EXPECT_EQ(E.GrabBrushColor(), 0x00FFFFFF);
  EXPECT_TRUE(E.AntiAliasing());
  for (bool B : {E.GrabCornerOnly(), E.GrabHorzOnly(), E.GrabVertOnly(), E.Selected(), E.MoveOnly(),
                 E.DispOnly(), E.InverseDisp(), E.Mousethrough()})
    EXPECT_FALSE(B);
  EXPECT_EQ(E.RubberBand(), nullptr);
  EXPECT_EQ(E.DrawRect(), TRect{});
  for (int32_t V : {E.DrawLeft(), E.DrawTop(), E.DrawRight(), E.DrawBottom(), E.DrawWidth(), E.DrawHeight()})
    EXPECT_EQ(V, 0);
  // -1 means no handle is held; during a resize this is the number of the grabbed handle, 0 to 7.
  EXPECT_EQ(Probe::GrabIndex(E), -1);
  EXPECT_EQ(Probe::ZoomValue(E), 100);
  EXPECT_FALSE(Probe::ExitMouseEvent(E));
  EXPECT_FALSE(Probe::OperateMouse(E));
  EXPECT_FALSE(Probe::EnabledUseMsg(E));
  EXPECT_EQ(E.Canvas()->Brush().Style(), bsClear);
  for (int I = 0; I < 8; ++I) EXPECT_EQ(Probe::Handle(E, I), nullptr);
}

class ElementProperties : public ElementTest {};

TEST_F(ElementProperties, HandleSizeAndColourWrittenBeforeParentingAreKeptAndUsed) {
  auto* E = new TkxBaseDragResize(Form);
  // No handle exists yet, so the size and colour have to be stored in the element and applied when
  // parenting makes the handles.
  E->SetGrabHandleSize(12);
  E->SetGrabBrushColor(clRed);
  EXPECT_EQ(E->GrabHandleSize(), 12);
  EXPECT_EQ(E->GrabBrushColor(), clRed);
  E->SetParent(Panel);
  for (int I = 0; I < 8; ++I) {
    TkxBaseGrabHandle* H = Probe::Handle(*E, I);
    EXPECT_EQ(H->Width(), 12);
    EXPECT_EQ(H->Height(), 12);
    EXPECT_EQ(H->Brush().Color(), clRed);
  }
}

TEST_F(ElementProperties, HandleSizeOnParentedElementResizesHandlesInPlace) {
  auto* E = Add(100, 100, 80, 60);
  E->SetSelected(true);
  std::array<TPoint, 8> Before;
  // The old corners are kept because the resize anchors each handle at its top left: it grows from
  // 8 to 12 to the right and down, not around its centre.
  for (int I = 0; I < 8; ++I) Before[I] = Probe::Handle(*E, I)->BoundsRect().TopLeft();
  E->SetGrabHandleSize(12);
  for (int I = 0; I < 8; ++I) {
    EXPECT_EQ(Probe::Handle(*E, I)->BoundsRect(), Bounds(Before[I].X, Before[I].Y, 12, 12)) << I;
  }
  // The next layout pass centres them for the new size: h = 6.
  E->SetLeft(101);
  // Handle 0 is centred on the element's top-left corner, now (101, 100): 101 - 6 = 95 and 100 - 6
  // = 94.
  EXPECT_EQ(Probe::Handle(*E, 0)->BoundsRect().TopLeft(), Point(95, 94));
}

TEST_F(ElementProperties, BrushColourOnParentedElementRecoloursHandles) {
  auto* E = Add(100, 100, 80, 60);
  E->SetGrabBrushColor(clLime);
  for (int I = 0; I < 8; ++I) EXPECT_EQ(Probe::Handle(*E, I)->Brush().Color(), clLime);
}

// Writes that store the value they find: no layout pass (a band moved aside stays
// where it was put) and no repaint.
struct NoOpCase {
  // Also used as the generated test's name suffix, so it has to be unique and hold only letters,
  // digits and underscores.
  const char* Name;
  std::function<void(TkxBaseDragResize&)> Write;
};

class EqualValueWrites : public ElementTest, public ::testing::WithParamInterface<NoOpCase> {};

TEST_P(EqualValueWrites, DoNothingAtAll) {
  auto* E = Add(100, 100, 80, 60);
  E->SetSelected(true);
  // Selecting repaints, so that has to be drained before HasDirty can be put down to the write.
  Settle();
  // InverseDisp and Mousethrough start out false, so their rows do change the value here; they
  // belong in the list because storing them neither lays out nor repaints. The second write below
  // finds an equal value in every row.
  GetParam().Write(*E);
  EXPECT_FALSE(Form->HasDirty());
  // A layout pass would put the band back to the element's bounds, 100, 100, 80, 60, so these odd
  // bounds reveal one that ran.
  E->RubberBand()->SetBounds(5, 5, 10, 10);
  GetParam().Write(*E);
  EXPECT_EQ(E->RubberBand()->BoundsRect(), Bounds(5, 5, 10, 10));
}

INSTANTIATE_TEST_SUITE_P(
    AllSetters, EqualValueWrites,
    ::testing::Values(NoOpCase{"Selected", [](TkxBaseDragResize& E) { E.SetSelected(true); }},
                      NoOpCase{"MoveOnly", [](TkxBaseDragResize& E) { E.SetMoveOnly(false); }},
                      NoOpCase{"DispOnly", [](TkxBaseDragResize& E) { E.SetDispOnly(false); }},
                      NoOpCase{"AntiAliasing", [](TkxBaseDragResize& E) { E.SetAntiAliasing(true); }},
                      NoOpCase{"GrabBrushColor", [](TkxBaseDragResize& E) { E.SetGrabBrushColor(clWhite); }},
                      NoOpCase{"GrabHandleSize", [](TkxBaseDragResize& E) { E.SetGrabHandleSize(8); }},
                      NoOpCase{"GrabCornerOnly", [](TkxBaseDragResize& E) { E.SetGrabCornerOnly(false); }},
                      NoOpCase{"GrabHorzOnly", [](TkxBaseDragResize& E) { E.SetGrabHorzOnly(false); }},
                      NoOpCase{"GrabVertOnly", [](TkxBaseDragResize& E) { E.SetGrabVertOnly(false); }},
                      NoOpCase{"InverseDisp", [](TkxBaseDragResize& E) { E.SetInverseDisp(true); }},
                      NoOpCase{"Mousethrough", [](TkxBaseDragResize& E) { E.SetMousethrough(true); }}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(ElementProperties, InverseDispAndMousethroughAreStoredWithoutRepaint) {
  auto* E = Add(100, 100, 80, 60);
  Settle();
  E->SetInverseDisp(true);
  E->SetMousethrough(true);
  EXPECT_TRUE(E->InverseDisp());
  EXPECT_TRUE(E->Mousethrough());
  EXPECT_FALSE(Form->HasDirty());
}

TEST_F(ElementProperties, AntiAliasingRequestsRepaint) {
  auto* E = Add(100, 100, 80, 60);
  Settle();
  // The default is true, so this is a real change and not one of the skipped equal writes.
  E->SetAntiAliasing(false);
  EXPECT_FALSE(E->AntiAliasing());
  EXPECT_TRUE(Form->HasDirty());
}

TEST_F(ElementProperties, SelectedRunsLayoutAndRepaints) {
  auto* E = Add(100, 100, 80, 60);
  Settle();
  E->SetSelected(true);
  EXPECT_TRUE(Form->HasDirty());
  // Checked without a Paint in between: the setter runs the layout pass itself, and does so again
  // when deselecting.
  EXPECT_TRUE(E->RubberBand()->Visible());
  EXPECT_EQ(E->RubberBand()->BoundsRect(), Bounds(100, 100, 80, 60));
  EXPECT_EQ(ShownHandles(*E), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
  E->SetSelected(false);
  EXPECT_FALSE(E->RubberBand()->Visible());
  EXPECT_TRUE(ShownHandles(*E).empty());
}

TEST_F(ElementProperties, SelectedBeforeParentingShowsAdornmentsAtFirstPaint) {
  auto* E = new TkxBaseDragResize(Form);
  E->SetSelected(true);
  EXPECT_TRUE(E->Selected());
  E->SetParent(Panel);
  // Parenting makes the band but leaves it hidden; the stored selection shows only once the first
  // paint has run a layout pass.
  EXPECT_FALSE(E->RubberBand()->Visible());
  Paint();
  EXPECT_TRUE(E->RubberBand()->Visible());
  EXPECT_EQ(ShownHandles(*E).size(), 8u);
}

TEST_F(ElementProperties, SelectedWhileDispOnlyKeepsAdornmentsHidden) {
  auto* E = Add(100, 100, 80, 60);
  // Has to come before the selection, since switching DispOnly on clears Selected. In this order
  // both flags are true together, and DispOnly wins over what is shown.
  E->SetDispOnly(true);
  E->SetSelected(true);
  EXPECT_TRUE(E->Selected());
  EXPECT_EQ(Probe::GrabIndex(*E), -1);
  EXPECT_FALSE(E->RubberBand()->Visible());
  EXPECT_TRUE(ShownHandles(*E).empty());
  // The band still follows the bounds.
  EXPECT_EQ(E->RubberBand()->BoundsRect(), Bounds(100, 100, 80, 60));
}

TEST_F(ElementProperties, DispOnlyDeselectsAndSwitchesCursor) {
  auto* E = Add(100, 100, 80, 60);
  E->SetSelected(true);
  E->SetDispOnly(true);
  EXPECT_FALSE(E->Selected());
  EXPECT_FALSE(E->RubberBand()->Visible());
  EXPECT_EQ(E->Cursor(), crDefault);
  E->SetDispOnly(false);
  EXPECT_EQ(E->Cursor(), crSizeAll);
  // Switching DispOnly off restores the cursor but not the selection that switching it on took
  // away.
  EXPECT_FALSE(E->Selected());
}

TEST_F(ElementProperties, MoveOnlyHidesHandlesAtOnceAndKeepsBand) {
  auto* E = Add(100, 100, 80, 60);
  E->SetSelected(true);
  Settle();
  E->SetMoveOnly(true);
  EXPECT_TRUE(ShownHandles(*E).empty());
  EXPECT_TRUE(E->RubberBand()->Visible());
  EXPECT_TRUE(Form->HasDirty());
  // The setter hid the handles directly; the layout pass run by this paint must come to the same
  // result and not show them again for the selected element.
  Paint();
  EXPECT_TRUE(ShownHandles(*E).empty());
  EXPECT_TRUE(E->RubberBand()->Visible());
}

TEST_F(ElementProperties, MoveOnlyOffShowsHandlesWhereTheyStoodUntilTheRepaint) {
  auto* E = Add(100, 100, 80, 60);
  E->SetMoveOnly(true);
  E->SetMoveOnly(false);
  // Shown even though the element is not selected; the repaint's layout pass hides them.
  EXPECT_EQ(ShownHandles(*E).size(), 8u);
  Paint();
  EXPECT_TRUE(ShownHandles(*E).empty());
}

TEST_F(ElementProperties, MoveOnlyBeforeParentingIsStored) {
  auto* E = new TkxBaseDragResize(Form);
  E->SetMoveOnly(true);
  EXPECT_TRUE(E->MoveOnly());
  E->SetParent(Panel);
  E->SetSelected(true);
  EXPECT_TRUE(E->RubberBand()->Visible());
  // A flag stored before any handle existed still has to steer the layout pass that the later
  // selection runs.
  EXPECT_TRUE(ShownHandles(*E).empty());
}

TEST_F(ElementProperties, GrabModesExcludeEachOther) {
  auto* E = Add(100, 100, 80, 60);
  E->SetSelected(true);
  E->SetGrabHorzOnly(true);
  // Setting one mode clears the one before it, so at most one of the three is true at a time.
  E->SetGrabCornerOnly(true);
  EXPECT_FALSE(E->GrabHorzOnly());
  EXPECT_TRUE(E->GrabCornerOnly());
  // Even numbers are the corners, odd ones the edge middles. The vertical mode below leaves just
  // the opposite pair 1 and 5.
  EXPECT_EQ(ShownHandles(*E), (std::vector<int>{0, 2, 4, 6}));
  E->SetGrabVertOnly(true);
  EXPECT_FALSE(E->GrabCornerOnly());
  EXPECT_EQ(ShownHandles(*E), (std::vector<int>{1, 5}));
  // Clearing the one that is set offers all eight again, through a layout pass.
  E->SetGrabVertOnly(false);
  // Clearing a mode leaves none set; the mode that was replaced earlier does not come back.
  EXPECT_FALSE(E->GrabCornerOnly() || E->GrabHorzOnly() || E->GrabVertOnly());
  EXPECT_EQ(ShownHandles(*E).size(), 8u);
}

TEST_F(ElementProperties, GrabModeWriteDoesNotRepaintTheElementItself) {
  auto* E = Add(100, 100, 80, 60);
  E->SetSelected(true);
  Settle();
  // Hides the edge handles 1, 3, 5 and 7. The probe point (140, 130) is the element's centre, 100
  // + 80 / 2 and 100 + 60 / 2, well away from all of their squares.
  E->SetGrabCornerOnly(true);
  Paint();
  // Only the hidden handles' squares are repainted, not the element's middle.
  for (const TRect& R : HB().TakePresented(Win()))
    EXPECT_FALSE(PtInRect(R, InForm({140, 130}))) << R.Left << "," << R.Top << "," << R.Right << "," << R.Bottom;
}

TEST_F(ElementProperties, DeselectingDuringHandleDragStopsTheResize) {
  auto* E = Add(100, 100, 80, 60);
  E->SetSelected(true);
  Paint();
  // Bottom-right handle: grab point (176, 156).
  PressP({178, 158});
  ASSERT_EQ(Probe::GrabIndex(*E), 4);
  E->SetSelected(false);
  // Deselecting lets go of the handle. If the grab outlived it, the move to (200, 190) would
  // stretch the element from its bottom-right corner.
  EXPECT_EQ(Probe::GrabIndex(*E), -1);
  MoveP({200, 190});
  EXPECT_EQ(E->BoundsRect(), Bounds(100, 100, 80, 60));
  ReleaseP({200, 190});
}

}  // namespace
}  // namespace components_test
