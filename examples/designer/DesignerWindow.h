// The designer's window: a tool strip, a work area whose elements the user draws,
// selects, moves, resizes, aligns and stacks, and a status line. Built on the library's
// editor parts: a TkxSelection of many on the work area, a TkxUndoStack for every step,
// snapping with guides, and SaveElements/LoadElements for the file.
//
// The drawing lives in one file, named on the command line ("drawing.json" by default).
// It is read at the start when it exists; Ctrl+S (or "Save") writes it, Ctrl+O (or
// "Open") reads it again in place of what is on screen. The title shows the file's name,
// with a leading "*" while the drawing differs from what was last saved or read.
//
// Mouse: the tool strip's "Ellipse" and "Rectangle" add a shape; a right click opens the
// menu (new shapes where it was opened, align, distribute, same width, height or size,
// stacking, delete).
// Keys: the arrows nudge (Shift: by 10), Ctrl+A selects all, Delete deletes, Escape
// cancels a drag, Ctrl+Z undoes, Ctrl+Y (or Shift+Ctrl+Z) redoes, Ctrl+S, Ctrl+O.
//
// Log lines, one per event, for whoever runs it (tests):
//   ready <file>                                 the window is up, the file read if any
//   elements <name> <left>,<top> <width>x<height>[ h][ v] ...
//                                                the drawing after each change, bottom
//                                                first; h, v: turned inside out that way
//   selection <name> ...                         what is selected, after each change
//   saved <file> <count>, loaded <file> <count>  the file was written or read
//   error <message>                              a save or load failed (also shown in the
//                                                status line); nothing changed
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "components/kxBaseDragResize.h"
#include "components/kxSelection.h"
#include "components/kxUndoStack.h"
#include "platform/ExtCtrls.h"
#include "platform/Forms.h"
#include "platform/Menus.h"
#include "platform/StdCtrls.h"

class TDesignerWindow : public platform::TForm {
 public:
  using TLogSink = std::function<void(const std::string& Line)>;

  explicit TDesignerWindow(platform::TComponent* AOwner);
  const char* ClassName() const override { return "TDesignerWindow"; }

  // Where log lines go; none by default.
  void SetLog(TLogSink Sink) { FLog = std::move(Sink); }
  // Takes Path as the drawing's file and reads it when it exists (a new drawing
  // otherwise, saved there on the first save).
  void Start(const std::string& Path);
  const std::string& FileName() const { return FFileName; }

  // Adds a shape of Kind ("ellipse" or "rectangle") with bounds R in the work area, as
  // one step that can be undone, and selects it. std::invalid_argument for another kind.
  components::TkxBaseDragResize* AddShape(const std::string& Kind, const platform::TRect& R);
  // The drawing's elements (those not deleted), bottom of the stack first.
  std::vector<components::TkxBaseDragResize*> Shapes() const;
  // Writes the drawing to the file; false (with the reason in the status line and the
  // log) when it could not.
  bool Save();
  // Reads the file in place of the drawing; false, with nothing changed, when it could
  // not be read.
  bool Open();
  bool Modified() const { return FSavedText != DrawingText(); }

  platform::TPanel* WorkArea() const { return FWork; }
  components::TkxSelection* Selection() const { return FSelection; }
  components::TkxUndoStack* UndoStack() const { return FUndo; }
  platform::TPopupMenu* Menu() const { return FMenu; }

 private:
  void FormCreate(platform::TObject* Sender);
  void BuildToolStrip();
  void BuildMenu();
  void ShortcutKey(int32_t& Key, platform::TShiftState Shift);
  // Sets an element up for editing: the menu, snapping with guides, keys.
  void Adopt(components::TkxBaseDragResize* E);
  // The next free name for a shape of the given kind ("Ellipse3").
  std::string FreeName(const std::string& Base) const;
  // Where the tool strip puts its next shape: a step down and right of the last.
  platform::TRect NextPlace();
  // Every element on the work area, those the undo stack keeps hidden too.
  std::vector<components::TkxBaseDragResize*> AllElements() const;
  void DeleteSelected();
  std::string DrawingText() const;
  // Replaces the drawing by the elements of Text; throws, with the drawing as it was,
  // when Text does not read.
  void Replace(const std::string& Text);
  void DrawingChanged();
  void UpdateTitle();
  void Status(const std::string& Text);
  void Log(const std::string& Line) const;
  void LogElements() const;
  void LogSelection() const;

  platform::TPanel* FToolStrip = nullptr;
  platform::TPanel* FWork = nullptr;
  platform::TPanel* FStatus = nullptr;
  platform::TPopupMenu* FMenu = nullptr;
  components::TkxSelection* FSelection = nullptr;
  components::TkxUndoStack* FUndo = nullptr;
  std::string FFileName = "drawing.json";
  std::string FSavedText;  // the drawing as last saved or read
  int FPlaced = 0;         // shapes the tool strip has placed
  TLogSink FLog;
};
