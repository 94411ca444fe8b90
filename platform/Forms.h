// The forms unit as a host includes it: scrolling containers (ScrollingWinControl.h),
// forms (CustomForm.h), the application object (Application.h) and the screen object
// (Screen.h).
#pragma once

#include "platform/Application.h"
#include "platform/CustomForm.h"
#include "platform/Screen.h"
#include "platform/ScrollingWinControl.h"
