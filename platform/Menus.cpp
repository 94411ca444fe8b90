#include "platform/Menus.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "platform/Backend.h"
#include "platform/CustomForm.h"
#include "platform/Geometry.h"
#include "platform/WindowSystem.h"
#include "platform/Windows.h"

namespace platform {

namespace {

// Metrics of the menu window, in pixels.
constexpr int32_t kBorder = 1;
constexpr int32_t kPadY = 2;            // above the first row and below the last
constexpr int32_t kItemHeight = 22;
constexpr int32_t kSeparatorHeight = 9;
constexpr int32_t kTextLeft = 28;       // the caption's left edge (room for a check column)
constexpr int32_t kTextRight = 32;      // room after the widest caption
constexpr int32_t kMinWidth = 100;
constexpr int32_t kShortCutGap = 24;    // between the widest caption and the widest shortcut
constexpr int32_t kShortCutRight = 16;  // from the shortcuts' right edge to the border
// The check mark and the radio dot: a 7 by 7 box in the check column, centred on the row.
constexpr int32_t kMarkLeft = 11;
constexpr int32_t kMarkSize = 7;

// Posted to the menu's window after a choice: fire the chosen item.
constexpr UINT UM_MENUCHOSEN = WM_USER + 0x200;

// The one open menu, or null.
TPopupMenu* GOpenMenu = nullptr;
// True while the input filter runs: the filter must not be replaced then, as the
// application is calling it.
bool GInFilter = false;
// A press that closed the menu: its release, to the same window, is eaten as well. A
// later press, or a release elsewhere, means that release is not coming (its window
// went away), so the next one is not eaten. So does the end of the form the press went
// to: a later form may get its window id (under the next backend), and the presses
// made there while no menu was open never passed this way.
struct {
  bool Active = false;
  TMouseButton Button = mbLeft;
  WindowId Window = kNoWindow;
  std::unique_ptr<TWatch> Form;  // the form of Window, when it is one
} GSwallow;

bool Selectable(const TMenuItem* Item) { return Item->Enabled() && !Item->IsSeparator(); }

// The names ShortCutToText gives keys other than letters, digits and F1 to F12, by
// virtual key code.
struct KeyName {
  uint16_t Key;
  const char* Name;
};
constexpr KeyName kKeyNames[] = {
    {VK_BACK, "BkSp"}, {VK_TAB, "Tab"},   {VK_RETURN, "Enter"}, {VK_ESCAPE, "Esc"}, {VK_SPACE, "Space"},
    {VK_PRIOR, "PgUp"}, {VK_NEXT, "PgDn"}, {VK_END, "End"},      {VK_HOME, "Home"},  {VK_LEFT, "Left"},
    {VK_UP, "Up"},     {VK_RIGHT, "Right"}, {VK_DOWN, "Down"},  {VK_INSERT, "Ins"}, {VK_DELETE, "Del"},
};
constexpr uint16_t kKeyF1 = VK_F1, kKeyF12 = VK_F1 + 11;

std::string KeyText(uint16_t Key) {
  if ((Key >= '0' && Key <= '9') || (Key >= 'A' && Key <= 'Z')) return std::string(1, static_cast<char>(Key));
  if (Key >= kKeyF1 && Key <= kKeyF12) return "F" + std::to_string(Key - kKeyF1 + 1);
  for (const KeyName& K : kKeyNames)
    if (K.Key == Key) return K.Name;
  return {};
}

// A tick, three pixels thick, in the mark box whose top-left is (X, Y).
void DrawCheckMark(TCanvas& C, int32_t X, int32_t Y) {
  for (int32_t D = 0; D < 3; ++D) {
    C.MoveTo(X, Y + 2 + D);
    C.LineTo(X + 2, Y + 4 + D);
    C.LineTo(X + kMarkSize, Y - 1 + D);
  }
}

}  // namespace

TShortCut ShortCut(uint16_t Key, TShiftState Shift) {
  if (Key > 0xFF) return scNone;
  TShortCut Result = Key;
  if (Shift.Contains(ssShift)) Result |= scShift;
  if (Shift.Contains(ssCtrl)) Result |= scCtrl;
  if (Shift.Contains(ssAlt)) Result |= scAlt;
  return Result;
}

void ShortCutToKey(TShortCut ShortCut, uint16_t& Key, TShiftState& Shift) {
  Key = ShortCut & 0xFF;
  Shift = TShiftState();
  if (ShortCut & scShift) Shift << ssShift;
  if (ShortCut & scCtrl) Shift << ssCtrl;
  if (ShortCut & scAlt) Shift << ssAlt;
}

std::string ShortCutToText(TShortCut ShortCut) {
  std::string Key = KeyText(ShortCut & 0xFF);
  if (Key.empty()) return {};
  std::string Result;
  if (ShortCut & scShift) Result += "Shift+";
  if (ShortCut & scCtrl) Result += "Ctrl+";
  if (ShortCut & scAlt) Result += "Alt+";
  return Result + Key;
}

// The menu's top-level window: an undecorated form listing the visible items, one row
// each. Owned by its menu; hidden, not destroyed, when the menu closes, so that closing
// from inside its own input handling is safe.
class TPopupWindow : public TCustomForm {
 public:
  explicit TPopupWindow(TPopupMenu* Menu) : TCustomForm(nullptr), FMenu(Menu) {
    SetPosition(poDesigned);
    SetBorderStyle(TFormBorderStyle::bsNone);
    SetBorderIcons(0);
    SetColor(clMenu);
    Font().SetHeight(-12);
  }
  const char* ClassName() const override { return "TPopupWindow"; }

