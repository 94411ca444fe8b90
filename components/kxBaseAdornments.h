// The selection adornments of an element: the dotted rubber band on its bounds and the
// eight grab handles on its corners and edge midpoints. Both are shapes, siblings of the
// element in its parent and owned by it (TkxBaseDragResize creates them at its first
// parenting). Included through kxBaseDragResize.h.
#pragma once

#include <cstdint>

#include "platform/Classes.h"

#include "platform/ExtCtrls.h"
#include "platform/Messages.h"
#include "platform/Types.h"

namespace components {

class TkxBaseDragResize;

// What an adornment asks of the element it belongs to, and all it asks; the element
// implements it.
class TAdornmentOwner {
 public:
  // The adornment is being destroyed (its container may destroy it before the
  // element): forget it.
  virtual void AdornmentGone(const platform::TComponent* Adornment) = 0;
  // An adornment was shown or hidden.
  virtual void AdornmentVisibilityChanged() = 0;
  // While true the handles let the mouse through to what lies below them.
  virtual bool HandlesLetMouseThrough() const = 0;
  // Handle Index passes on its press, move or release, the point in parent
  // coordinates. The element takes what it takes (a press and a move only while it is
  // selected, a release also while its operation runs).
  virtual void HandlePressed(int32_t Index, platform::TMouseButton Button, platform::TShiftState Shift,
                             platform::TPoint P) = 0;
  virtual void HandleMoved(platform::TShiftState Shift, platform::TPoint P) = 0;
  virtual void HandleReleased(platform::TMouseButton Button, platform::TShiftState Shift, platform::TPoint P) = 0;
  // How many releases the element has handled: a handle whose press handler saw one
  // arrive (it took the mouse away) passes that press on no further.
  virtual uint32_t ReleaseCount() const = 0;

 protected:
  ~TAdornmentOwner() = default;
};

// The dotted selection frame. It never answers the hit test, so the mouse and the
// pointer shape belong to whatever lies below it.
class TkxBaseRubberBand : public platform::TShape {
 public:
  explicit TkxBaseRubberBand(platform::TComponent* AOwner);
  ~TkxBaseRubberBand() override;
  const char* ClassName() const override { return "TkxBaseRubberBand"; }

  void WndProc(platform::TMessage& Message) override;
  // Laid out by whatever it belongs to, which scales itself: scaled by the parent too,
  // it would be scaled twice.
  void ChangeScale(int32_t, int32_t) override {}

 protected:
  void VisibleChanging() override;
};

// A square grab handle. While its element is selected it passes its press, move and
// release on to the element's mouse hooks, with the point in parent coordinates, and
// says which handle it is.
class TkxBaseGrabHandle : public platform::TShape {
 public:
  // AOwner is the element the handle belongs to; it owns the handle. Null is refused
  // with std::invalid_argument. (Defined with the element, in kxBaseDragResize.h.)
  explicit TkxBaseGrabHandle(TkxBaseDragResize* AOwner);
  ~TkxBaseGrabHandle() override;
  const char* ClassName() const override { return "TkxBaseGrabHandle"; }

  void WndProc(platform::TMessage& Message) override;
  // Sized and placed by its element (GrabHandleSize), which scales itself.
  void ChangeScale(int32_t, int32_t) override {}
  void MouseDown(platform::TMouseButton Button, platform::TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseMove(platform::TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseUp(platform::TMouseButton Button, platform::TShiftState Shift, int32_t X, int32_t Y) override;

 protected:
  void VisibleChanging() override;

 private:
  friend class TkxBaseDragResize;
  TkxBaseGrabHandle(platform::TComponent* AOwner, TAdornmentOwner* AElement);

  // The index first: it fits in the shape's tail padding, and the handle is 8 bytes
  // smaller (an element has eight).
  int8_t FHandleIndex = -1;   // which of the element's eight it is
  TAdornmentOwner* FElement;  // not owned; cleared if the element lets go of the handle
};

}  // namespace components
