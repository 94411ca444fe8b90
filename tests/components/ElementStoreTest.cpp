// Saving and loading the elements of a parent: every property and the mirroring come
// back, the stacking order too; bad and foreign files are refused with the element and
// the property named, and a refused load changes nothing.
#include "components/kxElementStore.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "components/kxResizeEllipse.h"
#include "components/kxResizeRectangle.h"
#include "platform/FormProperties.h"
#include "platform/FormReader.h"
#include "support/ElementFixture.h"

namespace components_test {
namespace {

// A host's own shape with a property of its own.
class TCornerShape : public TkxBaseDragResize {
 public:
  using TkxBaseDragResize::TkxBaseDragResize;
  // Must match the registered string exactly: saving refuses an element whose class name is not
  // registered, and loading finds the factory by that name.
  const char* ClassName() const override { return "TCornerShape"; }
  int32_t Corner() const { return FCorner; }
  void SetCorner(int32_t V) { FCorner = V; }

 private:
  // The default matters to the round-trip test, which sets 17 and first checks that this differs.
  int32_t FCorner = 4;
};

// Called from every SetUp, while the registration outlasts a single test; the static initialiser
// makes it happen once per process.
void RegisterCornerShape() {
  static const bool Done = [] {
    // The factory returns a bare pointer, and the owner passed in is what keeps and later frees
    // the element.
    RegisterElementClass("TCornerShape", [](TComponent* Owner) -> TkxBaseDragResize* { return new TCornerShape(Owner); });
    // Bound to TCornerShape, so the property exists for this class alone: "Corner" on an ellipse
    // is refused as unknown.
    RegisterIntegerProperty<TCornerShape>(
        "Corner", [](const TCornerShape& S) { return S.Corner(); }, [](TCornerShape& S, int32_t V) { S.SetCorner(V); });
    return true;
  }();
  (void)Done;
}

// Everything an element shows of itself, through its own getters.
std::string StateOf(const TkxBaseDragResize& E) {
  // The round-trip tests compare this text, so a property left out here could be lost in a file
  // unnoticed. A new property needs an entry here as well as a row in EveryPropertyComesBack,
  // which fails when a write does not alter the text.
  std::ostringstream S;
  S << E.ClassName() << " '" << E.Name() << "' " << E.Left() << "," << E.Top() << " " << E.Width() << "x"
    << E.Height() << " holz=" << E.InverseHolz() << " vert=" << E.InverseVert() << " size=" << E.GrabHandleSize()
    << " brush=" << E.GrabBrushColor() << " corner=" << E.GrabCornerOnly() << " horz=" << E.GrabHorzOnly()
    << " vonly=" << E.GrabVertOnly() << " move=" << E.MoveOnly() << " disp=" << E.DispOnly()
    << " idisp=" << E.InverseDisp() << " through=" << E.Mousethrough() << " aa=" << E.AntiAliasing()
    << " esc=" << E.CancelOnEscape() << " keys=" << E.KeyboardEnabled() << " nudge=" << E.NudgeStep() << "/"
    << E.NudgeStepLarge() << " vis=" << E.Visible() << " en=" << E.Enabled() << " tag=" << E.Tag()
    << " col=" << E.Color() << " pc=" << E.ParentColor() << " caption=" << E.Caption()
    << " cursor=" << static_cast<int>(E.Cursor()) << " selected=" << E.Selected() << " aspect=" << E.KeepAspect()
    << "/" << E.ShiftKeepsAspect() << " centre=" << E.AltResizesFromCentre() << " snap=" << E.SnapToSiblings()
    << "/" << E.SnapThreshold() << "/" << E.SnapGuideColor() << "/" << E.DrawSnapGuides()
    << " limits=" << E.Constraints().MinWidth() << "," << E.Constraints().MinHeight() << ","
    << E.Constraints().MaxWidth() << "," << E.Constraints().MaxHeight();
  // Adds what the base class cannot know. The labels "corner=" and "brush=" then occur twice for
  // some classes, which does no harm because the texts are compared as a whole.
  if (const auto* C = dynamic_cast<const TCornerShape*>(&E)) S << " corner=" << C->Corner();
  if (const auto* R = dynamic_cast<const TkxResizeRectangle*>(&E))
    S << " pen=" << R->PenColor() << "/" << R->PenWidth() << " brush=" << R->BrushColor() << "/" << R->Filled()
      << " round=" << R->Rounded() << "/" << R->CornerSize();
  return S.str();
}

// The elements of a parent, bottom first, and the other controls by class.
std::string ElementsOf(const TWinControl& P) {
  // Controls that are not elements add nothing, so plain shapes and the elements' own adornments
  // leave no line. As the lines follow the stacking order, comparing two results checks that order
  // too.
  std::string S;
  for (TControl* C : P.GraphicControls())
    if (const auto* E = dynamic_cast<const TkxBaseDragResize*>(C)) S += StateOf(*E) + "\n";
  return S;
}

// Sets up a second panel beside the fixture's own, so that a test can save from Panel, load into
// Other and compare the two while both sets of elements are alive.
class ElementStoreTest : public ElementTest {
 protected:
  void SetUp() override {
    // The base has to run first, as it provides the Form that the lines below use as owner and
    // parent.
    ElementTest::SetUp();
    RegisterCornerShape();
    Other = new TPanel(Form);
    Other->SetBounds(0, 0, kPanelW, kPanelH);
    Other->SetParent(Form);
    // A newly parented control stands on top; sending it back keeps Panel's elements within reach
    // of the mouse where the two panels overlap.
    Other->SendToBack();
    LoadOwner = new TComponent(Form);
  }
  // Saved from Panel, loaded into Other.
  void CopyToOther(std::string* Text = nullptr) {
    // The text is handed out before loading, so callers can print it when the comparison fails.
    // The closing Paint gives the loaded elements their first layout pass, which brings them to
    // the same state as the painted originals.
    const std::string Saved = SaveElements(Panel);
    if (Text) *Text = Saved;
    LoadElements(Other, LoadOwner, Saved, "test");
    Paint();
  }
  // Form owns this and the load owner, so no test has to free them.
  TPanel* Other = nullptr;
  TComponent* LoadOwner = nullptr;  // the loaded elements' owner: their names are free there
};

// Each row changes one thing on a fresh element, proves that the change shows in StateOf, then
// saves, loads and compares. One property per row means a loss is traced to its row.
TEST_F(ElementStoreTest, EveryPropertyComesBack) {
  using F = std::function<void(TkxBaseDragResize&)>;
  struct Row {
    // Only a label for the failure trace; nothing is looked up by it, so free wording is fine.
    const char* Property;
    F Set;
  };
  // Each value has to differ from the default. Some probe the format as well: Left -7 and
  // NudgeStep -3 need their sign kept, the caption needs its quotes and non-ASCII characters, and
  // the system colour is tried besides a plain one.
  const Row Rows[] = {
      {"bounds", [](TkxBaseDragResize& E) { E.SetBounds(-7, 13, 333, 21); }},
      {"GrabHandleSize", [](TkxBaseDragResize& E) { E.SetGrabHandleSize(13); }},
      {"GrabBrushColor", [](TkxBaseDragResize& E) { E.SetGrabBrushColor(0x123456); }},
      {"GrabBrushColor (system)", [](TkxBaseDragResize& E) { E.SetGrabBrushColor(clHighlight); }},
      {"GrabCornerOnly", [](TkxBaseDragResize& E) { E.SetGrabCornerOnly(true); }},
      {"GrabHorzOnly", [](TkxBaseDragResize& E) { E.SetGrabHorzOnly(true); }},
      {"GrabVertOnly", [](TkxBaseDragResize& E) { E.SetGrabVertOnly(true); }},
      {"MoveOnly", [](TkxBaseDragResize& E) { E.SetMoveOnly(true); }},
      {"DispOnly", [](TkxBaseDragResize& E) { E.SetDispOnly(true); }},
      {"InverseDisp", [](TkxBaseDragResize& E) { E.SetInverseDisp(true); }},
      {"Mousethrough", [](TkxBaseDragResize& E) { E.SetMousethrough(true); }},
      {"AntiAliasing", [](TkxBaseDragResize& E) { E.SetAntiAliasing(false); }},
      {"CancelOnEscape", [](TkxBaseDragResize& E) { E.SetCancelOnEscape(true); }},
      {"KeyboardEnabled", [](TkxBaseDragResize& E) { E.SetKeyboardEnabled(true); }},
      {"NudgeStep", [](TkxBaseDragResize& E) { E.SetNudgeStep(-3); }},
      {"NudgeStepLarge", [](TkxBaseDragResize& E) { E.SetNudgeStepLarge(64); }},
      {"InverseHolz", [](TkxBaseDragResize& E) { E.SetInverse(true, false); }},
      {"InverseVert", [](TkxBaseDragResize& E) { E.SetInverse(false, true); }},
      {"Visible", [](TkxBaseDragResize& E) { E.SetVisible(false); }},
      {"Enabled", [](TkxBaseDragResize& E) { E.SetEnabled(false); }},
      {"Tag", [](TkxBaseDragResize& E) { E.SetTag(99); }},
      {"Color", [](TkxBaseDragResize& E) { E.SetColor(clRed); }},
      {"Caption", [](TkxBaseDragResize& E) { E.SetCaption("楕円 \"1\""); }},
      {"a shape's own property", [](TkxBaseDragResize& E) { static_cast<TCornerShape&>(E).SetCorner(17); }},
      {"KeepAspect", [](TkxBaseDragResize& E) { E.SetKeepAspect(true); }},
      {"ShiftKeepsAspect", [](TkxBaseDragResize& E) { E.SetShiftKeepsAspect(true); }},
      {"AltResizesFromCentre", [](TkxBaseDragResize& E) { E.SetAltResizesFromCentre(true); }},
      {"SnapToSiblings", [](TkxBaseDragResize& E) { E.SetSnapToSiblings(true); }},
      {"SnapThreshold", [](TkxBaseDragResize& E) { E.SetSnapThreshold(12); }},
      {"SnapGuideColor", [](TkxBaseDragResize& E) { E.SetSnapGuideColor(0x00FF00); }},
      {"DrawSnapGuides", [](TkxBaseDragResize& E) { E.SetDrawSnapGuides(false); }},
      {"Constraints", [](TkxBaseDragResize& E) {
         // The element is 120 by 80, so a minimum width of 50 leaves the width alone, while the
         // maximum height of 70 lies below the present height.
         E.Constraints().SetMinWidth(50);
         E.Constraints().SetMaxHeight(70);
       }},
      {"Constraints that limit the bounds", [](TkxBaseDragResize& E) {
         // Both limits cut in here: 90 is below the width of 120, and 100 is above the height of
         // 80. The copy has to end up with the same size and the same limits.
         E.Constraints().SetMaxWidth(90);
         E.Constraints().SetMinHeight(100);
       }},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Property);
    // Every row uses the derived shape, because the Corner row casts to it without a check.
    auto* E = Add<TCornerShape>(40, 30, 120, 80);
    // The name can be used again in each row because the original and its copy are both freed at
    // the end; one left behind would clash in its owner.
    E->SetName("Shape1");
    // Taken after the naming, so that only the row's own write can make a difference.
    const std::string Default = StateOf(*E);
    R.Set(*E);
    Paint();
    // Without this, a row that writes the default, or a property missing from StateOf, would pass
    // the comparison while testing nothing.
    ASSERT_NE(StateOf(*E), Default) << "the row sets nothing";
    std::string Text;
    CopyToOther(&Text);
    EXPECT_EQ(ElementsOf(*Other), StateOf(*E) + "\n") << Text;
    // Cleared for the next row.
    for (TComponent* C : {static_cast<TComponent*>(E), static_cast<TComponent*>(Other->GraphicControls()[0])})
      Free(C);
  }
}

// Turned inside out by a drag past its opposite corner: the mirroring comes back bit for
// bit, and so does the mirrored draw frame.
TEST_F(ElementStoreTest, AnElementTurnedInsideOutComesBackInsideOut) {
  auto* E = Add<TkxResizeEllipse>(100, 100, 80, 60);
  E->SetInverseDisp(true);
  E->SetSelected(true);
  Paint();
  // The bottom-right corner itself, 100 + 80 and 100 + 60, which is the middle of the handle.
  PressP({180, 160});  // handle 4
  ASSERT_EQ(Probe::GrabIndex(*E), 4);
  // Goes past the opposite corner on both axes, since 60 and 40 are less than 100, so both
  // directions flip. The next move goes on dragging while already mirrored.
  MoveP({60, 40});
  MoveP({50, 30});
  ReleaseP({50, 30});
  Paint();
  ASSERT_TRUE(E->InverseHolz());
  ASSERT_TRUE(E->InverseVert());
  // StateOf includes the selection, so the original is deselected before it is compared with its
  // copy.
  E->SetSelected(false);
  Paint();

  CopyToOther();
  // Stops the test before the index below is used on an empty list.
  ASSERT_EQ(Other->GraphicControls().empty(), false);
  auto* L = dynamic_cast<TkxResizeEllipse*>(Other->GraphicControls()[0]);
  ASSERT_NE(L, nullptr);
  EXPECT_EQ(ElementsOf(*Other), ElementsOf(*Panel));
  EXPECT_EQ(Probe::InverseHolz(*L), Probe::InverseHolz(*E));
  EXPECT_EQ(Probe::InverseVert(*L), Probe::InverseVert(*E));
  EXPECT_EQ(L->DrawRect(), E->DrawRect());
  // Equal frames would also be found if neither were mirrored. A negative width and height mean
  // that right lies left of left and bottom above top, which proves the frame itself is reversed.
  EXPECT_LT(L->DrawWidth(), 0);
  EXPECT_LT(L->DrawHeight(), 0);
}

// All six values are set on one element and compared together, so on failure the printed file text
// has to show which one was lost.
TEST_F(ElementStoreTest, TheRectanglesOwnPropertiesComeBack) {
  auto* R = Add<TkxResizeRectangle>(40, 30, 120, 80);
  R->SetName("Rect1");
  R->SetPenColor(0x2E7D32);
  R->SetPenWidth(3);
  R->SetBrushColor(clYellow);
  R->SetFilled(true);
  R->SetRounded(true);
  R->SetCornerSize(40);
  Paint();
  std::string Text;
  CopyToOther(&Text);
  EXPECT_EQ(ElementsOf(*Other), ElementsOf(*Panel)) << Text;
  EXPECT_EQ(std::string(Other->GraphicControls()[0]->ClassName()), "TkxResizeRectangle");
}

// An editor leaves out what it keeps only for an undo; the filter sees every element.
TEST_F(ElementStoreTest, AFilterLeavesElementsOut) {
  auto* Kept = Add<TkxResizeEllipse>(10, 10, 50, 50);
  Kept->SetName("Kept");
  auto* Gone = Add<TkxResizeEllipse>(80, 10, 50, 50);
  Gone->SetName("Gone");
  std::vector<std::string> Asked;
  // Returning true keeps the element. The filter is asked from the bottom of the stack upwards,
  // and about the elements it rejects too.
  const std::string Text = SaveElements(Panel, [&](const TkxBaseDragResize* E) {
    Asked.push_back(E->Name());
    return E != Gone;
  });
  EXPECT_EQ(Asked, (std::vector<std::string>{"Kept", "Gone"}));
  LoadElements(Other, LoadOwner, Text, "test");
  EXPECT_EQ(ElementsOf(*Other), StateOf(*Kept) + "\n");
  // An empty filter has to keep everything, just as leaving the argument out does.
  EXPECT_EQ(SaveElements(Panel, {}), SaveElements(Panel));
}

TEST_F(ElementStoreTest, StackingOrderClassesAndNamesComeBack) {
  // The first one made is raised to the top later, so stacking order and creation order differ,
  // and a save that followed creation order would fail.
  auto* A = Add<TkxResizeEllipse>(10, 10, 50, 50);
  Add<TkxBaseDragResize>(20, 20, 50, 50);
  auto* C = Add<TCornerShape>(30, 30, 50, 50);
  A->SetName("A");
  C->SetName("C");
  A->BringToFront();  // B, C, A from the bottom
  // Not elements: left out.
  auto* Plain = new TShape(Form);
  // Shares the parent with the elements, so it shows that saving picks by class and does not take
  // every child.
  Plain->SetParent(Panel);
  std::string Text;
  CopyToOther(&Text);
  EXPECT_EQ(ElementsOf(*Other), ElementsOf(*Panel)) << Text;
  std::vector<std::string> Order;
  for (TControl* X : Other->GraphicControls())
    if (dynamic_cast<TkxBaseDragResize*>(X)) Order.push_back(std::string(X->ClassName()) + ":" + X->Name());
  // Comparing the two panels would miss an error that affects both sides alike; this fixed list
  // does not. The first entry ends at the colon because an element without a name must stay
  // nameless.
  EXPECT_EQ(Order, (std::vector<std::string>{"TkxBaseDragResize:", "TCornerShape:C", "TkxResizeEllipse:A"}));
  // Owned by the owner given, with their adornments made at the first parenting.
  for (TControl* X : Other->GraphicControls())
    if (auto* E = dynamic_cast<TkxBaseDragResize*>(X)) {
      // Owner and parent are separate arguments: LoadOwner owns the element while Other shows it.
      // The band is parented in Other as well, as a sibling of its element and not a child.
      EXPECT_EQ(E->Owner(), LoadOwner);
      EXPECT_NE(E->RubberBand(), nullptr);
      EXPECT_EQ(E->RubberBand()->Parent(), Other);
    }
  // The search cannot trip over TCornerShape, which does not contain "TShape" as a run of letters.
  EXPECT_EQ(Text.find("TShape"), std::string::npos);
}

TEST_F(ElementStoreTest, AnUnregisteredShapeIsNotSaved) {
  struct TStray : TkxBaseDragResize {
    using TkxBaseDragResize::TkxBaseDragResize;
    // Without this override the shape would report its base's name, which is registered, and would
    // be saved as a plain base element.
    const char* ClassName() const override { return "TStray"; }
  };
  Add<TStray>(0, 0, 10, 10)->SetName("S");
  try {
    SaveElements(Panel);
    FAIL() << "no error";
  } catch (const std::invalid_argument& E) {
    // Saving fails with std::invalid_argument, unlike loading, which throws EFormResourceError.
    // The message gives the element's name, S, and its class.
    EXPECT_STREQ(E.what(), "SaveElements: S is a TStray, a class not registered with RegisterElementClass");
  }
}

// Wraps the entries in a complete file; with no entries it gives a valid empty list. Head can be
// replaced to try another version while the rest stays well formed.
std::string Elements(const std::string& Entries, const std::string& Head = R"("format": "DragResize elements", "version": 1)") {
  return "{" + Head + R"(, "elements": [)" + Entries + "]}";
}

// Each row is one refused text with the whole message and the separate object and property names
// expected from the exception, so a host can point at the spot without parsing the message.
TEST_F(ElementStoreTest, BadAndForeignFilesNameTheElementAndProperty) {
  struct Row {
    const char* Case;
    std::string Text;
    std::string Message;  // after "drawing.json: "
    const char* Object;
    const char* Property;
    int Line = 0;
    int Column = 0;
  };
  // Left open on purpose: a row appends the properties object and one more brace, so in {"Corner":
  // 3}} the last brace closes the element.
  const std::string Ellipse = R"({"name": "E1", "class": "TkxResizeEllipse", "properties": )";
  // An element without a name is reported by its position counted from zero, so the fault in the
  // second nameless ellipse belongs to "element 1".
  const Row Rows[] = {
      {"syntax", "{\n  \"format\": ?}", "line 2, column 13: syntax error while parsing value - invalid literal; last read: '\"format\": ?'",
       "", "", 2, 13},
      {"empty", "", "line 1, column 1: syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal", "", "", 1, 1},
      {"a form resource", R"({"name": "Form1", "class": "TForm1", "properties": {}})",
       "the root object: unknown key \"name\"; expected format, version, elements", "the root object", ""},
      {"no format", R"({"version": 1, "elements": []})",
       "the root object: has no \"format\": not a list of DragResize elements", "the root object", ""},
      {"another format", R"({"format": "Shapes", "version": 1, "elements": []})",
       "the root object: \"format\" is \"Shapes\": not a list of DragResize elements", "the root object", ""},
      {"not an object", "[1]", "the root object: expected an object, got array", "the root object", ""},
      {"newer version", Elements("", R"("format": "DragResize elements", "version": 2)"),
       "the root object: version 2 is not one this program reads (1 to 1)", "the root object", ""},
      {"version as text", Elements("", R"("format": "DragResize elements", "version": "1")"),
       "the root object: \"version\" must be an integer, got string \"1\"", "the root object", ""},
      {"no elements", R"({"format": "DragResize elements", "version": 1})", "the root object: has no \"elements\"",
       "the root object", ""},
      {"unknown class", Elements(R"({"class": "TkxResizeEllipse"}, {"name": "X", "class": "TPanel"})"),
       "X: unknown class TPanel", "X", ""},
      {"no class", Elements(R"({"name": "E1"})"), "E1: has no \"class\"", "E1", ""},
      {"nameless", Elements(R"({"class": "TkxResizeEllipse"}, {"class": "TkxResizeEllipse", "properties": {"Left": "1"}})"),
       "element 1.Left: expected an integer, got string \"1\"", "element 1", "Left"},
      {"wrong type", Elements(Ellipse + R"({"NudgeStep": "1"}})"), "E1.NudgeStep: expected an integer, got string \"1\"",
       "E1", "NudgeStep"},
      {"out of range", Elements(Ellipse + R"({"GrabHandleSize": 1e400}})"),
       "E1.GrabHandleSize: value 1e400 is out of range", "E1", "GrabHandleSize"},
      {"colour", Elements(Ellipse + R"({"GrabBrushColor": "clPink"}})"), "E1.GrabBrushColor: unknown colour \"clPink\"",
       "E1", "GrabBrushColor"},
      {"unknown property", Elements(Ellipse + R"({"Corner": 3}})"),
       "E1.Corner: unknown property of class TkxResizeEllipse", "E1", "Corner"},
      {"a property of forms", Elements(Ellipse + R"({"BorderStyle": "bsNone"}})"),
       "E1.BorderStyle: unknown property of class TkxResizeEllipse", "E1", "BorderStyle"},
      {"an event", Elements(Ellipse + R"({"OnClick": "Button1Click"}})"),
       "E1.OnClick: events are not read from a list of elements; a program sets them", "E1", "OnClick"},
      {"key twice", Elements(Ellipse + R"({"Top": 1, "Top": 2}})"), "E1.Top: key \"Top\" appears twice", "E1", "Top"},
      {"children", Elements(R"({"name": "E1", "class": "TkxResizeEllipse", "children": []})"),
       "E1: unknown key \"children\"; expected name, class, properties", "E1", ""},
      {"bad name", Elements(R"({"name": "1st", "class": "TkxResizeEllipse"})"),
       "1st: \"1st\" is not a valid component name", "1st", ""},
      {"name twice", Elements(R"({"name": "E", "class": "TkxResizeEllipse"}, {"name": "E", "class": "TkxBaseDragResize"})"),
       "E: an earlier element is named E too", "E", ""},
      {"a name the owner has", Elements(R"({"name": "Taken", "class": "TkxResizeEllipse"})"),
       "Taken: TForm already owns a component named Taken", "Taken", ""},
  };
  (new TShape(Form))->SetName("Taken");
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Case);
    try {
      // Form is the owner here, not LoadOwner, because the row about a name already in use needs
      // the component Taken. The file name is just a label that starts each message; the text
      // itself is passed in directly.
      LoadElements(Other, Form, R.Text, "drawing.json");
      // Records the failure and goes on, so one row that loads by mistake does not hide the
      // results of the rest.
      ADD_FAILURE() << "no error";
    } catch (const EFormResourceError& E) {
      EXPECT_EQ(std::string(E.what()), "drawing.json: " + R.Message);
      EXPECT_EQ(E.ObjectName(), R.Object);
      EXPECT_EQ(E.PropertyName(), R.Property);
      EXPECT_EQ(E.Line(), R.Line);
      EXPECT_EQ(E.Column(), R.Column);
    }
  }
}