  // Rebuilds the rows from the menu's visible items and the size they need; false when
  // there is nothing to show.
  bool Layout() {
    FRows.clear();
    FHot = -1;
    TCanvas Measure;
    Measure.Font().Assign(EffectiveFont());
    int64_t Y = kBorder + kPadY;
    int32_t TextWidth = 0;
    int32_t ShortCutWidth = 0;
    for (int I = 0; I < FMenu->Count(); ++I) {
      TMenuItem* Item = FMenu->Items(I);
      if (!Item->Visible()) continue;
      const int32_t H = Item->IsSeparator() ? kSeparatorHeight : kItemHeight;
      std::string ShortCutText;
      if (!Item->IsSeparator()) {
        TextWidth = std::max(TextWidth, Measure.TextWidth(Item->Caption()));
        ShortCutText = ShortCutToText(Item->ShortCut());
        if (!ShortCutText.empty()) ShortCutWidth = std::max(ShortCutWidth, Measure.TextWidth(ShortCutText));
      }
      FRows.push_back(Row{Item, Clamp32(Y), Clamp32(Y + H), std::move(ShortCutText)});
      Y += H;
    }
    int64_t Width = std::max<int64_t>(kMinWidth, int64_t{kTextLeft} + TextWidth + kTextRight);
    // The shortcuts get a column of their own right of the captions.
    if (ShortCutWidth > 0)
      Width = std::max(Width, int64_t{kTextLeft} + TextWidth + kShortCutGap + ShortCutWidth + kShortCutRight + kBorder);
    FNeeded = TSize{Clamp32(Width), Clamp32(Y + kPadY + kBorder)};
    return !FRows.empty();
  }

  // Shows the laid-out menu with its top-left at P (screen coordinates), moved to open
  // left of or above P when it would leave the screen, and kept on it.
  void OpenAt(TPoint P) {
    const TSize Screen = WindowSystem().GetBackend().ScreenSize();
    const int64_t W = std::min(FNeeded.cx, Screen.cx), H = std::min(FNeeded.cy, Screen.cy);
    auto Place = [](int64_t At, int64_t Size, int64_t Limit) {
      if (At + Size > Limit) At -= Size;
      return std::clamp<int64_t>(At, 0, std::max<int64_t>(0, Limit - Size));
    };
    SetBounds(Clamp32(Place(P.X, W, Screen.cx)), Clamp32(Place(P.Y, H, Screen.cy)), Clamp32(W), Clamp32(H));
    Show();
    InvalidateClientRect(GetClientRect());
  }

