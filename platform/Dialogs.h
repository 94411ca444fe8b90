// Common dialogs. Only created and owned: nothing in this system opens one.
#pragma once

#include "platform/Classes.h"
#include "platform/Types.h"

namespace platform {

class TColorDialog : public TComponent {
 public:
  explicit TColorDialog(TComponent* AOwner) : TComponent(AOwner) {}
  const char* ClassName() const override { return "TColorDialog"; }
  TColor Color() const { return FColor; }
  void SetColor(TColor V) { FColor = V; }
  // Designer placement of the component's icon; no effect at run time.
  int32_t DesignLeft() const { return FDesignLeft; }
  int32_t DesignTop() const { return FDesignTop; }
  void SetDesignPos(int32_t L, int32_t T) { FDesignLeft = L; FDesignTop = T; }

 private:
  TColor FColor = clBlack;
  int32_t FDesignLeft = 0;
  int32_t FDesignTop = 0;
};

}  // namespace platform
