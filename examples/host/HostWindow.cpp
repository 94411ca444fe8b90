#include "HostWindow.h"

#include <stdexcept>

#include "ResizeFlag.h"
#include "components/kxResizeEllipse.h"

using namespace platform;
using components::TkxBaseDragResize;

THostWindow::THostWindow(TComponent* AOwner) : TForm(AOwner) {
  SetCaption("DragResize host");
  SetPosition(poScreenCenter);
  SetClientWidth(640);
  SetClientHeight(400);
  SetColor(clWindow);
  SetOnCreate([this](TObject* Sender) { FormCreate(Sender); });
  SetKeyPreview(true);
  SetOnKeyDown([this](TObject*, int32_t& Key, TShiftState Shift) { ShortcutKey(Key, Shift); });
}

void THostWindow::ShortcutKey(int32_t& Key, TShiftState Shift) {
  if (!Shift.Contains(ssCtrl) || !FUndo) return;
  const bool Undo = Key == 'Z' && !Shift.Contains(ssShift);
  const bool Redo = Key == 'Y' || (Key == 'Z' && Shift.Contains(ssShift));
  if (!Undo && !Redo) return;
  Key = 0;
  // Not in the middle of a drag: the drag's step would start from bounds the undo moved.
  for (TControl* C : GraphicControls())
    if (auto* D = dynamic_cast<TkxBaseDragResize*>(C); D && D->OperationRunning()) return;
  TkxBaseDragResize* E = Undo ? FUndo->NextUndoElement() : FUndo->NextRedoElement();
  if (!E) return;
  if (Undo)
    FUndo->Undo();
  else
    FUndo->Redo();
  LogBounds(Undo ? "undo" : "redo", E);
}

void THostWindow::FormCreate(TObject* /*Sender*/) {
  // Every move and resize of the window's elements can be undone.
  FUndo = new components::TkxUndoStack(this);
  FUndo->Attach(this);

  // The element menu acts on whichever element asked for it last. The element opens it
  // itself, and only while selected.
  FElementMenu = new TPopupMenu(this);
  FElementMenu->Add("Bring to front", [this](TObject*) {
    if (TkxBaseDragResize* E = MenuTarget()) {
      E->BringToFront();
      Log("front " + E->Name());
      LogOrder();
    }
  });
  FElementMenu->Add("Send to back", [this](TObject*) {
    if (TkxBaseDragResize* E = MenuTarget()) {
      E->SendToBack();
      Log("back " + E->Name());
      LogOrder();
    }
  });
  FElementMenu->Add("-");
  // The modes and the constraints, one switch each.
  auto Toggle = [this](const char* Caption, const char* Tag, bool (TkxBaseDragResize::*Get)() const,
                       void (TkxBaseDragResize::*Set)(bool)) {
    return FElementMenu->Add(Caption, [this, Tag, Get, Set](TObject*) {
      if (TkxBaseDragResize* E = MenuTarget()) {
        (E->*Set)(!(E->*Get)());
        Log(std::string(Tag) + " " + E->Name() + ((E->*Get)() ? " on" : " off"));
      }
    });
  };
  TMenuItem* MoveOnly = Toggle("Move only", "moveonly", &TkxBaseDragResize::MoveOnly, &TkxBaseDragResize::SetMoveOnly);
  TMenuItem* CornersOnly = Toggle("Corners only", "corners", &TkxBaseDragResize::GrabCornerOnly,
                                  &TkxBaseDragResize::SetGrabCornerOnly);
  TMenuItem* Aspect = Toggle("Keep aspect", "aspect", &TkxBaseDragResize::KeepAspect, &TkxBaseDragResize::SetKeepAspect);
  TMenuItem* ShiftAspect = Toggle("Shift keeps aspect", "shiftaspect", &TkxBaseDragResize::ShiftKeepsAspect,
                                  &TkxBaseDragResize::SetShiftKeepsAspect);
  TMenuItem* Centre = Toggle("Alt resizes from the centre", "centre", &TkxBaseDragResize::AltResizesFromCentre,
                             &TkxBaseDragResize::SetAltResizesFromCentre);
  TMenuItem* Snap = Toggle("Snap to others", "snap", &TkxBaseDragResize::SnapToSiblings,
                           &TkxBaseDragResize::SetSnapToSiblings);
  TMenuItem* Limits = FElementMenu->Add("Size 40 to 300", [this](TObject*) {
    if (TkxBaseDragResize* E = MenuTarget()) {
      const bool On = E->Constraints().MinWidth() == 0;
      for (auto Set : {&TSizeConstraints::SetMinWidth, &TSizeConstraints::SetMinHeight})
        (E->Constraints().*Set)(On ? 40 : 0);
      for (auto Set : {&TSizeConstraints::SetMaxWidth, &TSizeConstraints::SetMaxHeight})
        (E->Constraints().*Set)(On ? 300 : 0);
      Log("limits " + E->Name() + (On ? " on" : " off"));
    }
  });
  // The toggles show the modes of the element the menu opens for.
  FElementMenu->SetOnPopup([=, this](TObject*) {
    if (TkxBaseDragResize* E = MenuTarget()) {
      MoveOnly->SetChecked(E->MoveOnly());
      CornersOnly->SetChecked(E->GrabCornerOnly());
      Aspect->SetChecked(E->KeepAspect());
      ShiftAspect->SetChecked(E->ShiftKeepsAspect());
      Centre->SetChecked(E->AltResizesFromCentre());
      Snap->SetChecked(E->SnapToSiblings());
      Limits->SetChecked(E->Constraints().MinWidth() != 0);
      Log("menu " + E->Name());
    }
  });

  // The window's own menu, for the empty area: new elements where it was opened.
  FWindowMenu = new TPopupMenu(this);
  FWindowMenu->SetOnPopup([this](TObject*) { Log("menu window"); });
  auto AddAtMenu = [this](const char* Kind) {
    const TPoint P = ScreenToClient(FWindowMenu->LastPopupPoint());
    FUndo->ElementCreated(AddElement(Kind, Bounds(P.X, P.Y, 100, 100)));
  };
  FWindowMenu->Add("New ellipse", [AddAtMenu](TObject*) { AddAtMenu("ellipse"); });
  FWindowMenu->Add("New flag", [AddAtMenu](TObject*) { AddAtMenu("flag"); });
  SetPopupMenu(FWindowMenu);

  // Two overlapping ellipses: the first with all eight handles and mirrored drawing, the
  // second resizable in width only.
  AddElement("ellipse", Bounds(30, 30, 160, 100));
  AddElement("ellipse", Bounds(120, 80, 160, 100))->SetGrabHorzOnly(true);
  // A flag resizable from its corners only, mirrored as it is turned inside out.
  AddElement("flag", Bounds(330, 30, 120, 120))->SetGrabCornerOnly(true);
  // A flag that can be moved but not resized.
  AddElement("flag", Bounds(480, 30, 120, 120))->SetMoveOnly(true);
  // A grey flag for display only: the mouse neither selects nor moves it.
  auto* Stamp = static_cast<TResizeFlag*>(AddElement("flag", Bounds(30, 240, 200, 120)));
  Stamp->SetPenColor(clGray);
  Stamp->SetDispOnly(true);
}