  // The row under P (client coordinates), or -1.
  int RowAt(TPoint P) const {
    if (P.X < kBorder || P.X >= Width() - kBorder) return -1;
    for (size_t I = 0; I < FRows.size(); ++I)
      if (P.Y >= FRows[I].Top && P.Y < FRows[I].Bottom) return static_cast<int>(I);
    return -1;
  }

  TMenuItem* HotItem() const {
    if (FHot < 0 || static_cast<size_t>(FHot) >= FRows.size()) return nullptr;
    TMenuItem* Item = FRows[static_cast<size_t>(FHot)].Item;
    return Selectable(Item) ? Item : nullptr;
  }

  // Moves the highlight to the next choosable row in direction Step (+1 or -1),
  // wrapping around; from no highlight, Down starts at the top and Up at the bottom.
  void MoveHot(int Step) {
    const int N = static_cast<int>(FRows.size());
    int I = FHot;
    for (int Tries = 0; Tries < N; ++Tries) {
      I = I < 0 ? (Step > 0 ? 0 : N - 1) : (I + Step + N) % N;
      if (Selectable(FRows[static_cast<size_t>(I)].Item)) {
        SetHot(I);
        return;
      }
    }
  }

  // The item is going away: forget it, and fit the open menu to what is left.
  void ItemRemoved(TMenuItem* Item) {
    const auto Gone = [Item](const Row& R) { return R.Item == Item; };
    if (std::none_of(FRows.begin(), FRows.end(), Gone)) return;
    FRows.erase(std::remove_if(FRows.begin(), FRows.end(), Gone), FRows.end());
    FHot = -1;
    if (!Showing()) return;
    if (!Layout()) {
      FMenu->CloseMenu();
      return;
    }
    SetBounds(Left(), Top(), FNeeded.cx, FNeeded.cy);
    InvalidateClientRect(GetClientRect());
  }

  void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override {
    TCustomForm::MouseMove(Shift, X, Y);
    const int I = RowAt(TPoint{X, Y});
    SetHot(I >= 0 && Selectable(FRows[static_cast<size_t>(I)].Item) ? I : -1);
  }

  void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override {
    TCustomForm::MouseUp(Button, Shift, X, Y);
    // A release on the border, a separator or a disabled item leaves the menu open.
    const int I = RowAt(TPoint{X, Y});
    if (I < 0 || !Showing()) return;
    TMenuItem* Item = FRows[static_cast<size_t>(I)].Item;
    if (Selectable(Item)) FMenu->Choose(Item);
  }

 protected:
  WindowKind FormWindowKind() const override { return WindowKind::PopupMenu; }

  void WndProc(TMessage& Message) override {
    switch (Message.Msg) {
      case UM_MENUCHOSEN:
        // Last: the item's handler may destroy the menu and with it this window.
        FMenu->FireChosen();
        return;
      case CM_MOUSELEAVE: SetHot(-1); break;
      default: break;
    }
    TCustomForm::WndProc(Message);
  }

