// TWinControl and TCustomControl: windowed containers, their children and compact
// boxes, handles, focus, fonts, alignment and painting.
#include <algorithm>
#include <unordered_map>
#include <vector>

#include "platform/ChildIndex_p.h"
#include "platform/Controls.h"
#include "platform/Geometry.h"

namespace platform {

namespace {

// Never destroyed: controls that die during static destruction still look it up.
std::unordered_map<HWND, TWinControl*>& HandleTable() {
  static auto* Table = new std::unordered_map<HWND, TWinControl*>();
  return *Table;
}
HWND NextHandle = 0x10;

}  // namespace

// ---------------------------------------------------------------------------------
// TWinControl

// Below this many windowless children a walk over all the boxes is as quick as a grid.
constexpr size_t kGridFrom = 256;

struct TWinControl::TLookup {
  TLookup(const std::vector<TControl*>& Children, const std::vector<TChildBox>& Boxes) : Index(Children, Boxes) {}
  TChildIndex Index;
  // Changes of boxes not yet told to the grid, in order: the grid hears of them when
  // next asked, so that a burst of changes with no query in between (creating many
  // children) costs a list and, past a share of the children, the grid itself.
  struct TChange {
    TControl* Control;
    uint32_t Index;
    TChildBox Old, New;
  };
  std::vector<TChange> Pending;
  // Notes a change; false when so many wait that building the grid anew is cheaper.
  bool Note(uint32_t I, TControl* C, const TChildBox& Old, const TChildBox& New, size_t Children) {
    if (Pending.size() >= std::max<size_t>(64, Children / 8)) return false;
    Pending.push_back({C, I, Old, New});
    return true;
  }
  // The last answer: for which area and state of the boxes, and whether it is "all".
  std::vector<TChildIndex::TEntry> Candidates;
  TChildBox Area{0, 0, 0, 0};
  uint32_t Serial = 0;
  bool Valid = false;
  bool All = false;
  mutable size_t Cursor = 0;  // where in Candidates the last answer was
};

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

TWinControl::~TWinControl() {
  BeginDestroy();
  DestroyChildren();
  DestroyHandle();
}

void TWinControl::DestroyChildren() {
  for (;;) {
    if (!FWinControls.empty()) {
      delete FWinControls.back();
    } else if (!FControls.empty()) {
      delete FControls.back();
    } else {
      break;
    }
  }
}

TControl* TWinControl::Controls(int Index) const {
  const size_t I = static_cast<size_t>(Index);
  if (I < FControls.size()) return FControls[I];
  return FWinControls[I - FControls.size()];
}

HWND TWinControl::Handle() {
  if (!FHandle) {
    if (TWinControl* P = Parent()) P->Handle();
    CreateHandle();
  }
  return FHandle;
}

void TWinControl::CreateHandle() {
  if (FHandle) return;
  FHandle = NextHandle++;
  HandleTable()[FHandle] = this;
}

void TWinControl::DestroyHandle() {
  if (!FHandle) return;
  HandleTable().erase(FHandle);
  FHandle = 0;
}

TWinControl* TWinControl::FindControl(HWND Handle) {
  auto& T = HandleTable();
  auto It = T.find(Handle);
  return It == T.end() ? nullptr : It->second;
}

const TWinControl::TLookup* TWinControl::CandidatesFor(const TChildBox& Area) const {
  if (FControls.size() < kGridFrom && !FLookup) return nullptr;
  if (!FLookup) FLookup = std::make_unique<TLookup>(FControls, FBoxes);
  TLookup& L = *FLookup;
  for (const TLookup::TChange& C : L.Pending) L.Index.Changed(C.Index, C.Control, C.Old, C.New);
  L.Pending.clear();
  if (!L.Valid || L.Serial != FBoxSerial || L.Area.Left != Area.Left || L.Area.Top != Area.Top ||
      L.Area.Right != Area.Right || L.Area.Bottom != Area.Bottom) {
    L.All = !L.Index.Candidates(Area, FControls.size(), L.Candidates);
    L.Cursor = 0;
    L.Area = Area;
    L.Serial = FBoxSerial;
    L.Valid = true;
  }
  return L.All ? nullptr : &L;
}

namespace {
bool ByIndex(const TChildIndex::TEntry& E, size_t I) { return E.Index < I; }
}  // namespace

size_t TWinControl::NextGraphicIn(size_t From, const TChildBox& Area, TChildBox* Box, TControl** Control) const {
  const size_t N = FControls.size();
  if (const TLookup* L = CandidatesFor(Area)) {
    // Worked out from the boxes as they are now: each one meets the area.
    const auto Begin = L->Candidates.begin(), End = L->Candidates.end();
    // Walked in order, the answer after the last one is the next in the list.
    auto It = L->Cursor < L->Candidates.size() && L->Candidates[L->Cursor].Index < From &&
                      (L->Cursor + 1 == L->Candidates.size() || L->Candidates[L->Cursor + 1].Index >= From)
                  ? Begin + static_cast<std::ptrdiff_t>(L->Cursor + 1)
                  : std::lower_bound(Begin, End, From, ByIndex);
    if (It == End) return N;
    L->Cursor = static_cast<size_t>(It - Begin);
    if (Box) *Box = It->Box;
    if (Control) *Control = It->Control;
    // The children asked for next lie anywhere in memory: the first lines of the one
    // after next are fetched while this one is painted.
    if (End - It > 2) {
      const char* Next = reinterpret_cast<const char*>((It + 2)->Control);
      for (int Line = 0; Line < 6; ++Line) __builtin_prefetch(Next + 64 * Line);
    }
    return It->Index;
  }
  for (size_t I = From; I < N; ++I) {
    const TChildBox& B = FBoxes[I];
    if (B.Right > B.Left && B.Bottom > B.Top && B.Left < Area.Right && Area.Left < B.Right && B.Top < Area.Bottom &&
        Area.Top < B.Bottom) {
      if (Box) *Box = B;
      if (Control) *Control = FControls[I];
      return I;
    }
  }
  return N;
}

TControl* TWinControl::ControlAtPos(TPoint Pos, bool AllowDisabled, bool AllowWinControls) const {
  auto Hit = [&](TControl* C) {
    if (!C->Visible()) return false;
    const TPoint P{WrapSub(Pos.X, C->Left()), WrapSub(Pos.Y, C->Top())};
    return PtInRect(C->GetClientRect(), P) && C->Visible() && (C->Enabled() || AllowDisabled) &&
           C->Perform(CM_HITTEST, 0, MakePointParam(P.X, P.Y)) != 0;
  };
  if (AllowWinControls) {
    for (size_t I = FWinControls.size(); I-- > 0;) {
      if (I >= FWinControls.size()) continue;  // a hit test changed the list
      if (Hit(FWinControls[I])) return FWinControls[I];
    }
  }
  // Topmost first, over the children whose boxes may hold the point (asked again after
  // each hit test, which may change them).
  // The topmost few are looked at first without the grid: a point over one of them
  // (new children are added on top) needs no grid at all.
  constexpr size_t kTopFirst = 32;
  const TChildBox At{Pos.X, Pos.Y, WrapAdd(Pos.X, 1), WrapAdd(Pos.Y, 1)};
  size_t Walked = 0;
  for (size_t Before = FControls.size();;) {
    size_t I;
    const bool UseGrid = Walked >= kTopFirst && At.Right > At.Left && At.Bottom > At.Top;
    if (const TLookup* L = UseGrid ? CandidatesFor(At) : nullptr) {
      auto It = std::lower_bound(L->Candidates.begin(), L->Candidates.end(), Before, ByIndex);
      if (It == L->Candidates.begin()) break;
      I = (--It)->Index;
    } else {
      if (Before == 0) break;
      I = Before - 1;
      ++Walked;
    }
    Before = I;
    if (I >= FControls.size()) continue;  // a hit test changed the list
    const TChildBox& B = FBoxes[I];
    if (Pos.X < B.Left || Pos.X >= B.Right || Pos.Y < B.Top || Pos.Y >= B.Bottom) continue;
    if (Hit(FControls[I])) return FControls[I];
  }
  return nullptr;
}

bool TWinControl::CanFocus() const {
  TControlHost* H = Host();
  if (!H) return false;
  const TWinControl* Root = H->HostControl();
  for (const TControl* C = this; C && C != Root; C = C->Parent())
    if (!C->Visible() || !C->Enabled()) return false;
  return true;
}

bool TWinControl::Focused() const {
  TControlHost* H = Host();
  return H && H->ActiveControl() == this;
}

void TWinControl::SetFocus() {
  if (TControlHost* H = Host(); H && H->HostControl() != this) H->SetActiveControl(this);
}

const TFont& TWinControl::EffectiveFont() const {
  for (const TWinControl* W = this; W; W = W->Parent())
    if (W->FFont && (!W->FParentFont || !W->Parent())) return *W->FFont;
  static const TFont Default;
  return Default;
}

TFont& TWinControl::Font() {
  if (!FFont) {
    FFont = std::make_unique<TFont>();
    FFont->Assign(EffectiveFont());
    FFont->SetObserver(this);
  }
  FParentFont = false;
  return *FFont;
}

void TWinControl::GraphicsChanged(TGraphicsObject*) { Invalidate(); }

void TWinControl::SetParentFont(bool V) {
  if (V == FParentFont) return;
  FParentFont = V;
  Invalidate();
}

void TWinControl::UpdateBox(const TControl* C) {
  TChildBox& B = FBoxes[static_cast<size_t>(C->FIndex)];
  const TChildBox Old = B;
  if (!C->FVisible) {
    B = TChildBox{0, 0, 0, 0};
  } else {
    const TRect R = NormalisedArea(C->FLeft, C->FTop, C->FWidth, C->FHeight);
    B = TChildBox{R.Left, R.Top, R.Right, R.Bottom};
  }
  if (Old.Left == B.Left && Old.Top == B.Top && Old.Right == B.Right && Old.Bottom == B.Bottom) return;
  ++FBoxSerial;
  const auto I = static_cast<uint32_t>(C->FIndex);
  if (FLookup && !FLookup->Note(I, FControls[I], Old, B, FControls.size())) FLookup.reset();
}

void TWinControl::Renumber(size_t From, size_t To) {
  for (size_t I = From; I < To && I < FControls.size(); ++I) FControls[I]->FIndex = static_cast<int32_t>(I);
}

void TWinControl::InsertControl(TControl* AControl) {
  if (AControl->IsWindowed()) {
    FWinControls.push_back(static_cast<TWinControl*>(AControl));
  } else {
    AControl->FIndex = static_cast<int32_t>(FControls.size());
    FControls.push_back(AControl);
    FBoxes.push_back(TChildBox{0, 0, 0, 0});
    ++FBoxSerial;
    UpdateBox(AControl);
  }
  AControl->FParent = this;
  AControl->Invalidate();
  ChildBoundsChanged(AControl);
}

void TWinControl::RemoveControl(TControl* AControl) {
  if (AControl->FParent != this) return;
  AControl->Invalidate();
  if (TControlHost* H = Host()) H->ControlRemoved(AControl);
  // The index tells a windowless child (IsWindowed no longer does while the control's
  // own class is being destroyed).
  const auto I = static_cast<size_t>(AControl->FIndex);
  if (AControl->FIndex >= 0 && I < FControls.size() && FControls[I] == AControl) {
    // The last child leaves the grid; any other shifts the indices after it, and the
    // grid is made again when next asked.
    ++FBoxSerial;
    if (!FLookup || I + 1 != FControls.size() ||
        !FLookup->Note(static_cast<uint32_t>(I), AControl, FBoxes[I], TChildBox{0, 0, 0, 0}, FControls.size()))
      FLookup.reset();
    FControls.erase(FControls.begin() + static_cast<std::ptrdiff_t>(I));
    FBoxes.erase(FBoxes.begin() + static_cast<std::ptrdiff_t>(I));
    AControl->FIndex = -1;
    Renumber(I, FControls.size());
  } else {
    auto WIt = std::find(FWinControls.rbegin(), FWinControls.rend(), AControl);
    if (WIt != FWinControls.rend()) FWinControls.erase(std::next(WIt).base());
  }
  AControl->FParent = nullptr;
  if (!Destroying() && AControl->Align() != alNone) Realign();
}

namespace {
// Moves element I of V to the end (ToFront) or the start; returns the range of
// indices that changed.
template <class T>
std::pair<size_t, size_t> MoveWithin(std::vector<T>& V, size_t I, bool ToFront) {
  const auto At = V.begin() + static_cast<std::ptrdiff_t>(I);
  if (ToFront) {
    std::rotate(At, At + 1, V.end());
    return {I, V.size()};
  }
  std::rotate(V.begin(), At, At + 1);
  return {0, I + 1};
}
}  // namespace

void TWinControl::MoveInStack(TControl* AControl, bool ToFront) {
  if (AControl->IsWindowed()) {
    auto It = std::find(FWinControls.begin(), FWinControls.end(), AControl);
    if (It != FWinControls.end()) MoveWithin(FWinControls, static_cast<size_t>(It - FWinControls.begin()), ToFront);
  } else if (AControl->FIndex >= 0) {
    const auto I = static_cast<size_t>(AControl->FIndex);
    ++FBoxSerial;
    FLookup.reset();
    MoveWithin(FBoxes, I, ToFront);
    const auto [From, To] = MoveWithin(FControls, I, ToFront);
    Renumber(From, To);
  }
  AControl->Invalidate();
}

void TWinControl::Notification(TComponent* AComponent, TOperation Operation) {
  TControl::Notification(AComponent, Operation);
}

void TWinControl::ChildBoundsChanged(TControl* AControl) {
  if (AControl->Align() != alNone && !FAligning) Realign();
}

void TWinControl::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
  const bool Resized = AWidth != Width() || AHeight != Height();
  TControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (Resized) Realign();
}

