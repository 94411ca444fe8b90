// Fuzz target for the drag-resize elements: the input is a script of operations on a
// headless form holding elements on a panel and on a scroll box, and a second form
// whose alClient panel holds more. Mouse input of every kind, window moves, resizes,
// close requests and losses of focus or capture go through the backend's entry;
// property writes, bounds, stacking, visibility, parenting, creation and destruction go
// through the elements' public interface, and host handlers (that throw, free, hide or
// close their form, or give the capture to the other form) through their events. The
// scene checks its invariants after every operation (ElementScene.h).
//
// Script: a sequence of operations, each an opcode byte followed by its operands; bytes
// missing at the end read as 0. Integers lean towards the extremes.
#include <climits>
#include <exception>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "ElementScene.h"
#include "components/kxBaseDragResize.h"

namespace {

using namespace platform;
using components::TkxBaseDragResize;
using fuzzing::TAim;
using fuzzing::TContainer;
using fuzzing::TElementKind;
using fuzzing::TElementScene;
using fuzzing::THandlerKind;
using fuzzing::THostAction;
using fuzzing::THostEvent;
using fuzzing::Trace;

class TScript {
 public:
  TScript(const uint8_t* Data, size_t Size) : FData(Data), FSize(Size) {}
  bool AtEnd() const { return FPos >= FSize; }
  uint8_t Byte() { return FPos < FSize ? FData[FPos++] : 0; }
  bool Bool() { return (Byte() & 1) != 0; }
  size_t Pick(size_t N) { return N ? Byte() % N : 0; }
  int32_t Raw32() {
    uint32_t V = 0;
    for (int I = 0; I < 4; ++I) V |= static_cast<uint32_t>(Byte()) << (8 * I);
    return static_cast<int32_t>(V);
  }
  int32_t Small() { return static_cast<int8_t>(Byte()); }
  // Mostly values where arithmetic breaks: the ends of the range, 0 and 1, handle
  // and grab-rectangle sizes, and the containers' client extents.
  int32_t Int() {
    static constexpr int32_t kEdges[] = {0, 1, -1, 2, -2, 3, 7, 8, 9, 16, 17, 18, 33, 34, 100, 101, 190, 196, 255, 256,
                                         290, 300, 400, 32767, -32768, 65535, 1 << 28, -(1 << 28), INT32_MAX / 2,
                                         INT32_MIN / 2, INT32_MAX - 1, INT32_MIN + 1, INT32_MAX, INT32_MIN};
    switch (Byte() % 4) {
      case 0: return kEdges[Pick(sizeof kEdges / sizeof kEdges[0])];
      case 1: return Small();
      case 2: return static_cast<int16_t>(Byte() | (Byte() << 8));
      default: return Raw32();
    }
  }

