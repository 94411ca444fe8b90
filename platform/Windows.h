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
// Confines the pointer to Control's client area on the screen, as ClipCursor with that
// rectangle would, and keeps the confinement on that area while it moves or changes
// size (the window is moved or resized; alignment, scrolling or code moves the control)
// until the next ClipCursor call. A null Control frees the pointer, as ClipCursor(nullptr).
bool ClipCursorToClientArea(const TWinControl* Control);
// The confinement in force (the whole screen when none); false when none is set.
bool GetClipCursor(TRect* Rect);
// Forgets the confinement without telling a backend (used when the backend changes).
void ResetCursorClip();

}  // namespace platform