  void PaintWindow(TCanvas& C) override {
    const TRect R = GetClientRect();
    C.Pen().SetStyle(psSolid);
    C.Brush().SetStyle(bsSolid);
    C.Brush().SetColor(clMenu);
    C.FillRect(R);
    C.Brush().SetColor(clBtnShadow);
    C.FrameRect(R);
    C.Font().Assign(EffectiveFont());
    for (size_t I = 0; I < FRows.size(); ++I) {
      const Row& Row = FRows[I];
      if (Row.Item->IsSeparator()) {
        const int32_t Mid = Row.Top + (Row.Bottom - Row.Top) / 2;
        C.Brush().SetStyle(bsSolid);
        C.Brush().SetColor(clBtnShadow);
        C.FillRect(TRect{kTextLeft - 2, Mid, R.Right - kBorder - 2, Mid + 1});
        continue;
      }
      const bool Hot = static_cast<int>(I) == FHot;
      const TRect Cell{kBorder, Row.Top, R.Right - kBorder, Row.Bottom};
      if (Hot) {
        C.Brush().SetStyle(bsSolid);
        C.Brush().SetColor(clHighlight);
        C.FillRect(Cell);
      }
      const TColor Ink = !Row.Item->Enabled() ? clGrayText : Hot ? clHighlightText : clMenuText;
      if (Row.Item->Checked()) {
        const int32_t MarkTop = Row.Top + (kItemHeight - kMarkSize) / 2;
        C.Pen().SetColor(Ink);
        C.Pen().SetWidth(1);
        if (Row.Item->RadioItem()) {
          C.Brush().SetStyle(bsSolid);
          C.Brush().SetColor(Ink);
          C.Ellipse(kMarkLeft, MarkTop, kMarkLeft + kMarkSize, MarkTop + kMarkSize);
        } else {
          DrawCheckMark(C, kMarkLeft, MarkTop);
        }
      }
      C.Font().SetColor(Ink);
      C.Brush().SetStyle(bsClear);
      const TSize E = C.TextExtent(Row.Item->Caption());
      C.TextRect(Cell, kTextLeft, Row.Top + (kItemHeight - E.cy) / 2, Row.Item->Caption());
      if (!Row.ShortCutText.empty()) {
        const TSize S = C.TextExtent(Row.ShortCutText);
        C.TextRect(Cell, Cell.Right - kShortCutRight - S.cx, Row.Top + (kItemHeight - S.cy) / 2, Row.ShortCutText);
      }
    }
  }

 private:
  struct Row {
    TMenuItem* Item;
    int32_t Top;
    int32_t Bottom;
    std::string ShortCutText;  // as laid out; empty for none
  };

  TRect RowRect(int I) const {
    const Row& R = FRows[static_cast<size_t>(I)];
    return TRect{0, R.Top, Width(), R.Bottom};
  }

  void SetHot(int I) {
    if (I == FHot) return;
    if (FHot >= 0 && static_cast<size_t>(FHot) < FRows.size()) InvalidateClientRect(RowRect(FHot));
    FHot = I;
    if (FHot >= 0) InvalidateClientRect(RowRect(FHot));
  }