 private:
  const uint8_t* FData;
  size_t FSize;
  size_t FPos = 0;
};

TkxBaseDragResize* PickElement(TScript& S, TElementScene& Scene) {
  const size_t I = S.Pick(256);
  return Scene.Count() ? Scene.Element(I % Scene.Count()) : nullptr;
}

TMouseButton PickButton(TScript& S) {
  switch (S.Pick(4)) {
    case 1: return mbRight;
    case 2: return mbMiddle;
    default: return mbLeft;  // the one that starts operations, so the likeliest
  }
}

// A point of a form's client area: anywhere in the form aimed at, near the pointer, or
// on an element's body, corner, edge midpoint or handle in its form (where the
// interesting presses land).
TAim PickPoint(TScript& S, TElementScene& Scene) {
  const uint8_t Kind = S.Byte() % 8;
  const TAim At = Scene.PointerPos();
  if (Kind == 0) return TAim{At.Form, TPoint{S.Int(), S.Int()}};
  if (Kind == 1) return TAim{At.Form, TPoint{WrapAdd(At.P.X, S.Small()), WrapAdd(At.P.Y, S.Small())}};
  if (Kind == 2) return TAim{At.Form, TPoint{WrapAdd(At.P.X, S.Int()), WrapAdd(At.P.Y, S.Int())}};
  const TkxBaseDragResize* E = PickElement(S, Scene);
  if (!E) return At;
  const int32_t L = E->Left(), T = E->Top();
  const int32_t R = WrapAdd(L, E->Width()), B = WrapAdd(T, E->Height());
  const int32_t MX = WrapAdd(L, E->Width() / 2), MY = WrapAdd(T, E->Height() / 2);
  const int32_t Out = WrapAdd(E->GrabHandleSize(), 2);
  // Handle points 0 to 7 clockwise from the top-left corner, the centre, and just
  // outside the top-left grab rectangle.
  const TPoint Anchors[] = {{L, T}, {MX, T}, {R, T}, {R, MY}, {R, B}, {MX, B}, {L, B}, {L, MY},
                            {MX, MY}, {WrapSub(L, Out), WrapSub(T, Out)}};
  TPoint P = Anchors[S.Pick(sizeof Anchors / sizeof Anchors[0])];
  const int32_t Jitter = S.Small() / 32;
  P = TPoint{WrapAdd(P.X, Jitter), WrapAdd(P.Y, S.Small() / 32)};
  return Scene.ToForm(E, P);
}

TContainer PickContainer(TScript& S) {
  switch (S.Pick(5)) {
    case 0: case 1: return TContainer::Panel;
    case 2: case 3: return TContainer::ScrollBox;
    default: return TContainer::None;
  }
}

TShiftState PickModifiers(TScript& S) {
  switch (S.Pick(5)) {
    case 1: return TShiftState(ssCtrl);
    case 2: return TShiftState(ssShift);
    case 3: return TShiftState(ssCtrl) + TShiftState(ssShift);
    case 4: return TShiftState(ssAlt);
    default: return TShiftState();
  }
}

// A sibling (or the element itself, or nothing) to move along with E; never another
// element, whose own adornments the operation would leave behind.
TGraphicControl* PickCompanion(TScript& S, TkxBaseDragResize* E) {
  const uint8_t K = S.Byte() % 3;
  if (K == 1) return E;
  if (K == 2 && E->Parent())
    for (TControl* C : E->Parent()->GraphicControls())
      if (std::string_view(C->ClassName()) == "TShape") return static_cast<TGraphicControl*>(C);
  return nullptr;
}

void WriteProperty(TScript& S, TElementScene& Scene, TkxBaseDragResize* E) {
  using TBoolSetter = void (TkxBaseDragResize::*)(bool);
  using TIntSetter = void (TkxBaseDragResize::*)(int32_t);
  const auto Bool = [&](const char* Name, TBoolSetter Set) {
    const bool V = S.Bool();
    Trace("  %s <- %s", Name, V ? "true" : "false");
    (E->*Set)(V);
  };
  const auto Int = [&](const char* Name, TIntSetter Set) {
    const int32_t V = S.Int();
    Trace("  %s <- %d", Name, V);
    (E->*Set)(V);
  };
  switch (S.Byte() % 22) {
    case 0: Bool("Selected", &TkxBaseDragResize::SetSelected); break;
    case 1: Bool("MoveOnly", &TkxBaseDragResize::SetMoveOnly); break;
    case 2: Bool("DispOnly", &TkxBaseDragResize::SetDispOnly); break;
    case 3: Bool("InverseDisp", &TkxBaseDragResize::SetInverseDisp); break;
    case 4: Bool("Mousethrough", &TkxBaseDragResize::SetMousethrough); break;
    case 5: Bool("AntiAliasing", &TkxBaseDragResize::SetAntiAliasing); break;
    case 6: Bool("GrabCornerOnly", &TkxBaseDragResize::SetGrabCornerOnly); break;
    case 7: Bool("GrabHorzOnly", &TkxBaseDragResize::SetGrabHorzOnly); break;
    case 8: Bool("GrabVertOnly", &TkxBaseDragResize::SetGrabVertOnly); break;
    case 9: Int("GrabBrushColor", &TkxBaseDragResize::SetGrabBrushColor); break;
    case 10: Int("GrabHandleSize", &TkxBaseDragResize::SetGrabHandleSize); break;
    case 11: {
      const auto Kind = static_cast<THandlerKind>(S.Pick(fuzzing::kHandlerKinds));
      Trace("  OnDblClick <- handler %d", static_cast<int>(Kind));
      Scene.SetOnDblClick(E, Kind);
      break;
    }
    case 12: {
      const bool On = S.Bool();
      Trace("  PopupMenu <- %s", On ? "the menu" : "none");
      Scene.SetPopupMenu(E, On);
      break;
    }
    case 13: Bool("Visible", &TkxBaseDragResize::SetVisible); break;
    case 14: Bool("Enabled", &TkxBaseDragResize::SetEnabled); break;
    case 15: Int("Left", &TkxBaseDragResize::SetLeft); break;
    case 16: Int("Top", &TkxBaseDragResize::SetTop); break;
    case 17: Int("Width", &TkxBaseDragResize::SetWidth); break;
    case 18: Int("Height", &TkxBaseDragResize::SetHeight); break;
    case 19: {
      const auto V = static_cast<TCursor>(S.Int());
      Trace("  Cursor <- %d", V);
      E->SetCursor(V);
      break;
    }
    case 20:
      Trace("  ResetInverseDisp");
      E->ResetInverseDisp();
      break;
    default: {
      const bool WithCanvas = S.Bool();
      const int32_t X = S.Int(), Y = S.Int();
      Trace("  DrawRoutine(%s, null, %d, %d)", WithCanvas ? "Canvas" : "null", X, Y);
      Scene.DrawDirect(E, WithCanvas, X, Y);
      break;
    }
  }
}

void ContainerOperation(TScript& S, TElementScene& Scene) {
  TScrollBox* Box = Scene.Box();
  const uint8_t Code = S.Byte() % 8;
  const int32_t V = Code == 0 || Code == 1 || Code == 2 || Code == 7 ? S.Bool() : S.Int();
  static constexpr const char* kNames[] = {"panel Visible", "panel Enabled", "scroll box Visible",
                                           "HorzScrollBar Position", "VertScrollBar Position",
                                           "HorzScrollBar Range", "VertScrollBar Range", "AutoScroll"};
  Trace("%s <- %d", kNames[Code], V);
  switch (Code) {
    case 0: Scene.Panel()->SetVisible(V != 0); break;
    case 1: Scene.Panel()->SetEnabled(V != 0); break;
    case 2: Box->SetVisible(V != 0); break;
    case 3: Box->HorzScrollBar().SetPosition(V); break;
    case 4: Box->VertScrollBar().SetPosition(V); break;
    case 5: Box->HorzScrollBar().SetRange(V); break;
    case 6: Box->VertScrollBar().SetRange(V); break;
    default: Box->SetAutoScroll(V != 0); break;
  }
}

void WindowOperation(TScript& S, TElementScene& Scene) {
  switch (S.Byte() % 5) {
    case 0: {
      // Pixels are allocated whole; sizes beyond a screen's say nothing more.
      const int32_t W = S.Int() % 2048;
      Scene.ResizeWindow(0, TSize{W, S.Int() % 2048});
      break;
    }
    case 1: Scene.CloseWindow(0); break;
    case 2: Scene.ShowForm(0); break;
    case 3: Scene.ClickPopup(TPoint{S.Small(), S.Small()}); break;
    default: {
      static constexpr int32_t kKeys[] = {VK_ESCAPE, VK_RETURN, VK_SPACE, VK_UP, VK_DOWN};
      Scene.Key(kKeys[S.Pick(sizeof kKeys / sizeof kKeys[0])]);
      break;
    }
  }
}

void HostHandler(TScript& S, TElementScene& Scene, TkxBaseDragResize* E) {
  // The element itself (likelier) or one of its handles.
  const size_t Target = S.Pick(10);
  const int Handle = Target < 2 ? -1 : static_cast<int>(Target - 2);
  const auto Event = static_cast<THostEvent>(S.Pick(fuzzing::kHostEvents));
  const auto Action = static_cast<THostAction>(S.Pick(fuzzing::kHostActions));
  static constexpr const char* kEvents[] = {"OnMouseDown", "OnMouseMove", "OnMouseUp", "OnDblClick", "OnClick",
                                            "DrawRoutine"};
  static constexpr const char* kActions[] = {"nothing", "throws", "throws once", "deletes the form",
                                             "frees the form", "releases the form", "closes the form",
                                             "hides the form", "sets the form's Visible to false",
                                             "gives the capture to the other form"};
  Trace("%s%s%s %s", fuzzing::Describe(E).c_str(), Handle < 0 ? "" : " handle ",
        Handle < 0 ? "" : std::to_string(Handle).c_str(), kEvents[static_cast<int>(Event)]);
  Trace("  <- a handler that %s", kActions[static_cast<int>(Action)]);
  Scene.SetHostHandler(E, Handle, Event, Action);
}

// A window position that keeps the screen arithmetic of any real desktop.
int32_t PickScreenPos(TScript& S) { return static_cast<int32_t>(S.Small()) * 16 + static_cast<int32_t>(S.Byte()); }

void FormOperation(TScript& S, TElementScene& Scene) {
  const uint8_t Code = S.Byte() % 12;
  const int Form = static_cast<int>(S.Pick(2));
  switch (Code) {
    case 0: Scene.OpenSecondForm(); break;
    case 1: Scene.HideForm(Form, S.Bool()); break;
    case 2: Scene.CloseWindow(Form); break;
    case 3: Scene.CloseForm(Form); break;
    case 4: Scene.FreeSecondForm(static_cast<int>(S.Pick(3))); break;
    case 5: {
      const int32_t X = PickScreenPos(S);
      Scene.MoveWindow(Form, TPoint{X, PickScreenPos(S)});
      break;
    }
    case 6: {
      const int32_t W = S.Int() % 2048;
      Scene.ResizeWindow(Form, TSize{W, S.Int() % 2048});
      break;
    }
    case 7: {
      const auto Kind = S.Bool() ? TElementKind::Ellipse : TElementKind::Base;
      if (TkxBaseDragResize* E = Scene.Create(Kind, TContainer::SecondPanel, static_cast<int>(S.Pick(3))))
        E->SetBounds(S.Small() + 40, S.Small() + 40, 60, 40);
      break;
    }
    case 8:
      if (TkxBaseDragResize* E = PickElement(S, Scene); E && Scene.SecondForm()) {
        Trace("%s SetParent(the second form's panel)", fuzzing::Describe(E).c_str());
        E->SetParent(Scene.ContainerOf(TContainer::SecondPanel));
      }
      break;
    case 9: {
      // The pointer goes over to a form.
      const int32_t X = S.Small() + 128;
      Scene.Move(TAim{Form, TPoint{X, S.Small() + 128}});
      return;
    }
    case 10: Scene.TakeCapture(Form, S.Bool()); break;
    default: Scene.ShowForm(Form); break;
  }
}

// The window system takes the focus or the mouse from a form; the release of the
// button held then comes to the pointer's window, goes to another program, or waits.
void Loss(TScript& S, TElementScene& Scene) {
  const int Form = static_cast<int>(S.Pick(2));
  if (S.Bool())
    Scene.LoseCapture(Form);
  else
    Scene.LoseFocus(Form);
  switch (S.Pick(3)) {
    case 1: Scene.Release(Scene.PointerPos(), mbLeft); break;
    case 2: Scene.ReleaseElsewhere(mbLeft); break;
    default: break;
  }
}

void Step(TScript& S, TElementScene& Scene) {
  const uint8_t Op = S.Byte() % 24;
  switch (Op) {
    case 0: case 1: Scene.Move(PickPoint(S, Scene)); return;
    case 2: { const TMouseButton B = PickButton(S); Scene.Press(PickPoint(S, Scene), B); return; }
    case 3: { const TMouseButton B = PickButton(S); Scene.Release(PickPoint(S, Scene), B); return; }
    case 4: { const TMouseButton B = PickButton(S); Scene.DoubleClick(PickPoint(S, Scene), B); return; }
    case 5: {
      // A whole left drag: press, a few moves, release where the pointer ends.
      Scene.Press(PickPoint(S, Scene), mbLeft);
      for (size_t N = 1 + S.Pick(6); N-- > 0;) Scene.Move(PickPoint(S, Scene));
      Scene.Release(Scene.PointerPos(), mbLeft);
      return;
    }
    case 6: Scene.SetModifiers(PickModifiers(S)); return;
    case 21: FormOperation(S, Scene); return;
    case 22: Loss(S, Scene); return;
    case 23: Scene.ReleaseElsewhere(PickButton(S)); return;
    default: break;
  }

  TkxBaseDragResize* E = PickElement(S, Scene);
  const std::string Name = E ? fuzzing::Describe(E) : std::string("no element");
  switch (Op) {
    case 7: case 8: case 9:
      if (!E) break;
      Trace("write %s:", Name.c_str());
      WriteProperty(S, Scene, E);
      break;
    case 10:
      if (E) {
        const int32_t L = S.Int(), T = S.Int(), W = S.Int(), H = S.Int();
        Trace("%s SetBounds(%d, %d, %d, %d)", Name.c_str(), L, T, W, H);
        E->SetBounds(L, T, W, H);
      }
      break;
    case 11:
    case 12:
      if (E) {
        TGraphicControl* With = PickCompanion(S, E);
        Trace("%s %s(%s)", Name.c_str(), Op == 11 ? "BringToFront" : "SendToBack",
              !With ? "null" : With == E ? "itself" : "a sibling shape");
        if (Op == 11)
          E->BringToFront(With);
        else
          E->SendToBack(With);
      }
      break;
    case 13: {
      const auto Kind = S.Bool() ? TElementKind::Ellipse : TElementKind::Base;
      const TContainer Parent = PickContainer(S);
      Scene.Create(Kind, Parent, static_cast<int>(S.Pick(3)));
      break;
    }
    case 14:
      if (E) {
        const TContainer C = PickContainer(S);
        Trace("%s SetParent(%s)", Name.c_str(), C == TContainer::Panel ? "panel" : C == TContainer::ScrollBox ? "scroll box" : "null");
        E->SetParent(Scene.ContainerOf(C));
      }
      break;
    case 15:
      // A host frees a component as its owner would, or deletes it outright.
      if (!E) break;
      if (S.Bool()) {
        Trace("Free %s", Name.c_str());
        Free(E);
      } else {
        Trace("delete %s", Name.c_str());
        delete E;
      }
      break;
    case 16:
      ContainerOperation(S, Scene);
      break;
    case 17:
      WindowOperation(S, Scene);
      break;
    case 18:
      if (S.Pick(8) == 0) {
        Scene.Rebuild();
        return;
      }
      break;
    case 20:
      if (E) HostHandler(S, Scene, E);
      break;
    default:
      break;  // a round of dispatch and painting alone
  }
  Scene.Pump();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  // Long scripts say little more than short ones and slow the search down.
  constexpr int kMaxSteps = 400;
  TScript S(Data, Size);
  TElementScene Scene;
  for (int N = 0; N < kMaxSteps && !S.AtEnd(); ++N) {
    // What a handler throws is the message loop's to catch and report; none may come
    // back through a call the script makes.
    try {
      Step(S, Scene);
    } catch (const std::exception& E) {
      fuzzing::Violation(std::string("an exception escaped a call of the script: ") + E.what());
    }
  }
  Scene.CheckSaveLoad();
  return 0;
}
