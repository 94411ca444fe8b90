// Popup menus: TPopupMenu and its items, TMenuItem, and the shortcut helpers.
//
// A control's PopupMenu opens on a right click over the control while the menu's
// AutoPopup is on. An element opens its menu itself, only while it is selected, and
// turns AutoPopup off. A chosen item fires its OnClick from the message queue, after
// the menu has closed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Classes.h"
#include "platform/Controls.h"
#include "platform/Types.h"

namespace platform {

struct InputEvent;

// A key with modifiers, as a menu item shows it: the virtual key code in the low byte,
// scShift, scCtrl and scAlt above it; 0 is none.
using TShortCut = uint16_t;
inline constexpr TShortCut scShift = 0x2000;
inline constexpr TShortCut scCtrl = 0x4000;
inline constexpr TShortCut scAlt = 0x8000;
inline constexpr TShortCut scNone = 0;

// The shortcut of Key (a virtual key code) with the Shift, Ctrl and Alt of Shift; the
// other members of Shift are ignored. scNone for a key code above 255.
TShortCut ShortCut(uint16_t Key, TShiftState Shift);
// The key and the modifiers of a shortcut.
void ShortCutToKey(TShortCut ShortCut, uint16_t& Key, TShiftState& Shift);
// The text form: the modifiers in the order Shift, Ctrl, Alt, then the key's name, as
// in "Ctrl+Z", "Shift+Ctrl+F5", "Del". Letters, digits, F1 to F12, the arrows, the
// editing and paging keys, Esc, Enter, Tab, Space and BkSp have names; a shortcut of
// any other key, and scNone, give "".
std::string ShortCutToText(TShortCut ShortCut);

class TPopupMenu;

// One entry of a menu. The caption "-" makes it a separator line, which cannot be chosen.
//
// Its look, in the menu's row: the caption; a check mark in the column left of it while
// Checked (a dot instead for a RadioItem); the ShortCut's text right-aligned; all of it
// greyed while disabled. The menu lays its rows out when it opens, so changes made
// while it is open show the next time it opens. ShortCut is shown only: the layer does
// not route keys to menu items.
class TMenuItem : public TComponent {
 public:
  explicit TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}
  const char* ClassName() const override { return "TMenuItem"; }
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& V) { FCaption = V; }
  // A disabled item is greyed, cannot be highlighted or chosen, and does not click.
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool V) { FEnabled = V; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool V) { FVisible = V; }
  bool IsSeparator() const { return FCaption == "-"; }
  // Checking a radio item unchecks the other radio items of its GroupIndex in the same
  // menu. So does making a checked item a radio item or moving it to another group.
  bool Checked() const { return FChecked; }
  void SetChecked(bool V);
  bool RadioItem() const { return FRadioItem; }
  void SetRadioItem(bool V);
  uint8_t GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(uint8_t V);
  TShortCut ShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut V) { FShortCut = V; }
  const TNotifyEvent& OnClick() const { return FOnClick; }
  void SetOnClick(TNotifyEvent E) { FOnClick = std::move(E); }
  // Fires OnClick; a disabled item does nothing.
  virtual void Click();

 private:
  friend class TPopupMenu;
  // Unchecks the other checked radio items of this one's group in its menu.
  void TurnSiblingsOff();

  std::string FCaption;
  TNotifyEvent FOnClick;
  TPopupMenu* FMenu = nullptr;  // the menu that Add made it for: its menu level
  TShortCut FShortCut = scNone;
  uint8_t FGroupIndex = 0;
  bool FEnabled = true;
  bool FVisible = true;
  bool FChecked = false;
  bool FRadioItem = false;
};

class TPopupWindow;

// A context menu. Items are owned by the menu. Popup fires OnPopup and shows the menu
// at a screen point; a click on an item fires the item's OnClick, a click elsewhere or
// Escape closes it.
//
// While open the menu sees every input event first:
//   press in another window     closes the menu; the press and its release are eaten
//   Escape                      closes the menu
//   Up, Down / Enter            moves the highlight / chooses the highlighted item
//   other keys                  eaten
//   release on an enabled item  closes the menu, then (from the message queue) fires
//                               the item's OnClick
// At most one menu is open at a time; opening another closes it.
class TPopupMenu : public TCustomPopupMenu {
 public:
  explicit TPopupMenu(TComponent* AOwner);
  ~TPopupMenu() override;
  const char* ClassName() const override { return "TPopupMenu"; }

  // With AutoPopup false the layer never opens the menu by itself.
  bool AutoPopup() const override { return FAutoPopup; }
  void SetAutoPopup(bool V) { FAutoPopup = V; }
  const TNotifyEvent& OnPopup() const { return FOnPopup; }
  void SetOnPopup(TNotifyEvent E) { FOnPopup = std::move(E); }
  // The component the menu was last opened for (set by the layer's context-menu
  // routing); forgotten when that component is destroyed.
  TComponent* PopupComponent() const { return FPopupComponent; }
  void SetPopupComponent(TComponent* C) override;
  TPopupMenu* AsPopupMenu() override { return this; }

  // Adds an item owned by the menu and returns it.
  TMenuItem* Add(const std::string& Caption, TNotifyEvent OnClick = {});
  int Count() const { return static_cast<int>(FItems.size()); }
  TMenuItem* Items(int Index) const { return FItems[static_cast<size_t>(Index)]; }

  // Opens the menu with its top-left corner at the screen point (moved left or up when
  // it would leave the screen). A menu without visible items fires OnPopup but shows
  // nothing. Opening an open menu moves it.
  void Popup(int32_t X, int32_t Y) override;
  // True while the menu's window is open.
  bool IsOpen() const;
  // Closes the menu without choosing anything.
  void CloseMenu();
  // Where the last Popup showed it (screen coordinates); how often it was popped up.
  TPoint LastPopupPoint() const { return FLastPopupPoint; }
  int PopupCount() const { return FPopupCount; }

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  friend class TPopupWindow;
  static bool FilterInput(const InputEvent& Event);
  // Closes the menu and posts the choice, so that OnClick runs outside the menu
  // window's own input handling.
  void Choose(TMenuItem* Item);
  void FireChosen();

  std::vector<TMenuItem*> FItems;
  std::unique_ptr<TPopupWindow> FWindow;
  TNotifyEvent FOnPopup;
  TComponent* FPopupComponent = nullptr;
  TMenuItem* FChosen = nullptr;  // chosen, its OnClick not yet fired
  TPoint FLastPopupPoint;
  int FPopupCount = 0;
  bool FAutoPopup = true;
};

}  // namespace platform
