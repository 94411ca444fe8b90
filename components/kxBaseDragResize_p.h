// The element's opt-in block (internal): settings, events and the operation record that
// most elements never need, made on first use.
#pragma once

#include "components/kxBaseDragResize.h"

namespace components {

struct TkxBaseDragResize::TOptions {
  bool CancelOnEscape = false;
  bool KeyboardEnabled = false;
  int32_t NudgeStep = 1;
  int32_t NudgeStepLarge = 10;
  platform::TNotifyEvent OnStart;
  platform::TNotifyEvent OnEnd;
  platform::TNotifyEvent OnCancel;
  TkxOperation Operation;
};

}  // namespace components
