// A small program of the platform's own for the end-to-end tests: a form with a tool
// panel, a button and one shape, in a real window. It reports what reaches it on
// standard output, one line an event, so that a test driving the real pointer can check
// both the screen and what the program saw:
//
//   ready                       the window is shown and painted
//   click N                     Button1's OnClick, the N-th time; the shape's brush turns
//                               red for odd N and green for even N
//   down BUTTON X Y SHIFT       a press on the shape (shape coordinates); with Ctrl and the
//   move X Y SHIFT              left button the pointer is confined to the shape's
//   up BUTTON X Y SHIFT         rectangle until the release:
//   clip L T R B / unclip         (screen coordinates, right and bottom exclusive)
//   dblclick                    the shape's OnDblClick
//   contextpopup X Y            the shape's OnContextPopup (shape coordinates)
//   menu CAPTION                an item of Panel1's popup menu chosen ("赤" turns the
//                               shape's brush red, "青" blue)
//   close                       the form's OnClose
//   exit                        Application.Run returned
//
// SHIFT lists the shift state's members, e.g. "ctrl+left", or "-" when empty.
//
// Usage: PlatformDemo [--shape-cursor=default|arrow|nwse|nesw|ns|we|sizeall|hand]
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

#include "platform/ExtCtrls.h"
#include "platform/Forms.h"
#include "platform/Menus.h"
#include "platform/StdCtrls.h"
#include "platform/Windows.h"
#include "platform/backends/sdl/SdlBackend.h"

using namespace platform;