TkxBaseDragResize* THostWindow::AddElement(const std::string& Kind, const TRect& R) {
  TkxBaseDragResize* E = nullptr;
  if (Kind == "ellipse") {
    E = new components::TkxResizeEllipse(this);
    E->SetName("Ellipse" + std::to_string(++FEllipses));
  } else if (Kind == "flag") {
    E = new TResizeFlag(this);
    E->SetName("Flag" + std::to_string(++FFlags));
  } else {
    throw std::invalid_argument("THostWindow::AddElement: no element kind \"" + Kind + "\"");
  }
  E->SetBoundsRect(R);
  Adopt(E);
  return E;
}

void THostWindow::Adopt(TkxBaseDragResize* E) {
  // The first parent is for good: the adornments are made in it.
  E->SetParent(this);
  E->SetInverseDisp(true);
  E->SetCancelOnEscape(true);
  E->SetKeyboardEnabled(true);
  E->SetOnOperationEnd([this](TObject* Sender) { LogBounds("end", static_cast<TkxBaseDragResize*>(Sender)); });
  E->SetOnOperationCancel([this](TObject* Sender) { LogBounds("cancel", static_cast<TkxBaseDragResize*>(Sender)); });
  E->SetPopupMenu(FElementMenu);
  E->SetOnMouseDown([this](TObject* Sender, TMouseButton Button, TShiftState, int32_t, int32_t) {
    if (Button == mbLeft) Log("press " + static_cast<TComponent*>(Sender)->Name());
  });
  // Remember whom the menu is for, and keep the request from reaching the window's own
  // menu: the element leaves it unhandled after opening its menu.
  E->SetOnContextPopup([this](TObject* Sender, TPoint, bool& Handled) {
    FMenuTarget = static_cast<TkxBaseDragResize*>(Sender);
    Handled = true;
  });
}

std::vector<TkxBaseDragResize*> THostWindow::Elements() const {
  std::vector<TkxBaseDragResize*> Result;
  for (TControl* C : GraphicControls())
    if (auto* E = dynamic_cast<TkxBaseDragResize*>(C)) Result.push_back(E);
  return Result;
}

void THostWindow::WndProc(TMessage& Message) {
  if (Message.Msg == components::WM_DRAGRESIZE_PARENTED) {
    // The notice is posted: the element may have gone since, so look before touching it.
    auto* E = reinterpret_cast<TkxBaseDragResize*>(Message.WParam);
    if (Owns(E))
      Log("parented " + E->Name() + " " + E->ClassName() + " " + std::to_string(E->Left()) + "," +
          std::to_string(E->Top()) + " " + std::to_string(E->Width()) + "x" + std::to_string(E->Height()));
    return;
  }
  TForm::WndProc(Message);
}

bool THostWindow::Owns(const TComponent* Element) const {
  for (int I = 0; I < ComponentCount(); ++I)
    if (Components(I) == Element) return true;
  return false;
}

TkxBaseDragResize* THostWindow::MenuTarget() const { return Owns(FMenuTarget) ? FMenuTarget : nullptr; }

void THostWindow::Log(const std::string& Line) const {
  if (FLog) FLog(Line);
}

void THostWindow::LogBounds(const char* What, const TkxBaseDragResize* E) const {
  Log(std::string(What) + " " + E->Name() + " " + std::to_string(E->Left()) + "," + std::to_string(E->Top()) + " " +
      std::to_string(E->Width()) + "x" + std::to_string(E->Height()));
}

void THostWindow::LogOrder() const {
  std::string Line = "order";
  for (TkxBaseDragResize* E : Elements()) Line += " " + E->Name();
  Log(Line);
}
