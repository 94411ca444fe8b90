/*
 * Builds the designer's form and keeps its shapes, status line, title and log in step with one
 * another. The constructor sets only the form's own properties; FormCreate makes the panels, the
 * undo stack and the selection that the other methods rely on, so it has to run before Start. A
 * shape enters through AddShape, which names it, places it, sets it up with Adopt, reports it to
 * the undo stack and selects it. Changes come back through the OnChange handlers of the undo stack
 * and the selection, which write the log and refresh the title or the status line.
 */
#include "DesignerWindow.h"

#include <stdexcept>

#include "DrawingFile.h"
#include "components/kxElementStore.h"
#include "components/kxResizeEllipse.h"
#include "components/kxResizeRectangle.h"

using namespace platform;
using components::TkxBaseDragResize;

namespace {

// In pixels. A button is centred in the strip: (36 - 26) / 2 leaves 5 above and below, the same as
// kGap.
constexpr int32_t kToolStripHeight = 36;
constexpr int32_t kStatusHeight = 22;
constexpr int32_t kButtonWidth = 84;
constexpr int32_t kButtonHeight = 26;
constexpr int32_t kGap = 5;
constexpr int32_t kShapeWidth = 120;
constexpr int32_t kShapeHeight = 80;
constexpr int32_t kCascadeStep = 24;

}  // namespace

TDesignerWindow::TDesignerWindow(TComponent* AOwner) : TForm(AOwner) {
  SetCaption("DragResize designer");
  SetPosition(poScreenCenter);
  SetClientWidth(800);
  SetClientHeight(560);
  SetOnCreate([this](TObject* Sender) { FormCreate(Sender); });
  // Ctrl+S, Ctrl+O, Ctrl+Z and Ctrl+Y work wherever the focus is.
  SetKeyPreview(true);
  SetOnKeyDown([this](TObject*, int32_t& Key, TShiftState Shift) { ShortcutKey(Key, Shift); });
}

// Order matters here: the undo stack and the selection attach to FWork, the selection is handed
// FUndo, and the two Build methods use FToolStrip and FWork.
void TDesignerWindow::FormCreate(TObject* /*Sender*/) {
  FStatus = new TPanel(this);
  FStatus->SetParent(this);
  FStatus->SetAlign(alBottom);
  FStatus->SetHeight(kStatusHeight);
  FStatus->SetAlignment(taLeftJustify);
  FStatus->SetBevelOuter(bvLowered);

  FToolStrip = new TPanel(this);
  FToolStrip->SetParent(this);
  FToolStrip->SetAlign(alTop);
  FToolStrip->SetHeight(kToolStripHeight);

  FWork = new TPanel(this);
  // The name also counts as taken: Replace refuses a drawing that has a shape called "WorkArea".
  FWork->SetName("WorkArea");
  FWork->SetParent(this);
  FWork->SetAlign(alClient);
  FWork->SetBevelOuter(bvNone);
  FWork->SetColor(clWindow);

  // Every step on the work area can be undone; group steps come from the selection.
  FUndo = new components::TkxUndoStack(this);
  FUndo->Attach(FWork);
  FUndo->SetOnChange([this](TObject*) { DrawingChanged(); });
  FSelection = new components::TkxSelection(this);
  FSelection->Attach(FWork);
  FSelection->SetUndoStack(FUndo);
  FSelection->SetSnapToSiblings(true);
  FSelection->SetOnChange([this](TObject*) {
    LogSelection();
    const int32_t N = FSelection->Count();
    // Nothing selected clears the status line, one element shows its name, more show their number.
    Status(N == 0 ? std::string() : N == 1 ? FSelection->Items().front()->Name() : std::to_string(N) + " selected");
  });
  FSelection->SetOnDeleteRequest([this](TObject*) { DeleteSelected(); });

  BuildToolStrip();
  BuildMenu();

  // The keys of the drawing go to the work area (and from it to the elements).
  SetActiveControl(FWork);
}

void TDesignerWindow::Start(const std::string& Path) {
  FFileName = Path;
  // The baseline is set before the file is read, so the title starts without a star even when Open
  // fails. A successful Open sets it again from what was read.
  FSavedText = DrawingText();
  UpdateTitle();
  if (designer::DrawingFileExists(FFileName))
    Open();
  else
    Status("New drawing: " + FFileName);
  Log("ready " + FFileName);
  LogElements();
}

void TDesignerWindow::BuildToolStrip() {
  // Shared by both lambdas as a running left edge, so the calls below fix the layout: Ellipse at
  // 5, Rectangle at 94, then Space adds 10 and Undo lands at 193.
  int32_t X = kGap;
  auto Button = [&](const char* Caption, std::function<void()> Action) {
    auto* B = new TButton(this);
    B->SetParent(FToolStrip);
    B->SetCaption(Caption);
    B->SetBounds(X, (kToolStripHeight - kButtonHeight) / 2, kButtonWidth, kButtonHeight);
    // The press gave the button the focus; the keys belong to the drawing.
    B->SetOnClick([this, Action](TObject*) {
      Action();
      FWork->SetFocus();
    });
    X += kButtonWidth + kGap;
  };
  auto Space = [&] { X += 2 * kGap; };
  Button("Ellipse", [this] { AddShape("ellipse", NextPlace()); });
  Button("Rectangle", [this] { AddShape("rectangle", NextPlace()); });
  Space();
  Button("Undo", [this] { FUndo->Undo(); });
  Button("Redo", [this] { FUndo->Redo(); });
  Space();
  Button("Save", [this] { Save(); });
  Button("Open", [this] { Open(); });
}

