// The selection adornments of an element: the dotted rubber band on its bounds and the
// eight grab handles on its corners and edge midpoints. Both are shapes, siblings of the
// element in its parent and owned by it (TkxBaseDragResize creates them at its first
// parenting). Included through kxBaseDragResize.h.
#pragma once

#include <cstdint>

#include "platform/ExtCtrls.h"
#include "platform/Messages.h"
#include "platform/Types.h"

namespace components {

class TkxBaseDragResize;

// The dotted selection frame. It never answers the hit test, so the mouse and the
// pointer shape belong to whatever lies below it.
class TkxBaseRubberBand : public platform::TShape {
 public:
  explicit TkxBaseRubberBand(platform::TComponent* AOwner);
  ~TkxBaseRubberBand() override;
  const char* ClassName() const override { return "TkxBaseRubberBand"; }

  void WndProc(platform::TMessage& Message) override;

 protected:
  void VisibleChanging() override;
};

// A square grab handle. While its element is selected it passes its press, move and
// release on to the element's mouse hooks, with the point in parent coordinates.
class TkxBaseGrabHandle : public platform::TShape {
 public:
  // AOwner is the element the handle belongs to; it owns the handle. Null is refused
  // with std::invalid_argument.
  explicit TkxBaseGrabHandle(TkxBaseDragResize* AOwner);
  ~TkxBaseGrabHandle() override;
  const char* ClassName() const override { return "TkxBaseGrabHandle"; }

  void WndProc(platform::TMessage& Message) override;
  void MouseDown(platform::TMouseButton Button, platform::TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseMove(platform::TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseUp(platform::TMouseButton Button, platform::TShiftState Shift, int32_t X, int32_t Y) override;

 protected:
  void VisibleChanging() override;

 private:
  friend class TkxBaseDragResize;
  TkxBaseDragResize* FResizeBase;  // not owned; cleared if the element lets go of the handle
  int8_t FHandleIndex = -1;        // which of the element's eight it is
};

}  // namespace components