namespace {

void Say(const std::string& Line) {
  std::fputs(Line.c_str(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

std::string ShiftText(TShiftState S) {
  static const struct {
    TShiftStateItem Item;
    const char* Name;
  } Names[] = {{ssShift, "shift"}, {ssAlt, "alt"},     {ssCtrl, "ctrl"},    {ssLeft, "left"},
               {ssRight, "right"}, {ssMiddle, "middle"}, {ssDouble, "double"}};
  std::string T;
  for (const auto& N : Names) {
    if (!S.Contains(N.Item)) continue;
    if (!T.empty()) T += '+';
    T += N.Name;
  }
  return T.empty() ? "-" : T;
}

const char* ButtonText(TMouseButton B) {
  switch (B) {
    case mbLeft: return "left";
    case mbRight: return "right";
    case mbMiddle: return "middle";
  }
  return "?";
}

bool CursorByName(const char* Name, TCursor& Out) {
  static const struct {
    const char* Name;
    TCursor Cursor;
  } Table[] = {{"default", crDefault}, {"arrow", crArrow}, {"nwse", crSizeNWSE}, {"nesw", crSizeNESW},
               {"ns", crSizeNS},       {"we", crSizeWE},   {"sizeall", crSizeAll}, {"hand", crHandPoint}};
  for (const auto& E : Table) {
    if (std::strcmp(Name, E.Name) == 0) {
      Out = E.Cursor;
      return true;
    }
  }
  return false;
}

// From the command line; read by the form's constructor.
TCursor ShapeCursor = crSizeNWSE;

class TPlatformDemoForm : public TForm {
 public:
  explicit TPlatformDemoForm(TComponent* AOwner) : TForm(AOwner) {
    SetCaption("PlatformDemo 生成");
    SetPosition(poMainFormCenter);
    SetBorderIcons(BorderIconBit(biSystemMenu));
    SetClientWidth(400);
    SetClientHeight(300);
    SetColor(clBtnFace);
    SetDoubleBuffered(true);
    Font().SetName("ＭＳ Ｐゴシック");
    Font().SetHeight(-12);
    Font().SetCharset(SHIFTJIS_CHARSET);
    SetOnClose([](TObject*) { Say("close"); });

    Panel1 = new TPanel(this);
    Panel1->SetParent(this);
    Panel1->SetBounds(0, 0, 400, 45);
    Panel1->SetAlign(alTop);
    Panel1->SetCaption("Panel1");
    Menu1 = new TPopupMenu(this);
    Menu1->Add("赤", [this](TObject*) { MenuChosen("赤", clRed); });
    Menu1->Add("-");
    Menu1->Add("青", [this](TObject*) { MenuChosen("青", clBlue); });
    Panel1->SetPopupMenu(Menu1);

    Button1 = new TButton(this);
    Button1->SetParent(Panel1);
    Button1->SetBounds(8, 7, 75, 25);
    Button1->SetCaption("生成");
    Button1->SetOnClick([this](TObject*) { ButtonClick(); });

    Shape1 = new TShape(this);
    Shape1->SetParent(this);
    Shape1->SetBounds(40, 80, 160, 120);
    Shape1->Brush().SetColor(clWhite);
    Shape1->SetCursor(ShapeCursor);
    Shape1->SetOnMouseDown([this](TObject*, TMouseButton B, TShiftState S, int32_t X, int32_t Y) {
      Say("down " + std::string(ButtonText(B)) + " " + std::to_string(X) + " " + std::to_string(Y) + " " +
          ShiftText(S));
      if (B == mbLeft && S.Contains(ssCtrl)) ConfineToShape();
    });
    Shape1->SetOnMouseMove([](TObject*, TShiftState S, int32_t X, int32_t Y) {
      Say("move " + std::to_string(X) + " " + std::to_string(Y) + " " + ShiftText(S));
    });
    Shape1->SetOnMouseUp([this](TObject*, TMouseButton B, TShiftState S, int32_t X, int32_t Y) {
      Say("up " + std::string(ButtonText(B)) + " " + std::to_string(X) + " " + std::to_string(Y) + " " +
          ShiftText(S));
      if (FConfined) {
        FConfined = false;
        ClipCursor(nullptr);
        Say("unclip");
      }
    });
    Shape1->SetOnDblClick([](TObject*) { Say("dblclick"); });
    Shape1->SetOnContextPopup([](TObject*, TPoint P, bool& Handled) {
      Say("contextpopup " + std::to_string(P.X) + " " + std::to_string(P.Y));
      Handled = true;
    });
  }

  TPanel* Panel1 = nullptr;
  TButton* Button1 = nullptr;
  TShape* Shape1 = nullptr;
  TPopupMenu* Menu1 = nullptr;

 private:
  void MenuChosen(const char* Caption, TColor Color) {
    Shape1->Brush().SetColor(Color);
    Say(std::string("menu ") + Caption);
  }

  void ButtonClick() {
    ++FClicks;
    Shape1->Brush().SetColor(FClicks % 2 ? clRed : clLime);
    Say("click " + std::to_string(FClicks));
  }

  void ConfineToShape() {
    const TPoint TopLeft = Shape1->ClientToScreen(TPoint{0, 0});
    const TRect R = Bounds(TopLeft.X, TopLeft.Y, Shape1->Width(), Shape1->Height());
    ClipCursor(&R);
    FConfined = true;
    Say("clip " + std::to_string(R.Left) + " " + std::to_string(R.Top) + " " + std::to_string(R.Right) + " " +
        std::to_string(R.Bottom));
  }

  int FClicks = 0;
  bool FConfined = false;
};

}  // namespace

int main(int argc, char** argv) {
  for (int I = 1; I < argc; ++I) {
    const char* Prefix = "--shape-cursor=";
    if (std::strncmp(argv[I], Prefix, std::strlen(Prefix)) == 0 &&
        CursorByName(argv[I] + std::strlen(Prefix), ShapeCursor))
      continue;
    std::fprintf(stderr, "PlatformDemo: unknown argument %s\n", argv[I]);
    std::fprintf(stderr, "usage: PlatformDemo [--shape-cursor=default|arrow|nwse|nesw|ns|we|sizeall|hand]\n");
    return 2;
  }
  try {
    Application->SetBackend(std::make_unique<SdlBackend>());
  } catch (const std::exception& E) {
    std::fprintf(stderr, "PlatformDemo: %s\n", E.what());
    return 1;
  }
  Application->Initialize();
  Application->SetMainFormOnTaskBar(true);
  TPlatformDemoForm* Form = nullptr;
  try {
    Application->CreateForm(Form);
  } catch (const std::exception& E) {
    std::fprintf(stderr, "PlatformDemo: %s\n", E.what());
    return 1;
  }
  // Run would show it too; showing and painting first lets "ready" mean it.
  Form->Show();
  Application->ProcessMessages();
  Say("ready");
  Application->Run();
  Say("exit");
  return 0;
}