  TPopupMenu* FMenu;
  std::vector<Row> FRows;
  TSize FNeeded;
  int FHot = -1;  // the highlighted row, or -1
};

// ---------------------------------------------------------------------------------
// TMenuItem

void TMenuItem::Click() {
  if (FEnabled && FOnClick) FOnClick(this);
}

void TMenuItem::SetChecked(bool V) {
  if (V == FChecked) return;
  FChecked = V;
  if (FChecked && FRadioItem) TurnSiblingsOff();
}

void TMenuItem::SetRadioItem(bool V) {
  if (V == FRadioItem) return;
  FRadioItem = V;
  if (FChecked && FRadioItem) TurnSiblingsOff();
}

void TMenuItem::SetGroupIndex(uint8_t V) {
  if (V == FGroupIndex) return;
  FGroupIndex = V;
  if (FChecked && FRadioItem) TurnSiblingsOff();
}

void TMenuItem::TurnSiblingsOff() {
  if (!FMenu) return;
  for (int I = 0; I < FMenu->Count(); ++I) {
    TMenuItem* Item = FMenu->Items(I);
    if (Item != this && Item->FRadioItem && Item->FGroupIndex == FGroupIndex) Item->FChecked = false;
  }
}

// ---------------------------------------------------------------------------------
// TPopupMenu

TPopupMenu::TPopupMenu(TComponent* AOwner) : TCustomPopupMenu(AOwner) {}

TPopupMenu::~TPopupMenu() {
  BeginDestroy();
  if (GOpenMenu == this) {
    GOpenMenu = nullptr;
    if (!GInFilter && !GSwallow.Active) WindowSystem().SetInputFilter({});
  }
  FWindow.reset();
  FItems.clear();
  FChosen = nullptr;
}

void TPopupMenu::SetPopupComponent(TComponent* C) {
  FPopupComponent = C;
  // Never undone: the pair may also serve another link between the two (a control's
  // PopupMenu), and an extra notice is harmless.
  if (C) FreeNotification(C);
}

TMenuItem* TPopupMenu::Add(const std::string& Caption, TNotifyEvent OnClick) {
  auto* Item = new TMenuItem(this);
  Item->FMenu = this;
  Item->SetCaption(Caption);
  Item->SetOnClick(std::move(OnClick));
  FItems.push_back(Item);
  return Item;
}

void TPopupMenu::Popup(int32_t X, int32_t Y) {
  FLastPopupPoint = TPoint{X, Y};
  ++FPopupCount;
  if (FOnPopup) {
    const TWatch Alive(this);
    FOnPopup(this);
    if (!Alive.Alive()) return;
  }
  if (GOpenMenu && GOpenMenu != this) GOpenMenu->CloseMenu();
  // A window made under an earlier backend has lost its window; make a fresh one.
  if (FWindow && FWindow->HandleAllocated() && FWindow->Window() == kNoWindow) FWindow.reset();
  if (!FWindow) FWindow = std::make_unique<TPopupWindow>(this);
  if (!FWindow->Layout()) {
    CloseMenu();
    return;
  }
  FWindow->OpenAt(TPoint{X, Y});
  GOpenMenu = this;
  if (!GInFilter) WindowSystem().SetInputFilter(&TPopupMenu::FilterInput);
}

bool TPopupMenu::IsOpen() const { return FWindow && FWindow->Showing(); }

void TPopupMenu::CloseMenu() {
  if (GOpenMenu == this) {
    GOpenMenu = nullptr;
    if (!GInFilter && !GSwallow.Active) WindowSystem().SetInputFilter({});
  }
  if (FWindow && FWindow->Showing()) FWindow->Close();
}

void TPopupMenu::Choose(TMenuItem* Item) {
  FChosen = Item;
  const HWND Handle = FWindow->Handle();
  CloseMenu();
  PostMessageW(Handle, UM_MENUCHOSEN, 0, 0);
}

void TPopupMenu::FireChosen() {
  if (TMenuItem* Item = std::exchange(FChosen, nullptr)) Item->Click();
}

bool TPopupMenu::FilterInput(const InputEvent& Event) {
  if (GSwallow.Active && GSwallow.Form && !GSwallow.Form->Alive()) GSwallow.Active = false;
  if (GSwallow.Active && (Event.Kind == InputKind::MouseDown ||
                          (Event.Kind == InputKind::MouseUp && Event.Button == GSwallow.Button))) {
    GSwallow.Active = false;
    if (Event.Kind == InputKind::MouseUp && Event.Window == GSwallow.Window) return true;
  }
  TPopupMenu* Menu = GOpenMenu;
  if (!Menu || !Menu->IsOpen()) return false;
  const TScopedValue<bool> InFilter(GInFilter, true);
  TPopupWindow& W = *Menu->FWindow;
  switch (Event.Kind) {
    case InputKind::MouseDown:
      if (Event.Window == W.Window()) return false;
      Menu->CloseMenu();
      GSwallow.Active = true;
      GSwallow.Button = Event.Button;
      GSwallow.Window = Event.Window;
      if (TCustomForm* F = TCustomForm::FromWindow(Event.Window))
        GSwallow.Form = std::make_unique<TWatch>(F);
      else
        GSwallow.Form.reset();
      return true;
    case InputKind::KeyDown:
      switch (Event.Key) {
        case VK_ESCAPE: Menu->CloseMenu(); break;
        case VK_UP: W.MoveHot(-1); break;
        case VK_DOWN: W.MoveHot(+1); break;
        case VK_RETURN:
          if (TMenuItem* Item = W.HotItem()) Menu->Choose(Item);
          break;
        default: break;
      }
      return true;  // the menu has the keyboard while open
    case InputKind::KeyUp: return true;
    case InputKind::CloseRequest:
      if (Event.Window != W.Window()) Menu->CloseMenu();
      return false;
    default: return false;
  }
}

void TPopupMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomPopupMenu::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FPopupComponent) FPopupComponent = nullptr;
  auto It = std::find(FItems.begin(), FItems.end(), AComponent);
  if (It == FItems.end()) return;
  auto* Item = *It;
  FItems.erase(It);
  if (FChosen == Item) FChosen = nullptr;
  if (FWindow) FWindow->ItemRemoved(Item);
}

}  // namespace platform
