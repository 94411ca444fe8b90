#include "Win32TestSupport.h"

#include <cstdio>

namespace win32test {

// Serve: one window for the X-side test (win32_x11_test.py), which drives it with the
// real X pointer and keyboard. Every event is printed as one line ("event " + Describe);
// keys act: 1..6 set the pointer shapes NWSE, NESW, WE, NS, SizeAll, default; C
// confines the pointer to the client's middle (client (100,50)-(300,150)), U releases
// it. A close request prints "close" and ends the program with status 0.

int Serve() {
  Win32Backend B;
  WindowParams P;
  P.Title = "Win32Serve ドラッグ";
  P.ClientScreenRect = Bounds(200, 150, 400, 200);
  const WindowId W = B.CreateWindow(P);
  PixelBuffer Buf = B.Buffer(W);
  const TRect All{0, 0, Buf.Width, Buf.Height};
  Fill(Buf, All, 0x2050C0);
  Fill(Buf, Bounds(100, 50, 200, 100), 0xFFFFFF);
  B.ShowWindow(W, true);
  B.Present(W, &All, 1);
  const TRect Client = B.ClientScreenRect(W);
  std::printf("ready %d %d %d %d\n", Client.Left, Client.Top, Client.Width(), Client.Height());
  std::fflush(stdout);
  InputEvent E;
  while (B.WaitEvent(E, -1)) {
    if (E.Window != W) continue;
    std::printf("event %s\n", Describe(E).c_str());
    std::fflush(stdout);
    if (E.Kind == InputKind::Expose) {
      Buf = B.Buffer(W);
      B.Present(W, &All, 1);
    }
    if (E.Kind == InputKind::CloseRequest) {
      std::printf("close\n");
      std::fflush(stdout);
      B.DestroyWindow(W);
      return 0;
    }
    if (E.Kind != InputKind::KeyDown) continue;
    static const TCursor Shapes[] = {crSizeNWSE, crSizeNESW, crSizeWE, crSizeNS, crSizeAll, crDefault};
    if (E.Key >= '1' && E.Key <= '6') B.SetCursor(Shapes[E.Key - '1']);
    const TRect Middle = Bounds(Client.Left + 100, Client.Top + 50, 200, 100);
    if (E.Key == 'C') B.ClipCursor(&Middle);
    if (E.Key == 'U') B.ClipCursor(nullptr);
  }
  return 1;
}


}  // namespace win32test
