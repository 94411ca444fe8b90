// Undo and redo for what happens to elements: every move and resize that changed an
// element of a parent the stack is attached to (from the elements' operations, see
// kxOperations.h), and the creations and deletions the host reports. Undo restores the
// exact bounds and mirroring flags, so an element turned inside out comes back inside
// out. A run of keyboard nudges of one element with no other operation between them is
// one entry. Nothing is recorded until a stack is attached.
//
//   auto* Undo = new TkxUndoStack(Form);
//   Undo->Attach(Panel2);
//   ... Ctrl+Z: Undo->Undo();  Ctrl+Y: Undo->Redo();
//
// Deleting through the stack hides the element and keeps it, so that undo can bring it
// back; once neither undo nor redo can reach it again (Clear, the depth, a new step after
// an undo), the stack frees it. An element destroyed by anyone else leaves no entry
// behind.
#pragma once

#include <cstdint>
#include <vector>

#include "components/kxBaseDragResize.h"
#include "components/kxOperations.h"
#include "platform/Classes.h"
#include "platform/Controls.h"

namespace components {

class TkxUndoStack : public platform::TComponent, private TkxOperationObserver {
 public:
  explicit TkxUndoStack(platform::TComponent* AOwner);
  ~TkxUndoStack() override;
  const char* ClassName() const override { return "TkxUndoStack"; }

  // Records the operations of Parent's elements from now on (Detach stops it).
  void Attach(platform::TWinControl* Parent);
  void Detach(platform::TWinControl* Parent);

  // The host created E (given its parent already): undo hides it, redo shows it again.
  void ElementCreated(TkxBaseDragResize* E);
  // Deletes E as a step that can be undone: it is deselected and hidden, and kept.
  void DeleteElement(TkxBaseDragResize* E);

  bool CanUndo() const { return !FUndo.empty(); }
  bool CanRedo() const { return !FRedo.empty(); }
  void Undo();
  void Redo();
  // Forgets every step (freeing the elements only the stack still kept).
  void Clear();
  // The element the next Undo (Redo) acts on, or null when there is none.
  TkxBaseDragResize* NextUndoElement() const { return FUndo.empty() ? nullptr : FUndo.back().Element; }
  TkxBaseDragResize* NextRedoElement() const { return FRedo.empty() ? nullptr : FRedo.back().Element; }
  int32_t UndoCount() const { return static_cast<int32_t>(FUndo.size()); }
  int32_t RedoCount() const { return static_cast<int32_t>(FRedo.size()); }
  // The most steps kept (the oldest go first); 0 keeps every one. 100 by default.
  int32_t Depth() const { return FDepth; }
  void SetDepth(int32_t V);

  // After every change of what can be undone or redone.
  const platform::TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(platform::TNotifyEvent E) { FOnChange = std::move(E); }

 protected:
  void Notification(platform::TComponent* AComponent, platform::TOperation Operation) override;

 private:
  enum class TKind : uint8_t { Bounds, Create, Delete };
  struct TEntry {
    TKind Kind;
    TkxBaseDragResize* Element;
    platform::TRect Before, After;
    bool HolzBefore, VertBefore, HolzAfter, VertAfter;
    bool Keyboard;
  };

  void OperationStarted(TkxBaseDragResize& Element) override;
  void OperationEnded(TkxBaseDragResize& Element) override;
  void OperationCancelled(TkxBaseDragResize& Element) override;

  void Push(const TEntry& E);
  // Drops an entry for good; frees its element when the entry was the only way back to
  // it (a deletion still undoable, a creation still redoable).
  void Drop(const TEntry& E, bool FromRedo);
  void Apply(const TEntry& E, bool Forward);
  void Watch(TkxBaseDragResize* E);
  void Changed();

  std::vector<TEntry> FUndo;
  std::vector<TEntry> FRedo;
  std::vector<platform::TWinControl*> FParents;
  platform::TNotifyEvent FOnChange;
  const TkxBaseDragResize* FNudging = nullptr;  // the element whose keyboard run the top entry is
  int32_t FDepth = 100;
  bool FApplying = false;
};

}  // namespace components
