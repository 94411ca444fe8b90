// A window's paint cycle: the dirty region, and painting it back to front.
#pragma once

#include <exception>
#include <memory>
#include <optional>
#include <vector>

#include "platform/Backend.h"
#include "platform/ControlHost.h"
#include "platform/Controls.h"
#include "platform/PaintSurface.h"

namespace platform {

namespace graphics {
class DirtyRegion;
}

class TPainter {
 public:
  // Paints the controls under Root, the host's root control, into the host's window.
  TPainter(TControlHost& AHost, TWinControl& ARoot);
  ~TPainter();
  TPainter(const TPainter&) = delete;
  TPainter& operator=(const TPainter&) = delete;

  // Adds R (form client coordinates) to the dirty region, clipped to the client area.
  void Invalidate(const TRect& R);
  void InvalidateAll();
  bool HasDirty() const;
  bool Painting() const { return FPainting; }
  // Paints the dirty region and presents it. Areas made dirty while this runs wait for
  // the next call. When a control's paint throws, the others are painted and presented
  // all the same, and then each such exception is reported once, with the control as
  // its sender.
  void PaintDirty();
  // The buffer changed size or place; the next paint wraps it anew.
  void BufferChanged();

 private:
  void PaintWinControl(TWinControl* W, TPoint Origin, const TRect& Clip);
  // Hands the surface the rectangles of the region being painted inside Area (device
  // coordinates); false when there are none.
  bool ClipTo(const TRect& Area);
  void PaintRegion();
  template <class F>
  void PaintOne(TControl* C, F&& Paint);
  // Adds the waiting rectangles to the dirty region.
  void JoinPending();
  static constexpr size_t kPendingBatch = 256;

  TControlHost& FHost;
  TWinControl& FRoot;
  std::unique_ptr<graphics::DirtyRegion> FDirty;
  std::vector<TRect> FPending;  // invalidated, not yet in FDirty
  std::unique_ptr<graphics::DirtyRegion> FSpare;  // the region being painted; swapped with FDirty each paint
  std::vector<TRect> FRects;    // its rectangles; kept between paints so painting allocates nothing
  std::vector<TRect> FClip;     // those of them inside the control being painted
  std::optional<TRect> FClipArea;  // the area FClip was worked out for
  TPaintSurface FSurface;
  PixelBuffer FBuffer;
  bool FPainting = false;
  struct TPaintError {
    std::exception_ptr Error;
    TControl* Sender;
    std::unique_ptr<TWatch> Watch;  // on Sender, which a later paint or report may free
  };
  std::vector<TPaintError> FPaintErrors;  // what the controls' paints threw this round
};

}  // namespace platform
