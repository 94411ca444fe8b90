// The pointer shapes: the system's arrows, and the two diagonal double arrows drawn
// here (SDL's X11 ones are corner brackets).
#include <cstdlib>

#include "platform/backends/sdl/SdlBackend_p.h"

namespace platform {

namespace {

// A diagonal double arrow, black with a white outline, its hot spot in the middle:
// from the top-left to the bottom-right corner, or the other diagonal when Mirrored.
SDL_Cursor* MakeDiagonalCursor(bool Mirrored) {
  constexpr int N = 21;           // odd, so that the middle is a pixel
  constexpr int Lo = 2, Hi = N - 3;  // the arrow tips, inside a one-pixel outline margin
  constexpr int Head = 7;         // length of an arrowhead's legs
  auto Inside = [](int X, int Y) {
    if (X < Lo || Y < Lo || X > Hi || Y > Hi) return false;
    if ((X - Lo) + (Y - Lo) <= Head) return true;
    if ((Hi - X) + (Hi - Y) <= Head) return true;
    return std::abs(X - Y) <= 1;
  };
  SDL_Surface* S = SDL_CreateRGBSurfaceWithFormat(0, N, N, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!S) return nullptr;
  for (int Y = 0; Y < N; ++Y) {
    auto* Row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(S->pixels) + Y * S->pitch);
    for (int X = 0; X < N; ++X) {
      Uint32 P = 0x00000000;
      if (Inside(X, Y)) {
        P = 0xFF000000;
      } else {
        for (int DY = -1; DY <= 1 && !P; ++DY)
          for (int DX = -1; DX <= 1 && !P; ++DX)
            if (Inside(X + DX, Y + DY)) P = 0xFFFFFFFF;
      }
      Row[Mirrored ? N - 1 - X : X] = P;
    }
  }
  SDL_Cursor* C = SDL_CreateColorCursor(S, N / 2, N / 2);
  SDL_FreeSurface(S);
  return C;
}

}  // namespace

SDL_Cursor* MakeCursor(TCursor Cursor) {
  switch (Cursor) {
    case crSizeNWSE: return MakeDiagonalCursor(false);
    case crSizeNESW: return MakeDiagonalCursor(true);
    case crSizeNS: return SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_SIZENS);
    case crSizeWE: return SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_SIZEWE);
    case crSizeAll: return SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_SIZEALL);
    case crHandPoint: return SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    default: return SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
  }
}

void SdlBackend::SetCursor(TCursor Cursor) {
  if (FImpl->CursorApplied && Cursor == FImpl->CurrentCursor) return;
  auto It = FImpl->Cursors.find(Cursor);
  if (It == FImpl->Cursors.end()) It = FImpl->Cursors.emplace(Cursor, MakeCursor(Cursor)).first;
  FImpl->CurrentCursor = Cursor;
  FImpl->CursorApplied = true;
  // Drivers without cursors (dummy, offscreen) give null; SDL_SetCursor(null) would
  // only redraw the current one.
  if (It->second) SDL_SetCursor(It->second);
}

}  // namespace platform
