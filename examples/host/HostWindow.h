// The example host's window: elements of two shapes placed straight on a form, each set
// up in one of the modes a host can choose, a menu for a selected element, a menu of the
// window's own that adds elements, and a log line for each thing that happens.
//
// Log lines (one event each):
//   parented <name> <class> <left>,<top> <width>x<height>   an element got its parent
//   press <name>                                            a left press reached it
//   menu <name> | menu window                               an element's menu or the
//                                                           window's own opened
//   front <name> | back <name>                              it was raised or lowered
//   order <name> ...                                        the elements, bottom first
//   moveonly <name> on|off, corners <name> on|off            a mode was switched
//   aspect, shiftaspect, centre, snap, limits <name> on|off  a constraint was switched
//   end <name> <left>,<top> <width>x<height>                 a move or resize ended
//   cancel <name> <left>,<top> <width>x<height>              Escape cancelled a drag
//   undo <name> <left>,<top> <width>x<height>, redo ...      Ctrl+Z, Ctrl+Y (or Shift+Ctrl+Z)
//
// Keys: Escape cancels a drag held; the arrows move the selected element (Shift: by 10),
// Ctrl with them moves its right or bottom edge; Ctrl+Z undoes, Ctrl+Y redoes.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "components/kxBaseDragResize.h"
#include "components/kxUndoStack.h"
#include "platform/Forms.h"
#include "platform/Menus.h"

class THostWindow : public platform::TForm {
 public:
  using TLogSink = std::function<void(const std::string& Line)>;

  explicit THostWindow(platform::TComponent* AOwner);
  const char* ClassName() const override { return "THostWindow"; }

  // Where log lines go; none by default.
  void SetLog(TLogSink Sink) { FLog = std::move(Sink); }

  // Makes an element of the given kind ("ellipse" or "flag") with bounds R in client
  // coordinates, named after its kind and a running number, owned by the window and
  // placed on it. std::invalid_argument for any other kind.
  components::TkxBaseDragResize* AddElement(const std::string& Kind, const platform::TRect& R);
  // The window's elements, bottom of the stacking order first.
  std::vector<components::TkxBaseDragResize*> Elements() const;

  platform::TPopupMenu* ElementMenu() const { return FElementMenu; }
  platform::TPopupMenu* WindowMenu() const { return FWindowMenu; }
  components::TkxUndoStack* UndoStack() const { return FUndo; }

 protected:
  void WndProc(platform::TMessage& Message) override;

 private:
  void FormCreate(platform::TObject* Sender);
  void Log(const std::string& Line) const;
  void LogOrder() const;
  // True when Element is still one of the window's components.
  bool Owns(const platform::TComponent* Element) const;
  // The element the element menu was last asked for; null when it is gone.
  components::TkxBaseDragResize* MenuTarget() const;
  void Adopt(components::TkxBaseDragResize* Element);
  void LogBounds(const char* What, const components::TkxBaseDragResize* E) const;
  // Ctrl+Z and Ctrl+Y, seen before any element through the form's key preview.
  void ShortcutKey(int32_t& Key, platform::TShiftState Shift);

  platform::TPopupMenu* FElementMenu = nullptr;
  platform::TPopupMenu* FWindowMenu = nullptr;
  components::TkxUndoStack* FUndo = nullptr;
  components::TkxBaseDragResize* FMenuTarget = nullptr;  // not owned; checked before use
  int FEllipses = 0;
  int FFlags = 0;
  TLogSink FLog;
};