void TWinControl::Realign() {
  if (FAligning) return;
  const TScopedValue<bool> Aligning(FAligning, true);
  // The space left, computed wide: children may have any 32-bit size.
  const TRect Client = GetClientRect();
  int64_t L = Client.Left, T = Client.Top, R = Client.Right, B = Client.Bottom;
  auto Extent = [&](int64_t From, int64_t To) { return Clamp32(std::max<int64_t>(0, To - From)); };
  auto Place = [&](TAlign A) {
    // Stable by current position: the one nearest its edge goes first.
    std::vector<TControl*> List;
    for (TControl* C : FControls)
      if (C->Align() == A && C->Visible()) List.push_back(C);
    for (TWinControl* C : FWinControls)
      if (C->Align() == A && C->Visible()) List.push_back(C);
    std::stable_sort(List.begin(), List.end(), [A](TControl* X, TControl* Y) {
      switch (A) {
        case alTop: return X->Top() < Y->Top();
        case alBottom: return int64_t{X->Top()} + X->Height() > int64_t{Y->Top()} + Y->Height();
        case alLeft: return X->Left() < Y->Left();
        case alRight: return int64_t{X->Left()} + X->Width() > int64_t{Y->Left()} + Y->Width();
        default: return false;
      }
    });
    for (TControl* C : List) {
      switch (A) {
        case alTop:
          C->SetBounds(Clamp32(L), Clamp32(T), Extent(L, R), C->Height());
          T += C->Height();
          break;
        case alBottom:
          C->SetBounds(Clamp32(L), Clamp32(B - C->Height()), Extent(L, R), C->Height());
          B -= C->Height();
          break;
        case alLeft:
          C->SetBounds(Clamp32(L), Clamp32(T), C->Width(), Extent(T, B));
          L += C->Width();
          break;
        case alRight:
          C->SetBounds(Clamp32(R - C->Width()), Clamp32(T), C->Width(), Extent(T, B));
          R -= C->Width();
          break;
        case alClient:
          C->SetBounds(Clamp32(L), Clamp32(T), Extent(L, R), Extent(T, B));
          break;
        default: break;
      }
    }
  };
  Place(alTop);
  Place(alBottom);
  Place(alLeft);
  Place(alRight);
  Place(alClient);
}