TEST_F(ElementStoreTest, AFailedLoadLeavesTheParentAndOwnerUntouched) {
  Add<TkxResizeEllipse>(10, 10, 50, 50)->SetName("Old");
  auto Snapshot = [this] {
    // Holds addresses, so an object replaced by an equal one counts as a change. The null between
    // the two lists keeps a control and a component from being mistaken for one another.
    std::vector<const void*> S;
    for (int I = 0; I < Other->ControlCount(); ++I) S.push_back(Other->Controls(I));
    S.push_back(nullptr);
    for (int I = 0; I < LoadOwner->ComponentCount(); ++I) S.push_back(LoadOwner->Components(I));
    return S;
  };
  LoadElements(Other, LoadOwner, SaveElements(Panel), "first");  // Other now holds an element
  const auto Before = Snapshot();
  // The addresses would not show a property altered in place, so the state is compared too.
  const std::string State = ElementsOf(*Other);
  // Two good elements, then a fault in the third.
  const std::string Text = Elements(R"({"class": "TkxResizeEllipse"}, {"name": "New", "class": "TkxResizeEllipse"},
                                       {"class": "TkxResizeEllipse", "properties": {"MoveOnly": 1}})");
  // MoveOnly is a boolean and 1 is refused for it. With the fault in the last entry, the two good
  // ones before it must leave nothing behind either.
  EXPECT_THROW(LoadElements(Other, LoadOwner, Text, "bad"), EFormResourceError);
  EXPECT_EQ(Snapshot(), Before);
  EXPECT_EQ(ElementsOf(*Other), State);
  EXPECT_EQ(LoadOwner->FindComponent("New"), nullptr);
  // The same text without the fault loads on top.
  LoadElements(Other, LoadOwner, Elements(R"({"class": "TkxResizeEllipse"}, {"name": "New", "class": "TkxResizeEllipse"})"),
               "good");
  EXPECT_NE(LoadOwner->FindComponent("New"), nullptr);
  // The element of the first load plus the two loaded now. The count also shows that bands and
  // handles are not owned by LoadOwner.
  EXPECT_EQ(LoadOwner->ComponentCount(), 3);
}

}  // namespace
}  // namespace components_test
