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

// One element's change within a step a host (or a selection) makes itself.
struct TkxUndoChange {
  TkxBaseDragResize* Element = nullptr;
  platform::TRect BoundsBefore{};
  bool HolzBefore = false, VertBefore = false;
  platform::TRect BoundsAfter{};
  bool HolzAfter = false, VertAfter = false;
};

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
  // Deletes E (or all of Es, as one step) as a step that can be undone: each is
  // deselected and hidden, and kept.
  void DeleteElement(TkxBaseDragResize* E);
  void DeleteElements(const std::vector<TkxBaseDragResize*>& Es);
  // Records a step made of several elements' changes (a group move, an alignment) as
  // one entry; nothing when none changed. Keyboard steps of the same elements one after
  // the other are one entry, as a run of nudges of one element is.
  void RecordChanges(const std::vector<TkxUndoChange>& Changes, bool Keyboard = false);

  bool CanUndo() const { return !FUndo.empty(); }
  bool CanRedo() const { return !FRedo.empty(); }
  void Undo();
  void Redo();
  // Forgets every step (freeing the elements only the stack still kept).
  void Clear();
  // The element the next Undo (Redo) acts on, or null when there is none.
  TkxBaseDragResize* NextUndoElement() const { return FUndo.empty() ? nullptr : FUndo.back().Items.front().Element; }
  TkxBaseDragResize* NextRedoElement() const { return FRedo.empty() ? nullptr : FRedo.back().Items.front().Element; }
  // True when E is out of the drawing only for this stack's sake: its deletion can be
  // undone, or its creation was undone and can be redone. Such an element is hidden and
  // kept; a host saving its drawing leaves it out.
  bool Kept(const TkxBaseDragResize* E) const;
  int32_t UndoCount() const { return static_cast<int32_t>(FUndo.size()); }
  int32_t RedoCount() const { return static_cast<int32_t>(FRedo.size()); }
  // The most steps kept (the oldest go first); 0 keeps every one. 100 by default.
  int32_t Depth() const { return FDepth; }
  void SetDepth(int32_t V);

  // After every change of what can be undone or redone; not while the stack or its owner
  // is being destroyed.
  const platform::TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(platform::TNotifyEvent E) { FOnChange = std::move(E); }

 protected:
  void Notification(platform::TComponent* AComponent, platform::TOperation Operation) override;

 private:
  enum class TKind : uint8_t { Bounds, Create, Delete };
  struct TEntry {
    TKind Kind;
    std::vector<TkxUndoChange> Items;
    bool Keyboard;
  };

  void OperationStarted(TkxBaseDragResize& Element) override;
  void OperationEnded(TkxBaseDragResize& Element) override;
  void OperationCancelled(TkxBaseDragResize& Element) override;

  void Push(const TEntry& E);
  // Drops entries taken off the undo and redo lists for good; frees the elements they
  // were the only way back to (a deletion still undoable, a creation still redoable)
  // that no kept entry mentions.
  void Drop(const std::vector<TEntry>& FromUndo, const std::vector<TEntry>& FromRedo);
  // Extends the top entry by Changes when both are keyboard steps of the same elements.
  bool Continue(const std::vector<TkxUndoChange>& Changes);
  void Apply(const TEntry& E, bool Forward);
  void Watch(TkxBaseDragResize* E);
  void Changed();

  std::vector<TEntry> FUndo;
  std::vector<TEntry> FRedo;
  std::vector<platform::TWinControl*> FParents;
  platform::TNotifyEvent FOnChange;
  bool FNudging = false;  // the top entry is a keyboard run that the next keyboard step may extend
  int32_t FDepth = 100;
  bool FApplying = false;
};

}  // namespace components