// Cascades over eight places and starts again: the first shape goes to (24, 24), the eighth to
// (192, 192), the ninth to (24, 24). Replace sets FPlaced back to 0.
TRect TDesignerWindow::NextPlace() {
  const int32_t Steps = 8;
  const int32_t K = FPlaced++ % Steps;
  return Bounds(kCascadeStep + K * kCascadeStep, kCascadeStep + K * kCascadeStep, kShapeWidth, kShapeHeight);
}

TkxBaseDragResize* TDesignerWindow::AddShape(const std::string& Kind, const TRect& R) {
  TkxBaseDragResize* E = nullptr;
  if (Kind == "ellipse") {
    E = new components::TkxResizeEllipse(this);
    E->SetName(FreeName("Ellipse"));
  } else if (Kind == "rectangle") {
    auto* Rect = new components::TkxResizeRectangle(this);
    Rect->SetName(FreeName("Rectangle"));
    Rect->SetPenColor(0x2E7D32);  // a green outline, to tell it from the ellipses
    E = Rect;
  } else {
    // Thrown before any shape is created, so the drawing and the undo steps are untouched.
    throw std::invalid_argument("TDesignerWindow::AddShape: no shape kind \"" + Kind + "\"");
  }
  E->SetBoundsRect(R);
  E->SetParent(FWork);
  E->SetInverseDisp(true);
  Adopt(E);
  FUndo->ElementCreated(E);
  FSelection->Select(E);
  return E;
}

// Needed for loaded shapes as well as new ones: Replace calls it on each element after
// LoadElements.
void TDesignerWindow::Adopt(TkxBaseDragResize* E) {
  E->SetCancelOnEscape(true);
  E->SetKeyboardEnabled(true);
  E->SetSnapToSiblings(true);
  E->SetDrawSnapGuides(true);
  // A right click on a shape outside the selection selects it first; the menu is the
  // work area's (the element has none of its own, so the request goes on to its parent).
  E->SetOnContextPopup([this](TObject* Sender, TPoint, bool&) {
    auto* Shape = static_cast<TkxBaseDragResize*>(Sender);
    if (!FSelection->Contains(Shape)) FSelection->Select(Shape);
  });
}

// Counts from 1 on each call, so a gap is filled: with Ellipse1 and Ellipse3 there, the result is
// "Ellipse2". Any component FindComponent finds blocks a name, not just shapes.
std::string TDesignerWindow::FreeName(const std::string& Base) const {
  for (int N = 1;; ++N) {
    std::string Name = Base + std::to_string(N);
    if (!FindComponent(Name)) return Name;
  }
}

// Replace frees exactly this list, so the elements held for an undo must be in it; use Shapes for
// what the user sees.
std::vector<TkxBaseDragResize*> TDesignerWindow::AllElements() const {
  std::vector<TkxBaseDragResize*> Result;
  for (TControl* C : FWork->GraphicControls())
    if (auto* E = dynamic_cast<TkxBaseDragResize*>(C)) Result.push_back(E);
  return Result;
}

std::vector<TkxBaseDragResize*> TDesignerWindow::Shapes() const {
  std::vector<TkxBaseDragResize*> Result = AllElements();
  std::erase_if(Result, [this](const TkxBaseDragResize* E) { return FUndo->Kept(E); });
  return Result;
}

// Modified compares this text with FSavedText, so the star goes away once the drawing's text is
// back to what was saved.
std::string TDesignerWindow::DrawingText() const {
  // What the undo stack keeps for an undo of a deletion is not part of the drawing.
  return components::SaveElements(FWork, [this](const TkxBaseDragResize* E) { return !FUndo->Kept(E); });
}

void TDesignerWindow::DrawingChanged() {
  LogElements();
  UpdateTitle();
}

// Modified writes the whole drawing out as text on each call, so the cost grows with the number of
// shapes.
void TDesignerWindow::UpdateTitle() {
  const std::string Name = designer::DrawingFileName(FFileName);
  SetCaption((Modified() ? "*" : "") + Name + " - DragResize designer");
}

void TDesignerWindow::Status(const std::string& Text) {
  if (FStatus) FStatus->SetCaption(Text.empty() ? std::string() : " " + Text);
}

void TDesignerWindow::Log(const std::string& Line) const {
  // No sink is set by default, and calling an empty std::function would throw.
  if (FLog) FLog(Line);
}

void TDesignerWindow::LogElements() const {
  // A shape of 120 by 80 at (24, 24) gives "elements Ellipse1 24,24 120x80"; an empty drawing
  // gives the bare word.
  std::string Line = "elements";
  for (const TkxBaseDragResize* E : Shapes()) {
    Line += " " + E->Name() + " " + std::to_string(E->Left()) + "," + std::to_string(E->Top()) + " " +
            std::to_string(E->Width()) + "x" + std::to_string(E->Height());
    if (E->InverseHolz()) Line += " h";
    if (E->InverseVert()) Line += " v";
  }
  Log(Line);
}

void TDesignerWindow::LogSelection() const {
  std::string Line = "selection";
  for (const TkxBaseDragResize* E : FSelection->Items()) Line += " " + E->Name();
  Log(Line);
}
