// The operations an element carries out, as transactions a host can follow: a move or a
// resize by the mouse (from the press that sets it going to the release, or a lost
// capture), or one key's nudge or resize. Each starts, then ends or is cancelled; the
// record says what it did. An element fires its own OnOperationStart, OnOperationEnd and
// OnOperationCancel; components that follow every element of a parent (an undo stack, a
// selection) watch the parent instead. With nothing assigned and nothing watching, no
// record is kept.
#pragma once

#include <cstdint>
#include <vector>

#include "components/kxGrabGeometry.h"
#include "platform/Controls.h"
#include "platform/Types.h"

namespace components {

class TkxBaseDragResize;

enum class TkxOperationKind : uint8_t { okMove, okResize };
using enum TkxOperationKind;

struct TkxOperation {
  TkxOperationKind Kind = okMove;
  int32_t Handle = hiNone;  // the handle a resize started with; hiNone for a move
  bool Keyboard = false;    // a key's nudge or resize, not the mouse
  // Bounds(Left, Top, Width, Height) and the mirroring flags when the operation started,
  // and when it ended or was cancelled (a cancel restores the first).
  platform::TRect BoundsBefore{};
  bool InverseHolzBefore = false;
  bool InverseVertBefore = false;
  platform::TRect BoundsAfter{};
  bool InverseHolzAfter = false;
  bool InverseVertAfter = false;
  // True when the operation changed the bounds or the mirroring.
  bool Changed() const {
    return BoundsBefore != BoundsAfter || InverseHolzBefore != InverseHolzAfter || InverseVertBefore != InverseVertAfter;
  }
};

// Follows the operations of every element of the parents it watches. Called after the
// element's own event; the element's Operation() is the record.
class TkxOperationObserver {
 public:
  virtual void OperationStarted(TkxBaseDragResize& Element) { (void)Element; }
  virtual void OperationEnded(TkxBaseDragResize& Element) { (void)Element; }
  virtual void OperationCancelled(TkxBaseDragResize& Element) { (void)Element; }

 protected:
  ~TkxOperationObserver() = default;
};

// Observer hears of the operations of Parent's elements from now on, until it is taken
// off again. An observer must take itself off before it goes, and off a parent that goes
// (it hears of that through the parent's free notification).
void WatchOperations(const platform::TWinControl* Parent, TkxOperationObserver* Observer);
void UnwatchOperations(const platform::TWinControl* Parent, TkxOperationObserver* Observer);
bool OperationsWatched(const platform::TWinControl* Parent);

// The observers of Parent now (the element tells them one by one, checking Watching
// before each, as an observer may take others off meanwhile).
void OperationObservers(const platform::TWinControl* Parent, std::vector<TkxOperationObserver*>& Out);
bool Watching(const platform::TWinControl* Parent, const TkxOperationObserver* Observer);

// A component that works many elements of a parent as one (a selection of many): the
// elements ask it about each left press before they act on it themselves, and while it
// has taken a press the moves and the release go to it too. One per parent.
class TkxElementGroup {
 public:
  // A left press reached E at P (parent coordinates); true when the group takes it, and
  // E then starts nothing of its own.
  virtual bool ElementPressed(TkxBaseDragResize& E, platform::TShiftState Shift, platform::TPoint P) = 0;
  virtual void ElementDragged(TkxBaseDragResize& E, platform::TShiftState Shift, platform::TPoint P) = 0;
  virtual void ElementReleased(TkxBaseDragResize& E, platform::TShiftState Shift, platform::TPoint P) = 0;
  // E, one of the group's, was hidden (by the host, or by an undo stack taking it out
  // of the drawing).
  virtual void ElementHidden(TkxBaseDragResize&) {}

 protected:
  ~TkxElementGroup() = default;
};

void SetElementGroup(const platform::TWinControl* Parent, TkxElementGroup* Group);
TkxElementGroup* ElementGroupOf(const platform::TWinControl* Parent);

}  // namespace components
