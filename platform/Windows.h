// The window-system calls the element code makes, in their Win32 form.
#pragma once

#include "platform/Controls.h"
#include "platform/Messages.h"
#include "platform/Types.h"

namespace platform {

// Queues the message for the window and returns at once; false when no such window
// exists.
bool PostMessageW(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam);
// Delivers the message to the window's control now and returns its result (0 when no
// such window exists).
LRESULT SendMessageW(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam);
// Confines the pointer to a screen rectangle, or releases it when Rect is null.
bool ClipCursor(const TRect* Rect);
// The confinement in force (the whole screen when none); false when none is set.
bool GetClipCursor(TRect* Rect);

}  // namespace platform

namespace platform {
// Forgets the confinement without telling a backend (used when the backend changes).
void ResetCursorClip();
}  // namespace platform
