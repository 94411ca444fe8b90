// Destruction in every order leaves nothing dangling, and a drag cut short frees the
// pointer.
#include <optional>
#include <stdexcept>

#include "support/ElementFixture.h"

namespace components_test {
namespace {

class Lifetime : public ElementTest {};

TEST_F(Lifetime, DestroyingTheElementDestroysItsAdornments) {
  auto* E = Add(100, 100, 80, 60);
  // Ten controls share the panel: the element itself, its rubber band and its eight handles.
  ASSERT_EQ(Panel->GraphicControls().size(), 10u);
  delete E;
  EXPECT_TRUE(Panel->GraphicControls().empty());
  EXPECT_EQ(Form->ComponentCount(), 1);  // the panel
}

TEST_F(Lifetime, ElementOutlivesTheContainerOfItsAdornments) {
  auto* First = new TPanel(Form);
  First->SetParent(Form);
  auto* E = Add(10, 10, 80, 60, First);
  E->SetSelected(true);
  // Only the element changes parent here; the band and handles made for First stay its children,
  // so deleting First destroys them but not the element.
  E->SetParent(Panel);
  delete First;  // takes the band and the handles with it
  EXPECT_EQ(E->RubberBand(), nullptr);
  EXPECT_EQ(E->ComponentCount(), 0);
  for (int I = 0; I < 8; ++I) EXPECT_EQ(Probe::Handle(*E, I), nullptr);
  // Everything that would touch the adornments now finds none.
  E->SetGrabHandleSize(12);
  E->SetGrabBrushColor(clRed);
  E->SetMoveOnly(true);
  E->SetMoveOnly(false);
  E->SetGrabCornerOnly(true);
  E->SetSelected(false);
  E->SetSelected(true);
  // With no adornments left to re-lay, both negative extents still end at one pixel and the corner
  // stays at (20, 20).
  E->SetBounds(20, 20, -10, -10);
  EXPECT_EQ(E->BoundsRect(), Bounds(20, 20, 1, 1));
  E->SetBounds(20, 20, 50, 50);
  E->BringToFront();
  E->SendToBack();
  DragP({30, 30}, {60, 60});
  Paint();
  EXPECT_TRUE(Exceptions.empty());
  // Just the element: it moved to the panel while its adornments still existed, so none were made
  // there, and none of the calls since makes new ones.
  EXPECT_EQ(Panel->GraphicControls().size(), 1u);
}

TEST_F(Lifetime, ParentAfterLosingTheAdornmentsMakesNewOnesWithoutANotice) {
  auto* First = new TRecordingPanel(Form);
  First->SetParent(Form);
  auto* E = Add(10, 10, 80, 60, First);
  Paint();
  ASSERT_EQ(First->Notices.size(), 1u);
  // Taking the element out first keeps it alive when First destroys its children; the adornments
  // stay behind and go with First.
  E->SetParent(nullptr);
  delete First;
  ASSERT_EQ(E->RubberBand(), nullptr);
  E->SetParent(Panel);
  ASSERT_NE(E->RubberBand(), nullptr);
  EXPECT_EQ(E->RubberBand()->Parent(), Panel);
  EXPECT_EQ(Panel->GraphicControls().size(), 10u);
  Paint();
  EXPECT_TRUE(Panel->Notices.empty());
}

TEST_F(Lifetime, ContainerDestroyingHandlesBeforeTheElement) {
  auto* E = Add(100, 100, 80, 60);
  E->SetSelected(true);
  Paint();
  // The panel destroys its children from the top: handles first, the element last.
  delete Panel;
  // The fixture's pointer would otherwise dangle after the delete.
  Panel = nullptr;
  EXPECT_EQ(Form->ComponentCount(), 0);
}

TEST_F(Lifetime, HandleTakenOverByAnotherOwnerIsForgotten) {
  auto* E = Add(100, 100, 80, 60);
  TkxBaseGrabHandle* H = Probe::Handle(*E, 2);
  // Ownership passes from the element to the form, and the element clears its slot for handle 2 in
  // response.
  Form->InsertComponent(H);
  EXPECT_EQ(Probe::Handle(*E, 2), nullptr);
  E->SetSelected(true);
  EXPECT_FALSE(H->Visible());
  // The form owns the handle now, so deleting the element leaves it alive.
  delete E;
  // The handle lives on without its element and still answers safely.
  H->SetVisible(true);
  H->SetBounds(10, 10, 8, 8);
  PressP({12, 12});
  ReleaseP({12, 12});
  EXPECT_TRUE(Exceptions.empty());
}

TEST_F(Lifetime, ElementDestroyedInItsOwnPressHandler) {
  auto* E = Add(100, 100, 80, 60);
  // The element dies while its own press is still being handled, so nothing after the handler call
  // may touch it.
  E->SetOnMouseDown([&](TObject*, TMouseButton, TShiftState, int32_t, int32_t) { delete E; });
  PressP({120, 120});
  ReleaseP({120, 120});
  EXPECT_TRUE(Panel->GraphicControls().empty());
}

TEST_F(Lifetime, ElementDestroyedInItsDoubleClickHandler) {
  auto* E = Add(100, 100, 80, 60);
  E->SetOnDblClick([&](TObject*) { delete E; });
  DoubleClickP({120, 120});
  EXPECT_TRUE(Panel->GraphicControls().empty());
}

TEST_F(Lifetime, ElementDestroyedInItsReleaseHandlerFreesThePointer) {
  auto* E = Add(100, 100, 80, 60);
  E->SetOnMouseUp([&](TObject*, TMouseButton, TShiftState, int32_t, int32_t) { delete E; });
  PressP({120, 120});
  ReleaseP({120, 120});
  EXPECT_TRUE(Panel->GraphicControls().empty());
  EXPECT_EQ(HB().ClipRect(), std::nullopt);
}

TEST_F(Lifetime, HandleDestroyedInItsOwnPressHandler) {
  auto* E = Add(100, 100, 80, 60);
  E->SetSelected(true);
  Paint();
  TkxBaseGrabHandle* H = Probe::Handle(*E, 4);
  H->SetOnMouseDown([&](TObject*, TMouseButton, TShiftState, int32_t, int32_t) { delete H; });
  // Handle 4 is centred on the bottom right corner, (100 + 80, 100 + 60), so the press lands on
  // it.
  PressP({180, 160});
  ReleaseP({180, 160});
  EXPECT_EQ(Probe::Handle(*E, 4), nullptr);
  EXPECT_EQ(E->BoundsRect(), Bounds(100, 100, 80, 60));
}

TEST_F(Lifetime, ElementDestroyedMidDragFreesThePointer) {
  auto* E = Add(100, 100, 80, 60);
  PressP({120, 120});
  // Makes sure the press did confine the pointer; otherwise the check after the delete would prove
  // nothing.
  ASSERT_TRUE(HB().ClipRect().has_value());
  delete E;
  EXPECT_EQ(HB().ClipRect(), std::nullopt);
  // Input that goes on after the delete must not reach the destroyed element.
  MoveP({150, 150});
  ReleaseP({150, 150});
}

TEST_F(Lifetime, NullOwnerForAHandleIsRefused) {
  EXPECT_THROW(TkxBaseGrabHandle(nullptr), std::invalid_argument);
}

}  // namespace
}  // namespace components_test