void TWinControl::KeyDown(int32_t& Key, TShiftState Shift) {
  if (FOnKeyDown) {
    // A copy: the handler may destroy the control, and the stored handler with it.
    const TKeyEvent Handler = FOnKeyDown;
    Handler(this, Key, Shift);
  }
}

void TWinControl::KeyUp(int32_t& Key, TShiftState Shift) {
  if (FOnKeyUp) {
    const TKeyEvent Handler = FOnKeyUp;
    Handler(this, Key, Shift);
  }
}

void TWinControl::GetTabOrderList(std::vector<TWinControl*>& List) const {
  std::vector<TWinControl*> Children(FWinControls);
  // Numbered ones first by number; the rest keep the order they were added in.
  std::stable_sort(Children.begin(), Children.end(), [](const TWinControl* A, const TWinControl* B) {
    const int64_t OA = A->FTabOrder < 0 ? INT64_MAX : A->FTabOrder, OB = B->FTabOrder < 0 ? INT64_MAX : B->FTabOrder;
    return OA < OB;
  });
  for (TWinControl* C : Children) {
    List.push_back(C);
    C->GetTabOrderList(List);
  }
}

void TWinControl::WndProc(TMessage& Message) {
  if (Message.Msg == WM_KEYDOWN || Message.Msg == WM_KEYUP) {
    // Windowless children that want keys have the first say, topmost first; by index
    // and re-checked, as a handler may change the list or destroy this control.
    const TWatch Self(this);
    for (size_t I = FControls.size(); I-- > 0;) {
      if (I >= FControls.size()) continue;
      TControl* C = FControls[I];
      if (!C->Visible() || !C->WantsKeys()) continue;
      C->WndProc(Message);
      if (!Self.Alive() || Message.Result != 0) return;
    }
    int32_t Key = static_cast<int32_t>(Message.WParam);
    const TShiftState Shift = TShiftState::FromBits(static_cast<uint16_t>(Message.LParam));
    if (Message.Msg == WM_KEYDOWN)
      KeyDown(Key, Shift);
    else
      KeyUp(Key, Shift);
    if (Key == 0 && Self.Alive()) Message.Result = 1;
    return;
  }
  if (Message.Msg == WM_CONTEXTMENU) {
    // A windowless child under the point has the first say.
    const TPoint Screen = PointFromParam(Message.LParam);
    const TPoint Local = ScreenToClient(Screen);
    if (TControl* C = ControlAtPos(Local, false)) {
      C->WndProc(Message);
      if (Message.Result != 0) return;
    }
    TControl::WndProc(Message);
    if (Message.Result == 0 && Parent()) Parent()->WndProc(Message);
    return;
  }
  TControl::WndProc(Message);
}

void TWinControl::PaintWindow(TCanvas& Canvas) {
  Canvas.Brush().SetColor(Color());
  Canvas.Brush().SetStyle(bsSolid);
  Canvas.FillRect(GetClientRect());
}

TCanvas& TWinControl::WindowCanvas() {
  if (!FCanvas) FCanvas = std::make_unique<TCanvas>();
  return *FCanvas;
}

void TWinControl::PaintControl(TPaintContext* Cr, TPoint Origin, const TRect& Clip) {
  TCanvas& C = WindowCanvas();
  C.BeginPaint(Cr, Origin, Clip);
  const TOnExit End([&C] { C.EndPaint(); });
  if (!C.Font().SameAs(EffectiveFont())) C.Font().Assign(EffectiveFont());
  PaintWindow(C);
}

void TCustomControl::PaintWindow(TCanvas&) { Paint(); }

}  // namespace platform
