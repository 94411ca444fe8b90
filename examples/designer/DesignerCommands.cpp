// The designer's commands: the menu, the shortcut keys, deleting, and the file.
#include <algorithm>
#include <exception>
#include <memory>
#include <stdexcept>
#include <vector>

#include "DesignerWindow.h"
#include "DrawingFile.h"
#include "components/kxElementStore.h"

using namespace platform;
using components::TkxBaseDragResize;

void TDesignerWindow::BuildMenu() {
  FMenu = new TPopupMenu(this);
  auto AddHere = [this](const char* Kind) {
    const TPoint P = FWork->ScreenToClient(FMenu->LastPopupPoint());
    AddShape(Kind, Bounds(P.X, P.Y, 120, 80));
  };
  FMenu->Add("New ellipse", [AddHere](TObject*) { AddHere("ellipse"); });
  FMenu->Add("New rectangle", [AddHere](TObject*) { AddHere("rectangle"); });
  FMenu->Add("-");
  // Commands on the selection; those that need more than one element are greyed
  // without them.
  std::vector<std::pair<TMenuItem*, int32_t>> Needs;
  auto Command = [&](const char* Caption, int32_t Least, std::function<void()> Action) {
    Needs.emplace_back(FMenu->Add(Caption, [Action](TObject*) { Action(); }), Least);
  };
  using components::TkxAlignment;
  for (auto [Caption, A] : {std::pair{"Align lefts", components::kaLefts}, std::pair{"Align rights", components::kaRights},
                            std::pair{"Align tops", components::kaTops},
                            std::pair{"Align bottoms", components::kaBottoms},
                            std::pair{"Centre horizontally", components::kaHorzCentres},
                            std::pair{"Centre vertically", components::kaVertCentres}}) {
    const TkxAlignment How = A;  // clang before 16 cannot capture a structured binding
    Command(Caption, 2, [this, How] { FSelection->Align(How); });
  }
  Command("Distribute horizontally", 3, [this] { FSelection->Distribute(true); });
  Command("Distribute vertically", 3, [this] { FSelection->Distribute(false); });
  Command("Same width", 2, [this] { FSelection->MakeSameSize(true, false); });
  Command("Same height", 2, [this] { FSelection->MakeSameSize(false, true); });
  Command("Same size", 2, [this] { FSelection->MakeSameSize(true, true); });
  FMenu->Add("-");
  Command("Bring to front", 1, [this] { FSelection->BringToFront(); });
  Command("Send to back", 1, [this] { FSelection->SendToBack(); });
  Command("Delete", 1, [this] { DeleteSelected(); });
  FMenu->Add("-");
  FMenu->Add("Select all", [this](TObject*) { FSelection->SelectAll(); });
  FMenu->SetOnPopup([this, Needs](TObject*) {
    for (auto [Item, Least] : Needs) Item->SetEnabled(FSelection->Count() >= Least);
  });
  FWork->SetPopupMenu(FMenu);
}

void TDesignerWindow::ShortcutKey(int32_t& Key, TShiftState Shift) {
  if (!Shift.Contains(ssCtrl) || Shift.Contains(ssAlt)) return;
  // A drag under way keeps the keys to itself (Escape, the modifiers it reads).
  if (FSelection->Dragging()) return;
  switch (Key) {
    case 'Z':
      if (Shift.Contains(ssShift))
        FUndo->Redo();
      else
        FUndo->Undo();
      break;
    case 'Y': FUndo->Redo(); break;
    case 'S': Save(); break;
    case 'O': Open(); break;
    default: return;
  }
  Key = 0;
}

void TDesignerWindow::DeleteSelected() {
  const std::vector<TkxBaseDragResize*> Items = FSelection->Items();
  if (Items.empty()) return;
  FSelection->Clear();
  FUndo->DeleteElements(Items);
}

bool TDesignerWindow::Save() {
  try {
    const std::string Text = DrawingText();
    designer::WriteDrawingFile(FFileName, Text);
    FSavedText = Text;
  } catch (const std::exception& E) {
    Status(E.what());
    Log(std::string("error ") + E.what());
    return false;
  }
  UpdateTitle();
  const std::string Count = std::to_string(Shapes().size());
  Status("Saved " + FFileName + " (" + Count + (Count == "1" ? " shape)" : " shapes)"));
  Log("saved " + FFileName + " " + Count);
  return true;
}

bool TDesignerWindow::Open() {
  try {
    Replace(designer::ReadDrawingFile(FFileName));
  } catch (const std::exception& E) {
    Status(E.what());
    Log(std::string("error ") + E.what());
    return false;
  }
  FSavedText = DrawingText();
  UpdateTitle();
  const std::string Count = std::to_string(Shapes().size());
  Status("Opened " + FFileName + " (" + Count + (Count == "1" ? " shape)" : " shapes)"));
  Log("loaded " + FFileName + " " + Count);
  LogElements();
  return true;
}

void TDesignerWindow::Replace(const std::string& Text) {
  // Read it once aside first, so that a file that does not read leaves the drawing, its
  // selection and its undo steps as they were.
  {
    TComponent Scratch(nullptr);
    auto* Aside = new TPanel(&Scratch);
    components::LoadElements(Aside, &Scratch, Text, FFileName);
    // The real read names the shapes among the window's own parts: a name one of them
    // has (the old shapes go first) would fail it halfway, with the drawing gone.
    const std::vector<TkxBaseDragResize*> Old = AllElements();
    for (int I = 0; I < Scratch.ComponentCount(); ++I) {
      const TComponent* C = Scratch.Components(I);
      if (C == Aside || C->Name().empty()) continue;
      const TComponent* Taken = FindComponent(C->Name());
      if (Taken && std::find(Old.begin(), Old.end(), Taken) == Old.end())
        throw std::runtime_error(FFileName + ": the shape name \"" + C->Name() + "\" is the designer's own");
    }
  }
  FSelection->Clear();
  FUndo->Clear();
  // The elements first, then free them: each takes its adornments with it.
  for (TkxBaseDragResize* E : AllElements()) delete E;
  components::LoadElements(FWork, this, Text, FFileName);
  for (TkxBaseDragResize* E : AllElements()) Adopt(E);
  FPlaced = 0;
}
