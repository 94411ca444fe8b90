// SDL events into the layer's input events: mouse, keys as virtual keys, and the window
// events that concern the layer.
#include <algorithm>

#include "platform/backends/sdl/SdlBackend_p.h"

namespace platform {

TShiftState ModifierState() {
  const SDL_Keymod M = SDL_GetModState();
  TShiftState S;
  if (M & KMOD_SHIFT) S << ssShift;
  if (M & KMOD_CTRL) S << ssCtrl;
  if (M & KMOD_ALT) S << ssAlt;
  return S;
}

namespace {

uint16_t ButtonBitsOf(Uint32 SdlState) {
  TShiftState S;
  if (SdlState & SDL_BUTTON_LMASK) S << ssLeft;
  if (SdlState & SDL_BUTTON_RMASK) S << ssRight;
  if (SdlState & SDL_BUTTON_MMASK) S << ssMiddle;
  return S.Bits();
}

bool ButtonOf(Uint8 SdlButton, TMouseButton& Out) {
  switch (SdlButton) {
    case SDL_BUTTON_LEFT: Out = mbLeft; return true;
    case SDL_BUTTON_RIGHT: Out = mbRight; return true;
    case SDL_BUTTON_MIDDLE: Out = mbMiddle; return true;
    default: return false;
  }
}

uint16_t BitOf(TMouseButton B) {
  switch (B) {
    case mbLeft: return TShiftState(ssLeft).Bits();
    case mbRight: return TShiftState(ssRight).Bits();
    case mbMiddle: return TShiftState(ssMiddle).Bits();
  }
  return 0;
}

// The Win32 virtual key of an SDL key, or 0 for a key the layer has no code for.
int32_t VirtualKey(SDL_Keycode K) {
  if (K >= SDLK_a && K <= SDLK_z) return 'A' + (K - SDLK_a);
  if (K >= SDLK_0 && K <= SDLK_9) return '0' + (K - SDLK_0);
  if (K >= SDLK_F1 && K <= SDLK_F12) return VK_F1 + (K - SDLK_F1);
  switch (K) {
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT: return VK_MENU;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_END: return VK_END;
    case SDLK_HOME: return VK_HOME;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    default: return 0;
  }
}

}  // namespace

bool SdlBackend::Impl::TranslateWindowEvent(const SDL_WindowEvent& E, InputEvent& Out) {
  Window* W = Find(E.windowID);
  if (!W) return false;
  Out.Window = E.windowID;
  switch (E.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
      // A later size is already known (several changes came in a row): skip to it.
      int Wd = 0, Ht = 0;
      SDL_GetWindowSize(W->Handle, &Wd, &Ht);
      if (Wd != E.data1 || Ht != E.data2) return false;
      Out.Kind = InputKind::Resized;
      Out.Size = TSize{E.data1, E.data2};
      return true;
    }
    case SDL_WINDOWEVENT_MOVED: {
      int X = 0, Y = 0;
      SDL_GetWindowPosition(W->Handle, &X, &Y);
      if (X != E.data1 || Y != E.data2) return false;
      Out.Kind = InputKind::Moved;
      Out.Pos = TPoint{E.data1, E.data2};
      return true;
    }
    case SDL_WINDOWEVENT_EXPOSED: Out.Kind = InputKind::Expose; return true;
    case SDL_WINDOWEVENT_CLOSE: Out.Kind = InputKind::CloseRequest; return true;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      Out.Kind = InputKind::FocusLost;
      Out.Shift = ModifierState() + TShiftState::FromBits(Buttons);
      return true;
    case SDL_WINDOWEVENT_HIDDEN:
    case SDL_WINDOWEVENT_MINIMIZED:
      // X drops the release of a button held on a window that is unmapped: the mouse
      // is gone from it.
      if (Buttons == 0) return false;
      Buttons = 0;
      Out.Kind = InputKind::CaptureLost;
      return true;
    case SDL_WINDOWEVENT_LEAVE: {
      // The pointer left the client area with no button held: report where it went, so
      // that the control it hovered hears of the leave. (With a button held the capture
      // keeps the moves coming and SDL reports no leave.)
      if (Buttons != 0) return false;
      int GX = 0, GY = 0, X = 0, Y = 0, Wd = 0, Ht = 0;
      SDL_GetGlobalMouseState(&GX, &GY);
      SDL_GetWindowPosition(W->Handle, &X, &Y);
      SDL_GetWindowSize(W->Handle, &Wd, &Ht);
      TPoint P{GX - X, GY - Y};
      if (P.X >= 0 && P.Y >= 0 && P.X < Wd && P.Y < Ht) P.X = -1;
      Out.Kind = InputKind::MouseMove;
      Out.Pos = P;
      Out.Shift = ModifierState();
      return true;
    }
    default: return false;
  }
}

bool SdlBackend::Impl::LaterMotion(const SDL_Event& E) const {
  if (E.type != SDL_MOUSEMOTION) return false;
  SDL_Event Next;
  if (SDL_PeepEvents(&Next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) != 1) return false;
  return Next.type == SDL_MOUSEMOTION && Next.motion.windowID == E.motion.windowID &&
         Next.motion.state == E.motion.state;
}

bool SdlBackend::Impl::Translate(const SDL_Event& E, InputEvent& Out) {
  Out = InputEvent{};
  switch (E.type) {
    case SDL_MOUSEMOTION: {
      if (!Find(E.motion.windowID)) return false;
      Buttons = ButtonBitsOf(E.motion.state);
      Out.Kind = InputKind::MouseMove;
      Out.Window = E.motion.windowID;
      Out.Pos = TPoint{E.motion.x, E.motion.y};
      Out.Shift = ModifierState() + TShiftState::FromBits(Buttons);
      return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      TMouseButton B;
      if (!Find(E.button.windowID) || !ButtonOf(E.button.button, B)) return false;
      const bool Down = E.type == SDL_MOUSEBUTTONDOWN;
      if (Down)
        Buttons |= BitOf(B);
      else
        Buttons &= static_cast<uint16_t>(~BitOf(B));
      Out.Kind = Down ? InputKind::MouseDown : InputKind::MouseUp;
      Out.Window = E.button.windowID;
      Out.Pos = TPoint{E.button.x, E.button.y};
      Out.Button = B;
      Out.Clicks = Down ? std::max<int32_t>(1, E.button.clicks) : 1;
      Out.Shift = ModifierState() + TShiftState::FromBits(Buttons);
      return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const int32_t Key = VirtualKey(E.key.keysym.sym);
      if (Key == 0) return false;
      WindowId Id = E.key.windowID;
      if (!Find(Id)) {
        // Keys typed while SDL knows of no focused window (an undecorated popup under
        // the pointer, no window manager) still belong to the program.
        Window* P = PointerWindow();
        if (!P) return false;
        Id = SDL_GetWindowID(P->Handle);
      }
      Out.Kind = E.type == SDL_KEYDOWN ? InputKind::KeyDown : InputKind::KeyUp;
      Out.Window = Id;
      Out.Key = Key;
      Out.Shift = ModifierState() + TShiftState::FromBits(Buttons);
      return true;
    }
    case SDL_WINDOWEVENT: return TranslateWindowEvent(E.window, Out);
    default:
      if (E.type == WakeEventType() && !PipeWakes()) {
        WakePending.store(false);
        Out.Kind = InputKind::Wake;
        return true;
      }
      return false;
  }
}

}  // namespace platform
