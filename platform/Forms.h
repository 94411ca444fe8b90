// The forms unit as a host includes it: scrolling containers (ScrollingWinControl.h),
// forms (CustomForm.h) and the application object (Application.h).
#pragma once

#include "platform/Application.h"
#include "platform/CustomForm.h"
#include "platform/ScrollingWinControl.h"
